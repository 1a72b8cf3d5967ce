// skalmo-hear: the beacon detector over a recording of a receiver's audio, one line per 10-s
// slot as the slots are judged. See skalmo-hear.1 and usageText() below.
#include "gehoert/Csv.h"
#include "hoeren/Hoerer.h"
#include "hoeren/Tastung.h"
#include "hoeren/Utc.h"
#include "scene/Baken.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Both ends are allowed values for --tone, and the distance between them, 2400 Hz, is the largest
// --span accepted. The usage and error texts write these figures out, so a change here needs one
// there too.
constexpr double kTonVon = 300;        // the detector's widest search, Hz
constexpr double kTonBis = 2700;
constexpr double kSpanneVorgabe = 250; // either side of --tone when --span is not given, Hz
constexpr double kMhzToleranz = 3000;  // --mhz: a dial in USB sits up to 2.7 kHz below the beacon
constexpr int kRateMin = 8000;         // the rates the detector takes
constexpr int kRateMax = 48000;

// ---- Errors and the progress line ------------------------------------------------------------

// Shown on the terminal while a recording is read; cleared before anything else is written there.
class Fortschritt;
// Set by the constructor and reset by the destructor, so only one Fortschritt may exist at a time;
// null outside its lifetime.
Fortschritt* gFortschritt = nullptr;  // the one being shown, for the error that ends the run
class Fortschritt {
public:
    // Stays silent when stderr is not a terminal, so logs get no control codes, and when the total
    // is not positive, which also keeps zeige() from dividing by zero.
    explicit Fortschritt(std::int64_t gesamt) : gesamt_(gesamt), an_(gesamt > 0 && isatty(STDERR_FILENO) == 1) {
        gFortschritt = this;
    }
    // Resetting the pointer matters as much as clearing the line: fehler() would otherwise call
    // into an object that is gone.
    ~Fortschritt() {
        loesche();
        gFortschritt = nullptr;
    }
    // A copy's destructor would reset gFortschritt while the original was still showing its line.
    Fortschritt(const Fortschritt&) = delete;
    Fortschritt& operator=(const Fortschritt&) = delete;
    // Called once per block but draws only when the whole percentage changes. An hour at 8000 Hz
    // is 28,800,000 frames, so with blocks of 8000 frames a new figure appears every 36 blocks.
    void zeige(std::int64_t gelesen, double abtastrate) {
        if (!an_) return;
        const int prozent = static_cast<int>(100 * gelesen / gesamt_);
        if (prozent == zuletzt_) return;
        zuletzt_ = prozent;
        // The carriage return goes back to the start of the line and the escape sequence erases
        // what follows the new text, so a shorter line leaves no remains of a longer one. There is
        // no newline, because the next call overwrites the same line.
        std::fprintf(stderr, "\rskalmo-hear: %s of %s (%d%%)\033[K", dauer(static_cast<double>(gelesen) / abtastrate).c_str(),
                     dauer(static_cast<double>(gesamt_) / abtastrate).c_str(), prozent);
        std::fflush(stderr);
        sichtbar_ = true;
    }
    // Does nothing when no line is showing, so the read loop, fehler() and the destructor can each
    // call it without asking first.
    void loesche() {
        if (!sichtbar_) return;
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        sichtbar_ = false;
        zuletzt_ = -1;  // drawn again at the next block
    }

private:
    // Cuts to whole seconds and does not round: 3725.9 s gives 3725, shown as 1:02:05. Hours are
    // not wrapped at 24.
    static std::string dauer(double s) {
        const auto ganz = static_cast<long long>(s);
        char text[32];
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", ganz / 3600, ganz / 60 % 60, ganz % 60);
        return text;
    }
    std::int64_t gesamt_;
    bool an_;
    bool sichtbar_ = false;
    // The percentage last drawn; -1 matches no real percentage and so forces the next drawing.
    int zuletzt_ = -1;
};

// A name or a library's message as one printable line, so that every error stays one line.
std::string einzeilig(std::string_view text) {
    std::string s(text);
    // The cast keeps UTF-8 names intact: where char is signed, bytes from 0x80 up are negative and
    // would pass for control characters. Each control character becomes one space, and spaces at
    // the end are then dropped.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Returns the exit status for an unusable file or option, so that callers can report and leave in
// one statement. The progress line is cleared first, or the message would be written onto its end.
int fehler(const std::string& text) {
    if (gFortschritt) gFortschritt->loesche();
    std::fprintf(stderr, "skalmo-hear: %s\n", einzeilig(text).c_str());
    return 2;
}

std::string usageText() {
    return "Usage: skalmo-hear (--band BAND | --mhz MHZ) [--start UTC] [--tone HZ [--span HZ]]\n"
           "                   [--channel N] [--csv] FILE\n"
           "       skalmo-hear --help | --version\n"
           "Runs Skalmo's beacon detector over a recording of a receiver's audio (WAV, FLAC,\n"
           "Ogg ...: whatever libsndfile reads) and prints a line for each 10-s slot: the\n"
           "NCDXF/IARU beacon scheduled on the band, whether it was heard, and how well.\n"
           "\n"
           "  --band BAND     the band recorded: 20m, 17m, 15m, 12m or 10m\n"
           "  --mhz MHZ       ... or a frequency in MHz: the band whose beacon frequency\n"
           "                  (14.100, 18.110, 21.150, 24.930, 28.200) is within 3 kHz of it\n"
           "  --start UTC     UTC of the first sample, e.g. 2026-12-15T12:00:00Z; without it,\n"
           "                  taken from the file name: YYYYMMDDTHHMMSSZ anywhere in it (as\n"
           "                  skalmo-gen names its files), or yyMMdd_hhmmss (as WSJT-X does;\n"
           "                  year 20yy, UTC)\n"
           "  --tone HZ       look for the beacon's audio tone around HZ ...\n"
           "  --span HZ       ... up to HZ either side (default 250, cut to 300-2700 Hz);\n"
           "                  the search must stay within 300-2700 Hz, the whole of it\n"
           "                  without --tone\n"
           "  --channel N     the channel to listen to, 1 for the first (the default)\n"
           "  --csv           comma-separated values under a header line instead of text\n"
           "  --help          show this help and exit\n"
           "  --version       show the version and exit\n"
           "\n"
           "S/N: the full-power key-down power over the noise in 2500 Hz, as the weak-signal\n"
           "programs give it (S/N 500: over the noise in 500 Hz, 7 dB more). Dashes: which\n"
           "of the 100-W, 10-W, 1-W and 0.1-W dashes stand out of the noise.\n"
           "Sample rates from 8000 to 48000 Hz. Exit status 2 when the file or an option\n"
           "cannot be used.\n";
}

// ---- Times ------------------------------------------------------------------------------------

// --start: "YYYY-MM-DDTHH:MM:SS", an optional fraction of a second, and "Z": always UTC, said so.
std::optional<double> leseStart(std::string_view t) { return Hoeren::leseUtc(t, "YYYY-MM-DDThh:mm:ssfZ"); }

// The start of a recording from its file name (not its folders): skalmo-gen's
// "…20261215T120000Z…" or WSJT-X's "261215_120000" (UTC, 20yy).
std::optional<double> startAusName(std::string_view pfad) {
    // Cuts the folders off first, so that a date in a folder's name is not taken for the
    // recording's start. A path without a slash is used whole.
    const std::string_view name = pfad.substr(pfad.find_last_of('/') == std::string_view::npos ? 0 : pfad.find_last_of('/') + 1);
    // The form with the full year and the Z goes first; the six-digit date is tried only when that
    // is not found. With neither, the result is empty and hoere() asks for --start.
    if (const auto skalmo = Hoeren::findeUtc(name, "YYYYMMDDThhmmssZ")) return skalmo;
    return Hoeren::findeUtc(name, "YYMMDD_hhmmss");
}

// ---- Option values ----------------------------------------------------------------------------

std::optional<double> leseZahl(std::string_view text) {
    double wert = 0;
    const char* ende = text.data() + text.size();
    // from_chars ignores the locale, so the decimal sign is a point everywhere. The whole text
    // must be used up: "21.15x" stops at the x and is refused. "inf" and "nan" do parse, which is
    // why isfinite is asked as well.
    const auto [p, ec] = std::from_chars(text.data(), ende, wert);
    if (ec != std::errc() || p != ende || !std::isfinite(wert)) return std::nullopt;
    return wert;
}

// ---- Output -----------------------------------------------------------------------------------

using Gehoert::zahl;

// Hz as typed: "2600", "1000.5".
std::string hz(double wert) {
    // One decimal, dropped when it is zero: 2600 comes as "2600.0" and leaves as "2600", while
    // "1000.5" stays.
    std::string s = zahl(wert, 1);
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}
// An empty value stays empty, so a column without a reading shows no lone unit.
std::string mitEinheit(const std::string& wert, const char* einheit) { return wert.empty() ? wert : wert + " " + einheit; }

// Used for the heading and for the rows, which keeps them aligned. Each field is a string, numbers
// included, so that a value can be left blank. The order must match the arguments in zeile() and
// the heading in hoere().
constexpr const char* kTextSpalten = "%-20s  %-4s  %-6s  %-5s  %8s  %8s  %-6s  %7s  %7s  %-4s  %8s  %7s";

// A slot not heard carries only its evidence (below 0 dB): the rest would measure the noise. The
// CSV row is the log's, from one place.
void zeile(const Hoeren::Befund& b, bool csv) {
    if (csv) {
        std::puts(Gehoert::csvZeile(b).c_str());
        return;
    }
    const std::string utc = Hoeren::utcText(static_cast<double>(b.slot), ' ') + "Z";
    // at() throws on an index outside the table, and main() turns that into an error message; the
    // other two indices in this function are checked by hand because they may name nothing.
    const std::string ruf(KonstVar::kBaken.at(static_cast<std::size_t>(b.bake)).rufzeichen);
    const bool h = b.gehoert;
    const std::string snr = h ? zahl(b.snr2500, 1) : "", snr500 = h ? zahl(b.snr500, 1) : "";
    const std::string ton = h ? zahl(b.ton, 0) : "", verzug = h ? zahl(b.verzugMs, 0, true) : "";
    // An index outside the table leaves the column blank instead of reading past its end.
    const std::string steuerung = h && b.steuerung >= 0 && b.steuerung < static_cast<int>(Hoeren::kSteuerungen.size())
                                      ? std::string(Hoeren::kSteuerungen[static_cast<std::size_t>(b.steuerung)].name)
                                      : "";
    const std::string evidenz = zahl(b.evidenz, 1, true), qsb = h ? zahl(b.qsb, 1) : "";
    const std::string striche = h ? Gehoert::strichText(b) : "";
    char puffer[256];
    std::snprintf(puffer, sizeof puffer, kTextSpalten, utc.c_str(), KonstVar::bandKurzname(b.band).c_str(), ruf.c_str(), h ? "heard" : "-",
                  mitEinheit(snr, "dB").c_str(), mitEinheit(snr500, "dB").c_str(), striche.c_str(),
                  mitEinheit(ton, "Hz").c_str(), mitEinheit(verzug, "ms").c_str(), steuerung.c_str(),
                  mitEinheit(evidenz, "dB").c_str(), mitEinheit(qsb, "dB").c_str());
    // A slot not heard ends in a blank QSB column, padded to its width; those spaces are cut
    // before a note may be appended.
    std::string text = puffer;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // Another beacon keyed instead: its call sign, and how late by this slot's clock.
    if (!h && b.fremdeBake >= 0 && b.fremdeBake < static_cast<int>(KonstVar::kBaken.size()))
        text += "  (" + std::string(KonstVar::kBaken[static_cast<std::size_t>(b.fremdeBake)].rufzeichen) + " keyed, " +
                zahl(b.fremdVerzugMs, 0, true) + " ms)";
    std::puts(text.c_str());
}

// ---- The command line -------------------------------------------------------------------------

struct Aufruf {
    std::string datei;
    // An index into KonstVar::kBaender. leseAufruf() returns 0 only with this set, so hoere()
    // dereferences it without asking.
    std::optional<int> band;
    // Empty without --start; hoere() then looks in the file name.
    std::optional<double> start;
    Hoeren::Suchbereich bereich;
    // Counted from 1 as typed; hoere() subtracts one when it picks the samples.
    int kanal = 1;
    bool csv = false;
};

// 0: go on; otherwise the exit status (help, version or an error already said).
int leseAufruf(int argc, char** argv, Aufruf& a) {
    // Kept aside until all arguments are read, because the checks on combinations must not depend
    // on the order of the options. When an option is repeated, its last value counts.
    std::optional<double> ton, spanne;
    std::optional<std::string_view> bandText, mhzText;
    int i = 1, status = 0;
    // The value after an option; nothing when it is missing, the error said.
    const auto naechster = [&](std::string_view option) -> std::optional<std::string_view> {
        // Takes the next argument whatever it looks like: in "--tone --csv" the value is "--csv",
        // which then fails as a number. It moves i on, so the loop does not see the value again as
        // an argument.
        if (i + 1 >= argc) {
            status = fehler("option '" + std::string(option) + "' needs a value");
            return std::nullopt;
        }
        return std::string_view(argv[++i]);
    };
    const auto schlecht = [](std::string_view option, std::string_view wert, const char* erwartet) {
        return fehler("bad " + std::string(option) + " '" + std::string(wert) + "' (expected " + erwartet + ")");
    };
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Acts as soon as it is reached: an error further left is reported first, and arguments
        // further right are not looked at. The -1 tells main() to stop with success.
        if (arg == "--help" || arg == "-h") {
            std::fputs(usageText().c_str(), stdout);
            return -1;
        }
        if (arg == "--version") {
            std::puts("skalmo-hear " SKALMO_VERSION);
            return -1;
        }
        if (arg == "--csv") {
            a.csv = true;
            continue;
        }
        // A single "-" counts as a file name, not as an option and not as standard input.
        if (arg.empty() || arg[0] != '-' || arg == "-") {
            if (!a.datei.empty()) return fehler("unexpected argument '" + std::string(arg) + "' (one recording at a time)");
            a.datei = arg;
            continue;
        }
        if (arg == "--band") {
            if (!(bandText = naechster(arg))) return status;
            if (!KonstVar::bandMitName(*bandText)) return fehler("unknown band '" + std::string(*bandText) + "' (20m, 17m, 15m, 12m or 10m)");
        } else if (arg == "--mhz") {
            if (!(mhzText = naechster(arg))) return status;
            const auto mhz = leseZahl(*mhzText);
            if (!mhz || *mhz <= 0 || *mhz > 1e5) return schlecht(arg, *mhzText, "MHz, e.g. 21.15");
        } else if (arg == "--start") {
            const auto v = naechster(arg);
            if (!v) return status;
            if (!(a.start = leseStart(*v))) return schlecht(arg, *v, "UTC as YYYY-MM-DDTHH:MM:SSZ, e.g. 2026-12-15T12:00:00Z");
        } else if (arg == "--tone" || arg == "--span") {
            const auto v = naechster(arg);
            if (!v) return status;
            const auto betrag = leseZahl(*v);
            // The empty result is tested before the value is read, since leseZahl() gives nothing
            // for text that is not a number. Both limits, 300 and 2700, are accepted.
            if (arg == "--tone" && (!betrag || *betrag < kTonVon || *betrag > kTonBis)) return schlecht(arg, *v, "Hz from 300 to 2700");
            if (arg == "--span" && (!betrag || *betrag <= 0 || *betrag > kTonBis - kTonVon)) return schlecht(arg, *v, "Hz above 0, up to 2400");
            (arg == "--tone" ? ton : spanne) = betrag;
        } else if (arg == "--channel") {
            const auto v = naechster(arg);
            if (!v) return status;
            int n = 0;
            // The whole text must be a number that fits an int, so "2x", an empty value and an
            // overflowing one are refused. The upper limit has to wait for hoere(), which knows
            // how many channels the file has.
            const auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
            if (ec != std::errc() || p != v->data() + v->size() || n < 1) return schlecht(arg, *v, "1 for the first channel, 2, ...");
            a.kanal = n;
        } else {
            return fehler("unknown option '" + std::string(arg) + "' (see skalmo-hear --help)");
        }
    }
    if (a.datei.empty()) return fehler("no recording given (see skalmo-hear --help)");
    if (bandText && mhzText) return fehler("--band and --mhz exclude each other");
    if (bandText) a.band = KonstVar::bandMitName(*bandText);
    if (mhzText) {
        // The text already passed leseZahl() in the loop, so the result is there. Rounding to
        // whole Hz removes the multiplication's error, so a dial exactly 3 kHz off still counts:
        // 21.147 becomes 21147000, 3000 below 21150000. 21.1469 is 3100 off and finds no band.
        const double hz = std::round(*leseZahl(*mhzText) * 1e6);
        for (std::size_t b = 0; b < KonstVar::kBaender.size(); ++b)
            if (std::abs(hz - static_cast<double>(KonstVar::kBaender[b].frequenz)) <= kMhzToleranz) a.band = static_cast<int>(b);
        if (!a.band)
            return fehler("no beacon band within 3 kHz of " + std::string(*mhzText) +
                          " MHz (14.100, 18.110, 21.150, 24.930 or 28.200)");
    }
    if (!a.band) return fehler("no band given (--band 20m|17m|15m|12m|10m or --mhz MHZ)");
    if (spanne && !ton) return fehler("--span needs --tone");
    if (ton && spanne) {
        // A span the user gave is not cut to the limits but refused when the search would pass
        // them, unlike the default span below.
        a.bereich = Hoeren::Suchbereich::umTon(*ton, *spanne);
        if (a.bereich.von < kTonVon || a.bereich.bis > kTonBis)
            return fehler("--tone " + hz(*ton) + " --span " + hz(*spanne) + " would search " + hz(a.bereich.von) + "-" +
                          hz(a.bereich.bis) + " Hz, beyond 300-2700 Hz");
    } else if (ton) {
        // The default span is cut at the edges: --tone 500 searches 300 to 750 Hz, --tone 2600
        // searches 2350 to 2700 Hz. Without --tone, a.bereich keeps its own default.
        a.bereich = {std::max(kTonVon, *ton - kSpanneVorgabe), std::min(kTonBis, *ton + kSpanneVorgabe)};
    }
    return 0;
}

// ---- Reading ----------------------------------------------------------------------------------

struct Aufnahme {
    // Null until oeffne() succeeds, so the destructor is right on the early returns too. Pass this
    // struct by reference: a copy would close the same handle a second time.
    SNDFILE* sf = nullptr;
    // Zeroed because libsndfile wants the format field to be 0 when a file is opened for reading.
    SF_INFO info{};
    ~Aufnahme() {
        if (sf) sf_close(sf);
    }
};

// Opens the file; an error already said gives status 2.
int oeffne(const std::string& pfad, Aufnahme& auf) {
    const std::string name = "'" + pfad + "'";
    const int fd = open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fehler("cannot open " + name + ": " + std::strerror(errno));
    // Opening a folder read-only succeeds, so it has to be recognised here to get a message of its
    // own. If fstat fails, libsndfile gets to judge the file.
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        return fehler(name + " is a folder, not a recording");
    }
    // SF_TRUE hands the descriptor over: sf_close() closes it together with the sound file, so
    // nothing here may close it afterwards.
    auf.sf = sf_open_fd(fd, SFM_READ, &auf.info, SF_TRUE);
    if (!auf.sf) {
        // With no handle to ask, a null pointer gets the reason for the last failed open. Its full
        // stop is dropped to match the other messages.
        std::string grund = sf_strerror(nullptr);
        if (!grund.empty() && grund.back() == '.') grund.pop_back();
        return fehler(name + " is not audio that libsndfile reads: " + grund);
    }
    return 0;
}

// Makes its checks on the file before the first line of output, so a refused recording leaves
// standard output empty. Then it reads block by block and prints each slot as the detector returns
// it.
int hoere(const Aufruf& a) {
    Aufnahme auf;
    if (const int status = oeffne(a.datei, auf)) return status;
    const SF_INFO& info = auf.info;
    const std::string name = "'" + a.datei + "'";
    if (info.samplerate < kRateMin || info.samplerate > kRateMax)
        return fehler(name + " is sampled at " + std::to_string(info.samplerate) + " Hz; the detector takes 8000 to 48000 Hz");
    // This also keeps the sample picking below inside the interleaved buffer.
    if (a.kanal > info.channels)
        return fehler(name + " has " + std::to_string(info.channels) + (info.channels == 1 ? " channel" : " channels") +
                      ", no channel " + std::to_string(a.kanal));
    const std::optional<double> startZeit = a.start ? a.start : startAusName(a.datei);
    if (!startZeit) return fehler("no start time in the name " + name + " (give --start 2026-12-15T12:00:00Z)");
    const double start = *startZeit;
    const double rate = info.samplerate;
    const double dauer = static_cast<double>(info.frames) / rate;
    // Slots lie on multiples of the slot length in UTC, so a recording that starts between two
    // loses the part before the next one. Started at 12:00:03, the first whole slot is 12:00:10 to
    // 12:00:20: 17 s of audio just hold it, 15 s end at 12:00:18 and are refused. A start right on
    // a slot's edge loses nothing.
    const double ersterSlot = std::ceil(start / KonstVar::kSlotDauer) * KonstVar::kSlotDauer;
    if (info.frames <= 0 || ersterSlot + KonstVar::kSlotDauer > start + dauer)
        return fehler(name + " holds no whole 10-s slot (" + zahl(dauer, 1) + " s from " + Hoeren::utcText(start, ' ') + "Z)");

    if (a.csv) {
        std::puts(std::string(Gehoert::kCsvKopf).c_str());
    } else {
        std::printf("# %s: %sZ, %s s at %d Hz, channel %d of %d; %s (%.3f MHz), tone %s-%s Hz\n", einzeilig(a.datei).c_str(),
                    Hoeren::utcText(start, ' ').c_str(), zahl(dauer, 1).c_str(), info.samplerate, a.kanal, info.channels,
                    KonstVar::bandKurzname(*a.band).c_str(), static_cast<double>(KonstVar::kBaender[static_cast<std::size_t>(*a.band)].frequenz) / 1e6,
                    hz(a.bereich.von).c_str(), hz(a.bereich.bis).c_str());
        std::puts("# S/N: full-power key-down power over the noise in 2500 Hz (S/N 500: in 500 Hz); "
                  "dashes: the 100-W, 10-W, 1-W and 0.1-W dash heard or -");
        std::printf(kTextSpalten, "UTC", "band", "call", "heard", "S/N 2500", "S/N 500", "dashes", "tone", "delay", "ctrl",
                    "evidence", "QSB");
        // Only ends the line that the heading's printf left open.
        std::puts("");
    }

    Hoeren::Hoerer hoerer(rate, start, *a.band, a.bereich);
    Fortschritt fortschritt(info.frames);
    // A second at a time: an hour's recording is never held whole.
    const auto block = static_cast<sf_count_t>(info.samplerate);
    const auto kanaele = static_cast<std::size_t>(info.channels);
    // sf_readf_float counts frames, not samples, so the interleaved buffer needs one place per
    // channel for each frame; the second holds the chosen channel alone.
    std::vector<float> verschraenkt(static_cast<std::size_t>(block) * kanaele), kanal(static_cast<std::size_t>(block));
    std::int64_t gelesen = 0, slots = 0, gehoert = 0, fremd = 0;
    for (;;) {
        fortschritt.zeige(gelesen, rate);
        const sf_count_t n = sf_readf_float(auf.sf, verschraenkt.data(), block);
        // Both the end of the file and a read error stop the loop here; sf_error() below tells
        // them apart. The last block may be short, so what follows counts with n and not with
        // block.
        if (n <= 0) break;
        const auto k = static_cast<std::size_t>(a.kanal - 1);
        // Frames lie one after another with their channels side by side: in a stereo file, frame 3
        // of channel 2 is at 3 * 2 + 1 = 7.
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) kanal[i] = verschraenkt[i * kanaele + k];
        gelesen += n;
        const std::vector<Hoeren::Befund> befunde = hoerer.fuettere(std::span<const float>(kanal.data(), static_cast<std::size_t>(n)));
        // Most of the work between slots ends here, and the progress line is left standing. It is
        // cleared only when rows follow, since both streams may share one terminal.
        if (befunde.empty()) continue;
        fortschritt.loesche();
        for (const Hoeren::Befund& b : befunde) {
            zeile(b, a.csv);
            ++slots;
            gehoert += b.gehoert ? 1 : 0;
            // Counted only for slots not heard, the same ones for which zeile() adds its note.
            fremd += !b.gehoert && b.fremdeBake >= 0 ? 1 : 0;
        }
    }
    // The rows printed before the failure stay; the message says how far reading got, and the exit
    // status is 2 with no summary line.
    if (sf_error(auf.sf) != SF_ERR_NO_ERROR)
        return fehler("cannot read " + name + " after " + zahl(static_cast<double>(gelesen) / rate, 1) + " s: " + sf_strerror(auf.sf));
    fortschritt.loesche();
    if (!a.csv) {
        std::printf("# %lld slot%s, %lld heard", static_cast<long long>(slots), slots == 1 ? "" : "s", static_cast<long long>(gehoert));
        // Many of these say the recording's start time, or the band, is not what it was.
        if (fremd) std::printf("; %lld keyed by another beacon", static_cast<long long>(fremd));
        // A value of exactly 0 is taken as nothing to report.
        if (const double ppm = hoerer.taktfehlerPpm(); ppm != 0) std::printf("; sample clock %s ppm", zahl(ppm, 1, true).c_str());
        std::puts("");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Each slot's line as it is judged, also into a pipe: a long recording shows its progress.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    try {
        Aufruf aufruf;
        // Negative means help or version was printed, which is success for the shell; a positive
        // status is passed on.
        if (const int status = leseAufruf(argc, argv, aufruf)) return status < 0 ? 0 : status;
        const int status = hoere(aufruf);
        // Rows are written out as they come, so a full disk may have struck long before: ferror()
        // remembers an earlier failure, fflush() finds one in what is still waiting. Either
        // replaces the status from hoere() with 1.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "skalmo-hear: cannot write the output: %s\n", std::strerror(errno));
            return 1;
        }
        return status;
    } catch (const std::exception& e) {
        // By now unwinding has destroyed any Fortschritt and cleared its line, so plain fprintf is
        // enough. The status is 1, as distinct from the 2 that fehler() gives.
        std::fprintf(stderr, "skalmo-hear: %s\n", einzeilig(e.what()).c_str());
        return 1;
    }
}
