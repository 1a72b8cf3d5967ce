#include "QtTestMain.h"

#include "platform/qt/ClockState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Windows open on a screen of an ordinary desktop's size: the offscreen platform's own
    // 800 × 600 is a small screen, on which the clock window shrinks to fit.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::string_view(platform).empty() || std::string_view(platform) == "offscreen")
        setenv("QT_QPA_PLATFORM", "offscreen:configfile=" SKALMO_DESKTOP_SCREEN, 1);
    vcl::SetClockSource([] { return testsupport::fakeClock; });
    // The machine's own clock state must not decide what a test sees.
    vcl::SetClockStateSource([] { return vcl::TClockState{}; });
    vcl::Application.Initialize(argc, argv);
    const int status = RUN_ALL_TESTS();
    vcl::Application.Finalize();
    vcl::SetClockSource(nullptr);
    return status;
}
