// Sound input through WASAPI, run by audio.sh under Wine, whose PulseAudio driver talks to a
// real daemon of the test's own: a null sink "Radio" whose monitor is remapped as the source
// "Radio-Eingang", into which a sine tone plays. What the stream delivers is compared by content
// (the tone's frequency and level), its block times with the sample count and the clock; the
// faults (no such device, the daemon killed) become states from which it comes back by itself.
//   SKALMO_TEST_TONE    "FREQUENCY AMPLITUDE" of the tone that plays
//   SKALMO_TEST_PULSE   the command that kills ("kill") and starts ("start") the daemon again
#include "platform/toolkit/Audio.h"
#include "support/Aufnahme.h"
#include "support/Warten.h"
#include "UnixShell.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace testsupport;
using vcl::TAudioState;

namespace {

constexpr const char* kQuelleText = "Radio-Eingang";
constexpr const char* kMonitorText = "Monitor of Radio";
constexpr double kRate = 48000;

struct Ton {
    double frequenz = 0, amplitude = 0;
};
Ton gespielterTon() {
    Ton t;
    if (const char* s = std::getenv("SKALMO_TEST_TONE")) std::istringstream(s) >> t.frequenz >> t.amplitude;
    return t;
}

bool hatZustand(const vcl::TAudioInput& in, TAudioState z) { return in.Status().state == z; }

}  // namespace

// Wine lists each PulseAudio source by its description, monitors included, with an endpoint id
// of Windows' form as its name.
TEST(Win32Audio, ListingNamesTheSourcesByDescription) {
    const vcl::TAudioDevices d = vcl::ListAudioDevices();
    ASSERT_EQ(d.error, "");
    for (const char* text : {kQuelleText, kMonitorText}) {
        SCOPED_TRACE(text);
        const auto g = std::find_if(d.devices.begin(), d.devices.end(), [&](const vcl::TAudioDevice& x) { return x.description == text; });
        ASSERT_NE(g, d.devices.end());
        EXPECT_EQ(g->name.rfind("{0.0.1.", 0), 0u) << g->name;  // a capture endpoint's id
        EXPECT_FALSE(g->monitor);
        // Found by its id and by its description in any case.
        EXPECT_EQ(vcl::FindAudioDevice(d.devices, g->name), g - d.devices.begin());
        std::string gross = text;
        for (char& c : gross) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(vcl::FindAudioDevice(d.devices, gross), g - d.devices.begin());
    }
}

// The tone comes back as played, and the blocks' times follow the sample count and the clock.
TEST(Win32Audio, DeliversThePlayedToneWithItsCaptureTime) {
    const Ton ton = gespielterTon();
    if (ton.frequenz <= 0) GTEST_SKIP() << "runs from audio.sh, which plays the tone";
    Mitschnitt m;
    vcl::TAudioInput in(kQuelleText, m.blockEvent(), m.stateEvent());
    // Three seconds of audio: the last second is the tone whatever came before it.
    ASSERT_TRUE(wartenBis([&] {
        const std::vector<float> p = m.proben();
        if (p.size() < 3 * static_cast<std::size_t>(kRate)) return false;
        const std::vector<float> s(p.end() - static_cast<std::ptrdiff_t>(kRate), p.end());
        return pegelDb(s) > -40;
    })) << "no tone within the bound; state " << in.Status().detail;
    EXPECT_EQ(in.Status(), (vcl::TAudioStatus{TAudioState::Listening, {}}));
    const std::vector<float> p = m.proben();
    const std::vector<float> letzte(p.end() - static_cast<std::ptrdiff_t>(kRate), p.end());
    EXPECT_NEAR(staerksteFrequenz(letzte, kRate), ton.frequenz, 1.0);
    // A sine's power: amplitude² / 2.
    EXPECT_NEAR(pegelDb(letzte), 20 * std::log10(ton.amplitude) - 3.01, 0.5);

    const std::vector<Mitschnitt::Block> b = m.bloecke();
    ASSERT_GE(b.size(), 2u);
    EXPECT_TRUE(b.front().gap) << "the first block starts the stream";
    EXPECT_LT(std::count_if(b.begin(), b.end(), [](const Mitschnitt::Block& x) { return x.gap; }), 3);
    double frueh = 1e9, spaet = -1e9;
    for (std::size_t i = 0; i < b.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b[i].rate, kRate);
        EXPECT_EQ(b[i].frames, static_cast<std::size_t>(kRate / 10)) << "blocks of 100 ms";
        // Near the moment it arrived: a sanity bound, no timing claim.
        EXPECT_NEAR(b[i].start, b[i].ankunft, 5);
        frueh = std::min(frueh, b[i].ankunft - b[i].start);
        spaet = std::max(spaet, b[i].ankunft - b[i].start);
        if (i == 0 || b[i].gap) continue;
        const double folge = b[i - 1].start + static_cast<double>(b[i - 1].frames) / b[i - 1].rate;
        EXPECT_NEAR(b[i].start, folge, 0.001) << "a block's time follows the one before by its samples";
    }
    std::printf("%zu blocks, arriving %.3f to %.3f s after their first sample's time\n", b.size(), frueh, spaet);
}

TEST(Win32Audio, AnUnknownDeviceIsSaidAndNothingIsDelivered) {
    Mitschnitt m;
    vcl::TAudioInput in("Nichts-da", m.blockEvent(), m.stateEvent());
    ASSERT_TRUE(wartenBis([&] { return hatZustand(in, TAudioState::NoDevice); })) << in.Status().detail;
    // Then the endpoints there are, by their names: Wine's driver adds one of its own.
    const std::string detail = in.Status().detail;
    EXPECT_EQ(detail.rfind("no sound device named 'Nichts-da'; there are: ", 0), 0u) << detail;
    EXPECT_NE(detail.find("Radio-Eingang"), std::string::npos) << detail;
    ASSERT_FALSE(m.zustaende().empty());
    EXPECT_EQ(m.zustaende().back(), in.Status()) << "the event told the same";
    EXPECT_EQ(m.anzahlProben(), 0u);
}

// The daemon killed: the stream says so, and comes back by itself once the daemon is there again
// on the same socket, its first block marked as a gap.
TEST(Win32Audio, ComesBackAfterTheServerWasKilled) {
    const char* steuerung = std::getenv("SKALMO_TEST_PULSE");
    if (!steuerung || !*steuerung) GTEST_SKIP() << "runs from audio.sh, which starts the daemon";
    Mitschnitt m;
    vcl::TAudioInput in(kQuelleText, m.blockEvent(), m.stateEvent());
    ASSERT_TRUE(wartenBis([&] { return hatZustand(in, TAudioState::Listening) && m.anzahlProben() > 0; })) << in.Status().detail;

    ASSERT_TRUE(shell(std::string(steuerung) + " kill"));
    ASSERT_TRUE(wartenBis([&] { return !hatZustand(in, TAudioState::Listening); })) << "still listening";
    const vcl::TAudioStatus fehler = in.Status();
    EXPECT_TRUE(fehler.state == TAudioState::NoDevice || fehler.state == TAudioState::NoServer ||
                fehler.state == TAudioState::Stalled)
        << static_cast<int>(fehler.state);
    EXPECT_FALSE(fehler.detail.empty());
    std::printf("with the daemon killed: %s\n", fehler.detail.c_str());

    m.vergiss();
    ASSERT_TRUE(shell(std::string(steuerung) + " start"));
    ASSERT_TRUE(wartenBis([&] { return hatZustand(in, TAudioState::Listening) && m.anzahlProben() > 0; },
                          std::chrono::seconds(60)))
        << in.Status().detail;
    const std::vector<Mitschnitt::Block> b = m.bloecke();
    ASSERT_FALSE(b.empty());
    EXPECT_TRUE(b.front().gap);
}
