// The beacons as data: the schedule at slot edges, locators, bearing and distance. The expected
// values were worked out by hand and with a separate calculation (spherical law of cosines), not
// with this code.
#include "scene/Baken.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

using namespace KonstVar;

constexpr int k4U1UN = 0, kCS3B = 14, kOH2B = 13, k4X6TU = 12, kYV5B = 17, kVE8AT = 1;

TEST(Baken, WhichBeaconIsOnEachBandAtTheSlotEdges) {
    struct Fall {
        int sekunde;
        std::array<int, 5> baken;  // 20, 17, 15, 12, 10 m
    };
    const Fall faelle[] = {
        {0, {k4U1UN, kYV5B, 16, 15, kCS3B}},
        {9, {k4U1UN, kYV5B, 16, 15, kCS3B}},
        {10, {kVE8AT, k4U1UN, kYV5B, 16, 15}},
        {120, {k4X6TU, 11, 10, 9, 8}},
        {179, {kYV5B, 16, 15, kCS3B, kOH2B}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.sekunde);
        for (int band = 0; band < 5; ++band) EXPECT_EQ(bakeAufBand(f.sekunde, band), f.baken[static_cast<std::size_t>(band)]);
    }
}

TEST(Baken, CycleSecondOfAUnixTime) {
    EXPECT_EQ(zyklusSekunde(std::int64_t{0}), 0);
    EXPECT_EQ(zyklusSekunde(std::int64_t{179}), 179);
    EXPECT_EQ(zyklusSekunde(std::int64_t{180}), 0);
    EXPECT_EQ(zyklusSekunde(std::int64_t{-1}), 179);
    EXPECT_EQ(zyklusSekunde(std::int64_t{1'700'000'000}), 80);  // 1 699 999 920 is 9 444 444 cycles
    EXPECT_EQ(zyklusSekunde(4, 5), 65);  // minute 4 is the second minute of its cycle
}

TEST(Baken, BandOfABeaconAndTheWaitForEachBand) {
    struct Fall {
        int sekunde, bake;
        std::optional<int> band;
        std::array<int, 5> warten;  // seconds until it is on 20, 17, 15, 12, 10 m
    };
    const Fall faelle[] = {
        {120, k4X6TU, 0, {0, 10, 20, 30, 40}},
        {129, k4X6TU, 0, {0, 1, 11, 21, 31}},
        {130, k4X6TU, 1, {170, 0, 10, 20, 30}},
        {169, k4X6TU, 4, {131, 141, 151, 161, 0}},
        {170, k4X6TU, std::nullopt, {130, 140, 150, 160, 170}},
        {0, kYV5B, 1, {170, 0, 10, 20, 30}},  // 10 m comes round again only after the cycle's end
        {175, k4U1UN, std::nullopt, {5, 15, 25, 35, 45}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::to_string(f.sekunde) + " " + std::string(kBaken[static_cast<std::size_t>(f.bake)].rufzeichen));
        EXPECT_EQ(bandDerBake(f.sekunde, f.bake), f.band);
        for (int band = 0; band < 5; ++band)
            EXPECT_EQ(sekundenBis(f.sekunde, f.bake, band), f.warten[static_cast<std::size_t>(band)]) << "band " << band;
    }
}

TEST(Baken, BandWithin1KHzOfItsBeaconFrequency) {
    const std::pair<std::int64_t, std::optional<int>> faelle[] = {
        {21'150'000, 2}, {21'151'000, 2}, {21'151'001, std::nullopt}, {14'099'000, 0},
        {14'098'999, std::nullopt}, {28'200'500, 4}, {18'110'000, 1}, {24'930'999, 3}, {0, std::nullopt},
        // What a radio may report in error: no overflow, no band.
        {std::numeric_limits<std::int64_t>::max(), std::nullopt}, {std::numeric_limits<std::int64_t>::min(), std::nullopt},
        {-21'150'000, std::nullopt},
    };
    for (const auto& [hz, band] : faelle) EXPECT_EQ(bandBei(hz), band) << hz;
}

TEST(Baken, CallSignsInAnyCase) {
    EXPECT_EQ(bakeMitRufzeichen("4X6TU"), k4X6TU);
    EXPECT_EQ(bakeMitRufzeichen("rr9o"), 7);
    EXPECT_EQ(bakeMitRufzeichen("KH6RS"), 3);
    EXPECT_EQ(bakeMitRufzeichen("RR90"), std::nullopt);  // digit zero: no such beacon
    EXPECT_EQ(bakeMitRufzeichen("4X6T"), std::nullopt);
    EXPECT_EQ(bakeMitRufzeichen(""), std::nullopt);
}

TEST(Locator, CentreOfGoodLocators) {
    struct Fall {
        const char* text;
        double breite, laenge;
    };
    const Fall faelle[] = {
        {"JO62QM", 52.520833333, 13.375},
        {"jo62qm", 52.520833333, 13.375},
        {"JO62", 52.5, 13.0},
        {"jo62QM15", 52.522916667, 13.345833333},
        {"AA00", -89.5, -179.0},
        {"RR99xx99", 89.997916667, 179.995833333},
        {"FN30as", 40.770833333, -73.958333333},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        const std::optional<Standort> s = leseLocator(f.text);
        ASSERT_TRUE(s.has_value());
        EXPECT_NEAR(s->breite, f.breite, 1e-8);
        EXPECT_NEAR(s->laenge, f.laenge, 1e-8);
    }
}

TEST(Locator, RefusesAnythingElse) {
    for (const char* text : {"", "J", "JO6", "JO62Q", "JO62QMA", "JO62qm1", "JO62qm150", "SO62", "JS62", "JO6A",
                             "J062", "JO62QY", "JO62YA", "JO62qm1a", " JO62", "JO62 ", "JO62-qm"})
        EXPECT_FALSE(leseLocator(text).has_value()) << '"' << text << '"';
}

TEST(Peilung, KnownPairs) {
    struct Fall {
        const char *von, *nach;
        int grad, km;
    };
    const Fall faelle[] = {
        {"JO62QM", "FN30as", 296, 6376},   // Berlin to New York: 296.03°, 6375.77 km
        {"JO62QM", "RE78tw", 53, 18167},   // New Zealand, nearly antipodal: 53.49°
        {"JO62QM", "KM72jb", 134, 2854},
        {"JO62qm", "KP20eh", 33, 1096},
        {"JO62", "CM97", 325, 9065},
        {"IO91wm", "FN20xr", 288, 5571},
        {"jo62qm15", "PM84jk", 44, 8905},
        {"JJ00aa", "JJ00aa12", 250, 3},
        {"FN30as", "FN30as", 0, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.von) + " → " + f.nach);
        const Peilung p = peilung(*leseLocator(f.von), *leseLocator(f.nach));
        EXPECT_EQ(p.grad, f.grad);
        EXPECT_EQ(p.km, f.km);
    }
}

TEST(Peilung, TheLongPathIsTheRestOfTheGreatCircle) {
    // Berlin to New Zealand is nearly antipodal: both ways are long, and they point apart.
    const Peilung lang = langerWeg(*leseLocator("JO62QM"), *leseLocator("RE78tw"));
    EXPECT_EQ(lang.grad, 233);    // 53.49° + 180°
    EXPECT_EQ(lang.km, 21863);    // 40030.17 km − 18167.4 km
    // Every beacon from one place: the bearings opposite, the distances adding up to the circle.
    for (int bake = 0; bake < 18; ++bake) {
        const Peilung k = peilungZurBake(*leseLocator("FN20xr"), bake);
        const Peilung l = peilungZurBake(*leseLocator("FN20xr"), bake, true);
        EXPECT_EQ(l.grad, (k.grad + 180) % 360) << bake;
        EXPECT_NEAR(l.km + k.km, 40030, 1) << bake;
    }
}

TEST(Peilung, MilesAreStatuteMiles) {
    EXPECT_EQ(entfernung(2854, false), 2854);
    EXPECT_EQ(entfernung(2854, true), 1773);  // 2854 / 1.609344 = 1773.4
    EXPECT_EQ(entfernung(1, true), 1);        // 0.62 rounds up
    EXPECT_EQ(entfernung(0, true), 0);
}

TEST(Baken, VE8ATStandsAtInuvikWhereItsLocatorPoints) {
    const BakenZeile& b = kBaken[static_cast<std::size_t>(kVE8AT)];
    EXPECT_EQ(b.ort, "Inuvik");
    const Standort s = *leseLocator(b.locator);
    EXPECT_NEAR(s.breite, 68.3, 0.1);
    EXPECT_NEAR(s.laenge, -133.5, 0.1);
}

}  // namespace
