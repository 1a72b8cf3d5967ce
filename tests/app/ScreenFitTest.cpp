// The clock window on small screens: the size rule as a table, then the real window on an
// offscreen screen of 640 × 480 (this test's own main sets that screen up).
#include "app/ScreenFit.h"
#include "support/QtTestMain.h"

#include <QPushButton>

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

TEST(ScreenFit, AWindowIsMovedOntoTheWorkAreaAndShrunkOnlyWhereItFitsNowhere) {
    struct Fall {
        const char* name;
        vcl::TRect area;
        vcl::TSize frame;
        vcl::TPlacement place;
    };
    // The help window: 610 × 550 at (100, 100), no menu.
    const Fall faelle[] = {
        // name                                   work area (l, t, r, b)     frame      top left     client
        {"1920 × 1080 less a panel: as designed", {0, 0, 1920, 1040},       {2, 25},   {{100, 100}, {610, 550}}},
        {"800 × 600: moved up, full size",        {0, 0, 800, 600},         {2, 25},   {{100, 25},  {610, 550}}},
        {"800 × 600 without a frame yet",         {0, 0, 800, 600},         {0, 0},    {{100, 50},  {610, 550}}},
        {"960 × 540 less a top panel: smaller",   {0, 27, 960, 540},        {2, 25},   {{100, 27},  {541, 488}}},
        {"640 × 480: smaller, width follows",     {0, 0, 640, 480},         {2, 25},   {{100, 0},   {504, 455}}},
        {"a screen right of the first",           {1920, 0, 2720, 600},     {2, 25},   {{2020, 25}, {610, 550}}},
        {"narrow: moved left as well",            {0, 0, 650, 1000},        {10, 30},  {{30, 100},  {610, 550}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const vcl::TPoint gewuenscht{f.area.Left + 100, 100};
        const vcl::TPlacement p = vcl::fittingPlacement(gewuenscht, {610, 550}, f.area, 0, f.frame);
        EXPECT_EQ(p.frameTopLeft, f.place.frameTopLeft) << p.frameTopLeft.X << "," << p.frameTopLeft.Y;
        EXPECT_EQ(p.client, f.place.client) << p.client.width << "x" << p.client.height;
        // Whole, frame included, on the work area.
        EXPECT_GE(p.frameTopLeft.X, f.area.Left);
        EXPECT_GE(p.frameTopLeft.Y, f.area.Top);
        EXPECT_LE(p.frameTopLeft.X + p.client.width + f.frame.width, f.area.Right);
        EXPECT_LE(p.frameTopLeft.Y + p.client.height + f.frame.height, f.area.Bottom);
    }
}

// The help window goes whole onto the screen the clock window is on, shown smaller where it
// must be, with the same text: its canvas keeps the design's size and gets the window's pixels.
TEST(ScreenFit, TheHelpWindowFitsTheScreenOfTheClockWindow) {
    startWindows(at(12, 0, 5));
    using SyncWindow::FormSync;
    const QScreen* screen = vcl::qtWindow(*FormSkalmo)->screen();
    ASSERT_NE(screen, nullptr);
    for (int mal = 0; mal < 2; ++mal) {  // and alike when opened again
        SCOPED_TRACE(mal);
        FormSync->einpassen(*FormSkalmo);
        FormSync->Show();
        processEvents();
        const QRect frame = vcl::qtWindow(*FormSync)->frameGeometry();
        EXPECT_TRUE(screen->availableGeometry().contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_LT(FormSync->Scale(), 1.0);
        EXPECT_NEAR(double(FormSync->ClientWidth()) / FormSync->ClientHeight(), 610.0 / 550.0, 0.01);
        // The canvas: the design's logical size, the window's device pixels.
        EXPECT_EQ(vcl::imageCanvas(*FormSync).logicalSize(), QSize(610, 550));
        EXPECT_NEAR(vcl::imageCanvas(*FormSync).image().width(), FormSync->ClientWidth() * screen->devicePixelRatio(), 1.0);
        // OK stays inside the window, scaled with it.
        const QRect ok = vcl::qtButton(*FormSync->OK)->geometry();
        EXPECT_TRUE(vcl::clientWidget(*FormSync)->rect().contains(ok));
        EXPECT_NEAR(ok.top(), 512 * FormSync->Scale(), 1.0);
        // The drawing is scaled too: its last line of text (the hint, 12 design pixels below
        // the status line) ends above OK, where the design has it.
        const QImage& bild = vcl::imageCanvas(*FormSync).image();
        const int letzte = testsupport::letzteZeile(bild, vcl::qtColor(vcl::clBtnFace).rgb());
        EXPECT_LT(letzte, ok.top()) << "text under OK or cut off";
        EXPECT_NEAR(letzte, 492 * FormSync->Scale(), 6.0) << "the last line not where the design has it";
        FormSync->Hide();
    }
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
