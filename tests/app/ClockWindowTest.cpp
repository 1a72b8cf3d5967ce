// The real clock window on the offscreen platform: start-up geometry, redraw paths, closing,
// and what one evaluation of the clock redraws.
#include "support/QtTestMain.h"
#include "support/ModalWatchdog.h"

#include "help/SyncWindow.h"
#include "platform/qt/WakeUp.h"
#include "scene/KonstVar.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

using namespace testsupport;
using SkalmoWindow::FormSkalmo;
namespace K = KonstVar;

namespace {

int zaehle(const std::vector<std::string>& ops, const std::string& anfang) {
    return static_cast<int>(std::count_if(ops.begin(), ops.end(), [&](const std::string& z) { return z.rfind(anfang, 0) == 0; }));
}

// Starts the clock window as the program does, with the scene unit as fresh as at start.
class ClockWindow : public ::testing::Test {
protected:
    void SetUp() override { startWindows(at(12, 0, 5)); }
    void TearDown() override { closeWindows(); }
    static std::vector<std::string> auswertung(vcl::TDateTime t) {
        fakeClock = t;
        return record([] {
            bool done = true;
            FormSkalmo->FormIdle(nullptr, done);
            EXPECT_FALSE(done);
        });
    }
};

TEST_F(ClockWindow, OpensTopLeftWithTheDesignClientAreaAndItsMenu) {
    EXPECT_EQ(FormSkalmo->Left(), 0);
    EXPECT_EQ(FormSkalmo->Top(), 0);
    EXPECT_EQ(FormSkalmo->ClientWidth(), 800);
    EXPECT_EQ(FormSkalmo->ClientHeight(), 550);
    EXPECT_EQ(vcl::qtWindow(*FormSkalmo)->windowTitle().toStdString(), "Skalmo");
    const auto aktionen = vcl::qtWindow(*FormSkalmo)->menuBar()->actions();
    ASSERT_EQ(aktionen.size(), 4);
    EXPECT_EQ(aktionen[0]->text().toStdString(), "&schließen");
    EXPECT_EQ(aktionen[1]->text().toStdString(), "s&ynchronisieren");
    EXPECT_EQ(aktionen[2]->text().toStdString(), "&einstellungen");
    EXPECT_EQ(aktionen[3]->text().toStdString(), "&gehört");
    EXPECT_TRUE(FormSkalmo->Visible());
    // The first full redraw (from the first paint) shows the scene at scale 1.
    EXPECT_EQ(K::Faktor, 1.0);
    EXPECT_EQ(K::Radius, 200);
}

TEST_F(ClockWindow, EveryPaintLeadsToExactlyOneFullRedrawAfterIt) {
    const auto ops = record([] {
        for (int i = 0; i < 3; ++i) FormSkalmo->Invalidate();
        processEvents();
    });
    EXPECT_EQ(zaehle(ops, "FillRect 0 0 800 550 brush=$000000"), 3);
    EXPECT_EQ(zaehle(ops, "Ellipse 290 100 690 500 "), 3);  // the face, once per redraw
}

TEST_F(ClockWindow, ANewDevicePixelRatioLeadsToOneFullRedraw) {
    // As if the window had moved to a screen of another scale: the image no longer has the
    // window's pixel ratio, and the next use of the canvas must replace it.
    vcl::imageCanvas(*FormSkalmo).newImage(QSize(800, 550), 2.0, Qt::black);
    const auto ops = record([] { processEvents(); });
    EXPECT_EQ(vcl::imageCanvas(*FormSkalmo).image().devicePixelRatio(), vcl::clientWidget(*FormSkalmo)->devicePixelRatioF());
    EXPECT_EQ(zaehle(ops, "FillRect 0 0 800 550 brush=$000000"), 1);
    EXPECT_EQ(zaehle(ops, "Ellipse 290 100 690 500 "), 1);
}

TEST_F(ClockWindow, FullRedrawDrawsEveryObjectInOrder) {
    const auto ops = record([] { FormSkalmo->zeichne(); });
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.front(), "FillRect 0 0 800 550 brush=$000000");
    // Background, title (2), labels (49), face (1 + 18 + 3), hands (5 × 4), readouts (2), hub.
    EXPECT_EQ(ops.size(), 1u + 2 + 49 + 22 + 20 + 2 + 1);
    EXPECT_EQ(ops.back(), "Ellipse 470 280 510 320 pen=$FFFFFF width=1 brush=$808080");
}

TEST_F(ClockWindow, ResizeRedrawsAtOnceAtTheNewScale) {
    const auto ops = record([] { FormSkalmo->setClientWidth(400); });
    EXPECT_EQ(K::Faktor, 0.5);
    EXPECT_GE(zaehle(ops, "FillRect 0 0 400 550 "), 1);
    EXPECT_GE(zaehle(ops, "Ellipse 145 50 345 250 "), 1);  // the face at half size
}

TEST_F(ClockWindow, EmptyClientAreaKeepsTheEarlierScaleAndDoesNotCrash) {
    const auto ops = record([] { FormSkalmo->setClientHeight(0); });
    EXPECT_EQ(K::Faktor, 0.0);
    EXPECT_EQ(K::Hoehe, 0);
    EXPECT_EQ(K::Radius, 200);
    EXPECT_GE(zaehle(ops, "FillRect 0 0 800 0 "), 1);
    FormSkalmo->setClientHeight(275);
    EXPECT_EQ(K::Faktor, 0.5);
    EXPECT_EQ(K::Radius, 100);
}

TEST_F(ClockWindow, DrawingAfterTeardownOnlyRecordsTheSize) {
    SkalmoWindow::abbauen();
    FormSkalmo->setClientWidth(640);
    const auto ops = record([] { FormSkalmo->zeichne(); });
    EXPECT_TRUE(ops.empty());
    EXPECT_EQ(K::Breite, 640);
    bool done = false;
    FormSkalmo->FormIdle(nullptr, done);
    EXPECT_TRUE(done);  // no scene: the loop may wait for events
    SkalmoWindow::aufbauen();  // so that TearDown's teardown has something to free
}

// What one evaluation redraws, after a first evaluation at `vorher`.
struct Fall {
    const char* name;
    vcl::TDateTime vorher, nachher;
    std::vector<std::string> arten;
};

const std::vector<std::string> kHaende = {"MoveTo", "LineTo", "Polygon", "TextOut", "MoveTo", "LineTo", "Polygon",
                                          "TextOut", "MoveTo", "LineTo", "Polygon", "TextOut", "MoveTo", "LineTo",
                                          "Polygon", "TextOut", "MoveTo", "LineTo", "Polygon", "TextOut"};

std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(ClockWindow, OneEvaluationRedrawsOnlyWhatChanged) {
    const std::vector<std::string> anzeigen = {"TextOut", "TextOut", "Ellipse"};  // time, date, hub
    const std::vector<std::string> wischen = {"Ellipse"};
    const Fall faelle[] = {
        {"nothing changed", at(12, 0, 5), at(12, 0, 5), {}},
        {"second changed", at(12, 0, 5), at(12, 0, 6), anzeigen},
        {"slot and second changed", at(12, 0, 9), at(12, 0, 10), plus(plus(wischen, kHaende), anzeigen)},
        {"moved by one minute: slot changed, second did not", at(12, 0, 6), at(12, 1, 6), plus(wischen, kHaende)},
        {"moved by three minutes: same slot, same second", at(12, 0, 6), at(12, 3, 6), {}},
        {"midnight", at(23, 59, 59, 15), at(0, 0, 0, 16), plus(plus(wischen, kHaende), anzeigen)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        auswertung(f.vorher);
        auswertung(f.vorher);
        EXPECT_EQ(kinds(auswertung(f.nachher)), f.arten);
    }
}

TEST_F(ClockWindow, SlotChangeWipesTheInnerFaceThenDrawsTheHandsForTheNewSlot) {
    auswertung(at(12, 0, 9));
    const auto ops = auswertung(at(12, 0, 10));
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ(ops[0], "Ellipse 297 107 683 493 pen=$C0C0C0 width=1 brush=$C0C0C0");
    EXPECT_EQ(ops[1], "MoveTo 490 300");  // the 20 m hand now points at position 2
    EXPECT_EQ(ops[2], "LineTo 549 137 pen=$0000FF width=4");
    EXPECT_EQ(K::Slot, 2);
    EXPECT_EQ(ops[ops.size() - 3].substr(ops[ops.size() - 3].find('"')), "\" 12:00:10 \"");
    EXPECT_EQ(ops[ops.size() - 2].substr(ops[ops.size() - 2].find('"')), "\" Dec 15, 2026 \"");
}

TEST_F(ClockWindow, FirstEvaluationRedrawsEverythingThenTheHandsThenTheReadouts) {
    fakeClock = at(12, 0, 5);
    K::Slot = K::AlterSlot = 0;
    K::Rechteck = {};
    const auto ops = auswertung(at(12, 0, 5));
    const auto a = kinds(ops);
    // 97 operations of the full redraw, the wipe, 20 for the hands, then time, date and hub.
    ASSERT_EQ(ops.size(), 97u + 21 + 3);
    EXPECT_EQ(ops.front(), "FillRect 0 0 800 550 brush=$000000");
    EXPECT_EQ(ops[97], "Ellipse 297 107 683 493 pen=$C0C0C0 width=1 brush=$C0C0C0");
    EXPECT_EQ(std::vector<std::string>(a.begin() + 98, a.begin() + 118), kHaende);
}

TEST_F(ClockWindow, ChangedClientAreaMeansAFullRedrawAtTheNextEvaluation) {
    auswertung(at(12, 0, 5));
    FormSkalmo->setClientWidth(400);
    FormSkalmo->setClientHeight(275);
    const auto ops = auswertung(at(12, 0, 5));
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.front(), "FillRect 0 0 400 275 brush=$000000");
    // Same slot and second: nothing after the redraw, whose last operation is the hub.
    EXPECT_EQ(ops.back(), "Ellipse 235 140 255 160 pen=$FFFFFF width=1 brush=$808080");
    EXPECT_EQ(zaehle(ops, "FillRect"), 1);
}

TEST_F(ClockWindow, WhatTheImageShows) {
    auswertung(at(12, 0, 5));
    const QImage bild = vcl::imageCanvas(*FormSkalmo).image();
    ASSERT_EQ(bild.width(), 800);
    struct Probe { const char* was; int x, y; QRgb farbe; };
    const Probe proben[] = {
        {"background", 795, 545, qRgb(0, 0, 0)},
        {"face", 600, 400, qRgb(0xC0, 0xC0, 0xC0)},
        {"dot of position 10", 490, 500, qRgb(0, 0xFF, 0)},
        {"dot of position 2", 558, 112, qRgb(0, 0xFF, 0)},
        {"marker of position 7", 665, 401, qRgb(0xFF, 0, 0)},
        {"hub", 490, 300, qRgb(0x80, 0x80, 0x80)},
        {"20 m hand straight up", 490, 200, qRgb(0xFF, 0, 0)},
        {"face rim, outside the box's right edge", 690, 300, qRgb(0, 0, 0)},
        {"face outline, inside the box's left edge", 290, 300, qRgb(0xFF, 0xFF, 0xFF)},
    };
    for (const Probe& p : proben) {
        SCOPED_TRACE(p.was);
        EXPECT_EQ(QColor(bild.pixel(p.x, p.y)).name().toStdString(), QColor(p.farbe).name().toStdString());
    }
}

TEST_F(ClockWindow, SchliessenEndsTheProgramAndFreesTheSceneOnce) {
    int abgebaut = 0;
    auto alt = FormSkalmo->OnDestroy;
    FormSkalmo->OnDestroy = [&abgebaut, alt](vcl::TObject* s) {
        ++abgebaut;
        alt(s);
    };
    QTimer::singleShot(0, [] { FormSkalmo->schlieen1->Click(); });
    vcl::Application.Run();  // returns when the window is gone
    FormSkalmo = nullptr;
    EXPECT_EQ(abgebaut, 1);
    EXPECT_EQ(K::Zifferblatt, nullptr);
}

TEST_F(ClockWindow, TitleBarCloseEndsTheProgramAndFreesTheSceneOnce) {
    int abgebaut = 0;
    auto alt = FormSkalmo->OnDestroy;
    FormSkalmo->OnDestroy = [&abgebaut, alt](vcl::TObject* s) {
        ++abgebaut;
        alt(s);
    };
    QTimer::singleShot(0, [] { vcl::qtWindow(*FormSkalmo)->close(); });
    vcl::Application.Run();
    FormSkalmo = nullptr;
    EXPECT_EQ(abgebaut, 1);
    EXPECT_EQ(K::Zifferblatt, nullptr);
}

TEST_F(ClockWindow, TheRunningLoopFollowsTheClock) {
    // The real loop with a fake clock: every round of idle processing evaluates the clock. The
    // loop runs until it has shown the new second; only a hang reaches the bound.
    fakeClock = at(12, 0, 9);
    processEvents();
    fakeClock = at(12, 0, 10);
    QEventLoop schleife;
    QTimer nachsehen;
    QObject::connect(&nachsehen, &QTimer::timeout, [&schleife] {
        if (K::Sekunde == 10) schleife.quit();
    });
    nachsehen.start(1);
    QTimer::singleShot(60'000, &schleife, &QEventLoop::quit);
    schleife.exec();
    EXPECT_EQ(K::Sekunde, 10);
    EXPECT_EQ(K::Slot, 2);
}

// Another client destroys the clock window's X window while the help window is open (xdotool
// windowclose): the modal loop ends and so does the program, as with "schließen", without
// going round the modal loop again and again once Qt is quitting.
TEST_F(ClockWindow, TheClockWindowDestroyedWhileTheHelpIsOpenEndsTheProgram) {
    long runden = -1;
    bool hilfeZu = false;
    QTimer::singleShot(0, [&] {
        const long vorher = SyncWindow::FormSync->modalRounds();
        QTimer::singleShot(0, [] { FormSkalmo->nativeWindowDestroyed(); });
        FormSkalmo->synchronisieren1->Click();  // returns when the modal loop has ended
        runden = SyncWindow::FormSync->modalRounds() - vorher;
        hilfeZu = !SyncWindow::FormSync->Visible();
    });
    vcl::Application.Run();  // returns when the program ends
    FormSkalmo = nullptr;
    SyncWindow::FormSync = nullptr;
    EXPECT_EQ(runden, 2) << "entered once, returned once";
    EXPECT_TRUE(hilfeZu);
    EXPECT_EQ(K::Zifferblatt, nullptr);
}

// The real loop with the system clock: only the wake-up at the new second can make it evaluate
// again, since nothing else happens. Run once with each kind of wake-up (see the build option).
TEST_F(ClockWindow, TheWakeUpAtEachNewSecondKeepsTheLoopFollowingTheSystemClock) {
    ASSERT_NE(vcl::Application.wakeUp(), nullptr);
#ifdef SKALMO_WAKEUP_FALLBACK
    EXPECT_EQ(vcl::Application.wakeUp()->kind(), vcl::SecondWakeUp::Kind::Timer);
#else
    EXPECT_EQ(vcl::Application.wakeUp()->kind(), vcl::SecondWakeUp::Kind::TimerFd);
#endif
    vcl::SetClockSource(nullptr);
    std::vector<int> gesehen;
    const vcl::TIdleEvent uhr = vcl::Application.OnIdle;
    vcl::Application.OnIdle = [&](vcl::TObject* sender, bool& done) {
        uhr(sender, done);
        if (gesehen.empty() || gesehen.back() != K::Sekunde) gesehen.push_back(K::Sekunde);
        if (gesehen.size() == 3) QCoreApplication::exit(0);
    };
    // The application's own loop, as the program runs it, until it has shown three seconds;
    // only a loop that no longer wakes reaches the bound.
    QTimer::singleShot(60'000, [] { QCoreApplication::exit(0); });
    QApplication::exec();
    vcl::Application.OnIdle = uhr;
    vcl::SetClockSource([] { return fakeClock; });
    // Each second once and in order (a loaded machine may let one pass unseen, never go back).
    ASSERT_EQ(gesehen.size(), 3u);
    for (std::size_t i = 1; i < gesehen.size(); ++i) {
        const int schritt = (gesehen[i] - gesehen[i - 1] + 60) % 60;
        EXPECT_TRUE(schritt >= 1 && schritt <= 5) << gesehen[i - 1] << " then " << gesehen[i];
    }
}

// As when another client destroys the help window's X window (xdotool windowclose): the modal
// state ends as if OK had been pressed, and the help window opens again from the menu.
TEST_F(ClockWindow, AHelpWindowDestroyedByTheWindowSystemEndsItsModalStateAsOk) {
    using SyncWindow::FormSync;
    const testsupport::ModalWatchdog wachhund(10'000);
    QTimer::singleShot(0, [] { FormSync->nativeWindowDestroyed(); });
    EXPECT_EQ(FormSync->ShowModal(), vcl::mrOk);
    processEvents();
    EXPECT_FALSE(FormSync->Visible());

    bool gezeigt = false;
    QTimer::singleShot(0, [&gezeigt] {
        gezeigt = FormSync->Visible();
        FormSync->OK->Click();
    });
    FormSkalmo->synchronisieren1->Click();
    EXPECT_TRUE(gezeigt);
    EXPECT_FALSE(FormSync->Visible());
}

TEST(WakeUp, ArmsForTheSecondAfterTheOneShownOrAtOnce) {
    struct Row { const char* name; std::int64_t shown, fresh, expected; };
    const Row rows[] = {
        {"no boundary crossed: the next second",      1000, 1000, 1001},
        {"a boundary crossed: at once",               1000, 1001, 1001},
        {"two crossed (a long redraw): at once",      1000, 1002, 1002},
        {"clock set back: from the fresh reading",    1000,  400,  401},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(vcl::wakeSecond(r.shown, r.fresh), r.expected);
    }
}

}  // namespace
