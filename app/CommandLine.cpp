#include "CommandLine.h"

namespace skalmo {

namespace {
constexpr const char* kQtOptions[] = {"-platform", "-display"};
}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    cl.qtArgs.push_back(args.empty() ? std::string("skalmo") : args.front());
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") return {CommandLine::Action::Help, {}, {}, false};
        if (a == "--version") return {CommandLine::Action::Version, {}, {}, false};
        if (a == "--utc" || a == "--fullscreen") {
            (a == "--utc" ? cl.utc : cl.fullscreen) = true;
            continue;
        }
        bool qtOption = false;
        for (const char* o : kQtOptions) {
            // Qt takes its options with one dash or two.
            if (a != o && a != std::string("-") + o) continue;
            qtOption = true;
            // "-platform --help" names no platform: the value is missing.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].front() == '-')
                return {CommandLine::Action::Error, "skalmo: option '" + a + "' needs a value", {}, false};
            cl.qtArgs.push_back(o);
            cl.qtArgs.push_back(args[++i]);
            cl.displayChosen = true;
        }
        if (qtOption) continue;
        const std::string what = !a.empty() && a.front() == '-' ? "unknown option" : "unexpected argument";
        return {CommandLine::Action::Error, "skalmo: " + what + " '" + a + "' (see skalmo --help)", {}, false};
    }
    return cl;
}

std::string usageText() {
    return "Usage: skalmo [--help] [--version] [--utc] [--fullscreen] [-platform NAME] [-display DISPLAY]\n"
           "Shows which NCDXF/IARU beacon is on the air on each of the five beacon bands.\n"
           "\n"
           "  --help              show this help and exit\n"
           "  --version           show the version and exit\n"
           "  --utc               show the date and time in UTC instead of local time\n"
           "  --fullscreen        start in full screen (F11 toggles it, Escape leaves it)\n"
           "  -platform NAME      Qt platform plugin to use (xcb, wayland, ...)\n"
           "  -display DISPLAY    X display to open\n"
           "\n"
           "Keys: F1 help window, F10 menu, F11 full screen, Ctrl+Q quit.\n"
           "Without --utc the time zone follows TZ or /etc/localtime.\n";
}

std::string versionText() { return std::string("skalmo ") + SKALMO_VERSION + "\n"; }

}  // namespace skalmo
