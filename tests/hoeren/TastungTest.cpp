#include "hoeren/Tastung.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

namespace {

using Hoeren::kSteuerungen;
using Hoeren::tastung;

// The call sign's keyed time and its whole length, in elements, from the Morse rules: dash 3,
// gaps 1 inside a letter and 3 between letters.
struct Ruf {
    std::string_view ruf;
    int an;      // elements key-down
    int laenge;  // elements from the first key-down to the end of the last
};

TEST(Tastung, CallSignsByTheMorseRules) {
    const Ruf faelle[] = {
        {"VE8AT", 25, 45},
        {"4S7B", 25, 47},
        {"JA2IGY", 44, 73},
        {"W6WX", 29, 49},
    };
    const auto& alt = kSteuerungen[0];
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.ruf);
        const auto z = tastung(f.ruf, alt);
        ASSERT_GE(z.size(), 5u);
        double an = 0;
        for (std::size_t i = 0; i + 4 < z.size(); ++i) {
            EXPECT_EQ(z[i].stufe, 0);
            an += z[i].ende - z[i].beginn;
        }
        EXPECT_NEAR(an / alt.element, f.an, 1e-9);
        EXPECT_NEAR(z[z.size() - 5].ende / alt.element, f.laenge, 1e-9);
    }
}

TEST(Tastung, FourDashesAfterThePauseEachLowerByOneStep) {
    for (const auto& st : kSteuerungen) {
        SCOPED_TRACE(st.name);
        const auto z = tastung("OH2B", st);
        const auto ruf = z.size() - 4;
        EXPECT_NEAR(z[ruf].beginn - z[ruf - 1].ende, st.pause, 1e-9);
        for (int i = 0; i < 4; ++i) {
            const auto& s = z[ruf + static_cast<std::size_t>(i)];
            EXPECT_EQ(s.stufe, i);
            EXPECT_NEAR(s.ende - s.beginn, st.strich, 1e-9);
            if (i > 0) {
                EXPECT_NEAR(s.beginn - z[ruf + static_cast<std::size_t>(i) - 1].ende, 3 * st.element, 1e-9);
            }
        }
        // Everything, call sign and dashes, fits the 10-s slot even 0.8 s late.
        EXPECT_LT(st.versatz + 0.8 + tastung("JA2IGY", st).back().ende, 10.0);
    }
}

}  // namespace
