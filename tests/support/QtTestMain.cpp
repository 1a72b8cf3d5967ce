#include "QtTestMain.h"

#include "platform/qt/ClockState.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    vcl::SetClockSource([] { return testsupport::fakeClock; });
    // The machine's own clock state must not decide what a test sees.
    vcl::SetClockStateSource([] { return vcl::TClockState{}; });
    vcl::Application.Initialize(argc, argv);
    const int status = RUN_ALL_TESTS();
    vcl::Application.Finalize();
    vcl::SetClockSource(nullptr);
    return status;
}
