// The capture times of a sound stream's blocks: readings that scatter and drift come out smooth
// and on the count; a reading far off, a hole or a new start is a gap.
#include "platform/core/AudioClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

using vcl::AudioClock;

namespace {

constexpr double kRate = 12000;
constexpr std::size_t kBlock = 1200;  // 0.1 s
constexpr double kStart = 1.8e9;      // some Unix time in 2027

struct Ausgabe {
    double start;
    double wahr;  // the true capture time of the block's first sample
    bool gap;
};

// Runs `bloecke` blocks; `lesung(i, wahr)` gives the reading for block i whose true time is `wahr`.
std::vector<Ausgabe> lauf(int bloecke, const std::function<double(int, double)>& lesung, double ppm = 0) {
    AudioClock uhr;
    std::vector<Ausgabe> aus;
    for (int i = 0; i < bloecke; ++i) {
        // A sound card running `ppm` slow takes that much longer per block than its count says.
        const double wahr = kStart + i * (kBlock / kRate) * (1 + ppm * 1e-6);
        bool gap = false;
        const double start = uhr.place(lesung(i, wahr), kBlock, kRate, gap);
        aus.push_back({start, wahr, gap});
    }
    return aus;
}

}  // namespace

TEST(AudioClock, ScatteredAndDriftingReadingsComeOutSmoothAndNearTheTruth) {
    std::mt19937 zufall(7);
    std::uniform_real_distribution<double> streuung(-0.02, 0.02);
    struct Fall {
        const char* name;
        double ppm;
        std::function<double(int, double)> lesung;
        double naheMs;  // how near the truth at the end
    };
    const Fall faelle[] = {
        // name                         ppm   reading                                       ms
        {"exact",                       0,    [](int, double w) { return w; },                 0.05},
        {"scattered by ±20 ms",         0,    [&](int, double w) { return w + streuung(zufall); }, 5},
        {"a card 100 ppm slow",       100,    [](int, double w) { return w; },                 1.1},
        {"a card 100 ppm fast",      -100,    [](int, double w) { return w; },                 1.1},
        {"scattered, and 80 ppm fast", -80,   [&](int, double w) { return w + streuung(zufall); }, 5},
        {"every other reading missing", 0,    [](int i, double w) { return i % 2 ? NAN : w; }, 0.05},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::vector<Ausgabe> aus = lauf(1200, f.lesung, f.ppm);
        EXPECT_TRUE(aus.front().gap);
        for (std::size_t i = 1; i < aus.size(); ++i) {
            ASSERT_FALSE(aus[i].gap) << i;
            // Each block follows the one before by its count, give or take a fraction of a ms.
            EXPECT_NEAR(aus[i].start - aus[i - 1].start, kBlock / kRate, 0.5e-3) << i;
        }
        // After two minutes: near the truth (the count's lag behind a drift, the scatter's mean).
        EXPECT_NEAR(aus.back().start, aus.back().wahr, f.naheMs * 1e-3);
    }
}

TEST(AudioClock, AReadingFarOffIsAGapAndTheNewPlace) {
    struct Fall {
        const char* name;
        double sprung;  // s, from block 50 on
        bool gap;
    };
    const Fall faelle[] = {
        {"half a second of audio lost", 0.5, true},
        {"the clock set back 2 s", -2.0, true},
        {"the clock set forward an hour", 3600, true},
        {"a reading 50 ms off: pulled in, no gap", 0.05, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::vector<Ausgabe> aus = lauf(100, [&](int i, double w) { return w + (i >= 50 ? f.sprung : 0); });
        for (std::size_t i = 1; i < aus.size(); ++i) EXPECT_EQ(aus[i].gap, f.gap && i == 50) << i;
        if (f.gap) EXPECT_DOUBLE_EQ(aus[50].start, aus[50].wahr + f.sprung);
        else EXPECT_NEAR(aus[50].start, aus[50].wahr, 1e-3);
    }
}

TEST(AudioClock, AHoleKeepsItsLengthAndARestartBeginsAfresh) {
    AudioClock uhr;
    bool gap = false;
    EXPECT_EQ(uhr.place(kStart, kBlock, kRate, gap), kStart);
    EXPECT_TRUE(gap);
    // 600 frames the sound system says it lost: the next block starts that much later, a gap.
    uhr.skip(600, kRate);
    const double nachLoch = kStart + (kBlock + 600) / kRate;
    EXPECT_DOUBLE_EQ(uhr.place(nachLoch + 0.01, kBlock, kRate, gap), nachLoch);
    EXPECT_TRUE(gap);
    uhr.place(NAN, kBlock, kRate, gap);
    EXPECT_FALSE(gap);
    uhr.restart();
    EXPECT_EQ(uhr.place(kStart + 100, kBlock, kRate, gap), kStart + 100);
    EXPECT_TRUE(gap);
}
