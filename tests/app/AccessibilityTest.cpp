// What screen readers are told, through Qt's accessibility interfaces in the process: the dial
// names the beacon on the air on each band, changed (and announced) at each new slot only; the
// help window's text is readable.
#include "support/QtTestMain.h"

#include <QAccessible>
#include <QMainWindow>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testsupport;
using SkalmoWindow::FormSkalmo;
using SyncWindow::FormSync;

namespace {

// Filled by merke, emptied by SetUp and meldungen. The object pointers can outlive their windows,
// so they are only compared.
std::vector<std::pair<QObject*, QAccessible::Event>> gemeldet;

// Qt's hook takes a plain function without context, hence the log at namespace scope. The event
// belongs to its sender, so object and type are copied out.
void merke(QAccessibleEvent* e) { gemeldet.emplace_back(e->object(), e->type()); }

class Accessibility : public ::testing::Test {
protected:
    void SetUp() override {
        startWindows(at(12, 0, 5));
        // As when a screen reader listens: Qt reports changes only then. The offscreen platform
        // has no public switch for it.
        QPlatformAccessibility* plattform = QGuiApplicationPrivate::platformIntegration()->accessibility();
        ASSERT_NE(plattform, nullptr);
        plattform->setActive(true);
        QAccessible::installUpdateHandler(merke);
        // Also drops entries left over from the test before.
        gemeldet.clear();
    }
    void TearDown() override {
        // Unhooked before closeWindows, so that closing the windows logs nothing.
        QAccessible::installUpdateHandler(nullptr);
        // Checked again because TearDown runs even when the assertion in SetUp has failed.
        if (QPlatformAccessibility* plattform = QGuiApplicationPrivate::platformIntegration()->accessibility())
            plattform->setActive(false);
        closeWindows();
    }
    static void auswerten(vcl::TDateTime t) {
        fakeClock = t;
        bool done = true;
        FormSkalmo->FormIdle(nullptr, done);
    }
    // What the dial tells, and how often it announced a change since the last call.
    static std::string beschreibung() {
        QAccessibleInterface* zugang = QAccessible::queryAccessibleInterface(vcl::clientWidget(*FormSkalmo));
        EXPECT_NE(zugang, nullptr);
        // ASSERT_NE needs a function returning void, so a missing interface is only recorded as a
        // failure and an empty text stands in.
        return zugang ? zugang->text(QAccessible::Description).toStdString() : "";
    }
    // Each description change of the dial's client widget adds 1. The whole log is then emptied,
    // events of other kinds and objects included.
    static int meldungen() {
        int n = 0;
        for (const auto& [objekt, art] : gemeldet)
            n += objekt == vcl::clientWidget(*FormSkalmo) && art == QAccessible::DescriptionChanged;
        gemeldet.clear();
        return n;
    }
};

TEST_F(Accessibility, TheDialIsNamedSkalmoAndTellsTheBeaconOnEachBand) {
    QAccessibleInterface* zugang = QAccessible::queryAccessibleInterface(vcl::clientWidget(*FormSkalmo));
    ASSERT_NE(zugang, nullptr);
    EXPECT_EQ(zugang->text(QAccessible::Name).toStdString(), "Skalmo");

    struct Fall { vcl::TDateTime zeit; const char* text; };
    // Slots last 10 s, 18 of them make a round of three minutes, and each band runs one position
    // behind the band before it. 12:01:05 is 65 s into the round, slot 7, so the positions are 7,
    // 6, 5, 4 and 3; position 5 joins the labels "New" and "Zealand". 23:59:59 is 179 s in, slot
    // 18.
    const Fall faelle[] = {
        {at(12, 0, 5), "20 m: 4U1UN UN, N.Y., 17 m: YV5B Venezuela, 15 m: OA4B Peru, 12 m: LU4AA Argentina, "
                       "10 m: CS3B Madeira; 12:00:05"},
        {at(12, 1, 5), "20 m: JA2IGY Japan, 17 m: VK6RBP Australia, 15 m: ZL6B New Zealand, 12 m: KH6RS Hawaii, "
                       "10 m: W6WX USA; 12:01:05"},
        {at(23, 59, 59), "20 m: YV5B Venezuela, 17 m: OA4B Peru, 15 m: LU4AA Argentina, 12 m: CS3B Madeira, "
                         "10 m: OH2B Finnland; 23:59:59"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        auswerten(f.zeit);
        EXPECT_EQ(beschreibung(), f.text);
        // Each case lies in another slot than the one before, so exactly one announcement is due.
        EXPECT_EQ(meldungen(), 1);
    }
}

TEST_F(Accessibility, ANewSecondInTheSameSlotAnnouncesNothingButReadsCurrent) {
    auswerten(at(12, 0, 10));
    const std::string vorher = beschreibung();
    // Takes the first announcement out of the log, so the count after the loop covers seconds 11
    // to 19 alone.
    ASSERT_EQ(meldungen(), 1);
    const std::string baken = vorher.substr(0, vorher.find(';'));
    for (int s = 11; s <= 19; ++s) {
        auswerten(at(12, 0, s));
        // Read when asked, the time is the one the dial shows.
        EXPECT_EQ(beschreibung(), baken + "; 12:00:" + std::to_string(s));
    }
    EXPECT_EQ(meldungen(), 0);
    // 12:00:20 opens slot 3: every band moves on by one position, so the old beacon list cannot
    // recur.
    auswerten(at(12, 0, 20));
    EXPECT_EQ(beschreibung().find(baken), std::string::npos);
    EXPECT_EQ(meldungen(), 1);
}

TEST_F(Accessibility, TheHelpWindowIsADialogWhoseTextIsReadableAndCurrent) {
    QAccessibleInterface* fenster = QAccessible::queryAccessibleInterface(vcl::qtWindow(*FormSync));
    ASSERT_NE(fenster, nullptr);
    EXPECT_EQ(fenster->role(), QAccessible::Dialog);
    QAccessibleInterface* zugang = QAccessible::queryAccessibleInterface(vcl::clientWidget(*FormSync));
    ASSERT_NE(zugang, nullptr);
    EXPECT_EQ(zugang->text(QAccessible::Name).toStdString(), "Synchronisieren der Computeruhr");
    // Asks the interface anew at each call, so later checks see changed text.
    const auto zeilen = [zugang] { return zugang->text(QAccessible::Description).split(QLatin1Char('\n')); };
    // Fatal, since index 26 below would run past a shorter list.
    ASSERT_EQ(zeilen().size(), 27);
    EXPECT_EQ(zeilen().front().toStdString(), "Das Skalmo-Programm läuft nur dann korrekt, wenn die Systemzeit des");
    EXPECT_EQ(zeilen()[12].toStdString(), "*  Das Kästchen \"Automatisch mit einem Internetzeitserver synchronisieren\"");
    EXPECT_EQ(zeilen()[24].toStdString(), "   PTB>Struktur>Abteilung Q>Fachbereich Q.4>Arbeitsgruppe Q.42");
    EXPECT_EQ(zeilen()[25].toStdString(), "Systemuhr: Zustand unbekannt");
    EXPECT_EQ(zeilen()[26].toStdString(), "Unter Linux: timedatectl set-ntp true (oder chrony / ntpd)");
    // The clock's state as the window shows it.
    FormSync->zeigeUhrzustand({vcl::TClockSync::Synchronised, 3'000});
    // The 3'000 passed in reads as 3 ms: the error is given in microseconds.
    EXPECT_EQ(zeilen()[25].toStdString(), "Systemuhr: synchronisiert, geschätzter Fehler ± 3 ms");
    FormSync->zeigeUhrzustand({});
}

}  // namespace
