// The one reader of UTC times: every form the CSV files, the tools' options and the recordings'
// names use, and what it turns away.
#include "hoeren/Utc.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

using namespace Hoeren;

// Written as a number and not worked out by the code under test, so the expected times do not
// depend on it.
constexpr double k1200 = 1797336000;  // 2026-12-15 12:00:00 UTC

// The pattern must account for the whole text: its letters Y, M, D, h, m and s stand for digits, f
// for an optional fraction with its point, and the rest for itself. A missing Z, a blank at the
// end or a one-digit day therefore gives nothing.
TEST(Utc, ReadsEachFormAsItsPatternSays) {
    struct Fall {
        std::string_view text, muster;
        std::optional<double> unix;
    };
    // In the row with 11:58:08.250 the time is 1 min 51.75 s before noon, hence k1200 - 111.75.
    // With f, a point needs one to six digits after it; without f, even a well-formed fraction is
    // refused.
    const Fall faelle[] = {
        // text                              pattern                    Unix seconds
        {"2026-12-15T12:00:10Z",             "YYYY-MM-DDThh:mm:ssZ",    k1200 + 10},
        {"20261215T120000Z",                 "YYYYMMDDThhmmssZ",        k1200},
        {"261215_120000",                    "YYMMDD_hhmmss",           k1200},
        {"20261215T115959Z.wav",             "YYYYMMDDThhmmssZ.wav",    k1200 - 1},
        {"1970-01-01T00:00:00Z",             "YYYY-MM-DDThh:mm:ssZ",    0},
        {"2028-02-29T00:00:00Z",             "YYYY-MM-DDThh:mm:ssZ",    1835395200},
        // The fraction may be left off, or given to the microsecond.
        {"2026-12-15T12:00:00Z",             "YYYY-MM-DDThh:mm:ssfZ",   k1200},
        {"2026-12-15T11:58:08.250Z",         "YYYY-MM-DDThh:mm:ssfZ",   k1200 - 111.75},
        {"2026-12-15T12:00:00.000001Z",      "YYYY-MM-DDThh:mm:ssfZ",   k1200 + 1e-6},
        // What does not fit.
        {"2026-12-15T12:00:00.Z",            "YYYY-MM-DDThh:mm:ssfZ",   std::nullopt},
        {"2026-12-15T12:00:00.0000001Z",     "YYYY-MM-DDThh:mm:ssfZ",   std::nullopt},
        {"2026-12-15T12:00:00.5Z",           "YYYY-MM-DDThh:mm:ssZ",    std::nullopt},
        {"2026-12-15T12:00:00",              "YYYY-MM-DDThh:mm:ssZ",    std::nullopt},
        {"2026-12-15T12:00:00Z ",            "YYYY-MM-DDThh:mm:ssZ",    std::nullopt},
        {"2026-12-15 12:00:00Z",             "YYYY-MM-DDThh:mm:ssZ",    std::nullopt},
        {"2026-12-5T12:00:00Z",              "YYYY-MM-DDThh:mm:ssZ",    std::nullopt},
        {"2026-12-15T12:0a:00Z",             "YYYY-MM-DDThh:mm:ssZ",    std::nullopt},
        {"",                                 "YYYY-MM-DDThh:mm:ssZ",    std::nullopt},
        // Dates and times that do not exist.
        {"2026-11-31T12:00:00Z",             "YYYY-MM-DDThh:mm:ssZ",    std::nullopt},
        {"2026-02-29T12:00:00Z",             "YYYY-MM-DDThh:mm:ssZ",    std::nullopt},
        {"2026-12-15T24:00:00Z",             "YYYY-MM-DDThh:mm:ssZ",    std::nullopt},
        {"2026-12-15T12:60:00Z",             "YYYY-MM-DDThh:mm:ssZ",    std::nullopt},
        {"2026-12-15T12:00:60Z",             "YYYY-MM-DDThh:mm:ssZ",    std::nullopt},
        {"2026-00-15T12:00:00Z",             "YYYY-MM-DDThh:mm:ssZ",    std::nullopt},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.text) + " as " + std::string(f.muster));
        const auto unix = leseUtc(f.text, f.muster);
        ASSERT_EQ(unix.has_value(), f.unix.has_value());
        if (unix) {
            // Near 1.8e9 neighbouring doubles are about 2.4e-7 apart, so this tolerance asks for
            // the very same double there. The row with one microsecond works because both sides
            // round to the same step.
            EXPECT_NEAR(*unix, *f.unix, 1e-7);
        }
    }
}

// The digits around a match decide whether it is taken: letters, blanks, hyphens and points may
// adjoin it, a digit may not, since the match could then be part of a longer number.
TEST(Utc, FindsATimeInANameOnlyWhereNoDigitAdjoinsIt) {
    struct Fall {
        std::string_view name, muster;
        std::optional<double> unix;
    };
    // Two kinds of failure differ. A match with a digit next to it is passed over and the search
    // goes on, so the sixth row finds 12:00:10. A match that stands alone but names no real date
    // ends the search with nothing, even though a good time follows it.
    const Fall faelle[] = {
        {"skalmo-20261215T120000Z.wav",      "YYYYMMDDThhmmssZ",  k1200},
        {"15m 20261215T120010Z take 2.flac", "YYYYMMDDThhmmssZ",  k1200 + 10},
        {"261215_120000.wav",                "YYMMDD_hhmmss",     k1200},
        {"x1261215_120000.wav",              "YYMMDD_hhmmss",     std::nullopt},  // a digit before it
        {"261215_1200001.wav",               "YYMMDD_hhmmss",     std::nullopt},  // and after
        {"a 261215_1200001 b 261215_120010", "YYMMDD_hhmmss",     k1200 + 10},    // the first that stands alone
        {"261315_120000 261215_120000",      "YYMMDD_hhmmss",     std::nullopt},  // no 13th month: the search ends
        {"recording.wav",                    "YYYYMMDDThhmmssZ",  std::nullopt},
        {"",                                 "YYMMDD_hhmmss",     std::nullopt},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const auto unix = findeUtc(f.name, f.muster);
        ASSERT_EQ(unix.has_value(), f.unix.has_value());
        if (unix) {
            // Whole seconds are exact in a double, so no tolerance is needed here.
            EXPECT_EQ(*unix, *f.unix);
        }
    }
}

}  // namespace
