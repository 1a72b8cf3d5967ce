// The one line the program prints when Qt cannot start on a display, from Qt's real messages.
#include "platform/qt/Session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Qt's last word when no platform could start (Qt 6.4).
const QString kQtGivesUp = QStringLiteral(
    "This application failed to start because no Qt platform plugin could be initialized. "
    "Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: xcb, wayland.\n");

// One failed start: the warnings are fed to a fresh diagnosis in the order given, and the line
// must match to the last character.
struct Row {
    const char* name;
    std::vector<const char*> warnings;  // what Qt says before it gives up, in order
    const char* line;                   // what the user reads instead
};

// The rows also fix which cause wins. A missing plugin beats a display that cannot be opened, even
// when the display's warning came first. Two displays are joined with "nor", but an x11 warning
// with no display name after it adds nothing. Plugin options are cut at the colon, so "xcb:dpi=96"
// is reported as "xcb".
const Row kFaelle[] = {
    { "x11 display missing",
      { "could not connect to display :55" },
      "cannot open display :55" },
    { "wayland compositor missing",
      { "Failed to create wl_display (No such file or directory)" },
      "cannot open Wayland display wayland-test-none" },
    { "wayland then x11 fallback without DISPLAY",
      { "Failed to create wl_display (Connection refused)", "could not connect to display " },
      "cannot open Wayland display wayland-test-none" },
    { "both displays missing",
      { "Failed to create wl_display (No such file or directory)", "could not connect to display :55" },
      "cannot open Wayland display wayland-test-none nor display :55" },
    { "wayland plugin missing",
      { "Could not find the Qt platform plugin \"wayland\" in \"\"" },
      "Qt's platform plugin \"wayland\" is missing; install the Debian package qt6-wayland" },
    { "xcb plugin missing, with options",
      { "Could not find the Qt platform plugin \"xcb:dpi=96\" in \"/nowhere\"" },
      "Qt's platform plugin \"xcb\" is missing; install the Debian package libqt6gui6" },
    { "missing plugin wins over a display",
      { "could not connect to display :55", "Could not find the Qt platform plugin \"wayland\" in \"\"" },
      "Qt's platform plugin \"wayland\" is missing; install the Debian package qt6-wayland" },
    { "unknown platform",
      { "Could not find the Qt platform plugin \"foo\" in \"\"" },
      "Qt has no platform plugin \"foo\"" },
    { "nothing recognised: Qt's first line",
      { "some other warning" },
      "This application failed to start because no Qt platform plugin could be initialized. "
      "Reinstalling the application may fix this problem." },
};

TEST(StartupDiagnosis, NamesTheDisplayOrThePackageInOneLine) {
    // The wl_display warning carries no display name, so the name in the expected lines can only
    // come from this variable. It has to be set before the first row runs.
    setenv("WAYLAND_DISPLAY", "wayland-test-none", 1);
    for (const Row& row : kFaelle) {
        SCOPED_TRACE(row.name);
        // A new object for each row, since it gathers warnings: a missing plugin noted in one row
        // would otherwise outrank the display named in the next.
        vcl::StartupDiagnosis diagnosis;
        for (const char* w : row.warnings) diagnosis.note(QtWarningMsg, QStringLiteral("qt.qpa"), QString::fromUtf8(w));
        // Qt's last word is the same for each row and shows only where no warning was recognised.
        // It is then cut at its first line break, which drops the list of available plugins.
        const std::string line = diagnosis.lineFor(kQtGivesUp);
        EXPECT_EQ(line, row.line);
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
    unsetenv("WAYLAND_DISPLAY");
}

// note() returns true for a message that goes into the summary line and false for one that does
// not, which must stay visible to the user.
TEST(StartupDiagnosis, SwallowsOnlyWhatItSumsUp) {
    vcl::StartupDiagnosis diagnosis;
    EXPECT_TRUE(diagnosis.note(QtWarningMsg, {}, QStringLiteral("could not connect to display :1")));
    EXPECT_TRUE(diagnosis.note(QtWarningMsg, {}, QStringLiteral("Failed to create wl_display (Connection refused)")));
    EXPECT_FALSE(diagnosis.note(QtWarningMsg, {}, QStringLiteral("QFont::setPixelSize: Pixel size <= 0 (0)")));
    // This one also begins with "Failed to", so matching that much of the wl_display warning would
    // swallow too much.
    EXPECT_FALSE(diagnosis.note(QtWarningMsg, {}, QStringLiteral("Failed to load client buffer integration: \"x\"\n")));
}

// The limit is 6.8, compared by number and not as text: "6.10.1" counts as newer than "6.8.0"
// although it sorts before it. An empty version, or one without a minor number, gives false.
TEST(LeanWayland, OnlyWhereTheRunningQtDrawsDecorationsWithoutAnIntegration) {
    struct Zeile {
        const char* version;
        bool lean;
    };
    const Zeile zeilen[] = {
        { "6.4.2", false }, { "6.7.3", false }, { "6.8.0", true }, { "6.8.2", true },
        { "6.10.1", true }, { "7.0.0", true }, { "5.15.8", false }, { "", false }, { "6", false },
    };
    for (const Zeile& z : zeilen) {
        SCOPED_TRACE(z.version);
        EXPECT_EQ(vcl::decorationsWithoutBufferIntegration(z.version), z.lean);
    }
}

// An unknown platform gives an empty string, not a guessed package.
TEST(StartupDiagnosis, PackageOfEachPlatformPluginOnDebian) {
    struct Zeile {
        const char* platform;
        const char* package;
    };
    const Zeile zeilen[] = {
        { "wayland", "qt6-wayland" }, { "wayland-egl", "qt6-wayland" }, { "xcb", "libqt6gui6" },
        { "offscreen", "libqt6gui6" }, { "eglfs", "libqt6opengl6" }, { "vnc", "qt6-qpa-plugins" },
        { "foo", "" },
    };
    for (const Zeile& z : zeilen) {
        SCOPED_TRACE(z.platform);
        EXPECT_EQ(vcl::debianPackageForPlatform(z.platform), z.package);
    }
}

// A session manager restores the clock the user started: the user's options come back, and
// the session's name stays last, where Qt put it.
TEST(SessionManager, TheRestartKeepsTheUsersOptions) {
    // The options go in directly after the program's name: {skalmo, -session, id} with {--utc}
    // becomes {skalmo, --utc, -session, id}. Without options the command stays as it was.
    struct Zeile {
        QStringList qts;
        std::vector<std::string> optionen;
        QStringList befehl;
    };
    const QString id = QStringLiteral("10d3e1a5b2c4_1766012345");
    const Zeile zeilen[] = {
        { {"skalmo", "-session", id}, {"--utc", "--fullscreen"}, {"skalmo", "--utc", "--fullscreen", "-session", id} },
        { {"/usr/bin/skalmo", "-session", id}, {"--rig", "[::1]:4532", "-display", ":1"},
          {"/usr/bin/skalmo", "--rig", "[::1]:4532", "-display", ":1", "-session", id} },
        { {"skalmo", "-session", id}, {}, {"skalmo", "-session", id} },
    };
    for (const Zeile& z : zeilen) {
        // The joined text only labels a failure. The lists themselves are compared, so an argument
        // split or merged by mistake still shows.
        SCOPED_TRACE(z.befehl.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(vcl::restartCommand(z.qts, z.optionen), z.befehl);
    }
}

}  // namespace
