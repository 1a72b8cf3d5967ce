// Full screen: the picture's place as a table, then the real clock window on four offscreen
// screens (this test's own main sets them up), its keys and the pointer.
#include "app/FullScreen.h"
#include "platform/qt/QtAccess.h"
#include "support/QtTestMain.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace testsupport;
using SkalmoWindow::FormSkalmo;

namespace {

TEST(PictureMargins, CentreTheLargestPictureOfTheDesignsProportion) {
    struct Fall {
        const char* name;
        skalmo::Size fenster;
        int menu;
        skalmo::Margins rand;
    };
    const Fall faelle[] = {
        // name                                   screen        menu  left top right bottom
        {"Raspberry Pi display 800 × 480",        {800, 480},   0,    {51, 0, 51, 0}},
        {"the same with the menu bar shown",      {800, 480},   20,   {65, 0, 66, 0}},
        {"1920 × 1080: the height decides",       {1920, 1080}, 0,    {175, 0, 175, 0}},
        {"1024 × 768: the width decides",         {1024, 768},  0,    {0, 32, 0, 32}},
        {"portrait 480 × 800",                    {480, 800},   0,    {0, 235, 0, 235}},
        {"twice the design: nothing around it",   {1600, 1100}, 0,    {0, 0, 0, 0}},
        {"an odd pixel goes right",               {801, 550},   0,    {0, 0, 1, 0}},
        {"nothing left below the menu",           {800, 10},    20,   {400, 0, 400, 0}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const skalmo::Margins m = skalmo::pictureMargins({800, 550}, f.fenster, f.menu);
        EXPECT_EQ(m.left, f.rand.left);
        EXPECT_EQ(m.top, f.rand.top);
        EXPECT_EQ(m.right, f.rand.right);
        EXPECT_EQ(m.bottom, f.rand.bottom);
    }
}

// Runs queued work until the condition holds; the bound is only for a hang.
bool bis(const std::function<bool()>& bedingung) {
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!bedingung()) {
        if (std::chrono::steady_clock::now() > ende) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

QScreen* bildschirm(const char* name) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == QLatin1String(name)) return s;
    return nullptr;
}

// The clock window, started on the given screen and evaluated once.
void starteAuf(QScreen* screen) {
    startWindows(at(12, 0, 5));
    QMainWindow* fenster = vcl::qtWindow(*FormSkalmo);
    fenster->windowHandle()->setScreen(screen);
    fenster->move(screen->geometry().topLeft());
    processEvents();
}

void werteAus() {
    bool done = false;
    FormSkalmo->FormIdle(nullptr, done);
}

class FullScreenOn : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override { closeWindows(); }
};

TEST_P(FullScreenOn, TheDialFillsTheScreenCentredInTheDesignsProportion) {
    QScreen* screen = bildschirm(GetParam());
    ASSERT_NE(screen, nullptr) << "the screens this test's main asks for";
    starteAuf(screen);
    QMainWindow* fenster = vcl::qtWindow(*FormSkalmo);
    skalmo::toggleFullScreen(*FormSkalmo);
    ASSERT_TRUE(bis([&] { return fenster->isFullScreen() && fenster->geometry() == screen->geometry(); }));
    werteAus();
    processEvents();

    const QSize voll = screen->geometry().size();
    const skalmo::Margins m = skalmo::pictureMargins({800, 550}, {voll.width(), voll.height()}, 0);
    EXPECT_TRUE(fenster->menuBar()->isHidden());
    EXPECT_EQ(FormSkalmo->ClientWidth(), voll.width() - m.left - m.right);
    EXPECT_EQ(FormSkalmo->ClientHeight(), voll.height() - m.top - m.bottom);
    EXPECT_EQ(vcl::clientWidget(*FormSkalmo)->geometry(),
              QRect(m.left, m.top, FormSkalmo->ClientWidth(), FormSkalmo->ClientHeight()));
    // The picture fills the client area: the design's width or height, scaled, is the client's.
    EXPECT_LE(std::abs(KonstVar::skaliert(800, KonstVar::Faktor) - FormSkalmo->ClientWidth()), 1);
    EXPECT_LE(std::abs(KonstVar::skaliert(550, KonstVar::Faktor) - FormSkalmo->ClientHeight()), 1);

    // On screen: the hub where the centred picture puts it, black around the picture.
    const QImage bild = fenster->grab().toImage();
    ASSERT_EQ(bild.size(), voll);
    const QPoint nabe(m.left + KonstVar::MitteX, m.top + KonstVar::MitteY);
    EXPECT_EQ(bild.pixelColor(nabe), QColor(128, 128, 128)) << "the hub";
    EXPECT_EQ(bild.pixelColor(0, voll.height() / 2), QColor(Qt::black));
    EXPECT_EQ(bild.pixelColor(voll.width() - 1, voll.height() / 2), QColor(Qt::black));

    // Escape leaves it: the menu bar is back and the client area is the window's again.
    QTest::keyClick(fenster->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(bis([&] { return !fenster->isFullScreen(); }));
    EXPECT_FALSE(fenster->menuBar()->isHidden());
    EXPECT_EQ(FormSkalmo->ClientWidth(), fenster->width());
}

INSTANTIATE_TEST_SUITE_P(Screens, FullScreenOn, ::testing::Values("pi", "fullhd", "xga", "portrait"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

class FullScreenUse : public ::testing::Test {
protected:
    void SetUp() override {
        starteAuf(bildschirm("pi"));
        fenster = vcl::qtWindow(*FormSkalmo);
        ASSERT_TRUE(QTest::qWaitForWindowActive(fenster->windowHandle())) << "keys reach only the active window";
    }
    void TearDown() override { closeWindows(); }
    void druecke(Qt::Key key) {
        QTest::keyClick(fenster->windowHandle(), key);
        processEvents();
    }
    QMainWindow* fenster = nullptr;
};

TEST_F(FullScreenUse, KeysEnterAndLeaveAndF10BringsTheMenuBack) {
    enum class Menu { Versteckt, Sichtbar, Aktiv };
    struct Fall {
        const char* name;
        std::vector<Qt::Key> tasten;
        bool voll;
        Menu menu;
    };
    const Fall faelle[] = {
        {"F11 enters",                       {Qt::Key_F11},                                        true,  Menu::Versteckt},
        {"F11 again leaves",                 {Qt::Key_F11, Qt::Key_F11},                           false, Menu::Sichtbar},
        {"Escape leaves",                    {Qt::Key_F11, Qt::Key_Escape},                        false, Menu::Sichtbar},
        {"Escape alone does nothing",        {Qt::Key_Escape},                                     false, Menu::Sichtbar},
        {"F10 shows the bar, active",        {Qt::Key_F11, Qt::Key_F10},                           true,  Menu::Aktiv},
        {"Escape leaves the bar only",       {Qt::Key_F11, Qt::Key_F10, Qt::Key_Escape},           true,  Menu::Versteckt},
        {"F10 twice hides it again",         {Qt::Key_F11, Qt::Key_F10, Qt::Key_F10},              true,  Menu::Versteckt},
        {"then Escape leaves full screen",   {Qt::Key_F11, Qt::Key_F10, Qt::Key_Escape, Qt::Key_Escape}, false, Menu::Sichtbar},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        for (const Qt::Key k : f.tasten) druecke(k);
        ASSERT_TRUE(bis([&] { return fenster->isFullScreen() == f.voll; }));
        QMenuBar* bar = fenster->menuBar();
        EXPECT_EQ(bar->isHidden(), f.menu == Menu::Versteckt);
        EXPECT_EQ(bar->activeAction() != nullptr, f.menu == Menu::Aktiv);
        // Back to a plain window, the bar left, for the next case.
        if (bar->activeAction()) druecke(Qt::Key_F10);
        if (fenster->isFullScreen()) druecke(Qt::Key_F11);
        ASSERT_TRUE(bis([&] { return !fenster->isFullScreen(); }));
    }
}

TEST_F(FullScreenUse, ThePointerAtTheTopShowsTheMenuAndHidesWhenItRests) {
    skalmo::toggleFullScreen(*FormSkalmo);
    ASSERT_TRUE(bis([&] { return fenster->isFullScreen() && fenster->width() == 800; }));
    QWindow* w = fenster->windowHandle();
    QMenuBar* bar = fenster->menuBar();
    // It rests: hidden after a few seconds.
    ASSERT_TRUE(bis([&] { return fenster->cursor().shape() == Qt::BlankCursor; }));
    QTest::mouseMove(w, QPoint(400, 200));
    EXPECT_EQ(fenster->cursor().shape(), Qt::ArrowCursor) << "a move shows it again";
    EXPECT_TRUE(bar->isHidden());
    QTest::mouseMove(w, QPoint(400, 0));
    EXPECT_FALSE(bar->isHidden()) << "the top edge brings the menu bar";
    ASSERT_TRUE(bis([&] { return FormSkalmo->ClientHeight() == 480 - bar->height(); }));
    QTest::mouseMove(w, QPoint(400, bar->height() + 5));
    EXPECT_TRUE(bar->isHidden()) << "below the bar it goes again";
    EXPECT_EQ(FormSkalmo->ClientHeight(), 480);
    ASSERT_TRUE(bis([&] { return fenster->cursor().shape() == Qt::BlankCursor; }));
    // Back in a window the pointer stays.
    skalmo::toggleFullScreen(*FormSkalmo);
    ASSERT_TRUE(bis([&] { return !fenster->isFullScreen(); }));
    EXPECT_EQ(fenster->cursor().shape(), Qt::ArrowCursor);
}

// Every menu item's key works in full screen, where the menu bar is hidden, as in a window. A
// window the key opens runs its modal loop inside the key press: closed as soon as it shows.
TEST_F(FullScreenUse, EachMenuItemsKeyWorksAlsoWhileTheMenuBarIsHidden) {
    enum class Wirkung { Nichts, Hilfe, Einstellungen, Ende };
    struct Fall {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        Wirkung wirkung;
    };
    const Fall faelle[] = {
        {"F1: synchronisieren",   Qt::Key_F1, Qt::NoModifier,      Wirkung::Hilfe},
        {"Ctrl+E: einstellungen", Qt::Key_E,  Qt::ControlModifier, Wirkung::Einstellungen},
        {"Ctrl+Q: schließen",     Qt::Key_Q,  Qt::ControlModifier, Wirkung::Ende},
    };
    for (const bool voll : {true, false}) {
        for (const Fall& f : faelle) {
            SCOPED_TRACE(std::string(f.name) + (voll ? " in full screen" : " in a window"));
            if (!FormSkalmo) SetUp();
            if (voll != fenster->isFullScreen()) skalmo::toggleFullScreen(*FormSkalmo);
            ASSERT_TRUE(bis([&] { return fenster->isFullScreen() == voll && fenster->menuBar()->isHidden() == voll; }));
            fenster->activateWindow();  // back from the window the last key opened
            ASSERT_TRUE(QTest::qWaitForWindowActive(fenster->windowHandle()));

            Wirkung gesehen = Wirkung::Nichts;
            const vcl::TNotifyEvent abbau = FormSkalmo->OnDestroy;
            FormSkalmo->OnDestroy = [&gesehen, abbau](vcl::TObject* s) {
                gesehen = Wirkung::Ende;
                abbau(s);
            };
            QTimer wache;
            QObject::connect(&wache, &QTimer::timeout, [&gesehen] {
                if (SyncWindow::FormSync && SyncWindow::FormSync->Visible()) {
                    gesehen = Wirkung::Hilfe;
                    SyncWindow::FormSync->setModalResult(vcl::mrCancel);
                }
                if (auto* e = EinstellungsWindow::FormEinstellungen; e && e->Visible()) {
                    gesehen = Wirkung::Einstellungen;
                    e->setModalResult(vcl::mrCancel);
                }
            });
            wache.start(10);
            QTest::keyClick(fenster->windowHandle(), f.key, f.mods);
            processEvents();  // a release the key asked for
            wache.stop();
            EXPECT_EQ(static_cast<int>(gesehen), static_cast<int>(f.wirkung));
            if (gesehen == Wirkung::Ende) {
                FormSkalmo = nullptr;  // freed
                closeWindows();
            } else {
                FormSkalmo->OnDestroy = abbau;
            }
        }
    }
}

// The help window at 800 × 480, opened from full screen: whole on the screen, smaller than
// designed, and everything it says shown above OK (its canvas drawn at the window's scale).
TEST_F(FullScreenUse, TheHelpWindowShowsAllItsTextOnASmallScreen) {
    skalmo::toggleFullScreen(*FormSkalmo);
    ASSERT_TRUE(bis([&] { return fenster->isFullScreen() && fenster->width() == 800; }));
    using SyncWindow::FormSync;
    QRect rahmen, ok;
    QImage bild;
    QTimer wache;
    QObject::connect(&wache, &QTimer::timeout, [&] {
        if (!FormSync->Visible()) return;
        processEvents();  // its paint
        rahmen = vcl::qtWindow(*FormSync)->frameGeometry();
        ok = vcl::qtButton(*FormSync->OK)->geometry();
        bild = vcl::imageCanvas(*FormSync).image().copy();
        FormSync->setModalResult(vcl::mrCancel);
    });
    wache.start(10);
    druecke(Qt::Key_F1);
    wache.stop();
    ASSERT_FALSE(bild.isNull()) << "F1 opened no help window";
    const QScreen* screen = bildschirm("pi");
    EXPECT_TRUE(screen->availableGeometry().contains(rahmen))
        << rahmen.x() << "," << rahmen.y() << " " << rahmen.width() << "x" << rahmen.height();
    EXPECT_LT(FormSync->Scale(), 1.0);
    EXPECT_TRUE(vcl::clientWidget(*FormSync)->rect().contains(ok));
    // The canvas has the window's pixels; its last line of text ends above OK, and not far
    // above: the status line and the hint are there.
    EXPECT_NEAR(bild.width(), FormSync->ClientWidth(), 1);
    const int letzte = testsupport::letzteZeile(bild, vcl::qtColor(vcl::clBtnFace).rgb());
    EXPECT_LT(letzte, ok.top()) << "text under OK or cut off";
    EXPECT_GT(letzte, ok.top() - 40 * FormSync->Scale()) << "the last lines are missing";
}

// Leaving full screen on a small screen gives the window that fits it, as a start there does:
// whole on the work area, frame included, as large as fits, in the design's proportion. As
// `skalmo --fullscreen` starts: full screen at once, before the window was ever fitted to its
// screen with its frame.
TEST(FullScreenLeft, OnASmallScreenTheWindowFitsItsWorkArea) {
    QScreen* screen = bildschirm("pi");
    KonstVar::berechneTabellen();
    fakeClock = at(12, 0, 5);
    skalmo::createWindows();
    QMainWindow* fenster = vcl::qtWindow(*FormSkalmo);
    ASSERT_EQ(fenster->screen(), screen) << "the window starts at the top left, on the small screen";
    skalmo::toggleFullScreen(*FormSkalmo);
    ASSERT_TRUE(bis([&] { return fenster->isFullScreen() && fenster->geometry() == screen->geometry(); }));
    werteAus();
    skalmo::toggleFullScreen(*FormSkalmo);
    const QRect flaeche = screen->availableGeometry();
    const auto imVerhaeltnis = [] {
        return std::abs(double(FormSkalmo->ClientWidth()) / FormSkalmo->ClientHeight() - 800.0 / 550.0) < 0.01;
    };
    const bool passt = bis([&] {
        return !fenster->isFullScreen() && flaeche.contains(fenster->frameGeometry()) && imVerhaeltnis();
    });
    const QRect rahmen = fenster->frameGeometry();
    ASSERT_TRUE(passt) << rahmen.x() << "," << rahmen.y() << " " << rahmen.width() << "x" << rahmen.height() << ", client "
                       << FormSkalmo->ClientWidth() << "x" << FormSkalmo->ClientHeight();
    EXPECT_TRUE(rahmen.width() == flaeche.width() || rahmen.height() == flaeche.height())
        << rahmen.width() << "x" << rahmen.height();
    EXPECT_FALSE(fenster->menuBar()->isHidden());
    closeWindows();
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" SKALMO_SHACK_SCREENS, 1);
    vcl::SetClockSource([] { return testsupport::fakeClock; });
    vcl::SetClockStateSource([] { return vcl::TClockState{}; });
    vcl::Application.Initialize(argc, argv);
    const int status = RUN_ALL_TESTS();
    vcl::Application.Finalize();
    vcl::SetClockSource(nullptr);
    return status;
}
