#include "Session.h"

#include "platform/toolkit/Application.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageLogContext>
#include <QSessionManager>

#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <dlfcn.h>
#include <langinfo.h>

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
// Qt 6.5 and later add this to any failure of the X11 plugin, an X server that is not there
// included. Only where the library really is missing does it say something.
const QLatin1String kXcbCursorHint("From 6.5.0, xcb-cursor0 or libxcb-cursor0 is needed");

bool xcbCursorPresent() {
    static const bool present = [] {
        void* lib = dlopen("libxcb-cursor.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (lib) dlclose(lib);
        return lib != nullptr;
    }();
    return present;
}

bool unset(const char* v) { return !v || !*v; }

std::string platformWithoutOptions(const QString& name) { return name.section(QLatin1Char(':'), 0, 0).toStdString(); }

std::string waylandDisplayName() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return unset(name) ? std::string("wayland-0") : std::string(name);
}

bool g_noBufferIntegrationByUs = false;

// The frame callback timeout (100 ms) exists to notice a compositor that stopped sending frame
// callbacks; for a window that commits once a second it only adds a timer and a wake-up to
// each second. Left alone where the user set it.
// QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none keeps Qt from loading EGL, Mesa and LLVM (some
// 55 MB) for a window that only ever shows a QImage. Qt 6.4 then draws no client-side
// decorations, and a window without a title bar cannot be moved; newer Qt draws them in
// software. The running library decides, not the one built against: a program built on
// Debian 12 runs on Debian 13's Qt too. Left alone where the user set it.
void chooseLeanWayland() {
    if (!qEnvironmentVariableIsSet("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT")) qputenv("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT", "0");
    if (!qEnvironmentVariableIsSet("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION") && decorationsWithoutBufferIntegration(qVersion())) {
        qputenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
        g_noBufferIntegrationByUs = true;
    }
}

// Qt says twice that it found no integration named "none": that is what was asked for.
bool isOurOwnNoIntegration(const QString& category, const QString& text) {
    return g_noBufferIntegrationByUs && category == QLatin1String("qt.qpa.wayland") &&
           (text.startsWith(QLatin1String("Failed to load client buffer integration")) ||
            text.startsWith(QLatin1String("Available client buffer integrations")));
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
    if (isOurOwnNoIntegration(QString::fromLatin1(context.category), text)) return;
    if (text.startsWith(kXConnectionBroke)) {
        // Qt ends the process next, from inside the event loop: say it plainly and go first.
        std::fprintf(stderr, "%s: lost the connection to the X server\n", g_program);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (type == QtDebugMsg || type == QtInfoMsg || text.startsWith(kPluginCannot)) return;
    if (text.startsWith(kXcbCursorHint) && xcbCursorPresent()) return;
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// Runs as the application is made; the session manager's requests come through the event loop,
// so the connection is made from there, once the application is complete.
void keepOptionsOnRestart() {
#ifndef QT_NO_SESSIONMANAGER
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
            if (!app) return;
            QObject::connect(app, &QGuiApplication::saveStateRequest, app, [](QSessionManager& manager) {
                QStringList qts = manager.restartCommand();
                if (qts.isEmpty()) {
                    const QString key = manager.sessionKey();
                    qts = {QCoreApplication::arguments().value(0), QStringLiteral("-session"),
                           manager.sessionId() + (key.isEmpty() ? QString() : QLatin1Char('_') + key)};
                }
                manager.setRestartCommand(restartCommand(qts, Application.RestartArguments));
            });
        },
        Qt::QueuedConnection);
#endif
}

}  // namespace

QStringList restartCommand(const QStringList& qtsCommand, const std::vector<std::string>& options) {
    QStringList command = qtsCommand.mid(0, 1);
    for (const std::string& o : options) command << QString::fromStdString(o);
    return command + qtsCommand.mid(1);
}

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

// Whether a locale name says nothing of a language ("C", "POSIX", "C.<codeset>").
static bool namesNoLanguage(std::string_view locale) {
    return locale == "C" || locale == "POSIX" || locale.starts_with("C.") || locale.starts_with("C@");
}

// Qt needs a UTF-8 locale; in any other (the C locale of a bare system or a service) it takes
// C.UTF-8 for the characters and says so in four lines on stderr. Taken here, it says nothing.
// LC_ALL naming a language that is not installed stays: Qt reads the user's language from it, and
// its note on stderr is a smaller loss than a program in the wrong language.
static void chooseUtf8Characters() {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    const bool utf8 = codeset && std::string_view(codeset) == "UTF-8";
    std::setlocale(LC_ALL, before.c_str());  // Qt sets the locale itself
    if (utf8) return;
    setenv("LC_CTYPE", "C.UTF-8", 1);
    const char* all = std::getenv("LC_ALL");
    if (!unset(all) && namesNoLanguage(all)) setenv("LC_ALL", "C.UTF-8", 1);
}

bool decorationsWithoutBufferIntegration(std::string_view qtVersion) {
    int major = 0, minor = 0;
    if (std::sscanf(std::string(qtVersion).c_str(), "%d.%d", &major, &minor) != 2) return false;
    return major > kDecorationsWithoutIntegrationSince.major ||
           (major == kDecorationsWithoutIntegrationSince.major && minor >= kDecorationsWithoutIntegrationSince.minor);
}

void prepareSession(const char* programName, bool displayChosen, bool platformChosen) {
    g_program = programName;
    chooseUtf8Characters();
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
    // Qt keeps it for every application made after this one: once is enough.
    static const bool kept = (qAddPreRoutine(keepOptionsOnRestart), true);
    (void)kept;
}

}  // namespace vcl
