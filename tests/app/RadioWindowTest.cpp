// The clock window with a radio: a real rigctld (Hamlib's dummy radio) on a free loopback
// port. The fake clock drives the slots; the link's news arrive as posted messages, which the
// tests let through with processEvents, never with an idle round.
#include "app/EinstellungsWindow.h"
#include "platform/qt/QtAccess.h"
#include "support/QtTestMain.h"
#include "support/Rigctld.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QPoint>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <thread>

namespace {

using namespace testsupport;
using SkalmoWindow::FormSkalmo;

radio::Anschluss rigctldAuf(int port) {
    radio::Anschluss a;
    a.art = radio::Anschluss::Art::Rigctld;
    a.host = "127.0.0.1";
    a.port = port;
    return a;
}

// Lets the link's messages through until the condition holds.
bool pumpeBis(const std::function<bool()>& bedingung) {
    return bis([&] {
        processEvents();
        return bedingung();
    });
}

// One evaluation at the given time; what it drew.
std::vector<std::string> werteAus(vcl::TDateTime t) {
    fakeClock = t;
    return record([] {
        bool done = false;
        FormSkalmo->FormIdle(nullptr, done);
    });
}

bool zeichnetZeit(const std::vector<std::string>& ops, const std::string& zeit) {
    for (const std::string& z : ops)
        if (z.find("\" " + zeit + " \"") != std::string::npos) return true;
    return false;
}

class RadioWindow : public ::testing::Test {
protected:
    void SetUp() override { SkalmoWindow::StartVorgaben = {}; }
    void starte(const radio::Anschluss& funk, vcl::TDateTime t, std::optional<int> folge = std::nullopt) {
        SkalmoWindow::StartVorgaben.locator = std::string("JO62QM");
        SkalmoWindow::StartVorgaben.funk = funk;
        SkalmoWindow::StartVorgaben.folge = folge;
        startWindows(t);
        werteAus(t);
    }
    void TearDown() override {
        closeWindows();
        SkalmoWindow::StartVorgaben = {};
    }
    std::string titel() const { return vcl::qtWindow(*FormSkalmo)->windowTitle().toStdString(); }
};

TEST_F(RadioWindow, HearsTheBeaconOnTheBandItIsTunedTo) {
    Rigctld rigctld(freierPort());
    ASSERT_TRUE(rigctld.laeuft()) << "rigctld (libhamlib-utils) is needed";
    ASSERT_EQ(frageRigctld(rigctld.port(), "F 21150000"), "RPRT 0");
    starte(rigctldAuf(rigctld.port()), at(12, 1, 5));  // slot 7: ZL6B on 15 m
    ASSERT_TRUE(pumpeBis([&] { return KonstVar::GehoertesBand == 2; })) << titel();
    EXPECT_EQ(titel(), "Skalmo – 15 m: ZL6B New Zealand");
    // The next slot: the title follows the beacons through the band.
    werteAus(at(12, 1, 10));
    EXPECT_EQ(titel(), "Skalmo – 15 m: VK6RBP Australia");
    // Within 1 kHz still; beyond it no band.
    ASSERT_EQ(frageRigctld(rigctld.port(), "F 21151000"), "RPRT 0");
    ASSERT_TRUE(pumpeBis([&] { return FormSkalmo->funk()->lage().frequenz == 21'151'000; }));
    processEvents();
    EXPECT_EQ(KonstVar::GehoertesBand, 2);
    ASSERT_EQ(frageRigctld(rigctld.port(), "F 21151001"), "RPRT 0");
    ASSERT_TRUE(pumpeBis([&] { return KonstVar::GehoertesBand == -1; }));
    EXPECT_EQ(titel(), "Skalmo");
}

TEST_F(RadioWindow, AClickOnACallSignTunesToTheBandItIsOnOrComesToNext) {
    Rigctld rigctld(freierPort());
    ASSERT_TRUE(rigctld.laeuft());
    ASSERT_EQ(frageRigctld(rigctld.port(), "F 7030000"), "RPRT 0");
    starte(rigctldAuf(rigctld.port()), at(12, 0, 5));  // slot 1
    ASSERT_TRUE(pumpeBis([&] { return FormSkalmo->funk()->lage().zustand == radio::Zustand::Verbunden; }));
    struct Fall {
        const char* was;
        QPoint wo;
        std::string frequenz;
    };
    const Fall faelle[] = {
        {"ZL6B, on no band before 20 m at slot 5", {710, 262}, "14100000"},
        {"OA4B, on 15 m now", {360, 141}, "21150000"},
        {"the dot of 4U1UN, on 20 m now", {490, 100}, "14100000"},
        {"CS3B, on 10 m now", {250, 264}, "28200000"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        QTest::mouseClick(vcl::clientWidget(*FormSkalmo), Qt::LeftButton, {}, f.wo);
        // The frequency first, then the mode: both, once the link has carried the tune out.
        ASSERT_TRUE(pumpeBis([&] {
            return frageRigctld(rigctld.port(), "f") == f.frequenz && frageRigctld(rigctld.port(), "m") == "CW";
        }));
    }
}

TEST_F(RadioWindow, TheTooltipOfACallSign) {
    starte({}, at(12, 2, 10));  // no radio; slot 14: 4X6TU on 17 m
    QTest::mouseMove(vcl::clientWidget(*FormSkalmo), QPoint(290, 405));
    processEvents();
    EXPECT_EQ(FormSkalmo->maus()->Hint(),
              "4X6TU · Tel Aviv, Israel · KM72jb\n"
              "kurzer Weg 134° · 2854 km, langer Weg 314° · 37176 km\n"
              "20 m in 2:50, 17 m jetzt, 15 m in 0:10, 12 m in 0:20, 10 m in 0:30");
    // The pointer rests: the next second counts down, and the next slot moves "jetzt" on.
    werteAus(at(12, 2, 11));
    EXPECT_EQ(FormSkalmo->maus()->Hint(),
              "4X6TU · Tel Aviv, Israel · KM72jb\n"
              "kurzer Weg 134° · 2854 km, langer Weg 314° · 37176 km\n"
              "20 m in 2:49, 17 m jetzt, 15 m in 0:09, 12 m in 0:19, 10 m in 0:29");
    werteAus(at(12, 2, 20));
    EXPECT_EQ(FormSkalmo->maus()->Hint(),
              "4X6TU · Tel Aviv, Israel · KM72jb\n"
              "kurzer Weg 134° · 2854 km, langer Weg 314° · 37176 km\n"
              "20 m in 2:40, 17 m in 2:50, 15 m jetzt, 12 m in 0:10, 10 m in 0:20");
    QTest::mouseMove(vcl::clientWidget(*FormSkalmo), QPoint(490, 300));  // the hub
    processEvents();
    EXPECT_EQ(FormSkalmo->maus()->Hint(), "");
}

TEST_F(RadioWindow, DistancesInMilesWhenChosen) {
    starte({}, at(12, 2, 10));
    skalmo::Einstellungen e = FormSkalmo->einstellungen();
    e.einheit = skalmo::Einheit::Meilen;
    FormSkalmo->uebernimm(e);
    EXPECT_NE(FormSkalmo->hinweisText(12).find("kurzer Weg 134° · 1773 mi, langer Weg 314° · 23100 mi"), std::string::npos)
        << FormSkalmo->hinweisText(12);
    e.einheit = skalmo::Einheit::Kilometer;
    FormSkalmo->uebernimm(e);
    EXPECT_NE(FormSkalmo->hinweisText(12).find("2854 km"), std::string::npos);
}

TEST_F(RadioWindow, FollowsABeaconThroughTheBandsUntilTheDialIsTurned) {
    Rigctld rigctld(freierPort());
    ASSERT_TRUE(rigctld.laeuft());
    ASSERT_EQ(frageRigctld(rigctld.port(), "F 7030000"), "RPRT 0");
    starte(rigctldAuf(rigctld.port()), at(12, 1, 55), 12);  // 4X6TU; slot 12, on no band
    // At once to the band it comes to next, and the title says whom the clock follows.
    ASSERT_TRUE(pumpeBis([&] { return frageRigctld(rigctld.port(), "f") == "14100000"; }));
    EXPECT_NE(titel().find("folgt 4X6TU"), std::string::npos) << titel();
    struct Schritt {
        int minute, sekunde;
        const char* frequenz;
    };
    // Retuned in the silence after the last dash, 9 s into each slot, for the slot to come.
    const Schritt schritte[] = {
        {2, 0, "14100000"},  {2, 8, "14100000"},  {2, 9, "18110000"},  {2, 19, "21150000"},
        {2, 29, "24930000"}, {2, 39, "28200000"}, {2, 49, "28200000"},  // then on no band
    };
    for (const Schritt& s : schritte) {
        SCOPED_TRACE(::testing::Message() << "12:0" << s.minute << ":" << s.sekunde);
        werteAus(at(12, s.minute, s.sekunde));
        ASSERT_TRUE(pumpeBis([&] { return frageRigctld(rigctld.port(), "f") == s.frequenz; }));
        ASSERT_EQ(FormSkalmo->folgt(), 12);
    }
    // The user turns the dial: following ends, and the next slot leaves the radio alone.
    ASSERT_EQ(frageRigctld(rigctld.port(), "F 28074000"), "RPRT 0");
    ASSERT_TRUE(pumpeBis([&] { return !FormSkalmo->folgt().has_value(); }));
    EXPECT_EQ(titel().find("folgt"), std::string::npos) << titel();
    werteAus(at(12, 4, 59));  // 4X6TU on 20 m next
    werteAus(at(12, 5, 0));
    processEvents();
    EXPECT_FALSE(FormSkalmo->folgt().has_value());
    EXPECT_EQ(frageRigctld(rigctld.port(), "f"), "28074000");
}

TEST_F(RadioWindow, ADialTurnedJustBeforeTheRetuneEndsFollowing) {
    Rigctld rigctld(freierPort());
    ASSERT_TRUE(rigctld.laeuft());
    starte(rigctldAuf(rigctld.port()), at(12, 2, 1), 12);  // 4X6TU on 20 m now
    ASSERT_TRUE(pumpeBis([&] { return frageRigctld(rigctld.port(), "f") == "14100000"; }));
    // The link has read the tuned dial back at least once.
    ASSERT_TRUE(pumpeBis([&] {
        const radio::Lage l = FormSkalmo->funk()->lage();
        return l.zustand == radio::Zustand::Verbunden && l.gestimmt >= 1 && l.frequenz == 14'100'000;
    }));
    werteAus(at(12, 2, 8));
    // Half a second before the retune the user moves the dial; whichever sees it first, the
    // clock or the link about to retune, following ends and the dial stays where the user put it.
    ASSERT_EQ(frageRigctld(rigctld.port(), "F 14101500"), "RPRT 0");
    werteAus(at(12, 2, 9));
    ASSERT_TRUE(pumpeBis([&] { return !FormSkalmo->folgt().has_value(); }));
    for (int i = 0; i < 20; ++i) processEvents();
    EXPECT_EQ(frageRigctld(rigctld.port(), "f"), "14101500");
}

TEST_F(RadioWindow, ARadioThatShowsTheCwOffsetIsStillFollowed) {
    // The link's readings are played by hand here: a peer that takes connections and never
    // answers keeps the real link out of the way.
    StummerPartner stumm;
    starte(rigctldAuf(stumm.port()), at(12, 2, 1), 12);
    ASSERT_EQ(FormSkalmo->folgt(), 12);
    const std::uint64_t n = 1;  // the first tune, to 14.100 MHz
    const auto lage = [](std::int64_t f, std::uint64_t gestimmt) {
        radio::Lage l;
        l.zustand = radio::Zustand::Verbunden;
        l.frequenz = f;
        l.mode = "CW";
        l.gestimmt = gestimmt;
        return l;
    };
    FormSkalmo->zeigeFunk(lage(7'030'000, 0));  // read before the tune: says nothing
    FormSkalmo->zeigeFunk(lage(14'100'700, n));  // the radio shows the dial shifted by the pitch
    FormSkalmo->zeigeFunk(lage(14'100'700, n));
    EXPECT_EQ(FormSkalmo->folgt(), 12);
    FormSkalmo->zeigeFunk(lage(14'102'000, n));  // then the dial moves
    EXPECT_FALSE(FormSkalmo->folgt().has_value());
}

// The azimuths the rotator was told to turn to, as bearings 0..359.
std::vector<int> gedreht(const Mithoerer& m) {
    std::vector<int> r;
    for (const std::string& z : m.zeilen()) {
        double az = 0, el = 0;
        if (std::sscanf(z.c_str(), "P %lf %lf", &az, &el) == 2 || std::sscanf(z.c_str(), "\\set_pos %lf %lf", &az, &el) == 2)
            r.push_back((static_cast<int>(std::lround(az)) % 360 + 360) % 360);
    }
    return r;
}

TEST_F(RadioWindow, TheRotatorTurnsToTheBeaconTheShortOrTheLongWay) {
    Rigctld rigctld(freierPort());
    Rotctld rotctld(freierPort());
    ASSERT_TRUE(rigctld.laeuft());
    ASSERT_TRUE(rotctld.laeuft()) << "rotctld (libhamlib-utils) is needed";
    Mithoerer rotor(rotctld.port());
    radio::RotorAnschluss r;
    r.an = true;
    r.host = "127.0.0.1";
    r.port = rotor.port();
    SkalmoWindow::StartVorgaben.rotor = r;
    // What the rotator link was told and how it stands, should a step below not come.
    const auto lage = [&] {
        std::string s = "rotator state " + std::to_string(static_cast<int>(FormSkalmo->rotor()->lage().zustand)) + ", sent:";
        for (const std::string& z : rotor.zeilen()) s += " [" + z + "]";
        return s;
    };
    // skalmo --locator JO62QM --rig … --rot …, then following 4X6TU. A turn asked for while the
    // link is down is dropped, not carried out later; so following starts once the rotator is
    // there, as a user's double click would.
    starte(rigctldAuf(rigctld.port()), at(12, 2, 10));
    ASSERT_TRUE(pumpeBis([&] { return FormSkalmo->rotor()->lage().zustand == radio::Zustand::Verbunden; })) << lage();
    FormSkalmo->folge(12);
    ASSERT_TRUE(pumpeBis([&] { return !gedreht(rotor).empty(); })) << lage();
    EXPECT_EQ(gedreht(rotor).back(), 134);  // the short path from JO62QM
    EXPECT_NE(FormSkalmo->rotor()->lage().zustand, radio::Zustand::NichtErreichbar);

    // Shift and a click: the long path, and following ends.
    const std::size_t vorher = gedreht(rotor).size();
    QTest::mouseClick(vcl::clientWidget(*FormSkalmo), Qt::LeftButton, Qt::ShiftModifier, QPoint(290, 405));
    ASSERT_TRUE(pumpeBis([&] { return gedreht(rotor).size() > vorher; })) << lage();
    EXPECT_EQ(gedreht(rotor).back(), 314);
    EXPECT_FALSE(FormSkalmo->folgt().has_value());

    // The call sign's context menu offers both ways.
    const QPoint stelle(290, 405);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, stelle, vcl::clientWidget(*FormSkalmo)->mapToGlobal(stelle), Qt::NoModifier);
    QCoreApplication::sendEvent(vcl::clientWidget(*FormSkalmo), &menu);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    const QList<QAction*> wege = popup->actions();
    ASSERT_EQ(wege.size(), 2);
    EXPECT_EQ(wege[0]->text().toStdString(), "kurzer Weg");
    EXPECT_EQ(wege[1]->text().toStdString(), "langer Weg");
    const std::size_t davor = gedreht(rotor).size();
    wege[0]->trigger();
    popup->close();
    ASSERT_TRUE(pumpeBis([&] { return gedreht(rotor).size() > davor; })) << lage();
    EXPECT_EQ(gedreht(rotor).back(), 134);
}

TEST_F(RadioWindow, TheSurveyTunesBeforeEachSlotUntilTheDialIsTurned) {
    Rigctld rigctld(freierPort());
    ASSERT_TRUE(rigctld.laeuft());
    ASSERT_EQ(frageRigctld(rigctld.port(), "F 7030000"), "RPRT 0");
    starte(rigctldAuf(rigctld.port()), at(12, 0, 5));
    ASSERT_TRUE(pumpeBis([&] { return FormSkalmo->funk()->lage().zustand == radio::Zustand::Verbunden; }));
    // The dial's context menu off the call signs offers the survey.
    const QPoint stelle(20, 20);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, stelle, vcl::clientWidget(*FormSkalmo)->mapToGlobal(stelle), Qt::NoModifier);
    QCoreApplication::sendEvent(vcl::clientWidget(*FormSkalmo), &menu);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->actions().size(), 1);
    EXPECT_EQ(popup->actions()[0]->text().toStdString(), "Rundgang durch die Bänder");
    popup->actions()[0]->trigger();
    popup->close();
    EXPECT_TRUE(FormSkalmo->imRundgang());
    EXPECT_NE(titel().find("Rundgang"), std::string::npos) << titel();
    // In the silence before the next slot: nothing listened to yet, so the lowest band.
    werteAus(at(12, 0, 9));
    ASSERT_TRUE(pumpeBis([&] { return frageRigctld(rigctld.port(), "f") == "14100000"; }));
    ASSERT_TRUE(pumpeBis([&] { return FormSkalmo->funk()->lage().frequenz == 14'100'000; }));
    // The user turns the dial: the survey ends, as following does.
    ASSERT_EQ(frageRigctld(rigctld.port(), "F 14060000"), "RPRT 0");
    ASSERT_TRUE(pumpeBis([&] { return !FormSkalmo->imRundgang(); })) << titel();
    EXPECT_EQ(titel().find("Rundgang"), std::string::npos) << titel();
}

TEST_F(RadioWindow, ARotatorThatIsNotThereIsSaidInTheTitle) {
    radio::RotorAnschluss r;
    r.an = true;
    r.host = "127.0.0.1";
    r.port = freierPort();
    SkalmoWindow::StartVorgaben.rotor = r;
    starte({}, at(12, 2, 10));
    ASSERT_TRUE(pumpeBis([&] { return titel() == "Skalmo – Rotor nicht erreichbar"; })) << titel();
}

TEST_F(RadioWindow, RigctldGoneAndBackAgain) {
    Rigctld rigctld(freierPort());
    ASSERT_TRUE(rigctld.laeuft());
    ASSERT_EQ(frageRigctld(rigctld.port(), "F 14100000"), "RPRT 0");
    starte(rigctldAuf(rigctld.port()), at(12, 0, 5));
    ASSERT_TRUE(pumpeBis([&] { return titel() == "Skalmo – 20 m: 4U1UN United Nations"; })) << titel();
    rigctld.stoppe();
    // Every second is drawn as it comes, whatever the link is doing meanwhile.
    int sekunde = 6;
    ASSERT_TRUE(pumpeBis([&] {
        const auto ops = werteAus(at(12, 0, sekunde));
        EXPECT_TRUE(zeichnetZeit(ops, "12:00:0" + std::to_string(sekunde)));
        sekunde = sekunde == 9 ? 6 : sekunde + 1;
        return titel() == "Skalmo – Funkgerät nicht erreichbar";
    }));
    EXPECT_EQ(KonstVar::GehoertesBand, -1);
    rigctld.starte();
    ASSERT_EQ(frageRigctld(rigctld.port(), "F 14100000"), "RPRT 0");
    ASSERT_TRUE(pumpeBis([&] { return titel() == "Skalmo – 20 m: 4U1UN United Nations"; })) << titel();
}

TEST_F(RadioWindow, APeerThatNeverAnswersDoesNotHoldTheClock) {
    StummerPartner stumm;
    starte(rigctldAuf(stumm.port()), at(12, 0, 5));
    // Each second is drawn, and a click handled, while the link's thread waits on the silent
    // connection: proven when that connection is still open afterwards. A slow machine whose
    // link gave up meanwhile just tries the next connection.
    bool bewiesen = false;
    int sekunde = 10;
    ASSERT_TRUE(bis([&] {
        if (!stumm.angenommen() || !stumm.offen()) return false;
        const int vorher = stumm.anzahl();
        bool alle = true;
        for (int i = 0; i < 3; ++i, ++sekunde) {
            const std::string zeit = "12:00:" + std::to_string(sekunde);
            alle = alle && zeichnetZeit(werteAus(at(12, 0, sekunde)), zeit);
        }
        QTest::mouseClick(vcl::clientWidget(*FormSkalmo), Qt::LeftButton, {}, QPoint(710, 262));
        processEvents();
        if (sekunde > 50) sekunde = 10;
        bewiesen = alle && stumm.offen() && stumm.anzahl() == vorher;
        return bewiesen;
    }));
    EXPECT_TRUE(bewiesen);
    EXPECT_NE(FormSkalmo->funk()->lage().zustand, radio::Zustand::Verbunden);
}

}  // namespace
