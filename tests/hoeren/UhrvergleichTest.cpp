/*
 * Tests how the delays of beacons heard in 10-s slots become one statement about the computer's
 * clock. Findings go one by one into an Uhrvergleich, ergebnis() gives a statement or nothing, and
 * uhrText() puts it into words. The median, its spread and the path delay, on which the expected
 * numbers rest, are tested on their own first. Most findings are made by hand, with the path delay
 * from Berlin added so that the comparison has to take it off again; one test runs generated audio
 * through the Hoerer instead. Each comparison is built afresh, so no findings pass from one test
 * to another.
 */
#include "hoeren/Erkenner.h"
#include "hoeren/Erzeuger.h"
#include "hoeren/Hoerer.h"
#include "hoeren/Statistik.h"
#include "hoeren/Uhrvergleich.h"
#include "scene/Baken.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace Hoeren;

// Also a multiple of 180 s (180 × 9,985,200), so offsets from here count from the start of a
// beacon cycle.
constexpr std::int64_t kSlot = 1797336000;  // 2026-12-15 12:00:00 UTC, a slot boundary
// Dereferenced unchecked while the program starts, so the text must stay a locator that
// leseLocator can read. The expected path delays below are reckoned from this place.
const KonstVar::Standort kBerlin = *KonstVar::leseLocator("JO62qm");

// The spread is 1.4826 times the median of the absolute deviations from the median, so one wild
// value hardly moves it. An even count takes the mean of the middle two, for the values as for the
// deviations.
TEST(Statistik, MedianAndSpreadOfOddAndEvenCounts) {
    struct Fall {
        std::vector<double> werte;
        double mitte, streuung;
    };
    // The fifth row's sorted values are -40, 5, 7, 9, 30 with median 7; the deviations 0, 2, 2,
    // 23, 47 have median 2. Equal values, or a single one, give a spread of 0.
    const Fall faelle[] = {
        {{7},                   7,   0},
        {{3, 1, 2},             2,   1.4826},
        {{10, 14, 12, 100},     13,  1.4826 * 2},       // deviations 3, 1, 1, 87: the middle two 1 and 3
        {{5, 9, 7, 30, -40},    7,   1.4826 * 2},
        {{-25, -25, -25, -25},  -25, 0},
    };
    for (const Fall& f : faelle) {
        const Lage l = lage(f.werte);
        EXPECT_DOUBLE_EQ(l.mitte, f.mitte);
        EXPECT_DOUBLE_EQ(l.streuung, f.streuung);
    }
}

// Light covers 299.792458 km in a millisecond, so kilometres divided by that number are
// milliseconds. Half the earth's girth, about 20,000 km, takes some 67 ms, which is the upper
// bound here; a larger value would mean the long way round was taken.
TEST(Uhrvergleich, PathDelayIsTheShortGreatCircleAtTheSpeedOfLight) {
    for (int bake = 0; bake < 18; ++bake) {
        SCOPED_TRACE(KonstVar::kBaken[static_cast<std::size_t>(bake)].rufzeichen);
        const double ms = laufzeitMs(kBerlin, bake);
        EXPECT_NEAR(ms, KonstVar::peilungZurBake(kBerlin, bake).km / 299.792458, 1e-9);
        EXPECT_GE(ms, 3);
        EXPECT_LE(ms, 67);
    }
    // From a beacon's own square: no way to go.
    EXPECT_NEAR(laufzeitMs(*KonstVar::leseLocator(KonstVar::kBaken[13].locator), 13), 0, 1e-9);
    // Berlin to Lohja, about 1,100 km: under 4 ms; to Masterton, nearly half the earth.
    EXPECT_LT(laufzeitMs(kBerlin, 13), 4);
    EXPECT_GT(laufzeitMs(kBerlin, 4), 60);
}

// Feeds delays already freed of their path, so the expected median is that of the numbers in the
// table. Late beacons give a positive vorMs, a clock that is ahead. Four slots from two beacons
// are enough; three slots, or five from a single beacon, give no result.
TEST(Uhrvergleich, SignMedianSpreadAndTooFew) {
    struct Fall {
        const char* name;
        std::vector<std::pair<int, double>> slots;  // beacon, ms late after its path's delay
        std::optional<double> vor;
        double streuung;
        int baken;
    };
    const Fall faelle[] = {
        {"late beacons: the clock is ahead", {{0, 40}, {3, 40}, {5, 40}, {7, 40}}, 40, 0, 4},
        {"early beacons: the clock is behind", {{0, -25}, {3, -25}, {0, -25}, {3, -25}}, -25, 0, 2},
        {"the median, one slot far off", {{1, 10}, {2, 12}, {1, 14}, {2, 100}}, 13, 1.4826 * 2, 2},
        {"odd count", {{1, 5}, {2, 9}, {3, 7}, {4, 30}, {5, -40}}, 7, 1.4826 * 2, 5},
        {"three slots are too few", {{0, 40}, {3, 40}, {5, 40}}, std::nullopt, 0, 0},
        {"one beacon is too few", {{6, 40}, {6, 41}, {6, 39}, {6, 40}, {6, 40}}, std::nullopt, 0, 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Uhrvergleich u(kBerlin);
        std::int64_t s = kSlot;
        // The slot time goes up before each call, so each delay belongs to a slot of its own even
        // where a beacon comes twice.
        for (const auto& [bake, spaet] : f.slots) u.nimmSpaet(s += 10, bake, spaet);
        const auto a = u.ergebnis();
        ASSERT_EQ(a.has_value(), f.vor.has_value());
        // Rows that expect nothing end here; their streuung and baken are only fillers.
        if (!a) continue;
        EXPECT_NEAR(a->vorMs, *f.vor, 1e-9);
        EXPECT_NEAR(a->streuungMs, f.streuung, 1e-9);
        EXPECT_EQ(a->baken, f.baken);
        EXPECT_EQ(a->slotZahl, static_cast<int>(f.slots.size()));
    }
}

// Each rejected group has four slots of four beacons, enough for a statement by itself, so a
// filter that let one through would change the count of 5 and pull the median away from -15.
TEST(Uhrvergleich, OnlyStrongSlotsOfTheLastHourCount) {
    Uhrvergleich u(kBerlin);
    const auto befund = [](std::int64_t slot, int bake, double verzug, bool gehoert, double evidenz) {
        Befund b;
        b.slot = slot;
        b.bake = bake;
        b.gehoert = gehoert;
        b.verzugMs = verzug;
        b.evidenz = evidenz;
        return b;
    };
    // An hour ago, 500 ms late; weak or unheard slots, 300 ms late: none of them count.
    for (int i = 0; i < 4; ++i) u.nimm(befund(kSlot + 10 * i, i, laufzeitMs(kBerlin, i) + 500, true, 10));
    // These share the hour with the good slots and fail on evidence alone. The last group has
    // exactly kUhrEvidenz and counts, so the limit itself is included.
    for (int i = 0; i < 4; ++i) u.nimm(befund(kSlot + 3600 + 10 * i, i, laufzeitMs(kBerlin, i) + 300, true, kUhrEvidenz - 1));
    for (int i = 0; i < 4; ++i) u.nimm(befund(kSlot + 3600 + 10 * i, i, laufzeitMs(kBerlin, i) + 300, false, kKeinWert));
    // The last of these is at kSlot + 3680 s. The first group ended at kSlot + 30 s, 3650 s
    // earlier and so just outside the hour.
    for (int i = 4; i < 9; ++i) u.nimm(befund(kSlot + 3600 + 10 * i, i, laufzeitMs(kBerlin, i) - 15, true, kUhrEvidenz));
    const auto a = u.ergebnis();
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->vorMs, -15, 1e-9);
    EXPECT_EQ(a->slotZahl, 5);
    EXPECT_EQ(a->baken, 5);
}

TEST(Uhrvergleich, TheDetectorOnBeacons120MsLate) {
    // Six slots of 15 m at -12 dB, both timings, each beacon 120 ms late after its path from
    // Berlin: the computer's clock is 120 ms ahead.
    Erzeugung e;
    // The recording runs from 1 s before the first slot to 1 s after the sixth, so no call is cut
    // off at either end.
    e.abtastrate = 8000;
    e.start = static_cast<double>(kSlot) - 1;
    e.dauer = 62;
    e.band = 2;
    e.seed = 2024;
    e.slots = [](std::int64_t slot) {
        Aussendung a;
        a.bake = KonstVar::bakeAufBand(KonstVar::zyklusSekunde(slot), 2);
        a.snrDb = -12;
        // kSlot leaves 40 when divided by 70, so the six tones are 1200, 1300, 1400, 800, 900 and
        // 1000 Hz: the detector has to find the tone anew in each slot.
        a.ton = 800 + static_cast<double>(slot % 70) * 10;
        a.steuerung = static_cast<int>((slot / 10) % 2);
        a.verzugMs = laufzeitMs(kBerlin, a.bake) + 120;
        return std::vector<Aussendung>{a};
    };
    const auto x = erzeuge(e);
    Hoerer h(e.abtastrate, e.start, e.band);
    Uhrvergleich u(kBerlin);
    int gehoert = 0;
    // Blocks of 3000 samples are 0.375 s at 8000 Hz and do not line up with the slots, so the
    // listener must carry its state from block to block. The last block may be shorter, hence the
    // min.
    for (std::size_t i = 0; i < x.size(); i += 3000)
        for (const auto& b : h.fuettere(std::span<const float>(x.data() + i, std::min<std::size_t>(3000, x.size() - i)))) {
            gehoert += b.gehoert;
            u.nimm(b);
        }
    EXPECT_EQ(gehoert, 6);
    const auto a = u.ergebnis();
    ASSERT_TRUE(a);
    // The delay is now measured from noisy audio, so 20 ms are allowed where the hand-made
    // findings allow almost nothing.
    EXPECT_NEAR(a->vorMs, 120, 20);
    EXPECT_EQ(a->baken, 6);
    EXPECT_LT(a->streuungMs, 20);
}

// The offsets -8 to 9 are 18 values, one for each beacon of the cycle, so the answer is unique.
// Half a cycle away could be read as -9 or +9; +9 is the one expected.
TEST(Uhrvergleich, TheSlotOffsetIsWhereTheBandsScheduleHasTheBeaconKeyed) {
    for (int band = 0; band < 5; ++band)
        for (std::int64_t slot = kSlot; slot < kSlot + KonstVar::kZyklus; slot += 10)
            for (int d = -8; d <= 9; ++d) {
                const int fremd = KonstVar::bakeAufBand(KonstVar::zyklusSekunde(slot + 10 * d), band);
                EXPECT_EQ(slotVersatz(slot, band, fremd), d) << band << " " << slot << " " << d;
            }
}

// Slots of 15 m from 12:00 on: heard as scheduled, or another beacon's call keyed in them.
struct Slot {
    int ab;          // s after kSlot
    int versatz;     // 0: the scheduled beacon heard; else the beacon this many slots on keyed
    double verzugMs; // its start after its path's delay from Berlin
};
// With the default spacing each slot has the next beacon of the schedule; with a spacing of
// kZyklus the same beacon comes round every time.
std::vector<Slot> reihe(int ab, int anzahl, int versatz, double verzugMs = 40, int abstand = 10) {
    std::vector<Slot> r;
    for (int i = 0; i < anzahl; ++i) r.push_back({ab + i * abstand, versatz, verzugMs});
    return r;
}
std::vector<Slot> und(std::vector<Slot> a, const std::vector<Slot>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// The path delay from Berlin is added to s.verzugMs, so a comparison placed in Berlin gets
// s.verzugMs back. With versatz +1 the foreign beacon is the one due 10 s later, as a clock 10 s
// slow would meet it.
Befund slotBefund(const Slot& s, int band = 2) {
    Befund b;
    b.slot = kSlot + s.ab;
    b.band = band;
    b.bake = KonstVar::bakeAufBand(KonstVar::zyklusSekunde(b.slot), band);
    if (s.versatz == 0) {
        b.gehoert = true;
        b.evidenz = 10;
        b.verzugMs = laufzeitMs(kBerlin, b.bake) + s.verzugMs;
    } else {
        b.evidenz = -3;  // the scheduled call does not fit
        b.fremdeBake = KonstVar::bakeAufBand(KonstVar::zyklusSekunde(b.slot + 10 * s.versatz), band);
        b.fremdVerzugMs = laufzeitMs(kBerlin, b.fremdeBake) + s.verzugMs;
    }
    return b;
}

// The comparison says this, in these words (nullptr: it says something else, or nothing).
void erwarte(const Uhrvergleich& u, Uhraussage aussage, const char* text) {
    // ASSERT leaves only this helper, so the caller's loop goes on to its next case. On a failure
    // the message shows what was said instead.
    const auto a = u.ergebnis();
    const bool gesagt = a && a->aussage == aussage;
    ASSERT_EQ(gesagt, text != nullptr) << (a ? uhrText(*a) : "nothing");
    if (gesagt) {
        EXPECT_EQ(uhrText(*a), text);
    }
}

TEST(Uhrvergleich, WholeSlotsOffOnlyWhenOtherBeaconsKeepComing) {
    struct Fall {
        const char* name;
        std::vector<Slot> slots;
        const char* text;  // nullptr: no word of whole slots
    };
    // The time off is the slot offset less the delay: one slot on and 700 ms late is 10 - 0.7 =
    // 9.3 s slow, given as 9 s. A statement needs at least four agreeing slots, more than one
    // beacon, and more of them than were heard as scheduled: 5 against 4 is enough, 4 against 4 is
    // not.
    const Fall faelle[] = {
        {"10 s slow: the next slot's beacons",       reihe(0, 4, +1),                                 "Die Baken sagen: die Uhr geht etwa 10 s nach (4 Baken)"},
        {"10 s fast: the last slot's beacons",       reihe(0, 4, -1),                                 "Die Baken sagen: die Uhr geht etwa 10 s vor (4 Baken)"},
        {"30 s fast",                                reihe(0, 6, -3),                                 "Die Baken sagen: die Uhr geht etwa 30 s vor (6 Baken)"},
        {"30 s slow",                                reihe(0, 5, +3),                                 "Die Baken sagen: die Uhr geht etwa 30 s nach (5 Baken)"},
        {"80 s slow, the most a cycle tells",        reihe(0, 4, +8),                                 "Die Baken sagen: die Uhr geht etwa 80 s nach (4 Baken)"},
        {"their delay counts: 9.3 s slow",           reihe(0, 4, +1, 700),                            "Die Baken sagen: die Uhr geht etwa 9 s nach (4 Baken)"},
        {"more of them than heard as scheduled",     und(reihe(0, 5, +1), reihe(50, 4, 0)),           "Die Baken sagen: die Uhr geht etwa 10 s nach (5 Baken)"},
        {"within 15 minutes, older ones gone",       und(reihe(0, 3, +1), reihe(900, 4, +1)),         "Die Baken sagen: die Uhr geht etwa 10 s nach (4 Baken)"},
        {"as many heard as scheduled",               und(reihe(0, 4, +1), reihe(40, 4, 0)),           nullptr},
        {"mostly heard as scheduled",                und(reihe(0, 5, +1), reihe(50, 12, 0)),          nullptr},
        {"three slots are too few",                  reihe(0, 3, +1),                                 nullptr},
        {"offsets that disagree",                    und(reihe(0, 4, +1), reihe(40, 4, -1)),          nullptr},
        {"one in four disagrees: three too few",     und(reihe(0, 3, +1), reihe(30, 1, +2)),          nullptr},
        {"one beacon a slot off, cycle after cycle", reihe(0, 6, +1, 40, KonstVar::kZyklus),          nullptr},
        {"spread over more than 15 minutes",         und(reihe(0, 2, +1), reihe(900, 2, +1)),         nullptr},
        {"heard as scheduled only",                  reihe(0, 8, 0),                                  nullptr},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Uhrvergleich u(kBerlin);
        for (const Slot& s : f.slots) u.nimm(slotBefund(s));
        erwarte(u, Uhraussage::GanzeSlots, f.text);
    }
}

TEST(Uhrvergleich, WithoutAPlaceTheOffsetKeepsThePathsDelaysAndSaysSo) {
    Uhrvergleich ohneOrt(std::nullopt);
    for (const Slot& s : reihe(0, 8, 0)) ohneOrt.nimm(slotBefund(s));
    const auto ms = ohneOrt.ergebnis();
    ASSERT_TRUE(ms);
    // The slots 40 ms late after their paths from Berlin: without the place, their paths stay in.
    EXPECT_EQ(uhrText(*ms), "Die Baken sagen: die Uhr geht 74 ms vor (± 13 ms, 8 Baken; ohne Standort, die Laufzeit nicht abgezogen)");
    // Nine slots now stand against the eight heard as scheduled, which tips the statement to whole
    // slots. The path delays left in, at most 67 ms, vanish in the rounding to seconds.
    for (const Slot& s : reihe(400, 9, -1)) ohneOrt.nimm(slotBefund(s));
    const auto a = ohneOrt.ergebnis();
    ASSERT_TRUE(a);
    EXPECT_EQ(uhrText(*a), "Die Baken sagen: die Uhr geht etwa 10 s vor (9 Baken)");
}

TEST(Uhrvergleich, DelaysAtTheSearchsEdgeSayTheClockIsAtLeastThatFarOff) {
    // Both lie 10 ms inside the range searched, which still counts as the edge; the last case, 40
    // ms inside, does not. A delay found there may in truth be larger, so only a lower bound can
    // be given.
    const double spaet = kVerzugMax * 1000 - 10, frueh = kVerzugMin * 1000 + 10;
    struct Fall {
        const char* name;
        std::vector<Slot> slots;  // the delays as the search found them, the path's included
        const char* text;         // nullptr: not said to be at the edge
    };
    // "At least": the least of the delays less its path from Berlin (3 to 67 ms), down to
    // whole 100 ms.
    const Fall faelle[] = {
        {"late edge: ahead",                   reihe(0, 5, 0, spaet),                               "Die Baken sagen: die Uhr geht mindestens 700 ms vor (5 Baken)"},
        {"early edge: behind",                 reihe(0, 4, 0, frueh),                               "Die Baken sagen: die Uhr geht mindestens 300 ms nach (4 Baken)"},
        {"most of them at the edge",           und(reihe(0, 5, 0, 40), reihe(50, 6, 0, spaet)),     "Die Baken sagen: die Uhr geht mindestens 700 ms vor (6 Baken)"},
        {"half of them at the edge",           und(reihe(0, 5, 0, 40), reihe(50, 5, 0, spaet)),     nullptr},
        {"three at the edge are too few",      reihe(0, 3, 0, spaet),                               nullptr},
        {"one beacon at the edge",             reihe(0, 6, 0, spaet, KonstVar::kZyklus),            nullptr},
        {"at the edge 17 minutes ago",        und(reihe(0, 5, 0, spaet), reihe(1000, 4, 0, 40)),   nullptr},
        {"40 ms inside the edge",              reihe(0, 5, 0, kVerzugMax * 1000 - 40),              nullptr},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Uhrvergleich u(kBerlin);
        for (Slot s : f.slots) {
            Befund b = slotBefund(s);
            // Replaces the sum that slotBefund made, because the edge belongs to the search, which
            // knows nothing of paths. The 40 ms in the mixed cases therefore include the path too.
            b.verzugMs = s.verzugMs;  // as searched, the path included
            u.nimm(b);
        }
        erwarte(u, Uhraussage::Mindestens, f.text);
    }
}

// Fills the result by hand, so only the wording is tested. Values are rounded to whole
// milliseconds, 3.5 up to 4; the sign becomes vor or nach, and an offset that rounds to 0 is
// called richtig.
TEST(Uhrvergleich, TextForTheHelpWindow) {
    struct Fall {
        double vor, streuung;
        int baken;
        const char* text;
    };
    const Fall faelle[] = {
        {40.2, 6.4, 7, "Die Baken sagen: die Uhr geht 40 ms vor (± 6 ms, 7 Baken)"},
        {-12.6, 3.5, 2, "Die Baken sagen: die Uhr geht 13 ms nach (± 4 ms, 2 Baken)"},
        {0.4, 2, 3, "Die Baken sagen: die Uhr geht richtig (± 2 ms, 3 Baken)"},
    };
    for (const auto& f : faelle) {
        Uhrabweichung a;
        a.vorMs = f.vor;
        a.streuungMs = f.streuung;
        a.baken = f.baken;
        EXPECT_EQ(uhrText(a), f.text);
    }
}

}  // namespace
