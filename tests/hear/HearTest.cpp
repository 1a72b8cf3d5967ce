// skalmo-hear run as a user runs it: its options and its errors (one line on stderr, status 2),
// the start time from both kinds of file name, and what it hears in small recordings made here.
#include "hoeren/Erzeuger.h"
#include "hoeren/Mitschnitt.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double k1200 = 1'797'336'000;  // 2026-12-15 12:00:00 UTC, the start of a cycle

// ---- Recordings ---------------------------------------------------------------------------

std::vector<float> ton(double rate, double start, double dauer, int band, std::uint64_t seed,
                       std::function<std::vector<Hoeren::Aussendung>(std::int64_t)> slots) {
    Hoeren::Erzeugung e;
    e.abtastrate = rate;
    e.start = start;
    e.dauer = dauer;
    e.band = band;
    e.seed = seed;
    e.slots = std::move(slots);
    return Hoeren::erzeuge(e);
}
std::vector<Hoeren::Aussendung> stille(std::int64_t) { return {}; }

void schreibe(const fs::path& pfad, int format, int rate, const std::vector<std::vector<float>>& kanaele) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = static_cast<int>(kanaele.size());
    info.format = format;
    SNDFILE* f = sf_open(pfad.c_str(), SFM_WRITE, &info);
    if (!f) throw std::runtime_error("cannot write " + pfad.string() + ": " + sf_strerror(nullptr));
    const std::size_t n = kanaele.front().size();
    std::vector<float> verschraenkt(n * kanaele.size());
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = 0; k < kanaele.size(); ++k) verschraenkt[i * kanaele.size() + k] = kanaele[k][i];
    sf_writef_float(f, verschraenkt.data(), static_cast<sf_count_t>(n));
    sf_close(f);
}

// The recordings, each made the first time a test asks for it, in a folder of this process's
// own. About 90 s of audio in all.
class Aufnahmen {
public:
    static Aufnahmen& alle() {
        static Aufnahmen a;
        return a;
    }
    const fs::path& ordner() const { return ordner_; }
    // Makes the recordings these arguments name.
    void fuer(const std::vector<std::string>& args) {
        for (const std::string& a : args)
            if (const auto it = rezepte_.find(a); it != rezepte_.end() && !fs::exists(ordner_ / a)) it->second(ordner_ / a);
    }

    // 15 m from 11:59:59 for 32 s: the whole slots 12:00:00 (OA4B), 12:00:10 (YV5B, silent) and
    // 12:00:20 (4U1UN), at -10 dB, and a part of 12:00:30 that is never judged.
    static inline const std::string kGen = Hoeren::wavName("skalmo", k1200 - 1);
    static constexpr const char* kWsjtx = "261215_120200.wav";  // 10 s of noise from 12:02:00
    static constexpr const char* kFlac = "261215_120200.flac";  // the same as FLAC
    // 15 m at 48 kHz from 12:01:59 for 22 s, recorded as the clock records: through the
    // recording, which writes it at 12 kHz.
    static inline const std::string kMitschnitt = Hoeren::wavName("skalmo", k1200 + 119);
    // 12 m from 11:59:59 for 12 s (no time in the name): noise on the left; on the right, the
    // slot 12:00:00 with LU4AA at -10 dB.
    static constexpr const char* kStereo = "stereo.wav";
    static constexpr const char* kKurz = "kurz.wav";  // 14 s of silence at 8 kHz
    static constexpr const char* k4000 = "r4000.wav";
    static constexpr const char* k96000 = "r96000.wav";
    static constexpr const char* kText = "notes.wav";

private:
    Aufnahmen() {
        std::string vorlage = (fs::path(::testing::TempDir()) / "skalmo-hear-XXXXXX").string();
        if (!mkdtemp(vorlage.data())) throw std::runtime_error("no temporary folder");
        ordner_ = vorlage;
        constexpr int kWav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        const auto rauschen = [](double rate, double start, double dauer) { return ton(rate, start, dauer, 2, 3, stille); };
        rezepte_[kGen] = [](const fs::path& p) {
            const auto plan = Hoeren::planmaessig(2, -10);
            const auto slots = [plan](std::int64_t slot) {
                return slot == static_cast<std::int64_t>(k1200) + 10 ? std::vector<Hoeren::Aussendung>{} : plan(slot);
            };
            if (!Hoeren::schreibeWav(p.string(), ton(12000, k1200 - 1, 32, 2, 1, slots), 12000))
                throw std::runtime_error("cannot write " + p.string());
        };
        rezepte_[kMitschnitt] = [](const fs::path& p) {
            const std::vector<float> x = ton(48000, k1200 + 119, 22, 2, 6, Hoeren::planmaessig(2, -10));
            Hoeren::Mitschnitt m(p.parent_path().string());
            for (std::size_t i = 0; i < x.size(); i += 4800)
                m.schreibe(std::span<const float>(x).subspan(i, std::min<std::size_t>(4800, x.size() - i)), 48000,
                           k1200 + 119 + static_cast<double>(i) / 48000, i == 0);
            m.schliesse();
            if (!m.warte(std::chrono::minutes(1)) || m.fehler() != 0) throw std::runtime_error("cannot record " + p.string());
        };
        rezepte_[kWsjtx] = [rauschen](const fs::path& p) { schreibe(p, kWav, 8000, {rauschen(8000, k1200 + 120, 10)}); };
        rezepte_[kFlac] = [rauschen](const fs::path& p) {
            schreibe(p, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000, {rauschen(8000, k1200 + 120, 10)});
        };
        rezepte_[kStereo] = [](const fs::path& p) {
            schreibe(p, kWav, 12000,
                     {ton(12000, k1200 - 1, 12, 3, 4, stille), ton(12000, k1200 - 1, 12, 3, 5, Hoeren::planmaessig(3, -10))});
        };
        rezepte_[kKurz] = [](const fs::path& p) { schreibe(p, kWav, 8000, {std::vector<float>(14 * 8000)}); };
        rezepte_[k4000] = [](const fs::path& p) { schreibe(p, kWav, 4000, {std::vector<float>(4000)}); };
        rezepte_[k96000] = [](const fs::path& p) { schreibe(p, kWav, 96000, {std::vector<float>(9600)}); };
        rezepte_[kText] = [](const fs::path& p) { std::ofstream(p) << "Not a recording.\n"; };
    }
    ~Aufnahmen() {
        std::error_code ec;
        fs::remove_all(ordner_, ec);
    }
    fs::path ordner_;
    std::map<std::string, std::function<void(const fs::path&)>> rezepte_;
};

// ---- Running the tool ---------------------------------------------------------------------

struct Lauf {
    int status = -1;
    std::string aus, fehler;
};

std::string lies(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}
std::vector<std::string> zeilen(const std::string& text) {
    std::vector<std::string> z;
    std::istringstream s(text);
    for (std::string zeile; std::getline(s, zeile);) z.push_back(zeile);
    return z;
}

// In the recordings' folder, stdout and stderr into files (nothing to drain while it runs);
// stderr to a terminal of the test's own instead when one is given.
Lauf starte(std::vector<std::string> args, const char* terminal = nullptr) {
    Aufnahmen& a = Aufnahmen::alle();
    a.fuer(args);
    const fs::path aus = a.ordner() / "stdout", fehler = a.ordner() / "stderr";
    args.insert(args.begin(), SKALMO_HEAR);
    std::vector<char*> argv;
    for (std::string& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int o = open(aus.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(terminal ? terminal : fehler.c_str(), terminal ? O_WRONLY | O_NOCTTY : O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 || chdir(a.ordner().c_str()) != 0) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Lauf l;
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return l;
    l.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    l.aus = lies(aus);
    l.fehler = terminal ? "" : lies(fehler);
    return l;
}

std::string liste(const std::vector<std::string>& args) {
    std::string s;
    for (const std::string& a : args) s += " " + a;
    return s;
}

// ---- Options and errors -------------------------------------------------------------------

struct Fall {
    std::vector<std::string> args;
    int status;
    std::string zeile;  // status 2: stderr's one line starts so; status 0: a line of stdout does
};

TEST(HearTest, OptionsAndErrors) {
    using A = Aufnahmen;
    const std::string gen = A::kGen, wsjtx = A::kWsjtx, stereo = A::kStereo, kurz = A::kKurz;
    const std::string beiGen = ": 2026-12-15 11:59:59Z, 32.0 s at 12000 Hz, channel 1 of 1; 15m (21.150 MHz), tone 300-2700 Hz";
    const Fall faelle[] = {
        // arguments                                                        status  line
        {{"--help"},                                                            0, "Usage: skalmo-hear"},
        {{"--version"},                                                         0, "skalmo-hear " SKALMO_VERSION},
        // The start from skalmo-gen's name and from WSJT-X's; --start over the name.
        {{"--band", "15m", gen},                                                0, "# " + gen + beiGen},
        {{"--band", "15m", wsjtx},                                              0, "# 261215_120200.wav: 2026-12-15 12:02:00Z, 10.0 s at 8000 Hz"},
        {{"--band", "15m", A::kFlac},                                           0, "# 261215_120200.flac: 2026-12-15 12:02:00Z, 10.0 s at 8000 Hz"},
        {{"--start", "2026-12-15T11:58:08.250Z", "--band", "15m", gen},         0, "# " + gen + ": 2026-12-15 11:58:08.250Z, 32.0 s"},
        // The band by its name or by a frequency up to 3 kHz off the beacon's.
        {{"--band", "10M", wsjtx},                                              0, "# 261215_120200.wav: 2026-12-15 12:02:00Z, 10.0 s at 8000 Hz, channel 1 of 1; 10m (28.200 MHz)"},
        {{"--mhz", "21.147", wsjtx},                                            0, "# 261215_120200.wav: 2026-12-15 12:02:00Z, 10.0 s at 8000 Hz, channel 1 of 1; 15m (21.150 MHz)"},
        {{"--mhz", "14.1029", wsjtx},                                           0, "# 261215_120200.wav: 2026-12-15 12:02:00Z, 10.0 s at 8000 Hz, channel 1 of 1; 20m (14.100 MHz)"},
        // The tones searched: a default span is cut to 300-2700 Hz, a given one is not.
        {{"--band", "15m", "--tone", "400", wsjtx},                             0, "# 261215_120200.wav: 2026-12-15 12:02:00Z, 10.0 s at 8000 Hz, channel 1 of 1; 15m (21.150 MHz), tone 300-650 Hz"},
        {{"--band", "15m", "--tone", "1000", "--span", "100", wsjtx},           0, "# 261215_120200.wav: 2026-12-15 12:02:00Z, 10.0 s at 8000 Hz, channel 1 of 1; 15m (21.150 MHz), tone 900-1100 Hz"},
        {{"--band", "15m", "--tone", "2400", "--span", "300", wsjtx},           0, "# 261215_120200.wav: 2026-12-15 12:02:00Z, 10.0 s at 8000 Hz, channel 1 of 1; 15m (21.150 MHz), tone 2100-2700 Hz"},
        {{"--band", "12m", "--start", "2026-12-15T11:59:59Z", "--channel", "2", stereo}, 0, "# stereo.wav: 2026-12-15 11:59:59Z, 12.0 s at 12000 Hz, channel 2 of 2; 12m"},
        // A slot fits from 12:00:00 in 14 s, none from 12:00:05.
        {{"--band", "15m", "--start", "2026-12-15T12:00:00Z", kurz},            0, "# kurz.wav: 2026-12-15 12:00:00Z, 14.0 s at 8000 Hz"},
        {{"--band", "15m", "--start", "2026-12-15T12:00:05Z", kurz},            2, "skalmo-hear: 'kurz.wav' holds no whole 10-s slot"},
        {{"--csv", "--band", "15m", wsjtx},                                     0, "utc,band,call,heard,snr_db,snr500_db,dashes,dash1_db,dash2_db,dash3_db,dash4_db,"
                                                                                   "tone_hz,delay_ms,controller,evidence_db,qsb_db"},
        // The file.
        {{"--band", "15m"},                                                     2, "skalmo-hear: no recording given"},
        {{"--band", "15m", "261215_120201.wav"},                                2, "skalmo-hear: cannot open '261215_120201.wav': No such file or directory"},
        {{"--band", "15m", "."},                                                2, "skalmo-hear: '.' is a folder"},
        {{"--band", "15m", "--start", "2026-12-15T12:00:00Z", A::kText},        2, "skalmo-hear: 'notes.wav' is not audio"},
        {{"--band", "15m", "--start", "2026-12-15T12:00:00Z", A::k4000},        2, "skalmo-hear: 'r4000.wav' is sampled at 4000 Hz; the detector takes 8000 to 48000 Hz"},
        {{"--band", "15m", "--start", "2026-12-15T12:00:00Z", A::k96000},       2, "skalmo-hear: 'r96000.wav' is sampled at 96000 Hz"},
        {{"--band", "15m", stereo},                                             2, "skalmo-hear: no start time in the name 'stereo.wav'"},
        {{"--band", "15m", wsjtx, gen},                                         2, "skalmo-hear: unexpected argument '" + gen + "'"},
        // The band.
        {{wsjtx},                                                               2, "skalmo-hear: no band given"},
        {{"--band", "40m", wsjtx},                                              2, "skalmo-hear: unknown band '40m'"},
        {{"--mhz", "21.1469", wsjtx},                                           2, "skalmo-hear: no beacon band within 3 kHz of 21.1469 MHz"},
        {{"--mhz", "21,150", wsjtx},                                            2, "skalmo-hear: bad --mhz '21,150'"},
        {{"--band", "15m", "--mhz", "21.15", wsjtx},                            2, "skalmo-hear: --band and --mhz exclude each other"},
        // The start.
        {{"--band", "15m", "--start", "2026-12-15T12:00:00", wsjtx},            2, "skalmo-hear: bad --start '2026-12-15T12:00:00' (expected UTC as YYYY-MM-DDTHH:MM:SSZ"},
        {{"--band", "15m", "--start", "2026-11-31T12:00:00Z", wsjtx},           2, "skalmo-hear: bad --start '2026-11-31T12:00:00Z'"},
        // The tones and the channel.
        {{"--band", "15m", "--tone", "2600", "--span", "250", wsjtx},           2, "skalmo-hear: --tone 2600 --span 250 would search 2350-2850 Hz, beyond 300-2700 Hz"},
        {{"--band", "15m", "--tone", "250", wsjtx},                             2, "skalmo-hear: bad --tone '250'"},
        {{"--band", "15m", "--span", "100", wsjtx},                             2, "skalmo-hear: --span needs --tone"},
        {{"--band", "15m", "--tone", "1000", "--span", "0", wsjtx},             2, "skalmo-hear: bad --span '0'"},
        {{"--band", "15m", "--start", "2026-12-15T11:59:59Z", "--channel", "3", stereo}, 2, "skalmo-hear: 'stereo.wav' has 2 channels, no channel 3"},
        {{"--band", "15m", "--channel", "0", wsjtx},                            2, "skalmo-hear: bad --channel '0'"},
        // The command line itself.
        {{"--band", "15m", "--verbose", wsjtx},                                 2, "skalmo-hear: unknown option '--verbose'"},
        {{wsjtx, "--band"},                                                     2, "skalmo-hear: option '--band' needs a value"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE("skalmo-hear" + liste(f.args));
        const Lauf l = starte(f.args);
        EXPECT_EQ(l.status, f.status);
        if (f.status == 2) {
            EXPECT_EQ(l.aus, "");
            EXPECT_EQ(zeilen(l.fehler).size(), 1u) << l.fehler;
            EXPECT_EQ(l.fehler.rfind(f.zeile, 0), 0u) << l.fehler;
            EXPECT_EQ(l.fehler.back(), '\n');
        } else {
            EXPECT_EQ(l.fehler, "");  // nothing on stderr, the progress line neither: no terminal
            const std::vector<std::string> z = zeilen(l.aus);
            bool da = false;
            for (const std::string& zeile : z) da = da || zeile.rfind(f.zeile, 0) == 0;
            EXPECT_TRUE(da) << l.aus;
            const bool csv = std::find(f.args.begin(), f.args.end(), "--csv") != f.args.end();
            if (csv) {
                ASSERT_FALSE(z.empty());
                EXPECT_EQ(z.front(), f.zeile);  // the header comes first, and no comment at all
                for (const std::string& zeile : z) EXPECT_NE(zeile.front(), '#') << zeile;
            }
        }
    }
}

// ---- What is heard --------------------------------------------------------------------------

std::vector<std::string> felder(const std::string& zeile) {
    std::vector<std::string> f;
    std::string feld;
    for (char c : zeile) {
        if (c == ',') f.push_back(std::exchange(feld, {}));
        else feld += c;
    }
    f.push_back(feld);
    return f;
}

// Every whole slot gets a line in order, with the scheduled call and the values in their columns;
// the silent slot is not heard and has no S/N; the part slots at both ends get no line.
TEST(HearTest, EachWholeSlotInItsColumns) {
    const Lauf l = starte({"--csv", "--band", "15m", Aufnahmen::kGen});
    ASSERT_EQ(l.status, 0) << l.fehler;
    const std::vector<std::string> z = zeilen(l.aus);
    ASSERT_EQ(z.size(), 4u) << l.aus;
    const std::vector<std::string> kopf = felder(z[0]);
    ASSERT_EQ(kopf.size(), 16u);
    struct Erwartet {
        const char* utc;
        const char* call;
        bool heard;
    };
    const Erwartet erwartet[] = {
        {"2026-12-15T12:00:00Z", "OA4B", true},
        {"2026-12-15T12:00:10Z", "YV5B", false},
        {"2026-12-15T12:00:20Z", "4U1UN", true},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(z[i + 1]);
        const std::vector<std::string> f = felder(z[i + 1]);
        ASSERT_EQ(f.size(), kopf.size());
        std::map<std::string, std::string> wert;
        for (std::size_t k = 0; k < f.size(); ++k) wert[kopf[k]] = f[k];
        EXPECT_EQ(wert["utc"], erwartet[i].utc);
        EXPECT_EQ(wert["band"], "15m");
        EXPECT_EQ(wert["call"], erwartet[i].call);
        EXPECT_EQ(wert["heard"], erwartet[i].heard ? "1" : "0");
        if (!erwartet[i].heard) {
            for (const char* leer : {"snr_db", "snr500_db", "dashes", "tone_hz", "controller"}) EXPECT_EQ(wert[leer], "") << leer;
            continue;
        }
        // Generated at -10 dB in 2500 Hz, 1000 Hz, on time, by the older controller; 500 Hz is 7 dB more.
        EXPECT_NEAR(std::atof(wert["snr_db"].c_str()), -10, 3);
        EXPECT_NEAR(std::atof(wert["snr500_db"].c_str()), -3, 3);
        EXPECT_NEAR(std::atof(wert["tone_hz"].c_str()), 1000, 10);
        EXPECT_NEAR(std::atof(wert["delay_ms"].c_str()), 0, 30);
        EXPECT_EQ(wert["controller"], "alt");
        EXPECT_EQ(wert["dashes"].substr(0, 1), "1");  // the 100-W dash, 10 dB over the noise
        EXPECT_EQ(wert["snr_db"].find('.'), wert["snr_db"].size() - 2);  // one decimal
        EXPECT_GT(std::atof(wert["evidence_db"].c_str()), 0);
    }
}

// What the clock records live is heard again: at 12 kHz, the whole slots' beacons on their tone.
TEST(HearTest, TheClocksOwnRecordingIsHeard) {
    const Lauf l = starte({"--csv", "--band", "15m", Aufnahmen::kMitschnitt});
    ASSERT_EQ(l.status, 0) << l.fehler;
    SF_INFO info{};
    SNDFILE* f = sf_open((Aufnahmen::alle().ordner() / Aufnahmen::kMitschnitt).c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    sf_close(f);
    EXPECT_EQ(info.samplerate, 12000);
    const std::vector<std::string> z = zeilen(l.aus);
    ASSERT_EQ(z.size(), 3u) << l.aus;  // the header, 12:02:00 and 12:02:10
    const std::vector<std::string> kopf = felder(z[0]);
    for (std::size_t i = 1; i < z.size(); ++i) {
        SCOPED_TRACE(z[i]);
        const std::vector<std::string> w = felder(z[i]);
        ASSERT_EQ(w.size(), kopf.size());
        std::map<std::string, std::string> wert;
        for (std::size_t k = 0; k < w.size(); ++k) wert[kopf[k]] = w[k];
        EXPECT_EQ(wert["heard"], "1");
        EXPECT_NEAR(std::atof(wert["tone_hz"].c_str()), 1000, 10);
        EXPECT_NEAR(std::atof(wert["snr_db"].c_str()), -10, 3);
        EXPECT_NEAR(std::atof(wert["delay_ms"].c_str()), 0, 30);
    }
}

// The same recording as text: the S/N's meaning said once, a line per slot, blanks where a
// slot has no values, and the count at the end.
TEST(HearTest, TextForPeople) {
    const Lauf l = starte({"--band", "15m", Aufnahmen::kGen});
    ASSERT_EQ(l.status, 0) << l.fehler;
    const std::vector<std::string> z = zeilen(l.aus);
    ASSERT_EQ(z.size(), 7u) << l.aus;
    EXPECT_EQ(z[1].rfind("# S/N: full-power key-down power over the noise in 2500 Hz", 0), 0u);
    EXPECT_EQ(z[2].rfind("UTC                   band  call    heard  S/N 2500", 0), 0u);
    EXPECT_EQ(z[3].rfind("2026-12-15 12:00:00Z  15m   OA4B    heard  ", 0), 0u) << z[3];
    EXPECT_NE(z[3].find(" dB  "), std::string::npos) << z[3];
    EXPECT_NE(z[3].find("  alt  "), std::string::npos) << z[3];
    // Not heard: nothing after the dash but the evidence, if the detector gives it.
    const std::string nicht = "2026-12-15 12:00:10Z  15m   YV5B    -";
    EXPECT_EQ(z[4].rfind(nicht, 0), 0u) << z[4];
    std::string rest = z[4].substr(std::min(nicht.size(), z[4].size()));
    rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
    EXPECT_TRUE(rest.empty() || (std::atof(rest.c_str()) < 0 && rest.size() >= 7 && rest.substr(rest.size() - 3) == " dB" &&
                                 rest.find_first_not_of("+-0123456789. dB") == std::string::npos))
        << z[4];
    EXPECT_EQ(z[5].rfind("2026-12-15 12:00:20Z  15m   4U1UN   heard  ", 0), 0u) << z[5];
    EXPECT_EQ(z[6].rfind("# 3 slots, 2 heard", 0), 0u) << z[6];
}

// 15 m read as 20 m: the beacons keyed are not 20 m's scheduled ones. Nothing is heard, and
// each slot names the beacon that keyed in it.
TEST(HearTest, ARecordingOfAnotherBandHearsNothingAndNamesWhoKeyed) {
    const Lauf l = starte({"--band", "20m", Aufnahmen::kGen});
    ASSERT_EQ(l.status, 0) << l.fehler;
    const std::vector<std::string> z = zeilen(l.aus);
    ASSERT_EQ(z.size(), 7u) << l.aus;
    for (int i : {3, 5}) {
        EXPECT_EQ(z[static_cast<std::size_t>(i)].find(" heard "), std::string::npos) << z[static_cast<std::size_t>(i)];
        EXPECT_NE(z[static_cast<std::size_t>(i)].find(i == 3 ? "(OA4B keyed, " : "(4U1UN keyed, "), std::string::npos)
            << z[static_cast<std::size_t>(i)];
    }
    EXPECT_EQ(z[4].find("keyed"), std::string::npos) << z[4];  // the silent slot names nobody
    EXPECT_EQ(z[6].rfind("# 3 slots, 0 heard; 2 keyed by another beacon", 0), 0u) << z[6];
}

// The channel asked for is the one heard: the beacon is only on the right.
TEST(HearTest, TheChannelAskedFor) {
    for (const char* kanal : {"1", "2"}) {
        SCOPED_TRACE(std::string("--channel ") + kanal);
        const Lauf l = starte({"--csv", "--band", "12m", "--start", "2026-12-15T11:59:59Z", "--channel", kanal, Aufnahmen::kStereo});
        ASSERT_EQ(l.status, 0) << l.fehler;
        const std::vector<std::string> z = zeilen(l.aus);
        ASSERT_EQ(z.size(), 2u) << l.aus;
        EXPECT_EQ(z[1].rfind(std::string("2026-12-15T12:00:00Z,12m,LU4AA,") + (kanal[0] == '2' ? "1," : "0,"), 0), 0u) << z[1];
    }
}

// On a terminal, stderr shows how far the recording has been read, and is left clean.
TEST(HearTest, ProgressOnATerminalIsCleared) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) GTEST_SKIP() << "no pseudo-terminal";
    const std::string slave = ptsname(master);
    const int offen = open(slave.c_str(), O_RDWR | O_NOCTTY);  // keeps what was written readable
    ASSERT_GE(offen, 0);
    const Lauf l = starte({"--band", "15m", Aufnahmen::kWsjtx}, slave.c_str());
    EXPECT_EQ(l.status, 0);
    EXPECT_EQ(l.aus.rfind("# 261215_120200.wav: ", 0), 0u) << l.aus;
    fcntl(master, F_SETFL, O_NONBLOCK);
    std::string terminal;
    char puffer[4096];
    for (ssize_t n; (n = read(master, puffer, sizeof puffer)) > 0;) terminal.append(puffer, static_cast<std::size_t>(n));
    close(offen);
    close(master);
    EXPECT_NE(terminal.find("\rskalmo-hear: 0:00:10 of 0:00:10 (100%)"), std::string::npos) << terminal;
    const std::string loeschen = "\r\033[K";
    ASSERT_GE(terminal.size(), loeschen.size());
    EXPECT_EQ(terminal.substr(terminal.size() - loeschen.size()), loeschen);
    EXPECT_EQ(terminal.find('\n'), std::string::npos);
}

}  // namespace
