// What the running program loads and keeps: the clock window with no radio loads no image
// format plugin, not even when its menu overflows; the program icon; Qt's X11 shared-memory
// choice does not reach programs started from the clock. A process of its own, so that no
// other test has read an image before.
#include "support/QtTestMain.h"
#include "platform/qt/ProgramIcon.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace testsupport;
using SkalmoWindow::FormSkalmo;

namespace {

std::vector<std::string> imagePluginsMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return {"(no /proc/self/maps)"};
    std::vector<std::string> found;
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.contains("/imageformats/")) found.push_back(line.toStdString());
    return found;
}

// Runs the event loop until `done` holds or 10 s have passed.
template <class F>
bool pollUntil(F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        processEvents();
    }
    return true;
}

class Lean : public ::testing::Test {
protected:
    void SetUp() override { startWindows(at(12, 0, 5)); }
    void TearDown() override { closeWindows(); }
};

TEST_F(Lean, ClockWindowShownLoadsNoImagePlugin) {
    QMainWindow* window = vcl::qtWindow(*FormSkalmo);
    ASSERT_TRUE(pollUntil([&] { return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed(); }));
    processEvents();
    EXPECT_EQ(imagePluginsMapped(), std::vector<std::string>{});
}

TEST_F(Lean, OverflowingMenuShowsItsButtonWithoutImagePlugins) {
    QMainWindow* window = vcl::qtWindow(*FormSkalmo);
    ASSERT_TRUE(pollUntil([&] { return window->isVisible(); }));
    // Too narrow for the three menu entries: the bar shows its overflow button.
    window->resize(60, window->height());
    QToolButton* overflow = nullptr;
    ASSERT_TRUE(pollUntil([&] {
        for (QToolButton* b : window->menuBar()->findChildren<QToolButton*>())
            if (b->isVisible()) overflow = b;
        return overflow != nullptr;
    }));
    processEvents();
    EXPECT_FALSE(overflow->icon().isNull());
    const QImage shown = overflow->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    int drawn = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) drawn += qAlpha(shown.pixel(x, y)) > 128;
    EXPECT_GT(drawn, 10);  // the chevrons, not an empty square
    EXPECT_EQ(imagePluginsMapped(), std::vector<std::string>{});
}

TEST(LeanIcon, EverySizeIsDrawnAtThatSize) {
    const QIcon& icon = vcl::programIcon();
    const QList<QSize> sizes = icon.availableSizes();
    ASSERT_EQ(sizes.size(), 7);
    for (const QSize& size : sizes) {
        const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(image.size(), size);
        // The dial fills the middle; the corners stay transparent.
        EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 4)), 255) << size.width();
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size.width();
    }
}

TEST(LeanSession, ProgramsStartedFromTheClockKeepTheirOwnSharedMemoryChoice) {
    // The test runs without the variable set, as a user's session does; the X11 back end's
    // choice made for the clock is not handed on.
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"));
}

}  // namespace
