// What was heard in the real windows on the offscreen platform: the tooltip's line, the rings on
// the dial's pixels, the "gehört" window opened by its key and chosen by a click, and a log that
// cannot be written said in the title.
#include "support/QtTestMain.h"

#include "app/GehoertWindow.h"
#include "help/SyncWindow.h"
#include "hoeren/Uhrvergleich.h"
#include "gehoert/Csv.h"
#include "scene/Gehoert.h"
#include "scene/Geometrie.h"
#include "scene/Tabellen.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace testsupport;
using GehoertWindow::FormGehoert;
using SkalmoWindow::FormSkalmo;

namespace {

// 2026-12-15 12:00:00 UTC, slot 1.
constexpr std::int64_t kMittag = 1'797'336'000;

Hoeren::Befund befund(std::int64_t slot, int band, bool gehoert, double snr) {
    Hoeren::Befund b;
    b.slot = slot;
    b.band = band;
    b.bake = KonstVar::bakeAufBand(KonstVar::zyklusSekunde(slot), band);
    b.gehoert = gehoert;
    b.snr2500 = gehoert ? snr : NAN;
    b.evidenz = gehoert ? 5 : -2;
    return b;
}

class Gehoert : public ::testing::Test {
protected:
    void SetUp() override {
        skalmo::setUtc(true);  // the fake clock is UTC: no dependence on the machine's zone
        startWindows(at(12, 3, 5));
        auswerten();
    }
    void TearDown() override {
        if (FormGehoert) vcl::Application.destroyForm(FormGehoert);
        closeWindows();
        skalmo::setUtc(false);
    }
    static void auswerten() {
        bool done = true;
        FormSkalmo->FormIdle(nullptr, done);
    }
    // The log is read on a thread of its own; its result comes as a message.
    static void warteAufsProtokoll() {
        for (int i = 0; i < 60'000 && FormSkalmo->liestProtokoll(); ++i) {
            processEvents();
            QTest::qSleep(1);
        }
        ASSERT_FALSE(FormSkalmo->liestProtokoll()) << "the log's last day never came";
    }
    static void radioAuf(std::int64_t hz) {
        radio::Lage lage;
        lage.zustand = radio::Zustand::Verbunden;
        lage.frequenz = hz;
        FormSkalmo->zeigeFunk(lage);
    }
};

TEST_F(Gehoert, TheTooltipSaysWhenAndHowWellEachBandHeardTheBeacon) {
    const int oa4b = *KonstVar::bakeMitRufzeichen("OA4B");
    const std::string ohne = FormSkalmo->hinweisText(oa4b);
    EXPECT_EQ(ohne.find("gehört"), std::string::npos);
    // OA4B: 15 m at 12:00:00 and 12:03:00 (not heard then), 12 m at 12:00:10.
    FormSkalmo->hoere(befund(kMittag, 2, true, -14.4));
    FormSkalmo->hoere(befund(kMittag + 10, 3, true, 4.2));
    FormSkalmo->hoere(befund(kMittag + 180, 2, false, 0));
    // Another beacon's slots add nothing to its tooltip.
    FormSkalmo->hoere(befund(kMittag, 0, true, 1));
    EXPECT_EQ(FormSkalmo->hinweisText(oa4b), ohne + "\ngehört: 15 m \u221214 dB vor 3 min, 12 m +4 dB vor 2 min");
    // The screen reader reads the tooltip, in both back ends the same text.
    FormSkalmo->maus()->ShowHint(10, 10, FormSkalmo->hinweisText(oa4b));
    EXPECT_EQ(FormSkalmo->maus()->Hint(), FormSkalmo->hinweisText(oa4b));
    FormSkalmo->maus()->ShowHint(0, 0, "");
}

TEST_F(Gehoert, ABeaconHeardOnTheRadiosBandIsRingedOnTheDial) {
    radioAuf(21'150'000);  // 15 m
    const int oa4b = *KonstVar::bakeMitRufzeichen("OA4B");
    const vcl::TPoint punkt = KonstVar::punktAufStrahl(KonstVar::Radius, oa4b + 1);
    // Outside the disc, beyond the dot: black before, the red hand's colour after.
    const QPoint aussen(punkt.X - 10, punkt.Y);  // OA4B sits on the dial's upper left
    const auto farbe = [&aussen] { return QColor(vcl::imageCanvas(*FormSkalmo).image().pixel(aussen)); };
    EXPECT_EQ(farbe(), QColor(Qt::black));
    const auto ops = record([] { FormSkalmo->hoere(befund(kMittag + 180, 2, true, 3)); });
    EXPECT_EQ(std::count_if(ops.begin(), ops.end(), [](const std::string& z) { return z.find("brush=none") != std::string::npos; }), 1);
    EXPECT_EQ(farbe(), QColor(Qt::red));
}

// Without a radio the rings are those of the band listened on (skalmo --audio NAME --band 15m).
TEST(GehoertOhneFunk, TheBandSetIsRingedOnTheDial) {
    skalmo::setUtc(true);
    ::setenv("PULSE_SERVER", "/nonexistent/skalmo-test-socket", 1);  // listening to nothing
    const QTemporaryDir daten;  // the log, not the user's
    ::setenv("XDG_DATA_HOME", daten.path().toStdString().c_str(), 1);
    SkalmoWindow::StartVorgaben = {};
    SkalmoWindow::StartVorgaben.ton = "radio_in";
    SkalmoWindow::StartVorgaben.band = 2;
    startWindows(at(12, 3, 5));
    bool done = true;
    FormSkalmo->FormIdle(nullptr, done);
    ASSERT_NE(FormSkalmo->lauschen(), nullptr);
    EXPECT_EQ(KonstVar::GehoertesBand, 2);
    const int oa4b = *KonstVar::bakeMitRufzeichen("OA4B");
    const vcl::TPoint punkt = KonstVar::punktAufStrahl(KonstVar::Radius, oa4b + 1);
    const QPoint aussen(punkt.X - 10, punkt.Y);
    const auto farbe = [&aussen] { return QColor(vcl::imageCanvas(*FormSkalmo).image().pixel(aussen)); };
    EXPECT_EQ(farbe(), QColor(Qt::black));
    FormSkalmo->hoere(befund(kMittag + 180, 2, true, 3));
    EXPECT_EQ(farbe(), QColor(Qt::red));
    closeWindows();
    SkalmoWindow::StartVorgaben = {};
    ::unsetenv("PULSE_SERVER");
    ::unsetenv("XDG_DATA_HOME");
    skalmo::setUtc(false);
}

TEST_F(Gehoert, TheKeyOpensTheWindowAndAClickChoosesTheChart) {
    FormSkalmo->hoere(befund(kMittag + 180, 2, true, -14.4));
    QWindow* uhr = vcl::qtWindow(*FormSkalmo)->windowHandle();
    ASSERT_NE(uhr, nullptr);
    uhr->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(uhr));
    QTest::keyClick(uhr, Qt::Key_F2);
    ASSERT_NE(FormGehoert, nullptr);
    EXPECT_TRUE(FormGehoert->Visible());
    EXPECT_EQ(vcl::qtWindow(*FormGehoert)->windowTitle().toStdString(), "gehört");
    EXPECT_EQ(FormGehoert->ClientWidth(), KonstVar::TZGehoertTafel::kBreite);
    const vcl::TraceRecorder recorder(FormGehoert->Canvas());
    FormGehoert->zeichne();
    const auto ops = recorder.ops();
    const auto zelle = std::find_if(ops.begin(), ops.end(), [](const vcl::TraceOp& op) { return op.text == "\u221214 dB 0 min"; });
    EXPECT_NE(zelle, ops.end());
    // The head "12 m" chooses its band's chart.
    const auto kopf = std::find_if(ops.begin(), ops.end(), [](const vcl::TraceOp& op) { return op.text == "12 m"; });
    ASSERT_NE(kopf, ops.end());
    processEvents();
    QTest::mouseClick(vcl::clientWidget(*FormGehoert), Qt::LeftButton, {}, QPoint(kopf->coords[0] + 3, kopf->coords[1] + 3));
    EXPECT_EQ(FormGehoert->Tafel.Wahl, (KonstVar::TafelWahl{false, 3}));
}

TEST_F(Gehoert, EscapeAndCtrlWCloseTheWindowAndF2OpensItAgain) {
    QWindow* uhr = vcl::qtWindow(*FormSkalmo)->windowHandle();
    ASSERT_NE(uhr, nullptr);
    const QKeySequence schliessen[] = {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
    for (const QKeySequence& taste : schliessen) {
        SCOPED_TRACE(taste.toString().toStdString());
        uhr->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(uhr));
        QTest::keyClick(uhr, Qt::Key_F2);
        ASSERT_NE(FormGehoert, nullptr);
        ASSERT_TRUE(FormGehoert->Visible());
        QWindow* fenster = vcl::qtWindow(*FormGehoert)->windowHandle();
        ASSERT_NE(fenster, nullptr);
        fenster->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fenster));
        QTest::keySequence(fenster, taste);
        processEvents();
        EXPECT_FALSE(FormGehoert->Visible());
    }
    // The clock's keys are the clock's: Escape there closes nothing.
    EXPECT_TRUE(FormSkalmo->Visible());
}

TEST_F(Gehoert, ALogThatCannotBeWrittenIsSaidInTheTitleAndTheWindow) {
    const std::filesystem::path ordner = std::filesystem::temp_directory_path() / "skalmo-gehoert-window-test";
    std::filesystem::remove_all(ordner);
    std::filesystem::create_directories(ordner);
    std::ofstream(ordner / "datei") << "x";
    FormSkalmo->setProtokoll(std::make_unique<::Gehoert::Protokoll>(ordner / "datei"));
    FormSkalmo->hoere(befund(kMittag + 180, 2, true, 1));
    EXPECT_NE(FormSkalmo->titel().find("Protokoll nicht schreibbar"), std::string::npos) << FormSkalmo->titel();
    // Why, in the window's language.
    EXPECT_EQ(FormSkalmo->protokollText(),
              "Protokoll nicht schreibbar: " + (ordner / "datei").string() + " lässt sich nicht anlegen (eine Datei steht im Weg)");
    // Heard all the same.
    EXPECT_TRUE(FormSkalmo->gehoert().letzte(befund(kMittag + 180, 2, true, 1).bake, 2));
    FormSkalmo->setProtokoll(nullptr);
    std::filesystem::remove_all(ordner);
}

TEST_F(Gehoert, AtStartTheLogsLastDayIsReadBackAndNewSlotsGoOnInIt) {
    const std::filesystem::path ordner = std::filesystem::temp_directory_path() / "skalmo-gehoert-start-test";
    std::filesystem::remove_all(ordner);
    {
        ::Gehoert::Protokoll vorher(ordner);
        vorher.schreibe(befund(kMittag - 86400 + 190, 1, true, -5));  // yesterday's file, within the day
        vorher.schreibe(befund(kMittag, 1, true, -20));               // today's
        vorher.schreibe(befund(kMittag + 3600, 1, true, 9));          // a clock an hour ahead wrote it
    }
    // Yesterday's file grew without a line break: it costs nothing, and its last rows still count
    // (its first, 6 MB before its end, lies beyond what is read).
    {
        std::ofstream gestern(ordner / "skalmo-2026-12-14.csv", std::ios::binary | std::ios::app);
        gestern << std::string(6 << 20, 'x') << "\n" << ::Gehoert::csvZeile(befund(kMittag - 86400 + 200, 3, true, -7)) << ",\n";
    }
    skalmo::Einstellungen e = FormSkalmo->einstellungen();
    e.locator = "JO62qm";
    FormSkalmo->uebernimm(e);
    FormSkalmo->oeffneProtokoll(ordner, true);
    warteAufsProtokoll();
    const auto& g = FormSkalmo->gehoert();
    EXPECT_EQ(g.verlauf(1).size(), 1u);
    EXPECT_EQ(g.verlauf(3).size(), 1u);
    EXPECT_EQ(g.neuester(), kMittag) << "the row from the next hour is left out";
    const Hoeren::Befund neu = befund(kMittag + 180, 1, true, 2);
    FormSkalmo->hoere(neu);
    std::ifstream heute(ordner / "skalmo-2026-12-15.csv");
    std::string zeile, letzte;
    while (std::getline(heute, zeile)) letzte = zeile;
    EXPECT_EQ(letzte, ::Gehoert::csvZeile(neu) + ",JO62qm");
    EXPECT_EQ(FormSkalmo->protokollText(), "Protokoll: " + (ordner / "skalmo-2026-12-15.csv").string());
    // Off: read back all the same, nothing written.
    FormSkalmo->oeffneProtokoll(ordner, false);
    warteAufsProtokoll();
    FormSkalmo->hoere(befund(kMittag + 190, 2, true, 2));
    EXPECT_EQ(FormSkalmo->protokollText(), "Protokoll aus");
    FormSkalmo->setProtokoll(nullptr);
    std::filesystem::remove_all(ordner);
}

// Beacons heard 120 ms after their paths' delay from the user's place: the help window says the
// computer's clock is 120 ms ahead, in its text and in what a screen reader gets.
TEST(UhrNachBaken, TheHelpWindowSaysWhatTheBeaconsSay) {
    SkalmoWindow::StartVorgaben = {};
    SkalmoWindow::StartVorgaben.locator = "JO62qm";
    startWindows(at(12, 3, 5));
    ASSERT_NE(SyncWindow::FormSync, nullptr);
    EXPECT_EQ(SyncWindow::FormSync->text().find("Die Baken sagen"), std::string::npos);
    const auto ort = KonstVar::leseLocator("JO62qm");
    ASSERT_TRUE(ort.has_value());
    for (int i = 0; i < 6; ++i) {
        Hoeren::Befund b = befund(kMittag + 10 * i, 2, true, 3);
        b.evidenz = 12;
        b.steuerung = 0;
        b.verzugMs = Hoeren::laufzeitMs(*ort, b.bake) + 120 + (i % 2 ? 2 : -2);
        FormSkalmo->hoere(b);
    }
    const std::string text = SyncWindow::FormSync->text();
    EXPECT_NE(text.find("Die Baken sagen: die Uhr geht 120 ms vor (± 3 ms, 6 Baken)"), std::string::npos) << text;
    EXPECT_NE(SyncWindow::FormSync->accessibleDescription().find("120 ms vor"), std::string::npos);
    closeWindows();
    SkalmoWindow::StartVorgaben = {};
}

// The computer's clock 10 s slow: in each slot the next slot's beacon is keyed. Without a place
// set, the help window says so once four such slots of four beacons are in, not before.
TEST(UhrNachBaken, AClockWholeSlotsOffIsSaidWithoutAPlaceToo) {
    SkalmoWindow::StartVorgaben = {};
    startWindows(at(12, 3, 5));
    ASSERT_NE(SyncWindow::FormSync, nullptr);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(SyncWindow::FormSync->text().find("Die Baken sagen"), std::string::npos) << i;
        Hoeren::Befund b = befund(kMittag + 10 * i, 2, false, 0);
        b.fremdeBake = KonstVar::bakeAufBand(KonstVar::zyklusSekunde(b.slot + 10), 2);
        b.fremdVerzugMs = 45;
        FormSkalmo->hoere(b);
    }
    const std::string text = SyncWindow::FormSync->text();
    EXPECT_NE(text.find("Die Baken sagen: die Uhr geht etwa 10 s nach (4 Baken)"), std::string::npos) << text;
    EXPECT_NE(SyncWindow::FormSync->accessibleDescription().find("etwa 10 s nach"), std::string::npos);
    closeWindows();
    SkalmoWindow::StartVorgaben = {};
}

}  // namespace
