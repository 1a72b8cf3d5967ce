#include "hoeren/Lauscher.h"
#include "hoeren/Rundgang.h"
#include "scene/Baken.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace Hoeren;

constexpr std::int64_t kZyklusBeginn = 1797336000;  // 2026-12-15 12:00:00 UTC, a cycle's start

std::int64_t slot(int i) { return kZyklusBeginn + 10 * static_cast<std::int64_t>(i); }

Lauschbericht bericht(std::int64_t s, int band, bool gelauscht) {
    Lauschbericht b;
    b.slot = s;
    b.stand = gelauscht ? Lauschstand::Gelauscht : Lauschstand::Luecke;
    b.befund.slot = s;
    b.befund.band = band;
    return b;
}

// The survey from scratch, each slot listened to on the band it chose.
std::vector<std::optional<int>> gang(Baender baender, int slots) {
    Rundgang r(baender);
    std::vector<std::optional<int>> v;
    for (int i = 0; i < slots; ++i) {
        v.push_back(r.bandFuer(slot(i)));
        if (v.back()) r.nimm(bericht(slot(i), *v.back(), true));
    }
    return v;
}

TEST(Rundgang, WhichBandInEachSlot) {
    // Each of the 18 slots of a cycle holds its own pairs: the first cycle takes the lowest band
    // in use, the next one the next band, and so on round.
    struct Fall {
        const char* baender;
        int slot;
        int band;  // -1: none
    };
    const Fall faelle[] = {
        // bands     slot  band
        {"11111",      0,    0},
        {"11111",     17,    0},
        {"11111",     18,    1},
        {"11111",     54,    3},
        {"11111",     89,    4},
        {"11111",     90,    0},
        {"10101",      0,    0},
        {"10101",     18,    2},
        {"10101",     36,    4},
        {"10101",     53,    4},
        {"10101",     54,    0},
        {"01010",      5,    1},
        {"01010",     23,    3},
        {"01010",     41,    1},
        {"01000",     40,    3},
        {"00000",      3,   -1},
    };
    std::map<const char*, std::vector<std::optional<int>>> gaenge;
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.baender) + " slot " + std::to_string(f.slot));
        // Bits written band 4 … band 0, as std::bitset reads them.
        auto& g = gaenge.try_emplace(f.baender, gang(Baender(f.baender), 100)).first->second;
        EXPECT_EQ(g[static_cast<std::size_t>(f.slot)], f.band >= 0 ? std::optional<int>(f.band) : std::nullopt);
    }
}

TEST(Rundgang, EveryPairWithinEighteenSlotsPerBandAlsoWithSlotsNotListened) {
    // A pair comes round every 18 slots; each turn not listened to may cost one more round.
    // Checked over 12 cycles with no losses and with a few patterns of lost slots.
    const char* saetze[] = {"11111", "10101", "00110", "00001"};
    const int verlustAlle[] = {0, 7, 5, 4};  // every k-th slot not listened to (0: none)
    for (const char* s : saetze) {
        for (int alle : verlustAlle) {
            SCOPED_TRACE(std::string(s) + ", every " + std::to_string(alle) + "th slot lost");
            const Baender baender(s);
            const int n = static_cast<int>(baender.count());
            Rundgang r(baender);
            // Per pair (bake, band): the slot index it was last listened to at, and losses in
            // its residue of the cycle since then.
            std::map<std::pair<int, int>, int> zuletzt;
            std::array<int, 18> verloren{};
            std::map<std::pair<int, int>, int> verlorenSeit;
            const int slots = 12 * 18 * n;
            for (int i = 0; i < slots; ++i) {
                const auto band = r.bandFuer(slot(i));
                ASSERT_TRUE(band.has_value());
                ASSERT_TRUE(baender.test(static_cast<std::size_t>(*band)));
                const int rest = i % 18;
                if (alle && i % alle == alle - 1) {
                    r.nimm(bericht(slot(i), *band, false));
                    ++verloren[static_cast<std::size_t>(rest)];
                    continue;
                }
                r.nimm(bericht(slot(i), *band, true));
                const std::pair<int, int> paar{KonstVar::bakeAufBand(KonstVar::zyklusSekunde(slot(i)), *band), *band};
                const int seit = zuletzt.count(paar) ? zuletzt[paar] : -1;
                const int verlust = verloren[static_cast<std::size_t>(rest)] - (verlorenSeit.count(paar) ? verlorenSeit[paar] : 0);
                EXPECT_LE(i - seit, 18 * (n + verlust)) << "slot " << i;
                zuletzt[paar] = i;
                verlorenSeit[paar] = verloren[static_cast<std::size_t>(rest)];
            }
            // And at the end, every pair of the bands in use has been listened to within the
            // last 18 · (n + losses) slots.
            for (int bake = 0; bake < 18; ++bake)
                for (int band = 0; band < 5; ++band) {
                    if (!baender.test(static_cast<std::size_t>(band))) continue;
                    const auto z = zuletzt.find({bake, band});
                    ASSERT_NE(z, zuletzt.end()) << bake << " on " << band;
                    if (!alle) {
                        EXPECT_GE(z->second, slots - 18 * n);
                    }
                }
        }
    }
}

TEST(Rundgang, SlotsNotListenedToDoNotCount) {
    Rundgang r(Baender("00011"));
    ASSERT_EQ(r.bandFuer(slot(0)), 0);
    r.nimm(bericht(slot(0), 0, false));
    EXPECT_EQ(r.bandFuer(slot(18)), 0);  // still the oldest: never listened to
    r.nimm(bericht(slot(18), 0, true));
    EXPECT_EQ(r.bandFuer(slot(36)), 1);
    // A slot listened to on a band of its own choosing (the user tuned) counts as well.
    r.gelauscht(slot(36), 1);
    EXPECT_EQ(r.bandFuer(slot(54)), 0);
}

}  // namespace
