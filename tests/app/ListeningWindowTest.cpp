// The clock listening to a receiver's audio: a private PulseAudio daemon's null sink plays the
// generator's beacons in real time, and the window hears them through the sink's monitor. What
// is compared is what was heard, never when.
#include "hoeren/Erzeuger.h"
#include "platform/qt/QtAccess.h"
#include "platform/toolkit/UserSettings.h"
#include "scene/Baken.h"
#include "support/PulseServer.h"
#include "support/QtTestMain.h"

#include <QMainWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <thread>

// Qt's keyword, and the generator's word for what each slot carries.
#undef slots

namespace {

using namespace testsupport;
using SkalmoWindow::FormSkalmo;

double jetzt() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

class ListeningWindow : public ::testing::Test {
protected:
    void SetUp() override {
        SkalmoWindow::StartVorgaben = {};
        // The log goes where the test looks, not into the user's data folder.
        ::setenv("XDG_DATA_HOME", daten.path().toStdString().c_str(), 1);
    }
    QTemporaryDir daten;
    void TearDown() override {
        closeWindows();
        SkalmoWindow::StartVorgaben = {};
    }
    std::string titel() const { return vcl::qtWindow(*FormSkalmo)->windowTitle().toStdString(); }
};

TEST_F(ListeningWindow, ListensToEachSlotOnTheBandSet) {
    PulseServer server;
    ASSERT_TRUE(server.laeuft()) << "pulseaudio (Debian pulseaudio) is needed";
    // skalmo --audio radio_in --band 15m
    SkalmoWindow::StartVorgaben.ton = PulseServer::kQuelle;
    SkalmoWindow::StartVorgaben.band = 2;
    startWindows(at(12, 0, 5));
    // 35 s of 15 m from the next whole second but one: two or three whole slots. The audio is
    // made first and played from its start time, so that the beacons keep their schedule
    // (give or take the player's buffer, which the detector's search for the start absorbs).
    Hoeren::Erzeugung e;
    e.abtastrate = PulseServer::kRate;
    e.dauer = 35;
    e.band = 2;
    e.slots = Hoeren::planmaessig(2, -8);
    std::vector<float> proben;
    do {
        e.start = std::ceil(jetzt()) + 2;
        proben = Hoeren::erzeuge(e);
    } while (jetzt() > e.start - 0.1);
    while (jetzt() < e.start) {
        processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Wiedergabe wiedergabe(server, std::move(proben));

    // The slots the audio covers whole.
    const auto ganz = [&](std::int64_t slot) {
        return static_cast<double>(slot) >= e.start && static_cast<double>(slot) + 10 <= e.start + e.dauer;
    };
    const auto ganzeGelauscht = [&] {
        int n = 0;
        for (const Hoeren::Lauschbericht& b : FormSkalmo->berichte()) n += b.gelauscht() && ganz(b.slot) ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(wartenBis([&] {
        processEvents();
        return ganzeGelauscht() >= 2;
    }, std::chrono::seconds(60))) << titel();
    for (const Hoeren::Lauschbericht& b : FormSkalmo->berichte()) {
        if (!b.gelauscht()) continue;
        SCOPED_TRACE(b.slot);
        // The band set, and the beacon the schedule puts on it in that slot.
        const int bake = KonstVar::bakeAufBand(static_cast<int>(b.slot % 180), 2);
        EXPECT_EQ(b.befund.band, 2);
        EXPECT_EQ(b.befund.bake, bake);
        if (!ganz(b.slot)) continue;
        // Heard, at the generator's tone and level, and kept for the dial and the grid.
        EXPECT_TRUE(b.befund.gehoert) << "evidence " << b.befund.evidenz << " dB";
        EXPECT_NEAR(b.befund.ton, 1000, 5);
        EXPECT_NEAR(b.befund.snr2500, -8, 2);
        const auto h = FormSkalmo->gehoert().zuletztGehoert(bake, 2);
        ASSERT_TRUE(h.has_value());
        EXPECT_GE(h->slot, b.slot);
    }
    EXPECT_EQ(titel().find("kein Ton"), std::string::npos) << titel();
    EXPECT_NE(titel().find("hört 15 m"), std::string::npos) << titel();
    // Each slot listened to is a row of today's log (or yesterday's, around midnight).
    int zeilen = 0;
    for (const auto& datei : std::filesystem::directory_iterator(daten.path().toStdString() + "/skalmo")) {
        std::ifstream in(datei.path());
        for (std::string z; std::getline(in, z);) zeilen += z.rfind("utc,", 0) == 0 ? 0 : 1;
    }
    int gelauschtZahl = 0;
    for (const Hoeren::Lauschbericht& b : FormSkalmo->berichte()) gelauschtZahl += b.gelauscht() ? 1 : 0;
    EXPECT_EQ(zeilen, gelauschtZahl);
}

TEST_F(ListeningWindow, NoDeviceIsSaidInTheTitleAndTheClockGoesOn) {
    PulseServer server;
    ASSERT_TRUE(server.laeuft());
    SkalmoWindow::StartVorgaben.ton = "kein-solches-geraet";
    startWindows(at(12, 0, 5));
    ASSERT_TRUE(wartenBis([&] {
        processEvents();
        return titel().find("kein Ton") != std::string::npos;
    })) << titel();
}

// Nothing played: the null sink's monitor gives digital zeros, which the title says after a few
// seconds, and a tone played takes back. The device itself is there all along: no "kein Ton".
TEST_F(ListeningWindow, ADeviceGivingOnlyZerosIsSaidInTheTitleUntilSoundComes) {
    PulseServer server;
    ASSERT_TRUE(server.laeuft());
    SkalmoWindow::StartVorgaben.ton = PulseServer::kQuelle;
    SkalmoWindow::StartVorgaben.band = 2;
    startWindows(at(12, 0, 5));
    ASSERT_TRUE(wartenBis([&] {
        processEvents();
        return titel().find("Ton stumm") != std::string::npos;
    })) << titel();
    EXPECT_EQ(titel().find("kein Ton"), std::string::npos) << titel();
    Ton ton(server, 1000, 0.1);
    ASSERT_TRUE(wartenBis([&] {
        processEvents();
        return titel().find("Ton stumm") == std::string::npos;
    })) << titel();
    EXPECT_EQ(titel().find("kein Ton"), std::string::npos) << titel();
}

// The recording's folder cannot be made (a file stands where it would be): the title says the
// recording fails, and the clock and the ear go on.
TEST_F(ListeningWindow, ARecordingThatCannotBeWrittenIsSaidInTheTitle) {
    PulseServer server;
    ASSERT_TRUE(server.laeuft());
    std::ofstream(daten.path().toStdString() + "/skalmo") << "in the way";
    const std::string datei = daten.path().toStdString() + "/skalmo.conf";
    std::ofstream(datei) << "[hoeren]\naufnahme=an\n";
    SkalmoWindow::StartVorgaben.speicher = [datei] { return vcl::OpenSettingsFile(datei); };
    SkalmoWindow::StartVorgaben.ton = PulseServer::kQuelle;
    SkalmoWindow::StartVorgaben.band = 2;
    Ton ton(server, 1000, 0.1);
    startWindows(at(12, 0, 5));
    ASSERT_TRUE(wartenBis([&] {
        processEvents();
        return titel().find("Mitschnitt: Schreibfehler") != std::string::npos;
    })) << titel();
    EXPECT_NE(titel().find("hört 15 m"), std::string::npos) << titel();
    ASSERT_TRUE(FormSkalmo->lauschen()->mitschnitt().has_value());
    EXPECT_GE(FormSkalmo->lauschen()->mitschnitt()->fehler, 1u);
}

}  // namespace
