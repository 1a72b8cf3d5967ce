// Sound input against a real PulseAudio daemon that each test starts for itself: what is played
// into its null sink comes back from the remapped monitor by content (the tone's frequency and
// level), with capture times that follow the sample count and the system clock; and the faults
// (no such device, the server killed, frozen or gone, the device removed) become states from
// which the stream comes back by itself.
#include "platform/toolkit/Audio.h"
#include "support/Aufnahme.h"
#include "support/PulseServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

using namespace testsupport;
using vcl::TAudioState;

namespace {

bool hatZustand(const vcl::TAudioInput& in, TAudioState z) { return in.Status().state == z; }

bool libpulseGeladen() {
    std::ifstream maps("/proc/self/maps");
    std::string zeile;
    while (std::getline(maps, zeile))
        if (zeile.find("libpulse") != std::string::npos) return true;
    return false;
}

}  // namespace

// First in this file: in a process of its own (as ctest runs each test), nothing has listed or
// opened a device before, and no sound library may be in memory until then.
TEST(AudioDevices, ListingShowsTheRemappedSourceAndTheMonitorWithDescriptions) {
    EXPECT_FALSE(libpulseGeladen()) << "libpulse is loaded before any device is listed or opened";
    PulseServer server;
    ASSERT_TRUE(server.laeuft()) << server.log();
    const vcl::TAudioDevices d = vcl::ListAudioDevices();
    EXPECT_TRUE(libpulseGeladen());
    ASSERT_EQ(d.error, "");
    const vcl::TAudioDevice quelle{PulseServer::kQuelle, PulseServer::kQuelleText, false};
    const vcl::TAudioDevice monitor{PulseServer::kMonitor, PulseServer::kMonitorText, true};
    EXPECT_EQ(d.devices, (std::vector<vcl::TAudioDevice>{monitor, quelle}));
}

TEST(AudioDevices, ANameOrDescriptionInAnyCaseFindsItsDevice) {
    PulseServer server;
    ASSERT_TRUE(server.laeuft());
    const vcl::TAudioDevices d = vcl::ListAudioDevices();
    ASSERT_EQ(d.error, "");
    struct Fall {
        const char* gesucht;
        const char* gefunden;  // nullptr: none
    };
    const Fall faelle[] = {
        {"radio_in", "radio_in"},         {"RADIO_IN", "radio_in"},          {"radio-eingang", "radio_in"},
        {"Radio-Eingang", "radio_in"},    {"monitor of radio", "radio.monitor"}, {"Radio.Monitor", "radio.monitor"},
        {"Radio", nullptr},  // the sink's description: a sink is no source
        {"radio_in ", nullptr},           {"radio", nullptr},                {"", nullptr},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.gesucht);
        const int i = vcl::FindAudioDevice(d.devices, f.gesucht);
        const std::string gefunden = i < 0 ? "(none)" : d.devices[static_cast<std::size_t>(i)].name;
        EXPECT_EQ(gefunden, f.gefunden ? f.gefunden : "(none)");
    }
    // A description that repeats another device's name does not take it from that device.
    const std::vector<vcl::TAudioDevice> zwei{{"b", "A", false}, {"a", "Eingang", false}};
    EXPECT_EQ(vcl::FindAudioDevice(zwei, "a"), 1);
    EXPECT_EQ(vcl::FindAudioDevice(zwei, "eingang"), 1);
}

// The program's --audio list, through the same server.
TEST(AudioDevices, TheProgramListsThemOneALine) {
    PulseServer server;
    ASSERT_TRUE(server.laeuft());
    const std::string aus = server.socket() + ".list";
    const pid_t pid = starteProgramm({SKALMO_PROGRAM, "--audio", "list"}, server.umgebung(), aus);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(warteAufEnde(pid), 0);
    std::ifstream f(aus);
    std::stringstream text;
    text << f.rdbuf();
    EXPECT_EQ(text.str(), "radio.monitor\tMonitor of Radio\nradio_in\tRadio-Eingang\n");
}

// Two tones of different pitch and level: each comes back as played, the louder one louder, and
// the blocks' times follow the sample count and the system clock.
TEST(AudioInput, DeliversThePlayedToneWithItsCaptureTime) {
    PulseServer server;
    ASSERT_TRUE(server.laeuft());
    struct Fall {
        const char* geraet;
        double frequenz, amplitude;
    };
    const Fall faelle[] = {{"Radio-Eingang", 440, 0.5}, {"RADIO.MONITOR", 1500, 0.05}};
    std::vector<double> pegel;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.geraet);
        Ton ton(server, f.frequenz, f.amplitude);
        Mitschnitt m;
        vcl::TAudioInput in(f.geraet, m.blockEvent(), m.stateEvent());
        // Two seconds of audio: the last second is the tone whatever came before it.
        ASSERT_TRUE(wartenBis([&] {
            const std::vector<float> p = m.proben();
            if (p.size() < 2u * PulseServer::kRate) return false;
            const std::vector<float> s(p.end() - PulseServer::kRate, p.end());
            return pegelDb(s) > -40;
        })) << "no tone within the bound; state " << in.Status().detail;
        EXPECT_EQ(in.Status(), (vcl::TAudioStatus{TAudioState::Listening, {}}));
        const std::vector<float> p = m.proben();
        const std::vector<float> letzte(p.end() - PulseServer::kRate, p.end());
        EXPECT_NEAR(staerksteFrequenz(letzte, PulseServer::kRate), f.frequenz, 1.0);
        // A sine's power: amplitude² / 2.
        EXPECT_NEAR(pegelDb(letzte), 20 * std::log10(f.amplitude) - 3.01, 0.5);
        pegel.push_back(pegelDb(letzte));

        const std::vector<Mitschnitt::Block> b = m.bloecke();
        ASSERT_GE(b.size(), 2u);
        EXPECT_TRUE(b.front().gap) << "the first block starts the stream";
        EXPECT_LT(std::count_if(b.begin(), b.end(), [](const Mitschnitt::Block& x) { return x.gap; }), 3);
        for (std::size_t i = 0; i < b.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(b[i].rate, PulseServer::kRate);
            // Near the moment it arrived (a sanity bound, no timing claim): a monitor's audio is
            // captured as the sink renders it, which may be ahead of the clock.
            EXPECT_NEAR(b[i].start, b[i].ankunft, 5);
            // A block that continues the one before follows it by its samples. (A gap may come in
            // between where the server itself reports a hiccup, as on a loaded machine.)
            if (i == 0 || b[i].gap) continue;
            const double folge = b[i - 1].start + static_cast<double>(b[i - 1].frames) / b[i - 1].rate;
            EXPECT_NEAR(b[i].start, folge, 0.001) << "a block's time follows the one before by its samples";
            EXPECT_GT(b[i].start, b[i - 1].start);
        }
    }
    ASSERT_EQ(pegel.size(), 2u);
    EXPECT_GT(pegel[0], pegel[1] + 15) << "the louder tone came back the louder";
}

TEST(AudioInput, AnUnknownDeviceIsSaidAndNothingIsDelivered) {
    PulseServer server;
    ASSERT_TRUE(server.laeuft());
    Mitschnitt m;
    vcl::TAudioInput in("Nichts-da", m.blockEvent(), m.stateEvent());
    ASSERT_TRUE(wartenBis([&] { return hatZustand(in, TAudioState::NoDevice); }));
    // With the devices there are, so that a mistyped name is put right at once.
    EXPECT_EQ(in.Status().detail,
              "no sound device named 'Nichts-da'; there are: radio.monitor (Monitor of Radio), radio_in (Radio-Eingang)");
    EXPECT_EQ(m.zustaende().back(), in.Status()) << "the event told the same";
    EXPECT_EQ(m.anzahlProben(), 0u);
}

// The faults a running stream meets, one after the other on the same stream: each is said, and
// each time the audio comes back by itself, its first block marked as a gap.
TEST(AudioInput, ComesBackAfterEachFault) {
    PulseServer server;
    ASSERT_TRUE(server.laeuft());
    Mitschnitt m;
    vcl::TAudioInput in(PulseServer::kQuelle, m.blockEvent(), m.stateEvent());
    const auto hoertWieder = [&] {
        m.vergiss();
        return wartenBis([&] { return hatZustand(in, TAudioState::Listening) && m.anzahlProben() > 0; });
    };
    ASSERT_TRUE(hoertWieder()) << in.Status().detail;

    struct Fehler {
        const char* name;
        std::function<void()> an, aus;
        TAudioState zustand;
        const char* detail;  // what the detail says
    };
    const Fehler fehler[] = {
        {"the server killed and started again", [&] { server.toete(); }, [&] { server.starte(); }, TAudioState::NoServer,
         "no sound server (PulseAudio: "},
        {"the device removed and loaded again", [&] { ASSERT_TRUE(server.entferneQuelle()); },
         [&] { ASSERT_TRUE(server.ladeQuelle()); }, TAudioState::NoDevice, "'radio_in'"},
        {"the server frozen and thawed", [&] { server.halte(); }, [&] { server.weiter(); }, TAudioState::Stalled,
         "no audio from the sound device 'radio_in' for 3 s"},
    };
    for (const Fehler& f : fehler) {
        SCOPED_TRACE(f.name);
        f.an();
        ASSERT_TRUE(wartenBis([&] { return hatZustand(in, f.zustand); })) << in.Status().detail;
        EXPECT_NE(in.Status().detail.find(f.detail), std::string::npos) << in.Status().detail;
        f.aus();
        ASSERT_TRUE(hoertWieder()) << in.Status().detail;
        const std::vector<Mitschnitt::Block> b = m.bloecke();
        ASSERT_FALSE(b.empty());
        EXPECT_TRUE(b.front().gap);
    }
}

// Closing never waits for the server: not for a frozen one, not for one that is gone.
TEST(AudioInput, ClosesWhileTheServerIsFrozenOrGone) {
    PulseServer server;
    ASSERT_TRUE(server.laeuft());
    {
        Mitschnitt m;
        vcl::TAudioInput in(PulseServer::kQuelle, m.blockEvent(), m.stateEvent());
        ASSERT_TRUE(wartenBis([&] { return m.anzahlProben() > 0; }));
        server.halte();
        // Destroyed while the server cannot answer: returns, and no event comes afterwards.
    }
    {
        vcl::TAudioInput in(PulseServer::kQuelle, {}, {});  // opening against the frozen server
    }
    server.weiter();
    server.stoppe();
    Mitschnitt m;
    vcl::TAudioInput in(PulseServer::kQuelle, m.blockEvent(), m.stateEvent());
    ASSERT_TRUE(wartenBis([&] { return hatZustand(in, TAudioState::NoServer); }));
    EXPECT_EQ(in.Status().detail.rfind("no sound server (PulseAudio: ", 0), 0u) << in.Status().detail;
    EXPECT_EQ(vcl::ListAudioDevices().error.rfind("no sound server (PulseAudio: ", 0), 0u);
}

// Run by ctest with SKALMO_LIBPULSE naming a library that is not there: a state, never a crash.
TEST(AudioLibrary, AMissingLibpulseIsAStateAndALine) {
    if (!std::getenv("SKALMO_LIBPULSE")) GTEST_SKIP() << "runs with SKALMO_LIBPULSE set (see CMakeLists.txt)";
    const vcl::TAudioDevices d = vcl::ListAudioDevices();
    EXPECT_EQ(d.devices.size(), 0u);
    EXPECT_EQ(d.error, std::string(std::getenv("SKALMO_LIBPULSE")) + " could not be loaded (Debian: libpulse0), so there is no sound");
    Mitschnitt m;
    const vcl::TAudioInput in("radio_in", m.blockEvent(), m.stateEvent());
    EXPECT_EQ(in.Status(), (vcl::TAudioStatus{TAudioState::NoLibrary, d.error}));
}
