// skalmo-gen: the beacon slots of one band as a receiver's audio would carry them, in a WAV file.
//
//   skalmo-gen --band 15m --snr -22 [--minutes 60 | --seconds N] [--start 2026-12-15T12:00:00Z]
//              [--rate 12000] [--tone 1000] [--delay-ms 0] [--controller alt|neu] [--ppm 0]
//              [--fading S] [--impulses] [--carrier HZ] [--agc] [--clip] [--noise-only]
//              [--seed N] [--out FOLDER_OR_FILE]
//
// The file is named skalmo-YYYYMMDDTHHMMSSZ.wav after its start, in the current folder or in
// FOLDER; a path ending in .wav is taken as it is. The path written is printed on stdout.
#include "hoeren/Erzeuger.h"
#include "hoeren/Tastung.h"
#include "hoeren/Utc.h"
#include "scene/Baken.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Printed only for --help, ahead of kHilfe; a bad command line gets just the one-line message of
// its Fehler. The option list is kept by hand, so a new branch in lauf needs an entry here and in
// kHilfe.
constexpr const char* kAufruf =
    "usage: skalmo-gen --band 20m|17m|15m|12m|10m --snr DB [--minutes M | --seconds S]\n"
    "                  [--start YYYY-MM-DDTHH:MM:SSZ] [--rate HZ] [--tone HZ] [--delay-ms MS]\n"
    "                  [--controller alt|neu] [--ppm PPM] [--fading S] [--impulses] [--carrier HZ]\n"
    "                  [--agc] [--clip] [--noise-only] [--seed N] [--out FOLDER_OR_FILE]\n";

// The defaults and ranges here are prose copies of those in lauf (60 minutes as value_or(3600), a
// tone of 1000, rates from 8000 to 48000) and have to be changed together with them.
constexpr const char* kHilfe =
    "Writes the beacon slots of one band as a receiver's audio would carry them to a 16-bit mono WAV\n"
    "file and prints its path.\n"
    "  --band B          the band: 20m, 17m, 15m, 12m or 10m\n"
    "  --snr DB          full-power key-down power over the noise in 2500 Hz (not with --noise-only)\n"
    "  --minutes M       length (default 60), or --seconds S\n"
    "  --start T         UTC time of the first sample (default 2026-12-15T12:00:00Z)\n"
    "  --rate HZ         sample rate, 8000 to 48000 (default 12000)\n"
    "  --tone HZ         audio tone of the beacons (default 1000)\n"
    "  --delay-ms MS     start delay on top of the controller's offset (default 0)\n"
    "  --controller C    alt (keys at the slot boundary, the default) or neu (134 ms later)\n"
    "  --ppm PPM         error of the sample clock (default 0)\n"
    "  --fading S        Rayleigh fading with a coherence time of S seconds\n"
    "  --impulses        impulsive noise, 5 bursts a second\n"
    "  --carrier HZ      a steady carrier 10 dB over the noise in 500 Hz\n"
    "  --agc             a receiver's AGC jumping by up to 10 dB\n"
    "  --clip            clipped at 3 times the noise RMS\n"
    "  --noise-only      every slot silent\n"
    "  --seed N          what every random thing is drawn from (default 1)\n"
    "  --out PATH        a folder for the file, or the file itself when it ends in .wav\n";

// Thrown for a command line that can't be used; main prints the text and exits with 2. It doesn't
// derive from std::exception, so main's other handler would not catch it.
struct Fehler {
    std::string text;
};

// Takes the whole string or throws, naming the option: "-22" passes, while "12x", "nan" and an
// empty value are refused.
double zahl(const std::string& name, const std::string& wert) {
    // strtod leaves errno alone on success, so an old error would otherwise make a good number
    // look out of range.
    errno = 0;
    char* ende = nullptr;
    const double x = std::strtod(wert.c_str(), &ende);
    if (wert.empty() || ende != wert.c_str() + wert.size() || errno != 0 || !std::isfinite(x))
        throw Fehler{name + ": not a number: '" + wert + "'"};
    return x;
}

// "YYYY-MM-DDTHH:MM:SSZ" (the Z may be left off; the time is UTC either way).
std::optional<double> unixZeit(const std::string& t) {
    // The pattern with the Z is tried first, then the one without. A result below zero counts as
    // no time at all, so the caller has a single failure to handle.
    auto unix = Hoeren::leseUtc(t, "YYYY-MM-DDThh:mm:ssZ");
    if (!unix) unix = Hoeren::leseUtc(t, "YYYY-MM-DDThh:mm:ss");
    if (!unix || *unix < 0) return std::nullopt;
    return unix;
}

// Decides whether --out names the file or a folder. Case is ignored, so "TEST.WAV" is a file.
bool endetAufWav(const std::string& pfad) {
    // Keeps size() - 4 below from wrapping round to a huge offset on a short path.
    if (pfad.size() < 4) return false;
    std::string ende = pfad.substr(pfad.size() - 4);
    // tolower is undefined for negative values, which a plain char can hold for bytes outside
    // ASCII.
    for (auto& c : ende) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ende == ".wav";
}

// Reads the options in any order, checks what depends on several of them, then generates the
// samples and writes the file. Returns 0 when done or after the help, 1 when the file can't be
// written; bad options leave as a Fehler. Except for the length, an option given twice keeps its
// last value.
int lauf(int argc, char** argv) {
    Hoeren::Erzeugung e;
    std::optional<int> band;
    std::optional<double> snr;
    std::optional<double> dauer;
    double start = *unixZeit("2026-12-15T12:00:00Z");
    double ton = 1000, verzug = 0;
    int steuerung = 0;
    bool nurRauschen = false;
    std::string aus;

    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value, so the loop doesn't read it as an option; call it just once for
        // each option that takes a value. Whatever follows is taken, even with a leading dash,
        // which is how "--snr -22" works.
        const auto wert = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw Fehler{a + " needs a value"};
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kAufruf, stdout);
            std::fputs(kHilfe, stdout);
            return 0;
        } else if (a == "--band") {
            const auto& w = wert();
            band = KonstVar::bandMitName(w);
            if (!band) throw Fehler{"--band: unknown band '" + w + "' (20m, 17m, 15m, 12m or 10m)"};
        } else if (a == "--snr") {
            snr = zahl(a, wert());
        } else if (a == "--minutes" || a == "--seconds") {
            // Both options fill the same variable, so a second length is refused, whichever of the
            // two it comes from.
            if (dauer) throw Fehler{"give either --minutes or --seconds, once"};
            // Kept in seconds: "--minutes 60" gives 3600, and the limit of a day is 86400.
            dauer = zahl(a, wert()) * (a == "--minutes" ? 60 : 1);
            if (*dauer <= 0 || *dauer > 24 * 3600) throw Fehler{a + ": out of range (up to a day)"};
        } else if (a == "--start") {
            const auto& w = wert();
            const auto t = unixZeit(w);
            if (!t) throw Fehler{"--start: not a UTC time like 2026-12-15T12:00:00Z: '" + w + "'"};
            start = *t;
        } else if (a == "--rate") {
            const double r = zahl(a, wert());
            // Whole numbers only, because the rate is cast to int when the WAV file is written.
            if (r != std::floor(r) || r < 8000 || r > 48000) throw Fehler{"--rate: a whole number from 8000 to 48000"};
            e.abtastrate = r;
        } else if (a == "--tone") {
            ton = zahl(a, wert());
        } else if (a == "--delay-ms") {
            verzug = zahl(a, wert());
            if (std::abs(verzug) > 5000) throw Fehler{"--delay-ms: out of range (-5000 to 5000)"};
        } else if (a == "--controller") {
            const auto& w = wert();
            // The names come from the table, and steuerung is the index into it that planmaessig
            // gets.
            if (w == Hoeren::kSteuerungen[0].name) steuerung = 0;
            else if (w == Hoeren::kSteuerungen[1].name) steuerung = 1;
            else throw Fehler{"--controller: alt or neu, not '" + w + "'"};
        } else if (a == "--ppm") {
            e.taktfehlerPpm = zahl(a, wert());
            if (std::abs(e.taktfehlerPpm) > 10000) throw Fehler{"--ppm: out of range (-10000 to 10000)"};
        } else if (a == "--fading") {
            e.schwundKohaerenz = zahl(a, wert());
            if (e.schwundKohaerenz < 0.01 || e.schwundKohaerenz > 3600) throw Fehler{"--fading: seconds from 0.01 to 3600"};
        } else if (a == "--impulses") {
            e.impulse = true;
        } else if (a == "--carrier") {
            e.traeger = zahl(a, wert());
        } else if (a == "--agc") {
            e.agc = true;
        } else if (a == "--clip") {
            e.clipping = true;
        } else if (a == "--noise-only") {
            nurRauschen = true;
        } else if (a == "--seed") {
            const auto& w = wert();
            errno = 0;
            char* ende = nullptr;
            const unsigned long long s = std::strtoull(w.c_str(), &ende, 10);
            // strtoull accepts a sign and would turn "-1" into a huge number; asking for a digit
            // first rules out signs and leading blanks.
            if (w.empty() || !std::isdigit(static_cast<unsigned char>(w[0])) || ende != w.c_str() + w.size() || errno != 0)
                throw Fehler{"--seed: not a whole number: '" + w + "'"};
            e.seed = s;
        } else if (a == "--out") {
            aus = wert();
            // An empty aus means further down that --out was not given.
            if (aus.empty()) throw Fehler{"--out: empty path"};
        } else {
            throw Fehler{"unknown option '" + a + "'"};
        }
    }
    // These checks wait for the end of the loop because --rate may come after --tone or --carrier,
    // and --noise-only after everything else.
    if (!band) throw Fehler{"--band is missing"};
    if (!snr && !nurRauschen) throw Fehler{"--snr is missing"};
    // At a rate of 12000 this is 6000, so a tone of 5999 passes and one of 6000 is refused.
    const double nyquist = e.abtastrate / 2;
    if (ton <= 0 || ton >= nyquist) throw Fehler{"--tone: between 0 and half the sample rate"};
    if (e.traeger && (*e.traeger <= 0 || *e.traeger >= nyquist)) throw Fehler{"--carrier: between 0 and half the sample rate"};

    e.start = start;
    e.dauer = dauer.value_or(3600);
    e.band = *band;
    // Noise only: whatever slot is asked for, the list of transmissions is empty, and an --snr
    // given as well goes unused. In the other branch the check above ensures that snr holds a
    // value.
    if (nurRauschen) e.slots = [](std::int64_t) { return std::vector<Hoeren::Aussendung>{}; };
    else e.slots = Hoeren::planmaessig(*band, *snr, ton, verzug, steuerung);

    std::string pfad = Hoeren::wavName("skalmo", start);
    // With "--out rec" and the default start the path is rec/skalmo-20261215T120000Z.wav. The
    // folder is not created here.
    if (!aus.empty()) pfad = endetAufWav(aus) ? aus : (std::filesystem::path(aus) / pfad).string();

    // The whole recording is made before anything is written, so memory grows with length times
    // rate: an hour at 12000 is about 43 million samples.
    const auto proben = Hoeren::erzeuge(e);
    if (!Hoeren::schreibeWav(pfad, proben, static_cast<int>(e.abtastrate))) {
        std::fprintf(stderr, "skalmo-gen: cannot write %s\n", pfad.c_str());
        return 1;
    }
    // Standard output carries just the path, so a script can take it as it stands; errors go to
    // stderr.
    std::printf("%s\n", pfad.c_str());
    return 0;
}

}  // namespace

// Exit status 2 means a bad command line, 1 a failure while working, such as running out of memory
// or a file that can't be written.
int main(int argc, char** argv) {
    try {
        return lauf(argc, argv);
    } catch (const Fehler& f) {
        std::fprintf(stderr, "skalmo-gen: %s\n", f.text.c_str());
        return 2;
    } catch (const std::exception& x) {
        std::fprintf(stderr, "skalmo-gen: %s\n", x.what());
        return 1;
    }
}
