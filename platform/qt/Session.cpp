#include "Session.h"

#include <QByteArray>
#include <QMessageLogContext>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace vcl {

namespace {

// Which Debian 12 package installs each of Qt's platform plugins (dpkg -S libq<name>.so);
// the Wayland ones all come with qt6-wayland.
struct PluginRow {
    std::string_view platform;
    std::string_view package;
};
inline constexpr std::array<PluginRow, 8> kPluginPackages{{
    // platform        package
    { "xcb",           "libqt6gui6" },
    { "offscreen",     "libqt6gui6" },
    { "minimal",       "libqt6gui6" },
    { "linuxfb",       "libqt6gui6" },
    { "vkkhrdisplay",  "libqt6gui6" },
    { "eglfs",         "libqt6opengl6" },
    { "minimalegl",    "libqt6opengl6" },
    { "vnc",           "qt6-qpa-plugins" },
}};

// Qt's own texts (Qt 6.4) that the diagnosis recognises. Plain prefixes, no regular
// expressions: PCRE2's JIT code upsets valgrind, and every warning passes through here.
const QLatin1String kPluginMissing("Could not find the Qt platform plugin \"");
const QLatin1String kXDisplayMissing("could not connect to display");
const QLatin1String kWaylandDisplayMissing("Failed to create wl_display");
const QLatin1String kXConnectionBroke("The X11 connection broke");
// A platform plugin that cannot do something optional says so (the offscreen one on every
// raise()); nothing for the user to act on.
const QLatin1String kPluginCannot("This plugin does not support ");

bool unset(const char* v) { return !v || !*v; }

std::string platformWithoutOptions(const QString& name) { return name.section(QLatin1Char(':'), 0, 0).toStdString(); }

std::string waylandDisplayName() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return unset(name) ? std::string("wayland-0") : std::string(name);
}

// The frame callback timeout (100 ms) exists to notice a compositor that stopped sending frame
// callbacks; for a window that commits once a second it only adds a timer and a wake-up to
// each second. Left alone where the user set it.
// Not set, though it would save some 55 MB: QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none keeps
// Qt from loading EGL, Mesa and LLVM, but Qt 6.4 draws client-side decorations only when a
// client buffer integration is loaded, and a window without a title bar cannot be moved.
void chooseLeanWayland() {
    if (!qEnvironmentVariableIsSet("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT")) qputenv("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT", "0");
}

StartupDiagnosis g_diagnosis;
const char* g_program = "skalmo";

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Qt would abort; one clear line and a plain exit serve the user better.
        std::fprintf(stderr, "%s: %s\n", g_program, g_diagnosis.lineFor(text).c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (g_diagnosis.note(type, QString::fromLatin1(context.category), text)) return;
    if (text.startsWith(kXConnectionBroke)) {
        // Qt ends the process next, from inside the event loop: say it plainly and go first.
        std::fprintf(stderr, "%s: lost the connection to the X server\n", g_program);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (type == QtDebugMsg || type == QtInfoMsg || text.startsWith(kPluginCannot)) return;
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

}  // namespace

std::string_view debianPackageForPlatform(std::string_view platform) {
    if (platform.substr(0, 7) == "wayland") return "qt6-wayland";
    for (const PluginRow& row : kPluginPackages)
        if (row.platform == platform) return row.package;
    return {};
}

bool StartupDiagnosis::note(QtMsgType type, const QString&, const QString& text) {
    if (type == QtDebugMsg || type == QtInfoMsg) return false;
    if (text.startsWith(kPluginMissing)) {
        m_missingPlugins.push_back(platformWithoutOptions(text.mid(kPluginMissing.size()).section(QLatin1Char('"'), 0, 0)));
        return true;
    }
    if (text.startsWith(kXDisplayMissing)) {
        const QString name = text.mid(kXDisplayMissing.size()).trimmed();
        // Empty when DISPLAY is not set and Qt tried X11 only as its fallback after Wayland.
        m_displays.push_back(name.isEmpty() ? std::string() : "display " + name.toStdString());
        return true;
    }
    if (text.startsWith(kWaylandDisplayMissing)) {
        m_displays.push_back("Wayland display " + waylandDisplayName());
        return true;
    }
    return false;
}

std::string StartupDiagnosis::lineFor(const QString& fatalText) const {
    // A missing plugin comes first: installing it is what the user has to do.
    for (const std::string& platform : m_missingPlugins) {
        const std::string_view package = debianPackageForPlatform(platform);
        if (!package.empty())
            return "Qt's platform plugin \"" + platform + "\" is missing; install the Debian package " +
                   std::string(package);
        const std::string origin = m_platformOrigin.empty() ? std::string() : " (given by " + m_platformOrigin + ")";
        return "Qt has no platform plugin \"" + platform + "\"" + origin;
    }
    // Qt tries X11 after Wayland even when DISPLAY is not set: that attempt names no display
    // and is not worth mentioning next to the Wayland one.
    std::string displays;
    for (const std::string& d : m_displays) {
        if (d.empty() && m_displays.size() > 1) continue;
        if (!displays.empty()) displays += " nor ";
        displays += d.empty() ? std::string("display (DISPLAY is not set)") : d;
    }
    if (!displays.empty()) return "cannot open " + displays;
    return fatalText.section(QLatin1Char('\n'), 0, 0).toStdString();
}

void prepareSession(const char* programName, bool displayChosen, bool platformChosen) {
    g_program = programName;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platformChosen) g_diagnosis.setPlatformOrigin("-platform");
    else if (!unset(platform)) g_diagnosis.setPlatformOrigin("QT_QPA_PLATFORM");
    const bool wayland = !unset(std::getenv("WAYLAND_DISPLAY"));
    if (!displayChosen && unset(platform) && unset(std::getenv("DISPLAY")) && !wayland) {
        std::fprintf(stderr, "%s: no display found: neither DISPLAY nor WAYLAND_DISPLAY is set\n", programName);
        std::exit(1);
    }
    // Harmless where Wayland is not used: only its platform plugin reads these.
    chooseLeanWayland();
    qInstallMessageHandler(onQtMessage);
}

}  // namespace vcl
