// skalmo-bench-soak: days of 15 m audio through the live listener, as fast as the machine
// allows, with what a week at the receiver brings: a sound card 100 ppm off, a system clock that
// NTP slews and steps (now and then by more than the audio clock's 0.1 s), UTC midnights, a
// device that fails and restarts (at times with the clock set meanwhile), hours of quiet band.
// The scheduled beacon at -15 dB in 2500 Hz on a steady path in half the slots, keyed at its
// path's delay from JO62qm by GPS time; noise in the others. The blocks' times go through the
// audio clock as the sound device's do, the reports to the clock comparison and the log as the
// window hands them on. Per simulated day: the slots heard of those keyed, reports naming a
// beacon that was not keyed, false detections in noise slots against the design rate, the delay
// against the truth, the offset the clock comparison states against the stamps' true error,
// resident memory and the log's rows; at the end the goals, PASS or FAIL. Figures are never
// asserted.
//
//   skalmo-bench-soak [--days N | --hours N] [--seed N]
//
// Default: 7 days. A day is 86,400 s of 8-kHz audio: about 4 minutes of CPU for the detector and
// the generator together, on two threads.
#include "Prozess.h"
#include "gehoert/Protokoll.h"
#include "hoeren/Abstimmung.h"
#include "hoeren/Erzeuger.h"
#include "hoeren/Lauscher.h"
#include "hoeren/Schwelle.h"
#include "hoeren/Uhrvergleich.h"
#include "platform/core/AudioClock.h"
#include "scene/Baken.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using Hoeren::Lauschbericht;

constexpr double kRate = 8000;  // the listener's lowest: the detector's cost goes with it
constexpr int kBand = 2;        // 15 m
constexpr std::int64_t kBeginn = 1'797'339'600;  // 2026-12-15 13:00:00 UTC: each day crosses a midnight
constexpr std::int64_t kTag = 86400;
constexpr std::int64_t kStunde = 3600;
constexpr double kSnrDb = -15;
constexpr double kTon = 1000;
constexpr double kGetastet = 0.5;     // share of the slots keyed outside the quiet stretches
constexpr double kTaktPpm = 100;      // the sound card's clock, fast or slow by the seed
constexpr std::size_t kBlock = 800;   // 0.1 s, as the sound server hands it over
constexpr double kStueckS = 60;       // audio made a minute at a time
// Pieces join half a second before a boundary (true time): no keying crosses it, so pieces with
// seeds of their own join up.
constexpr double kVorlauf = 0.5;
constexpr double kJitterS = 0.001;
constexpr char kLocator[] = "JO62qm";
// The feeder stays this far ahead of the reports: the listener's queue (30 s) never overflows,
// and the two threads still work side by side.
constexpr std::size_t kVorausBloecke = 100;

// Goals.
constexpr double kZielAnteilPunkte = 2;
constexpr double kZielUhrMs = 20;
constexpr double kZielRssMb = 4;

// ---- The week's events, drawn at start ---------------------------------------------------

std::uint64_t mische(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The system clock's error against true time, s: from t on, o + rate·(t − t).
struct Knick {
    double t;
    double o;
    double rate;
};

struct Ausfall {
    double von, bis;  // true time: the device delivers nothing
};

struct Woche {
    std::vector<Knick> uhr;
    std::vector<Ausfall> ausfaelle;
    std::vector<std::pair<std::int64_t, std::int64_t>> stille;  // slots without a beacon: from, to
    int slews = 0, schritte = 0, grosseSchritte = 0, sprungAusfaelle = 0;
    std::uint64_t seed = 1;

    double fehler(double t) const {
        const auto k = std::upper_bound(uhr.begin(), uhr.end(), t, [](double x, const Knick& j) { return x < j.t; });
        if (k == uhr.begin()) return uhr.front().o;
        const Knick& j = *(k - 1);
        return j.o + j.rate * (t - j.t);
    }
    bool ausgefallen(double t) const {
        const auto a = std::upper_bound(ausfaelle.begin(), ausfaelle.end(), t, [](double x, const Ausfall& f) { return x < f.von; });
        return a != ausfaelle.begin() && t < (a - 1)->bis;
    }
    bool getastet(std::int64_t slot) const {
        for (const auto& [von, bis] : stille)
            if (slot >= von && slot < bis) return false;
        return static_cast<double>(mische(seed ^ mische(static_cast<std::uint64_t>(slot))) >> 11) * 0x1.0p-53 < kGetastet;
    }
};

// NTP's work on the system clock one event after another from hour 2 on (every 20 to 60 min):
// a slew at 0.5 ms/s to a new offset within ±60 ms (an NTP server's asymmetric path), a step
// of 10 to 80 ms, now and then the clock set by 0.2 to 0.6 s and stepped back minutes later,
// and about twice a day the device gone for 2 s to 10 min, once in three with the clock set
// meanwhile. One quiet stretch of 2 to 5 hours a day.
Woche plane(std::uint64_t seed, double ende) {
    Woche w;
    w.seed = seed;
    std::mt19937_64 z(seed);
    auto gleich = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(z); };
    const auto vorzeichen = [&] { return gleich(0, 1) < 0.5 ? -1.0 : 1.0; };
    double o = gleich(-0.03, 0.03);
    w.uhr.push_back({0, o, 0});
    for (double t = static_cast<double>(kBeginn + kStunde) + gleich(20, 60) * 60; t < ende; t += gleich(20, 60) * 60) {
        const double art = gleich(0, 1);
        if (art < 0.5) {
            const double ziel = gleich(-0.06, 0.06);
            const double rate = 0.0005 * (ziel > o ? 1 : -1);
            const double dauer = std::fabs(ziel - o) / 0.0005;
            w.uhr.push_back({t, o, rate});
            t += dauer;
            o = ziel;
            w.uhr.push_back({t, o, 0});
            ++w.slews;
        } else if (art < 0.88) {
            double d = vorzeichen() * gleich(0.01, 0.08);
            if (std::fabs(o + d) > 0.08) d = -d;
            o += d;
            w.uhr.push_back({t, o, 0});
            ++w.schritte;
        } else if (art < 0.94) {
            w.uhr.push_back({t, o + vorzeichen() * gleich(0.2, 0.6), 0});
            t += gleich(3, 20) * 60;
            w.uhr.push_back({t, o, 0});
            ++w.grosseSchritte;
        } else {
            const double bis = t + std::exp(gleich(std::log(2.0), std::log(600.0)));
            w.ausfaelle.push_back({t, bis});
            if (gleich(0, 1) < 1.0 / 3) {
                w.uhr.push_back({gleich(t, bis), o + vorzeichen() * gleich(0.2, 1.0), 0});
                t = bis + gleich(2, 10) * 60;
                w.uhr.push_back({t, o, 0});
                ++w.sprungAusfaelle;
            } else {
                t = bis;
            }
        }
    }
    for (std::int64_t tag = kBeginn; static_cast<double>(tag) < ende; tag += kTag) {
        const auto von = tag + static_cast<std::int64_t>(gleich(1, 19) * kStunde) / 10 * 10;
        w.stille.emplace_back(von, von + static_cast<std::int64_t>(gleich(2, 5) * kStunde) / 10 * 10);
    }
    return w;
}

// ---- The reports, as they come from the listener's thread --------------------------------

struct Sammler {
    std::mutex m;
    std::condition_variable cv;
    std::vector<Lauschbericht> neu;
    std::int64_t letzter = INT64_MIN;
    std::uint64_t anzahl = 0;

    Hoeren::Lauscher::Meldung meldung() {
        return [this](const Lauschbericht& b) {
            const std::lock_guard lock(m);
            neu.push_back(b);
            letzter = b.slot;
            ++anzahl;
            cv.notify_all();
        };
    }
    // Until the slot `bis` is reported; a report that never comes (the slot had no audio) ends
    // the wait after two seconds without any report.
    bool warte(std::int64_t bis) {
        std::unique_lock lock(m);
        while (letzter < bis) {
            const auto vorher = anzahl;
            if (!cv.wait_for(lock, std::chrono::seconds(2), [&] { return letzter >= bis || anzahl != vorher; })) return false;
        }
        return true;
    }
    std::vector<Lauschbericht> abholen() {
        const std::lock_guard lock(m);
        return std::exchange(neu, {});
    }
};

// ---- Figures ------------------------------------------------------------------------------

double cpuS() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double median(std::vector<double> v) {
    if (v.empty()) return NAN;
    const auto mitte = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mitte, v.end());
    return *mitte;
}

// 1.4826 × the median absolute deviation: the spread of the bulk, deaf to the few slots right
// after a step of the clock.
double streuung(const std::vector<double>& v) {
    const double m = median(v);
    std::vector<double> a;
    a.reserve(v.size());
    for (double x : v) a.push_back(std::fabs(x - m));
    return 1.4826 * median(a);
}

// The log's rows in all its files, headers left out.
std::int64_t protokollZeilen(const std::filesystem::path& ordner) {
    std::int64_t n = 0;
    std::error_code ec;
    for (const auto& d : std::filesystem::directory_iterator(ordner, ec)) {
        std::ifstream f(d.path());
        std::string zeile;
        bool kopf = true;
        while (std::getline(f, zeile))
            if (!std::exchange(kopf, false)) ++n;
    }
    return n;
}

std::string utc(std::int64_t t) {
    const time_t s = static_cast<time_t>(t);
    tm teile{};
    gmtime_r(&s, &teile);
    char puffer[32];
    std::strftime(puffer, sizeof puffer, "%m-%d %H:%M", &teile);
    return puffer;
}

struct Zaehlung {
    int getastet = 0;           // slots keyed, by the truth
    int getastetGelauscht = 0;  // of them listened to
    int gehoert = 0;            // of those heard as the scheduled beacon
    int falsch = 0;             // reports naming a beacon not keyed in the slot
    int rausch = 0;             // noise slots listened to
    int fehlalarm = 0;          // of them heard
    int gelauscht = 0;
    int nichtGelauscht = 0;
    std::vector<double> verzug; // ms, heard against the truth

    double anteil() const { return getastetGelauscht > 0 ? 100.0 * gehoert / getastetGelauscht : NAN; }
};

struct Tageszeile {
    double anteil;
    double rss;
    double uhrAbstand;  // ms, stated against the truth at the day's end (NaN: nothing stated)
};

int fehler(const std::string& text) {
    std::fprintf(stderr, "skalmo-bench-soak: %s\nusage: skalmo-bench-soak [--days N | --hours N] [--seed N]\n", text.c_str());
    return 2;
}

std::optional<long> ganzzahl(const char* text, long von, long bis) {
    char* ende = nullptr;
    const long n = std::strtol(text, &ende, 10);
    if (ende == text || *ende || n < von || n > bis) return std::nullopt;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    long tage = 7, stunden = 0, seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool mitWert = i + 1 < argc;
        if (a == "--days" && mitWert) {
            const auto n = ganzzahl(argv[++i], 1, 365);
            if (!n) return fehler("--days needs a whole number from 1 to 365");
            tage = *n;
        } else if (a == "--hours" && mitWert) {
            const auto n = ganzzahl(argv[++i], 1, 24 * 365);
            if (!n) return fehler("--hours needs a whole number from 1 to 8760");
            stunden = *n;
        } else if (a == "--seed" && mitWert) {
            const auto n = ganzzahl(argv[++i], 0, 1'000'000'000);
            if (!n) return fehler("--seed needs a whole number from 0 to 1000000000");
            seed = *n;
        } else {
            return fehler("unknown argument " + a);
        }
    }
    const std::int64_t dauer = stunden > 0 ? stunden * kStunde : tage * kTag;
    const std::int64_t ende = kBeginn + dauer;
    const double ppm = (mische(static_cast<std::uint64_t>(seed)) & 1) ? kTaktPpm : -kTaktPpm;
    const double echt = kRate * (1 + ppm * 1e-6);
    const auto ort = KonstVar::leseLocator(kLocator);
    // Keyed at the path's delay from the place: the clock comparison's truth is the stamps' error.
    const auto laufzeit = [&](int bake) { return Hoeren::laufzeitMs(*ort, bake); };
    const auto geplant = [](std::int64_t slot) { return KonstVar::bakeAufBand(KonstVar::zyklusSekunde(slot), kBand); };

    const Woche woche = plane(static_cast<std::uint64_t>(seed), static_cast<double>(ende));
    std::printf("skalmo-bench-soak: %s of 15 m through the listener from %s UTC, seed %ld\n",
                stunden > 0 ? (std::to_string(stunden) + " h").c_str() : (std::to_string(tage) + " d").c_str(),
                utc(kBeginn).c_str(), seed);
    std::printf("  8 kHz, sound card %+.0f ppm, stamps 1 ms of jitter; the scheduled beacon at %.0f dB in %.0f %% of the slots,\n"
                "  %d slews, %d steps under 0.1 s, %d steps of 0.2-0.6 s, %zu device faults (%d with the clock set meanwhile),\n"
                "  %zu quiet stretches; the design's false detections: %.1f in 10,000 noise slots\n\n",
                ppm, kSnrDb, 100 * kGetastet, woche.slews, woche.schritte, woche.grosseSchritte, woche.ausfaelle.size(),
                woche.sprungAusfaelle, woche.stille.size(), 1e4 * Hoeren::kFehlalarmEntwurf);

    const auto ordner = std::filesystem::temp_directory_path() / ("skalmo-soak-" + std::to_string(getpid()));
    std::filesystem::remove_all(ordner);
    std::filesystem::create_directories(ordner);

    Sammler sammler;
    Hoeren::Uhrvergleich uhr(ort);
    std::optional<Gehoert::Protokoll> protokoll(std::in_place, ordner);
    protokoll->setLocator(kLocator);

    Zaehlung stunde1, tag, gesamt;
    std::vector<Tageszeile> tageszeilen;
    double rssStunde1 = NAN;
    int tagNr = 0;
    std::int64_t gelauschtBisher = 0;
    int uhrStunden = 0, uhrStundenGut = 0;
    // The stamps' error at the strong slots the comparison keeps (the last hour): what a median
    // of them would state, to tell a comparison that lags a clock moved within the hour from
    // one that is wrong.
    std::deque<std::pair<std::int64_t, double>> starkeWahrheit;
    double wandTag = 0, cpuTag = cpuS();
    const auto wandStart = std::chrono::steady_clock::now();
    const auto wand = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - wandStart).count(); };

    std::printf("%-3s %-11s %6s %6s %6s %7s %5s %12s %6s %14s %26s %8s %6s %15s %6s %6s\n", "day", "from UTC", "keyed",
                "listnd", "heard", "share", "wrong", "false/noise", "design", "delay-truth ms", "clock said/true (hour) ms",
                "hourly", "RSS MB", "log rows/slots", "wall s", "CPU s");
    std::fflush(stdout);

    // What the clock comparison says against the stamps' error at true time t: NaN when it
    // states no offset in ms.
    const auto uhrAbstand = [&](double t, double& gesagt) {
        const auto e = uhr.ergebnis();
        gesagt = e && e->aussage == Hoeren::Uhraussage::Genau ? e->vorMs : NAN;
        return gesagt - 1000 * woche.fehler(t);
    };

    const auto schliesseTag = [&](std::int64_t tagEnde) {
        const std::int64_t von = kBeginn + static_cast<std::int64_t>(tagNr) * kTag;
        for (std::int64_t s = von; s < tagEnde; s += KonstVar::kSlotDauer)
            if (woche.getastet(s)) ++tag.getastet;
        gesamt.getastet += tag.getastet;
        double gesagt = NAN;
        const double abstand = uhrAbstand(static_cast<double>(tagEnde), gesagt);
        const double rss = statusMb("VmRSS");
        const auto zeilen = protokollZeilen(ordner);
        const double w = wand(), c = cpuS();
        std::vector<double> stunde;
        for (const auto& [slot, ms] : starkeWahrheit) stunde.push_back(ms);
        char fehl[32], verzug[32], uhrText[48], stundenText[16], log[24];
        std::snprintf(fehl, sizeof fehl, "%d/%d", tag.fehlalarm, tag.rausch);
        std::snprintf(verzug, sizeof verzug, "%+.1f ± %.1f", median(tag.verzug), streuung(tag.verzug));
        std::snprintf(uhrText, sizeof uhrText, "%+.1f / %+.1f (%+.1f)", gesagt, 1000 * woche.fehler(static_cast<double>(tagEnde)),
                      median(stunde));
        std::snprintf(stundenText, sizeof stundenText, "%d/%d", uhrStundenGut, uhrStunden);
        std::snprintf(log, sizeof log, "%lld/%lld", static_cast<long long>(zeilen), static_cast<long long>(gelauschtBisher));
        std::printf("%-3d %-11s %6d %6d %6d %6.2f%% %5d %12s %6.1f %14s %26s %8s %6.1f %15s %6.0f %6.0f\n", tagNr + 1,
                    utc(von).c_str(), tag.getastet, tag.getastetGelauscht, tag.gehoert, tag.anteil(), tag.falsch, fehl,
                    Hoeren::kFehlalarmEntwurf * tag.rausch, verzug, uhrText, stundenText, rss, log, w - wandTag, c - cpuTag);
        std::fflush(stdout);
        tageszeilen.push_back({tag.anteil(), rss, abstand});
        wandTag = w;
        cpuTag = c;
        tag = Zaehlung{};
        uhrStunden = uhrStundenGut = 0;
        ++tagNr;
    };

    std::int64_t naechsteStunde = kBeginn + kStunde;
    const auto verarbeite = [&](const Lauschbericht& b) {
        if (b.slot >= ende) return;
        while (b.slot >= kBeginn + static_cast<std::int64_t>(tagNr + 1) * kTag) schliesseTag(kBeginn + static_cast<std::int64_t>(tagNr + 1) * kTag);
        while (b.slot >= naechsteStunde) {
            double gesagt = NAN;
            const double abstand = uhrAbstand(static_cast<double>(naechsteStunde), gesagt);
            ++uhrStunden;
            if (std::fabs(abstand) <= kZielUhrMs) ++uhrStundenGut;
            if (naechsteStunde == kBeginn + kStunde) rssStunde1 = statusMb("VmRSS");
            naechsteStunde += kStunde;
        }
        const bool inStunde1 = b.slot < kBeginn + kStunde;
        const auto zaehle = [&](auto f) {
            f(tag);
            f(gesamt);
            if (inStunde1) f(stunde1);
        };
        if (!b.gelauscht()) {
            zaehle([](Zaehlung& z) { ++z.nichtGelauscht; });
            return;
        }
        // As the window does: the clock comparison and the log get every slot listened to.
        uhr.nimm(b.befund);
        protokoll->schreibe(b.befund);
        ++gelauschtBisher;
        const bool getastet = woche.getastet(b.slot);
        const int bake = geplant(b.slot);
        const bool fremd = b.befund.fremdeBake >= 0;
        double fehlerMs = NAN;
        if (getastet && b.befund.gehoert && b.befund.evidenz >= Hoeren::kUhrEvidenz) {
            starkeWahrheit.emplace_back(b.slot, 1000 * woche.fehler(static_cast<double>(b.slot) + 0.5));
            while (starkeWahrheit.size() > Hoeren::kUhrHoechstens ||
                   static_cast<double>(b.slot - starkeWahrheit.front().first) >= Hoeren::kUhrFenster)
                starkeWahrheit.pop_front();
        }
        if (getastet && b.befund.gehoert && b.befund.bake == bake)
            fehlerMs = b.befund.verzugMs - (laufzeit(bake) + 1000 * woche.fehler(static_cast<double>(b.slot) + 0.5));
        zaehle([&](Zaehlung& z) {
            ++z.gelauscht;
            if (getastet) {
                ++z.getastetGelauscht;
                if (b.befund.gehoert && b.befund.bake == bake) {
                    ++z.gehoert;
                    z.verzug.push_back(fehlerMs);
                } else if (b.befund.gehoert || fremd) {
                    ++z.falsch;
                }
            } else {
                ++z.rausch;
                if (b.befund.gehoert) ++z.fehlalarm;
                if (fremd) ++z.falsch;
            }
        });
        gesamt.verzug.clear();  // the week's delays are the days'; no list that grows
    };

    std::uint64_t verworfen = 0;
    int festgefahren = 0;
    {
        Hoeren::Lauscher lauscher(sammler.meldung());
        vcl::AudioClock uhrwerk;
        lauscher.setzeZiel(Hoeren::zielOhneFunkgeraet(kBand), static_cast<double>(kBeginn) - 100);
        const double t0 = static_cast<double>(kBeginn) - kVorlauf;  // true time of the first sample
        std::deque<double> gestempelt;  // the times of the blocks given recently
        bool aus = false;
        const auto stuecke = static_cast<std::int64_t>(std::ceil((static_cast<double>(dauer) + 2 * KonstVar::kSlotDauer) / kStueckS));
        std::mt19937_64 jitter(static_cast<std::uint64_t>(seed) * 7919 + 1);
        std::uniform_real_distribution<double> zitter(-kJitterS, kJitterS);
        for (std::int64_t k = 0; k < stuecke; ++k) {
            const auto i0 = static_cast<std::int64_t>(std::ceil(static_cast<double>(k) * kStueckS * echt));
            const auto i1 = static_cast<std::int64_t>(std::ceil(static_cast<double>(k + 1) * kStueckS * echt));
            Hoeren::Erzeugung e;
            e.abtastrate = kRate;
            e.taktfehlerPpm = ppm;
            e.start = t0 + static_cast<double>(i0) / echt;
            e.dauer = static_cast<double>(i1 - i0) / kRate;
            e.band = kBand;
            e.seed = mische(static_cast<std::uint64_t>(seed) * 1'000'003 + static_cast<std::uint64_t>(k));
            e.slots = [&](std::int64_t slot) {
                std::vector<Hoeren::Aussendung> liste;
                if (!woche.getastet(slot)) return liste;
                Hoeren::Aussendung a;
                a.bake = geplant(slot);
                a.snrDb = kSnrDb;
                a.ton = kTon;
                a.verzugMs = laufzeit(a.bake);
                a.steuerung = a.bake % 2;  // each station keeps its controller
                liste.push_back(a);
                return liste;
            };
            const std::vector<float> x = Hoeren::erzeuge(e);
            for (std::size_t j = 0; j < x.size(); j += kBlock) {
                const std::size_t n = std::min(kBlock, x.size() - j);
                const double wahr = t0 + static_cast<double>(i0 + static_cast<std::int64_t>(j)) / echt;
                if (woche.ausgefallen(wahr)) {
                    aus = true;
                    continue;
                }
                // The device opened anew: its first block starts a count of its own.
                if (std::exchange(aus, false)) uhrwerk.restart();
                bool luecke = false;
                const double zeit = uhrwerk.place(wahr + woche.fehler(wahr) + zitter(jitter), n, kRate, luecke);
                if (luecke) lauscher.luecke();
                lauscher.nimm(std::span<const float>(x.data() + j, n), kRate, zeit);
                gestempelt.push_back(zeit);
                if (gestempelt.size() > kVorausBloecke) {
                    const auto s = static_cast<std::int64_t>(std::floor(gestempelt.front() / KonstVar::kSlotDauer)) * KonstVar::kSlotDauer;
                    gestempelt.pop_front();
                    if (!sammler.warte(s - KonstVar::kSlotDauer)) ++festgefahren;
                }
            }
            for (const auto& b : sammler.abholen()) verarbeite(b);
        }
        verworfen = lauscher.verworfeneProben();
    }
    for (const auto& b : sammler.abholen()) verarbeite(b);
    schliesseTag(std::min(ende, kBeginn + static_cast<std::int64_t>(tagNr + 1) * kTag));
    protokoll.reset();
    const auto zeilen = protokollZeilen(ordner);
    std::filesystem::remove_all(ordner);

    // ---- Goals ----
    std::printf("\nhour 1: %d of %d keyed slots listened to heard (%.2f %%), RSS %.1f MB\n", stunde1.gehoert,
                stunde1.getastetGelauscht, stunde1.anteil(), rssStunde1);
    std::printf("slots not listened to (faults, steps of the clock, the first slot): %d; audio dropped by the listener's queue: %llu samples; "
                "waits without a report: %d\n\n",
                gesamt.nichtGelauscht, static_cast<unsigned long long>(verworfen), festgefahren);

    const auto zeile = [](const std::string& ziel, const std::string& wert, const std::string& soll, bool gut) {
        std::printf("%-52s %30s  %-24s %s\n", ziel.c_str(), wert.c_str(), soll.c_str(), gut ? "PASS" : "FAIL");
    };
    char wert[96];
    std::printf("%-52s %30s  %-24s %s\n", "goal", "value", "target", "");
    const Tageszeile& letzter = tageszeilen.back();
    std::snprintf(wert, sizeof wert, "%.2f %% / %.2f %%", letzter.anteil, stunde1.anteil());
    zeile("heard share, last day / hour 1", wert, "within 2 points",
          std::fabs(letzter.anteil - stunde1.anteil()) <= kZielAnteilPunkte);
    std::snprintf(wert, sizeof wert, "%d of %d slots", gesamt.falsch, gesamt.gelauscht);
    zeile("slots reported as a beacon not keyed there", wert, "none", gesamt.falsch == 0);
    const auto erlaubt = static_cast<int>(std::floor(Hoeren::kFehlalarmEntwurf * gesamt.rausch + 1e-9));
    std::snprintf(wert, sizeof wert, "%d of %d noise slots", gesamt.fehlalarm, gesamt.rausch);
    zeile("false detections from noise", wert, "<= " + std::to_string(erlaubt) + " (3 in 10,000)", gesamt.fehlalarm <= erlaubt);
    double schlimmster = 0;
    bool jederTag = true;
    for (const auto& t : tageszeilen) {
        if (!std::isfinite(t.uhrAbstand) || std::fabs(t.uhrAbstand) > kZielUhrMs) jederTag = false;
        schlimmster = std::isfinite(t.uhrAbstand) ? std::max(schlimmster, std::fabs(t.uhrAbstand)) : INFINITY;
    }
    std::snprintf(wert, sizeof wert, "worst %.1f ms", schlimmster);
    zeile("clock offset stated against the truth, each day", wert, "<= 20 ms", jederTag);
    const double bezug = tageszeilen.size() >= 2 ? tageszeilen.front().rss : rssStunde1;
    std::snprintf(wert, sizeof wert, "%.1f MB / %.1f MB", letzter.rss, bezug);
    zeile(tageszeilen.size() >= 2 ? "resident memory, last day / day 1" : "resident memory, end / hour 1", wert,
          "within 4 MB", std::fabs(letzter.rss - bezug) <= kZielRssMb);
    std::snprintf(wert, sizeof wert, "%lld / %lld", static_cast<long long>(zeilen), static_cast<long long>(gelauschtBisher));
    zeile("log rows / slots listened to", wert, "equal", zeilen == gelauschtBisher);
    return 0;
}
