// What the detector may say: the scheduled call or nothing. Another beacon keyed in the slot,
// a recording of another band, a carrier, digital silence — none of them may come out as the
// scheduled beacon heard; the scheduled beacon must still be heard through them.
#include "hoeren/Erzeuger.h"
#include "hoeren/Hoerer.h"
#include "hoeren/Tastung.h"
#include "scene/Baken.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Hoeren;

constexpr std::int64_t kSlot = 1797336000;  // 2026-12-15 12:00:00 UTC, a slot boundary
constexpr int k15m = 2;

int geplant(std::int64_t slot, int band = k15m) { return KonstVar::bakeAufBand(KonstVar::zyklusSekunde(slot), band); }

// Slots from half a second before kSlot, so the first slot is whole.
Erzeugung slots(int anzahl, std::uint64_t seed) {
    Erzeugung e;
    e.abtastrate = 12000;
    e.start = static_cast<double>(kSlot) - 0.5;
    e.dauer = anzahl * 10.0 + 1;
    e.band = k15m;
    e.seed = seed;
    return e;
}

std::vector<Befund> hoere(const std::vector<float>& x, const Erzeugung& e, int band = k15m) {
    Hoerer h(e.abtastrate, e.start, band);
    std::vector<Befund> alle;
    for (std::size_t i = 0; i < x.size(); i += 4096) {
        const auto r = h.fuettere(std::span<const float>(x.data() + i, std::min<std::size_t>(4096, x.size() - i)));
        alle.insert(alle.end(), r.begin(), r.end());
    }
    return alle;
}
std::vector<Befund> hoere(const Erzeugung& e, int band = k15m) { return hoere(erzeuge(e), e, band); }

// A receiver hears every beacon on one tone: a long call sign with its dashes is on in nearly
// every half second, yet it keys — it must be heard, never notched out as a carrier.
TEST(Traeger, EveryCallOnOneToneIsHeardAtZeroDb) {
    for (std::uint64_t seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        auto e = slots(18, seed);
        e.slots = [](std::int64_t s) {
            Aussendung a;
            a.bake = geplant(s);
            a.snrDb = 0;
            a.ton = 1000;
            a.steuerung = static_cast<int>((s / 10) % 2);
            a.verzugMs = static_cast<double>((s / 10) % 5) * 30;
            return std::vector<Aussendung>{a};
        };
        const auto befunde = hoere(e);
        ASSERT_EQ(befunde.size(), 18u);
        for (const auto& b : befunde) {
            SCOPED_TRACE(KonstVar::kBaken[static_cast<std::size_t>(b.bake)].rufzeichen);
            EXPECT_TRUE(b.gehoert) << "evidence " << b.evidenz;
            EXPECT_NEAR(b.ton, 1000, 2);
            EXPECT_NEAR(b.verzugMs, static_cast<double>((b.slot / 10) % 5) * 30, 10);
        }
    }
}

// A steady carrier 10 dB over the noise in 500 Hz, on the beacon's tone or 30 Hz off it: the
// beacon at −15 dB is heard on its tone; the carrier alone is never heard.
TEST(Traeger, ASteadyCarrierIsRemovedAndTheBeaconStays) {
    struct Fall {
        const char* name;
        double traeger;
        bool bake;
    };
    const Fall faelle[] = {
        {"on the tone", 1000, true},
        {"30 Hz off", 1030, true},
        {"on the tone, no beacon", 1000, false},
        {"30 Hz off, no beacon", 1030, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        auto e = slots(4, 31);
        e.traeger = f.traeger;
        if (f.bake)
            e.slots = planmaessig(k15m, -15, 1000);
        else
            e.slots = [](std::int64_t) { return std::vector<Aussendung>{}; };
        const auto befunde = hoere(e);
        ASSERT_EQ(befunde.size(), 4u);
        for (const auto& b : befunde) {
            EXPECT_EQ(b.gehoert, f.bake) << b.slot;
            if (b.gehoert) {
                EXPECT_NEAR(b.ton, 1000, 2);
            }
        }
    }
}

// Another beacon keyed where the schedule puts this one (the previous slot's: a clock 10 s
// slow), weak or strong, or a recording of 15 m read as 20 m or 10 m: never the scheduled
// beacon heard. Where the other call is clear, it is named.
TEST(Identitaet, AnotherCallIsNeverTheScheduledOne) {
    // A strong one spreads its keying over the bin's own noise estimate: weighed against the
    // noise beside the tone, it still comes out clearly better.
    for (double snr : {-20.0, -10.0, 0.0, 10.0}) {
        SCOPED_TRACE(snr);
        auto e = slots(6, 40 + static_cast<std::uint64_t>(snr + 30));
        e.slots = [snr](std::int64_t s) {
            Aussendung a;
            a.bake = geplant(s - 10);
            a.snrDb = snr;
            a.ton = snr > 0 ? 2300 : 1400;
            a.verzugMs = 60;
            return std::vector<Aussendung>{a};
        };
        const auto befunde = hoere(e);
        ASSERT_EQ(befunde.size(), 6u);
        for (const auto& b : befunde) {
            EXPECT_FALSE(b.gehoert) << b.slot;
            if (snr >= -10) {
                EXPECT_EQ(b.fremdeBake, geplant(b.slot - 10)) << b.slot;
                EXPECT_NEAR(b.fremdVerzugMs, 60, 15) << b.slot;
            }
        }
    }
    for (int band : {0, 4}) {
        SCOPED_TRACE(band);
        auto e = slots(6, 50);
        e.slots = planmaessig(k15m, -5, 900);
        for (const auto& b : hoere(e, band)) {
            EXPECT_EQ(b.band, band);
            EXPECT_FALSE(b.gehoert) << b.slot;
        }
    }
}

// The scheduled beacon beside a stronger rival on another tone is still heard (the rival is
// not taken for it, and does not hide it).
TEST(Identitaet, TheScheduledBeaconBesideAStrongerRival) {
    auto e = slots(4, 21);
    e.slots = [](std::int64_t s) {
        std::vector<Aussendung> v(2);
        v[0].bake = geplant(s + 10);
        v[0].snrDb = 0;
        v[0].ton = 1500;
        v[0].verzugMs = 100;
        v[1].bake = geplant(s);
        v[1].snrDb = -15;
        v[1].ton = 900;
        return v;
    };
    for (const auto& b : hoere(e)) {
        EXPECT_TRUE(b.gehoert) << b.slot;
        EXPECT_NEAR(b.ton, 900, 2);
    }
}

// Noise, then digital zeros from a point in a slot on (a muted receiver, a stopped player):
// nothing heard, and the stretch without audio is said.
TEST(Stille, DigitalZerosAreNotListenedAndMakeNoDetection) {
    // From 0 s: the slot's window holds 0.4 s of noise before the boundary, and where it
    // stops, the edge looked like the start of a keying in a third of such slots (seeds).
    struct Fall {
        double ab;
        std::uint64_t seed;
    };
    const Fall faelle[] = {{0, 60}, {0, 61}, {0, 62}, {0, 63}, {0, 64}, {0, 65}, {3, 66}, {9.7, 67}};
    for (const auto& [ab, seed] : faelle) {
        SCOPED_TRACE(testing::Message() << ab << " s, seed " << seed);
        auto e = slots(3, seed);
        e.slots = [](std::int64_t) { return std::vector<Aussendung>{}; };
        auto x = erzeuge(e);
        // Zeros from `ab` s into the second slot to 5 s into the third.
        const auto von = static_cast<std::size_t>((10.5 + ab) * e.abtastrate);
        const auto bis = static_cast<std::size_t>(25.5 * e.abtastrate);
        for (std::size_t i = von; i < bis; ++i) x[i] = 0;
        const auto befunde = hoere(x, e);
        ASSERT_EQ(befunde.size(), 3u);
        for (const auto& b : befunde) EXPECT_FALSE(b.gehoert) << b.slot;
        EXPECT_NEAR(befunde[0].stummS, 0, 0.01);
        EXPECT_NEAR(befunde[1].stummS, 9.9 - ab, 0.05);
        EXPECT_NEAR(befunde[2].stummS, 5, 0.05);
    }
}

// A slot whose second half is silent still hears the beacon keyed in its first half; the
// same slot with only noise before the silence hears nothing.
TEST(Stille, TheAudioBeforeTheSilenceStillCounts) {
    auto e = slots(1, 70);
    e.slots = [](std::int64_t s) {
        Aussendung a;
        a.bake = geplant(s);
        a.snrDb = -10;
        a.ton = 1200;
        return s == kSlot ? std::vector<Aussendung>{a} : std::vector<Aussendung>{};
    };
    // OA4B's keying ends at 7.3 s in the older timing; zeros from 8 s on.
    ASSERT_EQ(KonstVar::kBaken[static_cast<std::size_t>(geplant(kSlot))].rufzeichen, "OA4B");
    auto x = erzeuge(e);
    for (std::size_t i = static_cast<std::size_t>(8.5 * e.abtastrate); i < x.size(); ++i) x[i] = 0;
    const auto befunde = hoere(x, e);
    ASSERT_EQ(befunde.size(), 1u);
    EXPECT_TRUE(befunde[0].gehoert);
    EXPECT_NEAR(befunde[0].stummS, 1.9, 0.05);
}

// Each controller keys at its own element (the original 54 ms as published, the newer ones
// about 54.55 ms as measured); the element is fitted and reported, the start stays exact.
TEST(Element, EachControllerAtItsOwnFigure) {
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(kSteuerungen[static_cast<std::size_t>(c)].name);
        auto e = slots(3, 80 + static_cast<std::uint64_t>(c));
        e.slots = planmaessig(k15m, -5, 1100, 70, c);
        for (const auto& b : hoere(e)) {
            ASSERT_TRUE(b.gehoert);
            EXPECT_EQ(b.steuerung, c);
            EXPECT_NEAR(b.elementMs, kSteuerungen[static_cast<std::size_t>(c)].element * 1000, 0.15);
            EXPECT_NEAR(b.verzugMs, 70, 4);
        }
    }
    EXPECT_DOUBLE_EQ(kSteuerungen[0].element, 0.054);
    EXPECT_NEAR(kSteuerungen[1].element, 1.2 / 22, 1e-12);
}

}  // namespace
