// The clock window on small screens: the size rule as a table, then the real window on an
// offscreen screen of 640 × 480 (this test's own main sets that screen up).
#include "app/ScreenFit.h"
#include "support/QtTestMain.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace testsupport;
using SkalmoWindow::FormSkalmo;

namespace {

TEST(ScreenFit, TheDesignSizeWhenItFitsElseTheLargestOfItsProportion) {
    struct Fall {
        const char* name;
        skalmo::Size available;
        int menu;
        skalmo::Size frame;
        skalmo::Size client;
    };
    const Fall faelle[] = {
        // name                                      work area     menu  frame       client
        {"800 × 600, no frame: fits",                {800, 600},   20,   {0, 0},     {800, 550}},
        {"exactly fits with its frame",              {802, 594},   19,   {2, 25},    {800, 550}},
        {"one pixel too low: the height decides",    {802, 593},   19,   {2, 25},    {798, 549}},
        {"800 × 600 with side borders: the width",   {800, 600},   19,   {2, 25},    {798, 548}},
        {"800 × 600, tall title bar: the height",    {800, 600},   25,   {2, 37},    {782, 538}},
        {"1024 × 600 less a panel",                  {1024, 576},  25,   {2, 30},    {757, 521}},
        {"portrait 600 × 1024: the width",           {600, 1000},  25,   {2, 30},    {598, 411}},
        {"1366 × 768 less a panel: fits",            {1366, 720},  25,   {10, 40},   {800, 550}},
        {"nothing left below the frame",             {10, 10},     25,   {2, 30},    {0, 0}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const skalmo::Size s = skalmo::fittingClientSize({800, 550}, f.available, f.menu, f.frame);
        EXPECT_EQ(s.width, f.client.width);
        EXPECT_EQ(s.height, f.client.height);
    }
}

TEST(ScreenFit, OnA640x480ScreenTheWholeWindowFitsAndKeepsTheProportion) {
    const QRect bildschirm = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(bildschirm.size(), QSize(640, 480)) << "the screen this test's main asks for";
    startWindows(at(12, 0, 5));
    const QMainWindow* fenster = vcl::qtWindow(*FormSkalmo);
    EXPECT_TRUE(bildschirm.contains(fenster->frameGeometry()));
    // The width is the tighter side here: the window fills it, frame included (the offscreen
    // platform draws a thin one), and the height follows in proportion.
    const int breite = FormSkalmo->ClientWidth();
    EXPECT_EQ(breite + fenster->frameGeometry().width() - fenster->width(), 640);
    EXPECT_EQ(FormSkalmo->ClientHeight(), breite * 550 / 800);
    closeWindows();
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" SKALMO_SMALL_SCREEN, 1);
    vcl::SetClockSource([] { return testsupport::fakeClock; });
    vcl::Application.Initialize(argc, argv);
    const int status = RUN_ALL_TESTS();
    vcl::Application.Finalize();
    vcl::SetClockSource(nullptr);
    return status;
}
