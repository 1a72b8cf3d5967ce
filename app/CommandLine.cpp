#include "CommandLine.h"

#include "scene/Baken.h"

namespace skalmo {

namespace {
constexpr const char* kQtOptions[] = {"-platform", "-display"};
constexpr const char* kEigeneOptionen[] = {"--locator", "--rig", "--rig-model", "--rig-device", "--follow"};

CommandLine nur(CommandLine::Action action, std::string message = {}) {
    CommandLine cl;
    cl.action = action;
    cl.message = std::move(message);
    return cl;
}
CommandLine fehler(const std::string& text) { return nur(CommandLine::Action::Error, "skalmo: " + text); }

std::string alleRufzeichen() {
    std::string text;
    for (const KonstVar::BakenZeile& b : KonstVar::kBaken) {
        if (!text.empty()) text += ' ';
        text += b.rufzeichen;
    }
    return text;
}
}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    cl.qtArgs.push_back(args.empty() ? std::string("skalmo") : args.front());
    std::optional<int> modell;
    std::optional<std::string> geraet;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") return nur(CommandLine::Action::Help);
        if (a == "--version") return nur(CommandLine::Action::Version);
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
                return nur(CommandLine::Action::Error, "skalmo: option '" + a + "' needs a value");
            cl.qtArgs.push_back(o);
            cl.qtArgs.push_back(args[++i]);
            cl.displayChosen = true;
        }
        if (qtOption) continue;
        bool eigene = false;
        for (const char* o : kEigeneOptionen) eigene = eigene || a == o;
        if (eigene) {
            if (i + 1 >= args.size()) return fehler("option '" + a + "' needs a value");
            const std::string& v = args[++i];
            if (a == "--locator") {
                if (!KonstVar::leseLocator(v)) return fehler("bad locator '" + v + "': " + std::string(KonstVar::kLocatorHinweis));
                cl.locator = v;
            } else if (a == "--rig") {
                radio::Anschluss f;
                f.art = radio::Anschluss::Art::Rigctld;
                if (!radio::leseHostPort(v, f.host, f.port))
                    return fehler("bad --rig '" + v + "' (expected HOST:PORT, e.g. localhost:4532)");
                if (modell || geraet) return fehler("--rig and --rig-model/--rig-device exclude each other");
                cl.funk = f;
            } else if (a == "--rig-model") {
                if (v.empty() || v.size() > 7 || v.find_first_not_of("0123456789") != std::string::npos || std::stoi(v) < 1)
                    return fehler("bad --rig-model '" + v + "' (expected Hamlib's model number, see rigctl -l)");
                modell = std::stoi(v);
            } else if (a == "--rig-device") {
                if (v.empty() || v.front() != '/') return fehler("bad --rig-device '" + v + "' (expected a device path, e.g. /dev/ttyUSB0)");
                geraet = v;
            } else {
                cl.folge = KonstVar::bakeMitRufzeichen(v);
                if (!cl.folge) return fehler("unknown beacon '" + v + "' (one of " + alleRufzeichen() + ")");
            }
            continue;
        }
        const std::string what = !a.empty() && a.front() == '-' ? "unknown option" : "unexpected argument";
        return nur(CommandLine::Action::Error, "skalmo: " + what + " '" + a + "' (see skalmo --help)");
    }
    if (modell.has_value() != geraet.has_value()) return fehler("--rig-model and --rig-device go together");
    if (modell && cl.funk) return fehler("--rig and --rig-model/--rig-device exclude each other");
    if (modell) {
        radio::Anschluss f;
        f.art = radio::Anschluss::Art::Direkt;
        f.modell = *modell;
        f.geraet = *geraet;
        cl.funk = f;
    }
    return cl;
}

std::string usageText() {
    return "Usage: skalmo [--help] [--version] [--utc] [--fullscreen] [-platform NAME] [-display DISPLAY]\n"
           "              [--locator LOC] [--rig HOST:PORT | --rig-model N --rig-device PATH] [--follow CALL]\n"
           "Shows which NCDXF/IARU beacon is on the air on each of the five beacon bands.\n"
           "\n"
           "  --help              show this help and exit\n"
           "  --version           show the version and exit\n"
           "  --utc               show the date and time in UTC instead of local time\n"
           "  --fullscreen        start in full screen (F11 toggles it, Escape leaves it)\n"
           "  -platform NAME      Qt platform plugin to use (xcb, wayland, ...)\n"
           "  -display DISPLAY    X display to open\n"
           "  --locator LOC       your Maidenhead locator (JO62, JO62qm or JO62qm15): bearing and\n"
           "                      distance to each beacon\n"
           "  --rig HOST:PORT     the radio through rigctld (Hamlib), e.g. localhost:4532\n"
           "  --rig-model N       the radio directly: Hamlib's model number (rigctl -l) ...\n"
           "  --rig-device PATH   ... and its serial device, e.g. /dev/ttyUSB0\n"
           "  --follow CALL       tune the radio to the beacon CALL on each band in turn\n"
           "The four radio and place options hold for this run and override the settings\n"
           "(menu einstellungen, kept in ~/.config/skalmo/skalmo.conf).\n"
           "\n"
           "Keys: F1 help window, Ctrl+E settings, F10 menu, F11 full screen, Ctrl+Q quit.\n"
           "Without --utc the time zone follows TZ or /etc/localtime.\n";
}

std::string versionText() { return std::string("skalmo ") + SKALMO_VERSION + "\n"; }

}  // namespace skalmo
