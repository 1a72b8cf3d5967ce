/*
 * Turns the argument list into one CommandLine and builds the texts for help, version and the
 * audio device list. Parsing runs once from left to right: each argument is tried first as a
 * request for information, then as a switch, then as one of Qt's options and last as one of the
 * program's own. Values go through the pruefe functions of Einstellungen, so the command line
 * obeys the same rules as the stored settings. Help, version, the device list and errors end
 * parsing at once. The parts of a directly connected radio are gathered apart and put together
 * only after the loop, since they may come in any order.
 */
#include "CommandLine.h"

#include "scene/Baken.h"

#include <array>
#include <string_view>

namespace skalmo {

namespace {
#ifdef _WIN32
// The Windows program has no Qt: none of Qt's options means anything there.
constexpr std::array<std::string_view, 0> kQtMitWert{};
// Empty lists make every loop in qtName run zero times, so -platform ends here as an unknown
// option while the parsing code stays the same on both systems.
constexpr std::array<std::string_view, 0> kQtOhneWert{};
constexpr std::array<std::string_view, 0> kQtMitGleich{};
#else
// Qt's own options (QGuiApplication's and QApplication's), which Qt takes with one dash or two.
constexpr std::array<std::string_view, 12> kQtMitWert{
    "-platform", "-display",  "-geometry", "-session", "-platformpluginpath", "-platformtheme",
    "-plugin",   "-qwindowgeometry", "-qwindowicon", "-qwindowtitle", "-style", "-stylesheet"};
// These stand alone: an argument after -reverse is parsed as an option of its own, not taken as
// its value.
constexpr std::array<std::string_view, 2> kQtOhneWert{"-reverse", "-widgetcount"};
// Qt also takes these as -style=NAME.
constexpr std::array<std::string_view, 3> kQtMitGleich{"-style=", "-stylesheet=", "-qmljsdebugger="};
#endif
// Each of these takes exactly one value from the next argument. A name added here also needs its
// own branch in parseCommandLine, because the last else there takes whatever is left as --follow.
constexpr std::array<std::string_view, 10> kEigeneOptionen{"--locator",   "--rig",     "--rig-model", "--rig-device",
                                                           "--rig-speed", "--rig-civ", "--rot",       "--follow",
                                                           "--audio",     "--band"};

// The result starts from a fresh CommandLine, so options already parsed are dropped: after Help or
// Error, qtArgs and restartArgs are empty.
CommandLine nur(CommandLine::Action action, std::string message = {}) {
    CommandLine cl;
    cl.action = action;
    cl.message = std::move(message);
    return cl;
}
// The message carries the program's name but no line end.
CommandLine fehler(const std::string& text) { return nur(CommandLine::Action::Error, "skalmo: " + text); }

// Where the settings take an empty value as "none" or "the default", an option names one.
Befund nichtLeer(const std::string& v, Befund::Fehler sonst) {
    // detail stays empty, which is also the text as given, so the message reads for example "bad
    // --rig-speed ''".
    Befund b;
    if (v.empty()) b.fehler = sonst;
    return b;
}

// Names the accepted bands in an error message, taken from the table itself so that the list
// follows any change there.
std::string alleBaender() {
    std::string text;
    for (std::size_t b = 0; b < KonstVar::kBaender.size(); ++b) {
        if (!text.empty()) text += ' ';
        text += KonstVar::bandKurzname(static_cast<int>(b));
    }
    return text;
}

// The counterpart for --follow: the call signs in table order, with one blank between them.
std::string alleRufzeichen() {
    std::string text;
    for (const KonstVar::BakenZeile& b : KonstVar::kBaken) {
        if (!text.empty()) text += ' ';
        text += b.rufzeichen;
    }
    return text;
}

// Qt's name for an option given with one dash or two; empty when it is none of Qt's.
std::string_view qtName(const std::string& a, bool& mitWert) {
    // rfind with start 0 looks only at the beginning. One dash is cut off, so "--platform" is
    // compared as "-platform", while an argument with a single dash is compared as it stands.
    const std::string_view ein = a.rfind("--", 0) == 0 ? std::string_view(a).substr(1) : std::string_view(a);
    for (const std::string_view o : kQtMitWert)
        if (ein == o) {
            mitWert = true;
            return o;
        }
    for (const std::string_view o : kQtOhneWert)
        if (ein == o) {
            mitWert = false;
            return o;
        }
    // Something must follow the equals sign: "--style=x" gives "-style=x", but "-style=" alone is
    // not taken as Qt's. The view returned here points into the argument, so the caller must use
    // it while that string lives.
    for (const std::string_view o : kQtMitGleich)
        if (ein.substr(0, o.size()) == o && ein.size() > o.size()) {
            mitWert = false;
            return ein;
        }
    return {};
}
}  // namespace

// The first argument that settles the outcome wins: a wrong option before --help gives the error,
// one after it is never looked at. When a single-valued option is repeated, the later value
// replaces the earlier one.
CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    // Qt expects the program name in front, as in argv, so qtArgs has an entry even when args is
    // empty.
    cl.qtArgs.push_back(args.empty() ? std::string("skalmo") : args.front());
    // Kept as optionals until the loop ends, because "not given" must be told apart from a value
    // for the checks on which options go together.
    std::optional<int> modell, baud, civ;
    std::optional<std::string> geraet;
    bool rig = false;
    // Branches that take a value advance i themselves, so the loop's own step then moves past the
    // value.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") return nur(CommandLine::Action::Help);
        if (a == "--version") return nur(CommandLine::Action::Version);
        // Must come before the general handling of --audio, which would take "list" as the name of
        // a device.
        if (a == "--audio" && i + 1 < args.size() && args[i + 1] == "list") return nur(CommandLine::Action::ListAudio);
        if (a == "--utc" || a == "--fullscreen") {
            (a == "--utc" ? cl.utc : cl.fullscreen) = true;
            cl.restartArgs.push_back(a);
            continue;
        }
        bool mitWert = false;
        if (const std::string_view qt = qtName(a, mitWert); !qt.empty()) {
            // Stored in Qt's spelling with one dash. The copy into restartArgs further down takes
            // the last entry of qtArgs, or the last two when a value was read, so both lists
            // agree.
            cl.qtArgs.emplace_back(qt);
            if (mitWert) {
                // "-platform --help" names no platform: the value is missing.
                if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].front() == '-')
                    return fehler("option '" + a + "' needs a value");
                // The value is consumed here, so it is not parsed again as an argument of its own.
                cl.qtArgs.push_back(args[++i]);
            }
            // Once set it stays set, whatever Qt options follow.
            cl.displayChosen = cl.displayChosen || qt == "-platform" || qt == "-display";
            // The session manager names the session itself when it restarts the program.
            if (qt != "-session") cl.restartArgs.insert(cl.restartArgs.end(), cl.qtArgs.end() - (mitWert ? 2 : 1), cl.qtArgs.end());
            continue;
        }
        // The whole argument must match: "--locator=JO62" is unknown, since the program's own
        // options take their value only as a separate argument.
        bool eigene = false;
        for (const std::string_view o : kEigeneOptionen) eigene = eigene || a == o;
        if (!eigene) {
            // An empty argument has no first character to look at and counts as unexpected, not as
            // an option.
            const std::string what = !a.empty() && a.front() == '-' ? "unknown option" : "unexpected argument";
            return fehler(what + " '" + a + "' (see skalmo --help)");
        }
        // Only a missing value is refused here. An empty one, or one that begins with a dash, goes
        // on to the rule of its option.
        if (i + 1 >= args.size()) return fehler("option '" + a + "' needs a value");
        const std::string& v = args[++i];
        cl.restartArgs.push_back(a);
        cl.restartArgs.push_back(v);
        Befund b;
        if (a == "--locator") {
            std::string loc;
            // pruefeLocator accepts an empty text as "no place", so nichtLeer has to refuse it
            // afterwards: the option must name a locator.
            if (!(b = pruefeLocator(v, loc)) || !(b = nichtLeer(v, Befund::Fehler::LocatorLaenge))) return fehler(englisch(b, "locator"));
            cl.locator = loc;
        } else if (a == "--rig") {
            radio::Anschluss f;
            f.art = radio::Anschluss::Art::Rigctld;
            if (!(b = pruefeHostPort(v, f.host, f.port, radio::kRigctldPort))) return fehler(englisch(b, a));
            rig = true;
            cl.funk = f;
        } else if (a == "--rot") {
            radio::RotorAnschluss r;
            r.an = true;
            if (!(b = pruefeHostPort(v, r.host, r.port, radio::kRotctldPort))) return fehler(englisch(b, a));
            cl.rotor = r;
        } else if (a == "--rig-model") {
            int n = 0;
            if (!(b = pruefeModell(v, n))) return fehler(englisch(b, a));
            modell = n;
        } else if (a == "--rig-device") {
            std::string g;
            if (!(b = pruefeGeraet(v, g))) return fehler(englisch(b, a));
            geraet = g;
        } else if (a == "--rig-speed") {
            int n = 0;
            // The empty check comes first, as pruefeBaud would accept an empty text and give 0.
            // The same holds for --rig-civ, where it would give -1.
            if (!(b = nichtLeer(v, Befund::Fehler::Baud)) || !(b = pruefeBaud(v, n))) return fehler(englisch(b, a));
            baud = n;
        } else if (a == "--rig-civ") {
            int n = -1;
            if (!(b = nichtLeer(v, Befund::Fehler::Civ)) || !(b = pruefeCiv(v, n))) return fehler(englisch(b, a));
            civ = n;
        } else if (a == "--audio") {
            // Any name the sound system may give a device; only none at all is no name.
            if (v.empty()) return fehler("option '--audio' needs a sound device's name or description, or 'list'");
            cl.ton = v;
        } else if (a == "--band") {
            cl.band = KonstVar::bandMitName(v);
            if (!cl.band) return fehler("unknown band '" + v + "' (one of " + alleBaender() + ")");
        } else {
            // What remains is --follow, the one name in kEigeneOptionen not tested above.
            cl.folge = KonstVar::bakeMitRufzeichen(v);
            if (!cl.folge) return fehler("unknown beacon '" + v + "' (one of " + alleRufzeichen() + ")");
        }
        // Checked after every option with a value, so the clash is found in whichever order the
        // two kinds of radio are given.
        if (rig && (modell || geraet)) return fehler("--rig and --rig-model/--rig-device exclude each other");
    }
    // True when exactly one of the two was given.
    if (modell.has_value() != geraet.has_value()) return fehler("--rig-model and --rig-device go together");
    // This also catches --rig with --rig-speed, because --rig sets no model.
    if ((baud || civ) && !modell) return fehler("--rig-speed and --rig-civ go with --rig-model and --rig-device");
    if (modell) {
        radio::Anschluss f;
        f.art = radio::Anschluss::Art::Direkt;
        f.modell = *modell;
        f.geraet = *geraet;
        // Speed 0 and address -1 stand for the model's own defaults, and vorrangText leaves both
        // out.
        f.baud = baud.value_or(0);
        f.civ = civ.value_or(-1);
        cl.funk = f;
    }
    return cl;
}

// The options and band names are written out by hand in both texts, so a change to kEigeneOptionen
// or the bands has to be repeated in each.
std::string usageText() {
#ifdef _WIN32
    // A console is 80 columns wide unless its user widened it.
    return "Usage: skalmo [--help] [--version] [--utc] [--fullscreen] [--locator LOC]\n"
           "         [--rig HOST:PORT | --rig-model N --rig-device COMn [--rig-speed BAUD]\n"
           "         [--rig-civ ADDR]] [--rot HOST:PORT] [--follow CALL]\n"
           "         [--audio NAME | --audio list] [--band BAND]\n"
           "Shows which NCDXF/IARU beacon is on the air on each of the five beacon bands.\n"
           "\n"
           "  --help             show this help and exit\n"
           "  --version          show the version and exit\n"
           "  --utc              show the date and time in UTC instead of local time\n"
           "  --fullscreen       start in full screen (F11 toggles it, Escape leaves it)\n"
           "  --locator LOC      your Maidenhead locator (JO62, JO62qm or JO62qm15):\n"
           "                     bearing and distance to each beacon\n"
           "  --rig HOST:PORT    the radio through rigctld (Hamlib), e.g. localhost:4532\n"
           "  --rig-model N      the radio directly, through Hamlib's rigctld.exe: its\n"
           "                     model number (rigctl -l) ...\n"
           "  --rig-device COMn  ... and its serial port, e.g. COM3\n"
           "  --rig-speed BAUD   ... its serial speed, e.g. 19200 (default: the model's)\n"
           "  --rig-civ ADDR     ... its CI-V address (Icom), e.g. 0x94\n"
           "  --rot HOST:PORT    the rotator through rotctld (Hamlib), e.g. localhost:4533\n"
           "  --follow CALL      tune the radio to the beacon CALL on each band in turn\n"
           "  --audio NAME       the receiver's audio: the recording device with this name\n"
           "                     or id, e.g. \"Line In (USB Audio CODEC)\"\n"
           "  --audio list       list the recording devices (id, tab, name) and exit\n"
           "  --band BAND        the band listened on without a radio: 20m, 17m, 15m, 12m\n"
           "                     or 10m\n"
           "The place, radio, rotator, audio and band options hold for this run and\n"
           "override the settings (the settings window, Ctrl+E), which are kept in the\n"
           "registry under HKEY_CURRENT_USER\\Software\\Skalmo, or in skalmo.ini beside the\n"
           "program where that file exists (as in the portable zip).\n"
           "\n"
           "Keys: F1 help window, F2 what was heard, Ctrl+E settings, F10 menu, F11 full screen,\n"
           "Ctrl+Q quit.\n"
           "Without --utc the time zone is Windows' own (Settings, Time & language).\n";
#else
    return "Usage: skalmo [--help] [--version] [--utc] [--fullscreen] [-platform NAME] [-display DISPLAY]\n"
           "              [--locator LOC] [--rig HOST:PORT | --rig-model N --rig-device PATH\n"
           "              [--rig-speed BAUD] [--rig-civ ADDR]] [--rot HOST:PORT] [--follow CALL]\n"
           "              [--audio NAME | --audio list] [--band BAND]\n"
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
           "  --rig-speed BAUD    ... its serial speed, e.g. 19200 (default: the model's)\n"
           "  --rig-civ ADDR      ... its CI-V address (Icom), e.g. 0x94 (default: the model's)\n"
           "  --rot HOST:PORT     the rotator through rotctld (Hamlib), e.g. localhost:4533\n"
           "  --follow CALL       tune the radio to the beacon CALL on each band in turn\n"
           "  --audio NAME        the receiver's audio: the sound source (PulseAudio or PipeWire)\n"
           "                      with this name or description, e.g. \"Monitor of Radio\"\n"
           "  --audio list        list the sound sources (name, tab, description) and exit\n"
           "  --band BAND         the band listened on without a radio: 20m, 17m, 15m, 12m or 10m\n"
           "The place, radio, rotator, audio and band options hold for this run and override the\n"
           "settings (the settings window, Ctrl+E; kept in ~/.config/skalmo/skalmo.conf).\n"
           "Qt's own options (-session, -style, -reverse, ...) go to Qt.\n"
           "\n"
           "Keys: F1 help window, F2 what was heard, Ctrl+E settings, F10 menu, F11 full screen,\n"
           "Ctrl+Q quit.\n"
           "Without --utc the time zone follows TZ or /etc/localtime.\n";
#endif
}

// Without devices the result is empty, with no heading or notice.
std::string audioListText(const std::vector<vcl::TAudioDevice>& devices) {
    std::string text;
    for (const vcl::TAudioDevice& d : devices) text += d.name + '\t' + d.description + '\n';
    return text;
}

// Starting with a std::string makes each + join text.
std::string versionText() { return std::string("skalmo ") + SKALMO_VERSION + "\n"; }

}  // namespace skalmo
