/*
 * Checks how a radio's dial frequency, mode and CW pitch become a band index and the audio range
 * in which that band's beacon should be heard. One table drives the case with a radio, including
 * settings that must give no target; a second test covers the case without one, where the band is
 * given and the range is the full 300 to 2700 Hz.
 */
#include "hoeren/Abstimmung.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

using namespace Hoeren;

TEST(Abstimmung, BandAndToneFromDialAndMode) {
    struct Fall {
        const char* name;
        std::int64_t dial;
        const char* mode;
        // Shifts the expected tone in the CW rows: 28'199'000 with pitch 700 is 1 kHz below the
        // beacon, so the tone is 700 + 1000 = 1700 and the range 1450 to 1950.
        double cwTon;
        int band;  // -1: nothing
        // Audio Hz, 250 either side of the tone, cut to the passband; not compared when band is
        // -1.
        double von, bis;
    };
    // CW at 14'100'200 puts the tone at 600 - 200 = 400, so 150 to 650 is cut to 300 to 650; CW-R
    // mirrors it to 800, giving 550 to 1050.
    const Fall faelle[] = {
        // name                              dial        mode     pitch band   von    bis
        {"USB 1 kHz below 15 m",             21'149'000, "USB",   600,  2,    750,  1250},
        {"LSB 1 kHz above 15 m",             21'151'000, "LSB",   600,  2,    750,  1250},
        {"USB at the passband's top edge",   18'107'300, "USB",   600,  1,   2450,  2700},
        {"USB at its bottom edge, cut",      24'929'700, "USB",   600,  3,    300,   550},
        {"USB past the top edge",            18'107'200, "USB",   600, -1,      0,     0},
        {"USB on the beacon: zero beat",     18'110'000, "USB",   600, -1,      0,     0},
        {"LSB on the wrong side",            21'149'000, "LSB",   600, -1,      0,     0},
        {"CW on the beacon: the pitch",      14'100'000, "CW",    600,  0,    350,   850},
        {"CW above the beacon: lower, cut",  14'100'200, "CW",    600,  0,    300,   650},
        {"CW-R above the beacon: higher",    14'100'200, "CW-R",  600,  0,    550,  1050},
        {"Hamlib's CWR, any case",           14'100'200, "cwr",   600,  0,    550,  1050},
        {"CW below the beacon, own pitch",   28'199'000, "CW",    700,  4,   1450,  1950},
        {"CW more than 1 kHz off",           14'101'500, "CW",    600, -1,      0,     0},
        {"CW tone on the image side",        14'100'900, "CW",    600, -1,      0,     0},
        {"AM",                               21'149'000, "AM",    600, -1,      0,     0},
        {"data mode",                        21'149'000, "PKTUSB",600, -1,      0,     0},
        {"no mode known",                    21'149'000, "",      600, -1,      0,     0},
        {"40 m: no beacon",                   7'030'000, "CW",    600, -1,      0,     0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const auto z = zielAmFunkgeraet(f.dial, f.mode, f.cwTon);
        // A mismatch here ends the whole test, so later rows do not run.
        ASSERT_EQ(z.has_value(), f.band >= 0);
        if (!z) continue;
        EXPECT_EQ(z->band, f.band);
        EXPECT_DOUBLE_EQ(z->bereich.von, f.von);
        EXPECT_DOUBLE_EQ(z->bereich.bis, f.bis);
    }
}

TEST(Abstimmung, WithoutARadioTheWholePassband) {
    const auto z = zielOhneFunkgeraet(3);
    EXPECT_EQ(z.band, 3);
    EXPECT_DOUBLE_EQ(z.bereich.von, 300);
    EXPECT_DOUBLE_EQ(z.bereich.bis, 2700);
    // Leaves out the pitch, so this also covers the default argument.
    EXPECT_EQ(zielAmFunkgeraet(21'149'000, "USB"), (Hoerziel{2, {750, 1250}}));
}

}  // namespace
