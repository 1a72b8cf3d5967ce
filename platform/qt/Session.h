// The program's session with the window system, set up before the QApplication exists: the
// check that there is a display at all, a setting that spares wake-ups on Wayland, and one
// clear line instead of Qt's messages when the display or the platform plugin is missing.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// Call once, first thing, before the QApplication is created. Without any display (no
// DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM, none chosen on the command line) it prints
// one line and exits with status 1. Sets QT_WAYLAND_FRAME_CALLBACK_TIMEOUT=0 where unset, and
// QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none where unset and Qt allows it (below), installs
// the message handler, and keeps Application.RestartArguments in the session manager's restart
// command once the application exists.
// `platformChosen`: -platform was on the command line (it wins over QT_QPA_PLATFORM).
void prepareSession(const char* programName, bool displayChosen = false, bool platformChosen = false);

// The command a session manager runs to restore the program: Qt's own (the program, then
// -session and its name) with the user's options after the program's name, so that a restored
// clock is the one the user started (skalmo --utc --fullscreen).
QStringList restartCommand(const QStringList& qtsCommand, const std::vector<std::string>& options);

// Whether Qt of this version (qVersion()) draws its Wayland window decorations without a client
// buffer integration: from Qt 6.8 (Debian 13) on, where prepareSession then starts without one.
struct QtVersion {
    int major, minor;
};
inline constexpr QtVersion kDecorationsWithoutIntegrationSince{6, 8};
bool decorationsWithoutBufferIntegration(std::string_view qtVersion);

// The Debian package (Debian 12) holding Qt's platform plugin of that name; empty when none does.
std::string_view debianPackageForPlatform(std::string_view platform);

// Reads Qt's messages while the platform starts and, when Qt gives up, says in one line what
// is wrong. Kept apart from the process so tests can feed it Qt's real texts.
class StartupDiagnosis {
public:
    // True when the message was taken in, a start-up failure that the final line will name;
    // it is then not printed.
    bool note(QtMsgType type, const QString& category, const QString& text);

    // The line (without program name and newline) for Qt's final fatal message.
    std::string lineFor(const QString& fatalText) const;
    // Where the platform's name came from ("-platform", "QT_QPA_PLATFORM"), for the line.
    void setPlatformOrigin(std::string origin) { m_platformOrigin = std::move(origin); }

private:
    std::vector<std::string> m_missingPlugins;  // platforms whose plugin was not found
    std::vector<std::string> m_displays;         // "display :1", "Wayland display wayland-0"
    std::string m_platformOrigin;
};

}  // namespace vcl
