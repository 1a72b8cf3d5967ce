// The settings: kept and read back through QSettings, the user's file in the configuration
// folder, and the settings window that keeps only what passes its checks.
#include "app/EinstellungsWindow.h"
#include "platform/qt/QtAccess.h"
#include "platform/toolkit/UserSettings.h"
#include "support/QtTestMain.h"

#include <QFile>
#include <QMainWindow>
#include <QSettings>
#include <QWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace testsupport;
using skalmo::Einstellungen;
using Art = radio::Anschluss::Art;

Einstellungen mit(std::string locator, Art art, std::string host = "localhost", int port = 4532, int modell = 0,
                  std::string geraet = {}) {
    Einstellungen e;
    e.locator = std::move(locator);
    e.funk.art = art;
    if (art == Art::Rigctld) {
        e.funk.host = std::move(host);
        e.funk.port = port;
    }
    if (art == Art::Direkt) {
        e.funk.modell = modell;
        e.funk.geraet = std::move(geraet);
    }
    return e;
}

bool gleich(const Einstellungen& a, const Einstellungen& b) {
    return a.locator == b.locator && a.funk.art == b.funk.art && a.funk.host == b.funk.host && a.funk.port == b.funk.port &&
           a.funk.modell == b.funk.modell && a.funk.geraet == b.funk.geraet;
}

TEST(Settings, RoundTripThroughTheFile) {
    const QTemporaryDir dir;
    const std::string datei = (dir.path() + "/skalmo.conf").toStdString();
    const Einstellungen faelle[] = {
        mit("", Art::Aus),
        mit("JO62qm", Art::Aus),
        mit("jo62QM15", Art::Rigctld, "rig.example", 4533),
        mit("FN30", Art::Rigctld, "::1", 1),
        mit("", Art::Direkt, "", 0, 3073, "/dev/ttyUSB0"),
    };
    for (const Einstellungen& e : faelle) {
        SCOPED_TRACE(e.locator + " " + std::to_string(static_cast<int>(e.funk.art)));
        ASSERT_TRUE(skalmo::schreibeEinstellungen(*vcl::OpenSettingsFile(datei), e));
        EXPECT_TRUE(gleich(skalmo::leseEinstellungen(*vcl::OpenSettingsFile(datei)), e));
    }
}

TEST(Settings, StoredValuesThatFailTheChecksCountAsUnset) {
    const QTemporaryDir dir;
    const std::string datei = (dir.path() + "/skalmo.conf").toStdString();
    struct Fall {
        const char *schluessel, *wert;
    };
    const Fall faelle[] = {
        {"funk/rigctld", "::1:4532"}, {"funk/rigctld", "host:0"}, {"funk/art", "morse"}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wert);
        auto s = vcl::OpenSettingsFile(datei);
        skalmo::schreibeEinstellungen(*s, mit("JO6", Art::Rigctld));  // a locator no check passes
        s->Write(f.schluessel, f.wert);
        ASSERT_TRUE(s->Flush());
        const Einstellungen e = skalmo::leseEinstellungen(*vcl::OpenSettingsFile(datei));
        EXPECT_EQ(e.locator, "");
        EXPECT_EQ(e.funk.art, Art::Aus);
    }
}

TEST(Settings, TheUsersFileLivesInTheConfigurationFolder) {
    const QTemporaryDir dir;
    // The user's configuration folder ($XDG_CONFIG_HOME), as QSettings lets a test move it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    ASSERT_TRUE(skalmo::schreibeEinstellungen(*vcl::OpenUserSettings(), mit("JO62qm", Art::Aus)));
    EXPECT_TRUE(QFile::exists(dir.path() + "/skalmo/skalmo.conf"));
    EXPECT_EQ(skalmo::leseEinstellungen(*vcl::OpenUserSettings()).locator, "JO62qm");
}

// Types the text into the window's focused widget, as keys.
void tippe(QWindow* w, const char* text) {
    for (const char* c = text; *c; ++c) QTest::keyClick(w, *c);
}

// Runs f once the settings window is on screen (its modal loop runs inside the key press).
void wennOffen(QTimer& timer, std::function<void()> f) {
    QObject::disconnect(&timer, nullptr, nullptr, nullptr);
    QObject::connect(&timer, &QTimer::timeout, [&timer, f] {
        if (!EinstellungsWindow::FormEinstellungen || !EinstellungsWindow::FormEinstellungen->Visible()) return;
        timer.stop();
        f();
    });
    timer.start(10);
}

TEST(SettingsWindow, ChecksTable) {
    struct Fall {
        const char *locator;
        int funk;
        const char *host, *modell, *geraet;
        bool gut;
    };
    const Fall faelle[] = {
        {"", 0, "", "", "", true},
        {"JO62qm", 0, "nonsense", "x", "", true},  // fields of another kind of radio do not count
        {"JO6", 0, "", "", "", false},
        {"JO62", 1, "localhost:4532", "", "", true},
        {"JO62", 1, "localhost:", "", "", false},
        {"", 2, "", "3073", "/dev/ttyUSB0", true},
        {"", 2, "", "0", "/dev/ttyUSB0", false},
        {"", 2, "", "3073", "", false},
        {"", 2, "", "3073", "ttyUSB0", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(::testing::Message() << f.locator << " " << f.funk << " " << f.host << " " << f.modell);
        Einstellungen e = mit("FN30", Art::Aus);
        const std::string fehler = EinstellungsWindow::pruefe(f.locator, f.funk, f.host, f.modell, f.geraet, e);
        EXPECT_EQ(fehler.empty(), f.gut) << fehler;
        EXPECT_EQ(e.locator, f.gut ? f.locator : "FN30") << "nothing taken from a refused form";
    }
}

TEST(SettingsWindow, KeyboardOnlyBadValueInlineThenKept) {
    const QTemporaryDir dir;
    const std::string datei = (dir.path() + "/skalmo.conf").toStdString();
    SkalmoWindow::StartVorgaben = {};
    SkalmoWindow::StartVorgaben.speicher = [datei] { return vcl::OpenSettingsFile(datei); };
    startWindows(at(12, 1, 5));
    bool done = false;
    SkalmoWindow::FormSkalmo->FormIdle(nullptr, done);

    std::string fehlerText;
    bool nachFehlerOffen = false;
    QTimer offen;
    wennOffen(offen, [&] {
        auto* f = EinstellungsWindow::FormEinstellungen;
        QWindow* w = vcl::qtWindow(*f)->windowHandle();
        if (!QTest::qWaitForWindowActive(w)) return;  // the watchdog reports it
        // Focus starts in the locator field: type, then Return for OK.
        tippe(w, "JO6");
        QTest::keyClick(w, Qt::Key_Return);
        fehlerText = f->Fehler->Caption();
        nachFehlerOffen = f->Visible() && f->ModalResult() == vcl::mrNone;
        QTest::keyClick(w, Qt::Key_Backspace);
        tippe(w, "62qm");
        QTest::keyClick(w, Qt::Key_Return);
    });
    QTimer wachhund;
    wachhund.setSingleShot(true);
    QObject::connect(&wachhund, &QTimer::timeout, [] {
        ADD_FAILURE() << "the settings window stayed open";
        EinstellungsWindow::FormEinstellungen->setModalResult(vcl::mrCancel);
    });
    wachhund.start(20'000);
    QWindow* uhr = vcl::qtWindow(*SkalmoWindow::FormSkalmo)->windowHandle();
    ASSERT_TRUE(QTest::qWaitForWindowActive(uhr));
    QTest::keyClick(uhr, Qt::Key_E, Qt::ControlModifier);
    wachhund.stop();

    EXPECT_EQ(fehlerText, "Ein Locator hat 4, 6 oder 8 Zeichen, z. B. JO62, JO62qm oder JO62qm15.");
    EXPECT_TRUE(nachFehlerOffen);
    EXPECT_EQ(SkalmoWindow::FormSkalmo->einstellungen().locator, "JO62qm");
    EXPECT_EQ(skalmo::leseEinstellungen(*vcl::OpenSettingsFile(datei)).locator, "JO62qm");
    // Bearings now reach the screen reader.
    EXPECT_NE(SkalmoWindow::FormSkalmo->accessibleDescription().find("15 m: ZL6B New Zealand (53°, 18167 km)"),
              std::string::npos);

    // Escape leaves the window and keeps nothing.
    wennOffen(offen, [] {
        QWindow* w = vcl::qtWindow(*EinstellungsWindow::FormEinstellungen)->windowHandle();
        if (!QTest::qWaitForWindowActive(w)) return;
        tippe(w, "x");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    wachhund.start(20'000);
    uhr->requestActivate();  // the offscreen platform gives it back to no window by itself
    ASSERT_TRUE(QTest::qWaitForWindowActive(uhr));
    QTest::keyClick(uhr, Qt::Key_E, Qt::ControlModifier);
    wachhund.stop();
    EXPECT_EQ(skalmo::leseEinstellungen(*vcl::OpenSettingsFile(datei)).locator, "JO62qm");
    closeWindows();
    SkalmoWindow::StartVorgaben = {};
}

}  // namespace
