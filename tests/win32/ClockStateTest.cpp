// What the clock state makes of what Windows tells, and that reading it on this system works.
#include "platform/win32/ClockState.h"

#include <gtest/gtest.h>

namespace {

using vcl::TClockSync;

TEST(WindowsClockState, FromWhatWindowsTells) {
    struct Case {
        int adjusted;
        const wchar_t* type;
        bool disabled;
        TClockSync want;
    };
    const Case cases[] = {
        {1, L"NTP", false, TClockSync::Synchronised},      // the service steers the clock
        {1, L"NoSync", true, TClockSync::Synchronised},    // another NTP client does
        {0, L"NoSync", false, TClockSync::Unsynchronised}, // nothing may keep it right
        {-1, L"NTP", true, TClockSync::Unsynchronised},    // the service may not start
        {0, L"NTP", false, TClockSync::Unknown},           // between two of the service's polls
        {0, L"NT5DS", false, TClockSync::Unknown},         // from the domain, between polls
        {-1, L"", false, TClockSync::Unknown},             // no service at all (Wine)
    };
    for (const Case& c : cases) {
        const vcl::TClockState s = vcl::clockStateFromWindows({c.adjusted, c.type, c.disabled});
        EXPECT_EQ(s.sync, c.want) << c.adjusted << ' ' << (c.type[0] ? "type set" : "no type") << ' ' << c.disabled;
        EXPECT_EQ(s.esterror, 0);
    }
}

// Reading this system's state asks the registry, the service manager and the kernel: none of
// that may fail or need rights a user lacks.
TEST(WindowsClockState, ReadsWithoutAdministratorRights) {
    const vcl::TClockState s = vcl::SystemClockState();
    EXPECT_EQ(s, vcl::SystemClockState());
    EXPECT_EQ(s, vcl::ReadClockState());
}

}  // namespace
