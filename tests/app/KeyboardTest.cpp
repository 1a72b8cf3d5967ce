// The keys of both windows on the offscreen platform, pressed as the window system delivers
// them: Ctrl+Q and F1 for the two menu items, F10 for the menu bar, Return and Escape for the
// help window's OK.
#include "support/QtTestMain.h"
#include "support/ModalWatchdog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace testsupport;
using SkalmoWindow::FormSkalmo;
using SyncWindow::FormSync;

namespace {

struct Taste {
    Qt::Key key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
};

enum class Fenster { Uhr, Hilfe };

// What the keys did: the help window opened (modally) or closed, the program ended, or the clock
// window went on as before.
enum class Wirkung { HilfeGeoeffnet, HilfeMitOkGeschlossen, ProgrammEnde, Nichts };

const char* name(Wirkung w) {
    switch (w) {
    case Wirkung::HilfeGeoeffnet: return "help opened";
    case Wirkung::HilfeMitOkGeschlossen: return "help closed with OK";
    case Wirkung::ProgrammEnde: return "program ended";
    case Wirkung::Nichts: return "nothing";
    }
    return "?";
}

void druecke(QMainWindow* fenster, const std::vector<Taste>& tasten) {
    QWindow* w = fenster->windowHandle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w)) << "keys reach only the active window";
    for (const Taste& t : tasten) QTest::keyClick(w, t.key, t.mods);
}

// Presses the keys in the given window and tells what they did. The help window is shown
// modally first when the keys are meant for it. A watchdog ends a modal loop the keys leave
// open, so a key that does nothing fails instead of hanging.
Wirkung probiere(Fenster wo, const std::vector<Taste>& tasten) {
    bool hilfeGesehen = false, ende = false;
    const testsupport::ModalWatchdog wachhund(10'000, "a modal loop was still running");
    // Keys that did nothing leave the help window open. The timer ends with this case, so it
    // cannot close the next one's window.
    QTimer nichts;
    nichts.setSingleShot(true);
    QObject::connect(&nichts, &QTimer::timeout, [] { FormSync->setModalResult(vcl::mrCancel); });

    const vcl::TNotifyEvent abbau = FormSkalmo->OnDestroy;
    FormSkalmo->OnDestroy = [&ende, abbau](vcl::TObject* s) {
        ende = true;
        abbau(s);
    };
    const vcl::TNotifyEvent malen = FormSync->OnPaint;
    vcl::TModalResult ergebnis = vcl::mrNone;
    if (wo == Fenster::Uhr) {
        // The help window's modal loop runs inside the key press: note it, then close it.
        FormSync->OnPaint = [&hilfeGesehen, malen](vcl::TObject* s) {
            malen(s);
            hilfeGesehen = true;
            QTimer::singleShot(0, vcl::qtWindow(*FormSync), [] { FormSync->setModalResult(vcl::mrCancel); });
        };
        druecke(vcl::qtWindow(*FormSkalmo), tasten);
    } else {
        FormSync->OnPaint = [&hilfeGesehen, &tasten, &nichts, malen](vcl::TObject* s) {
            malen(s);
            if (std::exchange(hilfeGesehen, true)) return;
            QTimer::singleShot(0, [&tasten, &nichts] {
                druecke(vcl::qtWindow(*FormSync), tasten);
                nichts.start(200);
            });
        };
        ergebnis = FormSync->ShowModal();
    }
    processEvents();  // a release the keys asked for
    FormSync->OnPaint = malen;
    if (ende) {
        FormSkalmo = nullptr;  // freed
        return Wirkung::ProgrammEnde;
    }
    FormSkalmo->OnDestroy = abbau;
    if (wo == Fenster::Hilfe) return ergebnis == vcl::mrOk ? Wirkung::HilfeMitOkGeschlossen : Wirkung::Nichts;
    return hilfeGesehen ? Wirkung::HilfeGeoeffnet : Wirkung::Nichts;
}

TEST(Keyboard, EachKeyDoesWhatItsMenuItemOrButtonDoes) {
    struct Fall {
        const char* name;
        Fenster wo;
        std::vector<Taste> tasten;
        Wirkung wirkung;
    };
    const Fall faelle[] = {
        // name                              window         keys                                                 effect
        {"Ctrl+Q: schließen",                Fenster::Uhr,   {{Qt::Key_Q, Qt::ControlModifier}},                  Wirkung::ProgrammEnde},
        {"F1: synchronisieren",              Fenster::Uhr,   {{Qt::Key_F1}},                                      Wirkung::HilfeGeoeffnet},
        {"F10, Return: the first item",      Fenster::Uhr,   {{Qt::Key_F10}, {Qt::Key_Return}},                   Wirkung::ProgrammEnde},
        {"F10, Right, Return: the second",   Fenster::Uhr,   {{Qt::Key_F10}, {Qt::Key_Right}, {Qt::Key_Return}},  Wirkung::HilfeGeoeffnet},
        {"F10, Escape, Return: left again",  Fenster::Uhr,   {{Qt::Key_F10}, {Qt::Key_Escape}, {Qt::Key_Return}}, Wirkung::Nichts},
        {"F10, Escape, F10, Return: back",   Fenster::Uhr,   {{Qt::Key_F10}, {Qt::Key_Escape}, {Qt::Key_F10}, {Qt::Key_Return}}, Wirkung::ProgrammEnde},
        {"F10, F10, Return: left again",     Fenster::Uhr,   {{Qt::Key_F10}, {Qt::Key_F10}, {Qt::Key_Return}},    Wirkung::Nichts},
        {"Return alone in the clock window", Fenster::Uhr,   {{Qt::Key_Return}},                                  Wirkung::Nichts},
        {"Q alone",                          Fenster::Uhr,   {{Qt::Key_Q}},                                       Wirkung::Nichts},
        {"Escape in the help window",        Fenster::Hilfe, {{Qt::Key_Escape}},                                  Wirkung::HilfeMitOkGeschlossen},
        {"Return in the help window",        Fenster::Hilfe, {{Qt::Key_Return}},                                  Wirkung::HilfeMitOkGeschlossen},
        {"Enter in the help window",         Fenster::Hilfe, {{Qt::Key_Enter, Qt::KeypadModifier}},               Wirkung::HilfeMitOkGeschlossen},
        {"F1 in the help window",            Fenster::Hilfe, {{Qt::Key_F1}},                                      Wirkung::Nichts},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        startWindows(at(12, 0, 5));
        const Wirkung w = probiere(f.wo, f.tasten);
        EXPECT_EQ(name(w), std::string(name(f.wirkung)));
        closeWindows();
    }
}

TEST(Keyboard, F10HighlightsTheFirstMenuItemAndTheTextsStayAsTheyAre) {
    startWindows(at(12, 0, 5));
    QMenuBar* leiste = vcl::qtWindow(*FormSkalmo)->menuBar();
    const auto aktionen = leiste->actions();
    ASSERT_EQ(aktionen.size(), 4);
    druecke(vcl::qtWindow(*FormSkalmo), {{Qt::Key_F10}});
    EXPECT_EQ(leiste->activeAction(), aktionen[0]);
    druecke(vcl::qtWindow(*FormSkalmo), {{Qt::Key_Right}});
    EXPECT_EQ(leiste->activeAction(), aktionen[1]);
    druecke(vcl::qtWindow(*FormSkalmo), {{Qt::Key_Escape}});
    EXPECT_EQ(leiste->activeAction(), nullptr);
    EXPECT_EQ(aktionen[0]->text().toStdString(), "&schließen");
    EXPECT_EQ(aktionen[1]->text().toStdString(), "s&ynchronisieren");
    EXPECT_EQ(aktionen[2]->text().toStdString(), "&einstellungen");
    EXPECT_EQ(aktionen[3]->text().toStdString(), "&gehört");
    closeWindows();
}

// The help text can be pasted elsewhere: Ctrl+C, or "Kopieren" from the window's context menu
// (right click, the menu key), copies all of it and leaves the window open.
TEST(Keyboard, CtrlCInTheHelpWindowCopiesItsWholeText) {
    startWindows(at(12, 0, 5));
    QGuiApplication::clipboard()->clear();
    std::string kopiert;
    vcl::TModalResult danach = -1;
    const vcl::TNotifyEvent malen = FormSync->OnPaint;
    bool gesehen = false;
    FormSync->OnPaint = [&](vcl::TObject* s) {
        malen(s);
        if (std::exchange(gesehen, true)) return;
        QTimer::singleShot(0, [&] {
            druecke(vcl::qtWindow(*FormSync), {{Qt::Key_C, Qt::ControlModifier}});
            kopiert = QGuiApplication::clipboard()->text().toStdString();
            danach = FormSync->ModalResult();
            FormSync->setModalResult(vcl::mrCancel);
        });
    };
    const testsupport::ModalWatchdog wachhund(10'000, "the modal loop was still running");
    FormSync->ShowModal();
    FormSync->OnPaint = malen;
    EXPECT_EQ(danach, vcl::mrNone) << "copying closed the window";
    for (const char* teil : {"Synchronisieren der Computeruhr\n", "*  Im Startmenü \"Systemsteuerung\" anklicken\n",
                             "Systemuhr: Zustand unbekannt\n", "Unter Linux: timedatectl set-ntp true (oder chrony / ntpd)"})
        EXPECT_NE(kopiert.find(teil), std::string::npos) << teil;
    const auto aktionen = vcl::clientWidget(*FormSync)->actions();
    ASSERT_EQ(aktionen.size(), 1);
    EXPECT_EQ(aktionen[0]->text().toStdString(), "Kopieren");
    EXPECT_EQ(vcl::clientWidget(*FormSync)->contextMenuPolicy(), Qt::ActionsContextMenu);
    closeWindows();
}

}  // namespace
