// The recording as files on disk: resampled to what the detector needs, kept under a size cap,
// and written by a thread of its own, so that a disk that hangs or is full costs the recording
// only, says so, and is written to again once it can be.
#include "hoeren/Erzeuger.h"
#include "hoeren/Lauscher.h"
#include "hoeren/Mitschnitt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace Hoeren;

constexpr double k1300 = 1797339600;  // 2026-12-15 13:00:00 UTC

struct Wav {
    int rate = 0;
    std::uint32_t datenBytes = 0;   // as the header says
    std::uintmax_t dateiBytes = 0;  // as the file is
    std::vector<float> proben;
};

Wav liesWav(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::vector<unsigned char> b{std::istreambuf_iterator<char>(f), {}};
    Wav w;
    w.dateiBytes = b.size();
    if (b.size() < 44) return w;
    w.rate = b[24] | b[25] << 8 | b[26] << 16;
    w.datenBytes = static_cast<std::uint32_t>(b[40] | b[41] << 8 | b[42] << 16 | b[43] << 24);
    for (std::size_t i = 44; i + 1 < b.size(); i += 2)
        w.proben.push_back(static_cast<float>(static_cast<std::int16_t>(b[i] | b[i + 1] << 8)) / 32767.0f);
    return w;
}

std::vector<fs::path> dateien(const fs::path& ordner) {
    std::vector<fs::path> d;
    for (const auto& e : fs::directory_iterator(ordner)) d.push_back(e.path());
    std::sort(d.begin(), d.end());
    return d;
}

double rms(const std::vector<float>& x, std::size_t von, std::size_t bis) {
    double s = 0;
    for (std::size_t i = von; i < bis; ++i) s += static_cast<double>(x[i]) * x[i];
    return std::sqrt(s / static_cast<double>(bis - von));
}

// Given in blocks of 0.1 s, as the listener gives them.
void gib(Mitschnitt& m, const std::vector<float>& x, double rate, double start, bool nachLuecke = true) {
    const auto block = static_cast<std::size_t>(rate / 10);
    for (std::size_t i = 0; i < x.size(); i += block) {
        const std::size_t n = std::min(block, x.size() - i);
        m.schreibe(std::span<const float>(x).subspan(i, n), rate, start + static_cast<double>(i) / rate, nachLuecke && i == 0);
    }
}

class MitschnittTest : public ::testing::Test {
protected:
    void SetUp() override {
        ordner = fs::path(::testing::TempDir()) / ("skalmo-mitschnitt-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(ordner);
        fs::create_directories(ordner);
    }
    void TearDown() override {
        std::error_code egal;
        fs::remove_all(ordner, egal);
    }
    fs::path ordner;
};

// A tone in the band the detector searches keeps its level and its place in time; what lies
// above the files' band does not fold back into it; audio no faster than 12 kHz stays as it was.
TEST_F(MitschnittTest, FasterAudioIsWrittenAt12kHzWithTheBandAndTheTimesKept) {
    struct Fall {
        double rate, ton, amplitude;
        int dateirate;
        double pegel;  // the file's RMS from 0.5 s on, relative to the amplitude
    };
    const Fall faelle[] = {
        {48000, 1000, 0.5, 12000, 1 / std::numbers::sqrt2},
        {44100, 2700, 0.5, 12000, 1 / std::numbers::sqrt2},
        {48000, 9300, 0.5, 12000, 0},   // would fold to 2700 Hz
        {44100, 11000, 0.5, 12000, 0},  // would fold to 1000 Hz
        {8000, 1000, 0.5, 8000, 1 / std::numbers::sqrt2},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::to_string(f.rate) + " Hz, tone " + std::to_string(f.ton));
        fs::remove_all(ordner);
        // Silence up to 13:00:00.5, then the tone to 13:00:03.
        std::vector<float> x(static_cast<std::size_t>(3 * f.rate));
        for (std::size_t i = static_cast<std::size_t>(f.rate / 2); i < x.size(); ++i)
            x[i] = static_cast<float>(f.amplitude * std::sin(2 * std::numbers::pi * f.ton * static_cast<double>(i) / f.rate));
        {
            Mitschnitt m(ordner.string());
            gib(m, x, f.rate, k1300);
            m.schliesse();
            ASSERT_TRUE(m.warte(std::chrono::minutes(1)));
            EXPECT_EQ(m.stand().fehler, 0u);
        }
        const Wav w = liesWav(ordner / "skalmo-20261215T130000Z.wav");
        EXPECT_EQ(w.rate, f.dateirate);
        EXPECT_EQ(w.datenBytes, 2 * w.proben.size());
        // All of it, but for the resampler's few samples of look-ahead at the end.
        EXPECT_NEAR(static_cast<double>(w.proben.size()), 3.0 * f.dateirate, 20);
        const auto halb = static_cast<std::size_t>(f.dateirate / 2);
        if (f.pegel > 0) {
            EXPECT_NEAR(rms(w.proben, halb + 100, w.proben.size() - 100), f.amplitude * f.pegel, 0.01);
            // The tone begins where it began.
            const auto erste = static_cast<std::size_t>(
                std::find_if(w.proben.begin(), w.proben.end(), [&](float p) { return std::fabs(p) > f.amplitude / 4; }) - w.proben.begin());
            EXPECT_NEAR(static_cast<double>(erste), static_cast<double>(halb), 0.5 * f.dateirate / f.ton + 3);
        } else {
            EXPECT_LT(rms(w.proben, halb + 100, w.proben.size() - 100), f.amplitude * 1e-3);
        }
    }
}

// Over the cap, the oldest of ours go first; the age still counts, and another's files stay.
TEST_F(MitschnittTest, TheOldestGoFirstWhileAllOfThemTakeMoreThanTheCap) {
    const std::string k100(100'000, 'x');
    for (const char* n : {"skalmo-20261215T100000Z.wav", "skalmo-20261215T110000Z.wav", "skalmo-20261215T120000Z.wav",
                          "skalmo-20261214T090000Z.wav", "andere-20261201T000000Z.wav"})
        std::ofstream(ordner / n) << k100;
    Mitschnitt::Einstellungen e;
    e.ordner = ordner.string();
    e.hoechstens = 250'000;
    {
        Mitschnitt m(e);
        gib(m, std::vector<float>(12000, 0.1f), 12000, k1300);
        m.schliesse();
        ASSERT_TRUE(m.warte(std::chrono::minutes(1)));
    }
    std::vector<std::string> namen;
    for (const fs::path& p : dateien(ordner)) namen.push_back(p.filename().string());
    // 09:00 yesterday by age, 10:00 by size; 200 kB and the new file are under the cap.
    const std::vector<std::string> soll{"andere-20261201T000000Z.wav", "skalmo-20261215T110000Z.wav", "skalmo-20261215T120000Z.wav",
                                        "skalmo-20261215T130000Z.wav"};
    EXPECT_EQ(namen, soll);
}

#ifndef _WIN32

// A FIFO without a reader in place of the file: opening it never returns. The caller goes on,
// the recording says that it does not get its audio written, and the listener closes at once.
TEST_F(MitschnittTest, AFileThatHangsHoldsUpNeitherTheCallerNorTheClosing) {
    const fs::path fifo = ordner / "skalmo-20261215T130000Z.wav";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::signal(SIGPIPE, SIG_IGN);
    Mitschnitt::Einstellungen e;
    e.ordner = ordner.string();
    e.pufferSekunden = 2;
    e.nochmal = 0;
    std::vector<float> x(5 * 12000, 0.1f);
    {
        Mitschnitt m(e);
        gib(m, x, 12000, k1300);
        const Mitschnitt::Stand s = m.stand();
        EXPECT_TRUE(s.gestoert);
        // 5 s given, 2 s room: the writer may have taken one queue's worth before it stuck.
        EXPECT_GE(s.verworfen, 1u * 12000);
        EXPECT_NE(s.grund, "");
    }
    {
        // The same through the listener, whose destructor once waited for the file.
        Lauscher::Einstellungen le;
        le.mitschnittOrdner = ordner.string();
        Lauscher l({}, le);
        for (int i = 0; i < 20; ++i) l.nimm(std::span<const float>(x).first(1200), 12000, k1300 + 0.1 * i);
    }
    // A reader lets the writers stuck in the FIFO go, to a fault (there is no seeking in a
    // FIFO). A recording opened now waits for the one writer they left, not for two.
    const int r = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(r, 0);
    std::atomic<bool> fertig{false};
    std::thread leser([&] {
        char puffer[4096];
        while (!fertig)
            if (::read(r, puffer, sizeof puffer) <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    {
        const fs::path anderer = ordner / "anderer";
        Mitschnitt m(anderer.string());
        gib(m, std::vector<float>(12000, 0.1f), 12000, k1300);
        m.schliesse();
        EXPECT_TRUE(m.warte(std::chrono::minutes(1)));
        EXPECT_TRUE(fs::exists(anderer / "skalmo-20261215T130000Z.wav"));
    }
    fertig = true;
    leser.join();
    ::close(r);
}

// A file system that takes no more (the file size limit stands in for a full disk): the file
// ends with what the disk took, readable, the fault is counted and said, and a new file is
// written as soon as there is room again.
TEST_F(MitschnittTest, AFullDiskIsSaidAndWritingResumesWhenThereIsRoom) {
    rlimit alt{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &alt), 0);
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit knapp = alt;
    knapp.rlim_cur = 64 * 1024;
    Mitschnitt::Einstellungen e;
    e.ordner = ordner.string();
    e.nochmal = 0.05;
    Mitschnitt m(e);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &knapp), 0);
    // 3 s, 72 kB: the disk is full after 2.7 s, and the rest is too short for another file.
    gib(m, std::vector<float>(3 * 12000, 0.25f), 12000, k1300);
    ASSERT_TRUE(m.warte(std::chrono::minutes(1)));
    const Mitschnitt::Stand voll = m.stand();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &alt), 0);
    EXPECT_TRUE(voll.gestoert);
    EXPECT_GE(voll.fehler, 1u);
    EXPECT_NE(voll.grund.find("skalmo-20261215T130000Z.wav"), std::string::npos) << voll.grund;
    const Wav erste = liesWav(ordner / "skalmo-20261215T130000Z.wav");
    EXPECT_LE(erste.dateiBytes, 64u * 1024);
    EXPECT_GT(erste.proben.size(), 12000u);
    EXPECT_EQ(erste.datenBytes, erste.dateiBytes - 44);

    // Room again: within moments of audio a new file, from a whole second on.
    double t = k1300 + 3;
    for (int i = 0; i < 600 && dateien(ordner).size() < 2; ++i, t += 0.1) {
        m.schreibe(std::vector<float>(1200, 0.25f), 12000, t, false);
        m.warte(std::chrono::minutes(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    gib(m, std::vector<float>(12000, 0.25f), 12000, t, false);
    ASSERT_TRUE(m.warte(std::chrono::minutes(1)));
    const std::vector<fs::path> d = dateien(ordner);
    ASSERT_EQ(d.size(), 2u);
    const Wav zweite = liesWav(d[1]);
    EXPECT_EQ(zweite.rate, 12000);
    EXPECT_GE(zweite.proben.size(), 12000u);
    EXPECT_EQ(zweite.datenBytes, 2 * zweite.proben.size());
    EXPECT_FALSE(m.stand().gestoert) << m.stand().grund;
}

#endif

}  // namespace
