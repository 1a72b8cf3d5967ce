#include "hoeren/Erzeuger.h"
#include "hoeren/Hoerer.h"
#include "hoeren/Schwelle.h"
#include "hoeren/Tastung.h"
#include "scene/Baken.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace Hoeren;

constexpr std::int64_t kSlot = 1797336000;  // 2026-12-15 12:00:00 UTC, a slot boundary
constexpr int k15m = 2;

int geplant(std::int64_t slot) { return KonstVar::bakeAufBand(KonstVar::zyklusSekunde(slot), k15m); }

std::vector<Befund> hoere(const Erzeugung& e, Suchbereich bereich = {}, std::size_t stueck = 4801) {
    const auto x = erzeuge(e);
    Hoerer h(e.abtastrate, e.start, e.band, bereich);
    std::vector<Befund> alle;
    for (std::size_t i = 0; i < x.size(); i += stueck) {
        const auto r = h.fuettere(std::span<const float>(x.data() + i, std::min(stueck, x.size() - i)));
        alle.insert(alle.end(), r.begin(), r.end());
    }
    return alle;
}

Erzeugung slots(double rate, int anzahl, std::uint64_t seed) {
    Erzeugung e;
    e.abtastrate = rate;
    e.start = static_cast<double>(kSlot);
    e.dauer = anzahl * 10.0;
    e.band = k15m;
    e.seed = seed;
    return e;
}

// One row: the scheduled beacon at −15 dB (2500 Hz) under one condition of real audio.
struct Fall {
    const char* name;
    double rate;
    int steuerung;
    double verzugMs;
    double ton;
    void (*stoerung)(Erzeugung&);
};

void ruhig(Erzeugung&) {}
void impulse(Erzeugung& e) { e.impulse = true; }
void traeger(Erzeugung& e) { e.traeger = 1900 + 300; }
void agc(Erzeugung& e) { e.agc = true; }
void clipping(Erzeugung& e) { e.clipping = true; }
void takt(Erzeugung& e) { e.taktfehlerPpm = 200; }

TEST(Hoerer, TheRightBeaconItsStartAndToneAtMinus15Db) {
    const Fall faelle[] = {
        {"steady, 12 kHz", 12000, 0, 0, 1000, ruhig},
        {"newer controller, late, 8 kHz", 8000, 1, 500, 2500, ruhig},
        {"early, low tone, 48 kHz", 48000, 0, -250, 400, ruhig},
        {"impulsive noise", 12000, 0, 120, 1500, impulse},
        {"carrier 300 Hz off", 12000, 1, 40, 1900, traeger},
        {"AGC", 12000, 0, 300, 700, agc},
        {"clipped", 11025, 0, -100, 2200, clipping},
        {"sample clock 200 ppm fast", 16000, 1, 0, 1300, takt},
    };
    std::uint64_t seed = 100;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        auto e = slots(f.rate, 2, ++seed);
        e.slots = planmaessig(k15m, -15, f.ton, f.verzugMs, f.steuerung);
        f.stoerung(e);
        const auto befunde = hoere(e);
        ASSERT_EQ(befunde.size(), 2u);
        for (const auto& b : befunde) {
            EXPECT_EQ(b.band, k15m);
            EXPECT_EQ(b.bake, geplant(b.slot));
            ASSERT_TRUE(b.gehoert) << b.slot;
            EXPECT_NEAR(b.verzugMs, f.verzugMs, 20);
            EXPECT_NEAR(b.ton, f.ton, 5);
            EXPECT_EQ(b.steuerung, f.steuerung);
            EXPECT_NEAR(b.snr2500, -15, 1.5);
            EXPECT_NEAR(b.snr500 - b.snr2500, 10 * std::log10(5.0), 1e-9);
            EXPECT_TRUE(b.striche[0]);
            EXPECT_TRUE(std::isfinite(b.evidenz) && b.evidenz > 0);
        }
    }
}

TEST(Hoerer, FadingPathIsHeard) {
    auto e = slots(12000, 3, 7);
    e.slots = planmaessig(k15m, -15, 1200);
    e.schwundKohaerenz = 0.5;
    const auto befunde = hoere(e);
    ASSERT_EQ(befunde.size(), 3u);
    for (const auto& b : befunde) {
        EXPECT_TRUE(b.gehoert) << b.slot;
        if (b.gehoert) {
            EXPECT_NEAR(b.ton, 1200, 5);
        }
    }
}

TEST(Hoerer, EachDashMeasuredOnItsOwn) {
    // 8/6/6-dB steps instead of 10/10/10: the dashes' levels are read off, not assumed.
    auto e = slots(12000, 1, 3);
    e.slots = [](std::int64_t slot) {
        Aussendung a;
        a.bake = geplant(slot);
        a.snrDb = 6;
        a.ton = 1500;
        a.stufenDb[0] = 8;
        a.stufenDb[1] = 6;
        a.stufenDb[2] = 6;
        return std::vector<Aussendung>{a};
    };
    const auto befunde = hoere(e);
    ASSERT_EQ(befunde.size(), 1u);
    const auto& b = befunde[0];
    ASSERT_TRUE(b.gehoert);
    const double soll[4] = {6, -2, -8, -14};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(b.striche[static_cast<std::size_t>(i)]) << i;
        EXPECT_NEAR(b.strichSnr[static_cast<std::size_t>(i)], soll[i], 1.5) << i;
    }
    EXPECT_LT(b.qsb, 1.5);  // a steady path
}

TEST(Hoerer, ARivalBeaconIsNotTakenForTheScheduledOne) {
    // The next slot's beacon keys in this one (its clock 10 s off), at 0 dB, far stronger than
    // anything else; with and without the scheduled beacon weaker on another tone.
    for (bool auchGeplant : {false, true}) {
        SCOPED_TRACE(auchGeplant ? "with the scheduled beacon at -15 dB" : "the rival alone");
        auto e = slots(12000, 4, auchGeplant ? 21 : 22);
        e.slots = [auchGeplant](std::int64_t slot) {
            std::vector<Aussendung> v(1);
            v[0].bake = geplant(slot + 10);
            v[0].snrDb = 0;
            v[0].ton = 1500;
            v[0].verzugMs = 100;
            if (auchGeplant) {
                Aussendung a;
                a.bake = geplant(slot);
                a.snrDb = -15;
                a.ton = 900;
                v.push_back(a);
            }
            return v;
        };
        for (const auto& b : hoere(e)) {
            EXPECT_EQ(b.gehoert, auchGeplant) << b.slot;
            if (b.gehoert) {
                EXPECT_NEAR(b.ton, 900, 5);
            }
        }
    }
}

TEST(Hoerer, NoiseAloneIsNotHeard) {
    auto e = slots(12000, 6, 5);
    e.slots = [](std::int64_t) { return std::vector<Aussendung>{}; };
    e.impulse = true;
    e.traeger = 1234;
    for (const auto& b : hoere(e)) EXPECT_FALSE(b.gehoert) << b.slot;
}

TEST(Hoerer, OnlyWholeSlotsAndTheSameInAnyPieces) {
    // A recording that starts 2 s into a slot does not report that slot; the next ones are the
    // same whether the samples come in one piece or in odd small ones.
    auto e = slots(12000, 4, 9);
    e.start = static_cast<double>(kSlot) + 2;
    e.dauer = 28;
    e.slots = planmaessig(k15m, -10, 800, 200);
    const auto ganz = hoere(e, {}, 1 << 30);
    const auto stuecke = hoere(e, {}, 977);
    ASSERT_EQ(ganz.size(), 2u);
    EXPECT_EQ(ganz[0].slot, kSlot + 10);
    EXPECT_EQ(ganz[1].slot, kSlot + 20);
    ASSERT_EQ(stuecke.size(), ganz.size());
    for (std::size_t i = 0; i < ganz.size(); ++i) {
        EXPECT_TRUE(ganz[i].gehoert);
        EXPECT_EQ(stuecke[i].gehoert, ganz[i].gehoert);
        EXPECT_NEAR(stuecke[i].verzugMs, ganz[i].verzugMs, 1e-6);
        EXPECT_NEAR(stuecke[i].ton, ganz[i].ton, 1e-6);
    }
}

TEST(Hoerer, ConsecutiveBeaconsOnOneToneAreNoCarrier) {
    // A receiver hears every beacon at the same tone, slot after slot. JA2IGY's long call sign
    // and its dashes, 49 ms late, fill nearly every half-second frame of its window at 1000 Hz:
    // it must be heard, not notched out as a steady carrier. (A minute of audio as skalmo-gen
    // writes it for 2026-12-18T05:09:34Z, heard as from 49 ms later.)
    Erzeugung e;
    e.abtastrate = 48000;
    e.start = 1797570574;
    e.dauer = 60;
    e.band = k15m;
    e.slots = planmaessig(k15m, -12);
    std::vector<float> x = erzeuge(e);
    for (float& v : x) v = static_cast<float>(std::lround(v * 32767.0f)) / 32767.0f;  // 16-bit
    Hoerer h(e.abtastrate, e.start + 0.049, k15m);
    const std::vector<Befund> b = h.fuettere(x);
    ASSERT_EQ(b.size(), 5u);
    for (const Befund& r : b) {
        SCOPED_TRACE(r.slot);
        EXPECT_TRUE(r.gehoert) << "evidence " << r.evidenz << " dB";
        EXPECT_NEAR(r.ton, 1000, 5);
    }
    EXPECT_EQ(b[4].bake, *KonstVar::bakeMitRufzeichen("JA2IGY"));
}

TEST(Hoerer, AToneAndSpanNarrowTheSearch) {
    // The beacon at 1000 Hz is outside 1500 ± 250 Hz: not heard there, heard around itself.
    auto e = slots(12000, 2, 11);
    e.slots = planmaessig(k15m, -12, 1000);
    for (const auto& b : hoere(e, Suchbereich::umTon(1500, 250))) EXPECT_FALSE(b.gehoert);
    for (const auto& b : hoere(e, Suchbereich::umTon(1020, 100))) {
        EXPECT_TRUE(b.gehoert);
        EXPECT_NEAR(b.ton, 1000, 5);
    }
}

TEST(Hoerer, SampleClockTrackedOverARecording) {
    // 200 ppm fast: 72 ms in six minutes, more after; the rate is read from the slots heard.
    // 0.5 % (a cheap rate converter) moves the keying 50 ms a slot: out of the search within
    // three minutes unless followed within a minute.
    const struct {
        double ppm;
        int slots;
    } faelle[] = {{200, 36}, {5000, 18}, {-5000, 18}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.ppm);
        auto e = slots(8000, f.slots, 13);
        e.taktfehlerPpm = f.ppm;
        e.slots = planmaessig(k15m, -10, 1100, 100);
        const auto x = erzeuge(e);
        Hoerer h(e.abtastrate, e.start, e.band);
        const auto befunde = h.fuettere(x);
        EXPECT_NEAR(h.taktfehlerPpm(), f.ppm, 30 + 0.015 * std::fabs(f.ppm));
        ASSERT_GE(befunde.size(), static_cast<std::size_t>(f.slots - 1));
        // Once followed, every slot is heard at its true start.
        for (std::size_t i = befunde.size() - 6; i < befunde.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(befunde[i].gehoert);
            EXPECT_NEAR(befunde[i].verzugMs, 100, 20);
        }
    }
}

// The threshold rule, as formulas.
TEST(Schwelle, ExponentialThresholdMeetsItsFalseAlarmChance) {
    for (double zellen : {1e3, 5e5}) {
        for (double n : {0.0, 300.0, 3000.0}) {
            const double p = 3e-4;
            const double t = exponentialSchwelle(zellen, p, n);
            EXPECT_NEAR(exponentialFehlalarm(t, n) * zellen / p, 1, 1e-6);
            // A known noise power: the textbook ln(N/p); an estimated one needs more.
            if (n == 0) {
                EXPECT_NEAR(t, std::log(zellen / p), 1e-6);
            } else {
                EXPECT_GT(t, std::log(zellen / p));
            }
        }
    }
}

TEST(Schwelle, GammaThresholdMeetsItsFalseAlarmChance) {
    // One piece is the exponential case; more pieces spread the same energy.
    EXPECT_NEAR(gammaFehlalarm(1, 1, 20, 500), exponentialFehlalarm(20, 500), 1e-15);
    EXPECT_NEAR(gammaFehlalarm(17, 1, 50, 0), gammaQ(17, 50), 1e-15);
    const double t = gammaSchwelle(20, 20 * 20 / 16.0, 24000, 1.5e-4, 600);
    EXPECT_NEAR(gammaFehlalarm(16, 20 / 16.0, t, 600) * 24000 / 1.5e-4, 1, 1e-4);
    EXPECT_GT(t, 20.0 * 2);
}

TEST(Schwelle, IdealDetectionProbability) {
    EXPECT_NEAR(marcumQ1(0, 2), std::exp(-2.0), 1e-12);
    EXPECT_NEAR(marcumQ1(3, 0), 1, 1e-12);
    const double t = std::log(5e5 / 1e-3);
    const double lambda = noetigesLambda(t, 0.9);
    EXPECT_NEAR(marcumQ1(std::sqrt(2 * lambda), std::sqrt(2 * t)), 0.9, 1e-6);
    EXPECT_GT(lambda, t);
}

}  // namespace
