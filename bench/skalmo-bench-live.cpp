// skalmo-bench-live: the real program in the real event loop with the system clock, on the
// offscreen platform. Measures the CPU use of the running clock, how late after each true
// second boundary the new time readout reaches the canvas, the time from start to the first
// full frame, and the resident memory. Prints one table; figures are never asserted.
//
// With --stalled-radio the clock is given a radio link whose peer accepts and never answers:
// the figures then show whether a stalled radio holds the clock back. With --listening it
// listens to generated 15 m beacons played into a private PulseAudio daemon's null sink (as
// `skalmo --audio radio_in --band 15m`): the CPU then includes the detector's thread.
//
//   skalmo-bench-live [--seconds N] [--no-trace] [--stalled-radio | --listening]   (default 60 s)
#include "Prozess.h"
#include "app/Lauschen.h"
#include "app/SkalmoWindow.h"
#include "app/Startup.h"
#include "platform/core/RunTime.h"
#include "platform/core/Trace.h"
#include "platform/qt/Application.h"
#include "scene/Szene.h"
#include "support/PulseServer.h"
#include "support/Rigctld.h"

#include <QAbstractEventDispatcher>
#include <QTimer>

// Qt's keyword, and the generator's word for what each slot carries.
#undef slots
#include "hoeren/Erzeuger.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using SkalmoWindow::FormSkalmo;
using skalmo::jetztUtc;

// Targets, as the design states them.
constexpr double kZielCpuProzent = 0.05;
constexpr double kZielSekundeP99Ms = 1.0;
constexpr double kZielStartMs = 80.0;
constexpr double kZielRssMb = 32.0;

// Start-up work (fonts, first paints) is over by then; the CPU figure starts here.
constexpr int kEinschwingenMs = 1000;
constexpr std::int64_t kNsProS = 1'000'000'000;

std::int64_t nanos(clockid_t uhr) {
    timespec t{};
    clock_gettime(uhr, &t);
    return static_cast<std::int64_t>(t.tv_sec) * kNsProS + t.tv_nsec;
}

long seitenfehler() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_minflt + r.ru_majflt;
}

std::int64_t cpuNanos() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    auto ns = [](const timeval& t) { return static_cast<std::int64_t>(t.tv_sec) * kNsProS + t.tv_usec * 1000; };
    return ns(r.ru_utime) + ns(r.ru_stime);
}

// When the kernel created this process, on CLOCK_BOOTTIME; in clock ticks (usually 10 ms),
// so a figure taken from it may be up to one tick too high.
std::int64_t prozessStartNanos() {
    std::ifstream stat("/proc/self/stat");
    const std::string inhalt((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name in parentheses may contain blanks; the fields after it do not.
    const std::size_t zu = inhalt.rfind(')');
    if (zu == std::string::npos || zu + 2 >= inhalt.size()) return -1;
    const char* p = inhalt.c_str() + zu + 2;
    for (int feld = 3; feld < 22; ++feld) {  // starttime is field 22
        p = std::strchr(p, ' ');
        if (!p) return -1;
        ++p;
    }
    const long ticks = sysconf(_SC_CLK_TCK);
    return static_cast<std::int64_t>(std::strtoll(p, nullptr, 10)) * (kNsProS / ticks);
}

// A simulated day after the live run: the clock window evaluated once per second of a fake
// clock that crosses a midnight, a month end and a year end, then the resident memory again.
double gSoakRssMb = -1;
const char* gFunkAmEnde = "none";
int gGelauscht = 0, gGehoert = 0;  // slots, with --listening
double gVerzugMin = 1e9, gVerzugMax = -1e9;  // ms, of the slots heard
long gSoakAuswertungen = 0;

void nachDemTag() {
    static vcl::TDateTime uhr = 0;
    const vcl::TDateTime beginn = vcl::EncodeDate(2026, 12, 31) + 0.5;
    vcl::SetClockSource([] { return uhr; });
    SkalmoWindow::FormSkalmo->Canvas().setTraceSink(nullptr);  // the probe is for real seconds only
    for (long s = 0; s <= 86'400; ++s) {
        uhr = beginn + static_cast<double>(s) / 86'400.0;
        bool done = false;
        SkalmoWindow::FormSkalmo->FormIdle(nullptr, done);
        ++gSoakAuswertungen;
    }
    vcl::SetClockSource(nullptr);
    std::ifstream status("/proc/self/status");
    for (std::string zeile; std::getline(status, zeile);)
        if (zeile.rfind("VmRSS:", 0) == 0) gSoakRssMb = std::strtod(zeile.c_str() + 6, nullptr) / 1024.0;
}

struct Speicher {
    double rss = 0, anon = 0, datei = 0;
    static Speicher jetzt() {
        return {statusMb("VmRSS"), statusMb("RssAnon"), statusMb("RssFile") + statusMb("RssShmem")};
    }
};

// ---- The machine's own floor ---------------------------------------------------------------
// How late a bare thread wakes from the same kind of timer (CLOCK_REALTIME, absolute), at the
// half seconds so that it never competes with the clock; its CPU time is taken out of the
// clock's.

class Boden {
public:
    Boden() : m_faden([this] { laufe(); }) {}
    ~Boden() { beende(); }
    Boden(const Boden&) = delete;
    Boden& operator=(const Boden&) = delete;

    std::int64_t cpuNanos() {
        clockid_t uhr{};
        if (m_fertig || pthread_getcpuclockid(m_faden.native_handle(), &uhr) != 0) return 0;
        return nanos(uhr);
    }
    // Lateness in ns of the wake-ups aimed between the two CLOCK_REALTIME instants.
    std::vector<std::int64_t> beende(std::int64_t von = 0, std::int64_t bis = 0) {
        if (!m_fertig) {
            m_stopp = true;  // seen at the next half second
            m_faden.join();
            m_fertig = true;
        }
        std::vector<std::int64_t> werte;
        for (const auto& [ziel, spaet] : m_proben)
            if (ziel >= von && ziel <= bis) werte.push_back(spaet);
        return werte;
    }

private:
    void laufe() {
        while (!m_stopp) {
            timespec jetzt{};
            clock_gettime(CLOCK_REALTIME, &jetzt);
            timespec ziel{};
            ziel.tv_sec = jetzt.tv_sec + (jetzt.tv_nsec < kNsProS / 2 ? 0 : 1);
            ziel.tv_nsec = kNsProS / 2;
            const int fehler = clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &ziel, nullptr);
            const std::int64_t zielNs = ziel.tv_sec * kNsProS + kNsProS / 2;
            const std::int64_t spaet = nanos(CLOCK_REALTIME) - zielNs;
            if (fehler == 0) m_proben.emplace_back(zielNs, spaet);
        }
    }

    std::atomic<bool> m_stopp = false;
    bool m_fertig = false;
    std::vector<std::pair<std::int64_t, std::int64_t>> m_proben;  // aimed at, late by
    std::thread m_faden;  // last: starts once everything above exists
};

// ---- What the run collects -----------------------------------------------------------------

struct Messung {
    std::int64_t mainMono = 0;  // CLOCK_MONOTONIC at main entry
    std::int64_t mainBoot = 0;  // CLOCK_BOOTTIME at main entry
    std::int64_t nachInitMono = 0, nachFormMono = 0;
    std::int64_t ersterFrameMono = -1;
    std::int64_t cpuStart = 0, cpuEnde = 0, cpuLeerlauf = 0;
    std::int64_t bodenCpuStart = 0, bodenCpuEnde = 0;
    std::int64_t wandStart = 0, wandEnde = 0;
    std::int64_t bodenStart = 0, bodenEnde = 0;  // CLOCK_REALTIME: which floor samples count
    Speicher nachStart, amEnde;
    double spitzeMb = 0;
    long leerlaufRunden = 0, rundenBeimStart = 0, rundenAmEnde = 0;
    long fehlerStart = 0, fehlerEnde = 0;
    long volleRedraws = 0;
    long zeitAnzeigen = 0;
    bool gemessen = false;

    // Per second change: when the loop woke, when the readout's TextOut was issued, and when
    // the next operation began (the readout is then on the canvas), all in ns after the boundary.
    std::int64_t letzteWachSekunde = 0;
    std::vector<std::int64_t> wach;
    char letzteZeit[8] = {};
    std::vector<std::int64_t> verspaetung;
    std::vector<std::int64_t> verspaetungFertig;
    bool wartetAufNaechste = false;
    std::int64_t grenzeNs = 0;
};

Messung m;

void nachRedraw() {
    // Faktor is set by the full redraw only, and only when a scene exists.
    if (m.ersterFrameMono < 0 && KonstVar::Faktor > 0) m.ersterFrameMono = nanos(CLOCK_MONOTONIC);
}

void aufgewacht() {
    const std::int64_t jetzt = nanos(CLOCK_REALTIME);
    const std::int64_t sekunde = jetzt / kNsProS;
    if (!m.gemessen || sekunde == m.letzteWachSekunde) return;
    m.letzteWachSekunde = sekunde;
    m.wach.push_back(jetzt % kNsProS);
}

// " HH:MM:SS " drawn as text is the time readout.
bool zeitText(const vcl::TraceOp& op, const char*& hhmmss) {
    if (!op.is(vcl::TraceKind::TextOut) || op.text.size() != 10) return false;
    const char* e = op.text.c_str();
    if (e[0] != ' ' || e[9] != ' ' || e[3] != ':' || e[6] != ':') return false;
    for (int i : {1, 2, 4, 5, 7, 8})
        if (e[i] < '0' || e[i] > '9') return false;
    hhmmss = e + 1;
    return true;
}

void spur(const vcl::TraceOp& op) {
    timespec jetzt{};
    clock_gettime(CLOCK_REALTIME, &jetzt);  // first: copying the operation before us is the sink's cost
    const std::int64_t jetztNs = static_cast<std::int64_t>(jetzt.tv_sec) * kNsProS + jetzt.tv_nsec;
    if (m.wartetAufNaechste) {
        m.verspaetungFertig.push_back(jetztNs - m.grenzeNs);
        m.wartetAufNaechste = false;
    }
    if (op.is(vcl::TraceKind::FillRect)) ++m.volleRedraws;  // only the full redraw fills
    const char* hhmmss = nullptr;
    if (!zeitText(op, hhmmss)) return;
    ++m.zeitAnzeigen;
    const bool neu = std::memcmp(hhmmss, m.letzteZeit, 8) != 0;
    const bool ersteAnzeige = m.letzteZeit[0] == 0;
    std::memcpy(m.letzteZeit, hhmmss, 8);
    if (!neu || ersteAnzeige || !m.gemessen) return;  // the start-up readout is no boundary

    // The boundary is where the local clock began the second shown: local and system seconds
    // change together, so it is the whole second of now, or earlier if the readout is late.
    tm lokal{};
    localtime_r(&jetzt.tv_sec, &lokal);
    const int jetztSek = lokal.tm_hour * 3600 + lokal.tm_min * 60 + lokal.tm_sec;
    auto zahl2 = [](const char* z) { return (z[0] - '0') * 10 + (z[1] - '0'); };
    const int textSek = zahl2(hhmmss) * 3600 + zahl2(hhmmss + 3) * 60 + zahl2(hhmmss + 6);
    const int zurueck = ((jetztSek - textSek) % 86400 + 86400) % 86400;
    m.grenzeNs = (static_cast<std::int64_t>(jetzt.tv_sec) - zurueck) * kNsProS;
    m.verspaetung.push_back(jetztNs - m.grenzeNs);
    m.wartetAufNaechste = true;
}

// Nearest rank: the smallest value with at least the fraction q of all values at or below it.
double quantilMs(std::vector<std::int64_t> werte, double q) {
    if (werte.empty()) return -1;
    std::sort(werte.begin(), werte.end());
    const auto n = static_cast<double>(werte.size());
    auto rang = static_cast<std::size_t>(q * n + 0.999999);
    rang = std::clamp<std::size_t>(rang, 1, werte.size());
    return static_cast<double>(werte[rang - 1]) / 1e6;
}

std::string zahl(const char* format, double v) {
    char puffer[64];
    std::snprintf(puffer, sizeof puffer, format, v);
    return puffer;
}

std::string verteilung(const std::vector<std::int64_t>& werte) {
    if (werte.empty()) return "n/a";
    return zahl("%.3f", quantilMs(werte, 0.5)) + " / " + zahl("%.3f", quantilMs(werte, 0.99)) + " / " +
           zahl("%.3f ms", quantilMs(werte, 1.0));
}

void zeile(const std::string& figur, const std::string& wert, const std::string& ziel, const char* urteil) {
    std::printf("%-52s %28s  %-12s %s\n", figur.c_str(), wert.c_str(), ziel.c_str(), urteil);
}

const char* urteil(double wert, double ziel) { return wert < 0 ? "n/a" : wert <= ziel ? "OK" : "OVER"; }

int fehler(const char* text) {
    std::fprintf(stderr,
                 "skalmo-bench-live: %s\nusage: skalmo-bench-live [--seconds N] [--no-trace] [--stalled-radio | --listening]\n",
                 text);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    m.mainMono = nanos(CLOCK_MONOTONIC);
    m.mainBoot = nanos(CLOCK_BOOTTIME);
    std::int64_t prozessStart = prozessStartNanos();

    int sekunden = 60;
    bool mitSpur = true;
    bool stummerFunk = false;
    bool lauschen = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            char* ende = nullptr;
            const long n = std::strtol(argv[++i], &ende, 10);
            if (*ende || n < 2 || n > 86400) return fehler("--seconds needs a whole number from 2 to 86400");
            sekunden = static_cast<int>(n);
        } else if (std::strcmp(argv[i], "--no-trace") == 0) {
            mitSpur = false;  // CPU without the readout probe, to see that the probe costs nothing
        } else if (std::strcmp(argv[i], "--stalled-radio") == 0) {
            stummerFunk = true;
        } else if (std::strcmp(argv[i], "--listening") == 0) {
            lauschen = true;
        } else {
            return fehler("unknown argument");
        }
    }

    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;  // our options are not Qt's
    vcl::Application.Initialize(qtArgc, argv);
    m.nachInitMono = nanos(CLOCK_MONOTONIC);
    if (stummerFunk) {
        // Listening and never served: the kernel completes each connection, so the radio
        // link's requests wait on an answer that never comes. Open for the whole run.
        int port = 0;
        if (testsupport::lausche(port) < 0) return fehler("no loopback port for the stalled radio");
        radio::Anschluss funk;
        funk.art = radio::Anschluss::Art::Rigctld;
        funk.host = "127.0.0.1";
        funk.port = port;
        SkalmoWindow::StartVorgaben.funk = funk;
    }
    std::unique_ptr<testsupport::PulseServer> server;
    std::unique_ptr<testsupport::Wiedergabe> wiedergabe;
    std::vector<float> proben;
    double sendebeginn = 0;
    std::string datenOrdner;  // the log's, with --listening
    if (lauschen) {
        // The beacons, made before they are due; the clock starts listening first, and they are
        // played from their start, as a receiver's audio runs on while the program starts.
        server = std::make_unique<testsupport::PulseServer>();
        if (!server->laeuft()) return fehler("pulseaudio could not be started (Debian: pulseaudio, pulseaudio-utils)");
        Hoeren::Erzeugung e;
        e.abtastrate = testsupport::PulseServer::kRate;
        e.band = 2;
        e.dauer = kEinschwingenMs / 1000.0 + sekunden + 15;
        e.slots = Hoeren::planmaessig(2, -8);
        do {
            e.start = std::ceil(jetztUtc()) + 2;
            proben = Hoeren::erzeuge(e);
        } while (jetztUtc() > e.start - 1);
        sendebeginn = e.start;
        // The log goes into a folder of the run's own, not the user's.
        char vorlage[] = "/tmp/skalmo-bench-daten.XXXXXX";
        if (!::mkdtemp(vorlage)) return fehler("no temporary folder for the log");
        datenOrdner = vorlage;
        ::setenv("XDG_DATA_HOME", vorlage, 1);
        SkalmoWindow::StartVorgaben.ton = testsupport::PulseServer::kQuelle;
        SkalmoWindow::StartVorgaben.band = 2;
        // Start-up is timed from here: making the audio is no part of it.
        m.mainMono = nanos(CLOCK_MONOTONIC);
        m.mainBoot = nanos(CLOCK_BOOTTIME);
        m.nachInitMono = m.mainMono;
        prozessStart = -1;
    }
    skalmo::createWindows();
    m.nachFormMono = nanos(CLOCK_MONOTONIC);
    nachRedraw();  // showing the window may have drawn everything already
    static Boden boden;  // after start-up, which it must not slow down

    // Probes around the three paths that can run the full redraw, and the idle handler.
    vcl::TIdleEvent formIdle = std::move(vcl::Application.OnIdle);
    vcl::Application.OnIdle = [formIdle](vcl::TObject* s, bool& done) {
        ++m.leerlaufRunden;
        const std::int64_t vorher = nanos(CLOCK_THREAD_CPUTIME_ID);
        formIdle(s, done);
        if (m.gemessen) m.cpuLeerlauf += nanos(CLOCK_THREAD_CPUTIME_ID) - vorher;
        nachRedraw();
    };
    vcl::TNotifyEvent beiGroesse = FormSkalmo->OnResize;
    FormSkalmo->OnResize = [beiGroesse](vcl::TObject* s) {
        beiGroesse(s);
        nachRedraw();
    };
    FormSkalmo->setMessageHandler(SkalmoWindow::WM_ZEICHNE, [](vcl::TMessage& msg) {
        FormSkalmo->WMzeichne(msg);
        nachRedraw();
    });
    if (mitSpur) {
        FormSkalmo->Canvas().setTraceSink(spur);
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, aufgewacht);
    }

    if (lauschen) {
        const int ab = std::max(0, static_cast<int>(std::lround((sendebeginn - jetztUtc()) * 1000)));
        QTimer::singleShot(ab, Qt::PreciseTimer, [&] {
            wiedergabe = std::make_unique<testsupport::Wiedergabe>(*server, std::move(proben));
        });
    }
    QTimer::singleShot(kEinschwingenMs, Qt::PreciseTimer, [] {
        m.bodenCpuStart = boden.cpuNanos();
        m.cpuStart = cpuNanos();
        m.fehlerStart = seitenfehler();
        m.wandStart = nanos(CLOCK_MONOTONIC);
        m.bodenStart = nanos(CLOCK_REALTIME);
        m.letzteWachSekunde = m.bodenStart / kNsProS;
        m.nachStart = Speicher::jetzt();
        m.rundenBeimStart = m.leerlaufRunden;
        m.gemessen = true;
    });
    // A quarter second over N: the run then spans at least N second boundaries after settling.
    QTimer::singleShot(kEinschwingenMs + sekunden * 1000 + 250, Qt::PreciseTimer, [] {
        m.cpuEnde = cpuNanos();
        m.fehlerEnde = seitenfehler();
        m.bodenCpuEnde = boden.cpuNanos();
        m.wandEnde = nanos(CLOCK_MONOTONIC);
        m.bodenEnde = nanos(CLOCK_REALTIME);
        m.amEnde = Speicher::jetzt();
        m.spitzeMb = statusMb("VmHWM");
        m.rundenAmEnde = m.leerlaufRunden;
        m.gemessen = false;
        if (const radio::TFunkgeraet* funk = FormSkalmo->funk())
            gFunkAmEnde = funk->lage().zustand == radio::Zustand::Verbunden ? "connected" : "not connected";
        for (const Hoeren::Lauschbericht& b : FormSkalmo->berichte()) {
            gGelauscht += b.gelauscht() ? 1 : 0;
            gGehoert += b.gelauscht() && b.befund.gehoert ? 1 : 0;
            if (b.gelauscht() && b.befund.gehoert) {
                gVerzugMin = std::min(gVerzugMin, b.befund.verzugMs);
                gVerzugMax = std::max(gVerzugMax, b.befund.verzugMs);
            }
        }
        nachDemTag();
        vcl::Application.Terminate();
    });
    vcl::Application.Run();
    vcl::Application.Finalize();
    if (!datenOrdner.empty()) {
        std::error_code egal;
        std::filesystem::remove_all(datenOrdner, egal);
    }
    const std::vector<std::int64_t> bodenWerte = boden.beende(m.bodenStart, m.bodenEnde);

    // ---- Report ------------------------------------------------------------------------------
    const double wandS = static_cast<double>(m.wandEnde - m.wandStart) / 1e9;
    const double cpuMs = static_cast<double>(m.cpuEnde - m.cpuStart - (m.bodenCpuEnde - m.bodenCpuStart)) / 1e6;
    const double cpuProzent = wandS > 0 ? cpuMs / 10.0 / wandS : -1;
    const double startMain = m.ersterFrameMono < 0 ? -1 : static_cast<double>(m.ersterFrameMono - m.mainMono) / 1e6;
    // From the kernel's creation of the process: loading the shared libraries counts too.
    const double startProzess = m.ersterFrameMono < 0 || prozessStart < 0
                                    ? -1
                                    : startMain + static_cast<double>(m.mainBoot - prozessStart) / 1e6;
    const double p99 = quantilMs(m.verspaetung, 0.99);
    const double rundenProSek = wandS > 0 ? static_cast<double>(m.rundenAmEnde - m.rundenBeimStart) / wandS : -1;
    auto ms = [](std::int64_t ns) { return zahl("%.1f ms", static_cast<double>(ns) / 1e6); };

    std::printf("\nskalmo-bench-live: the clock with the system clock on the offscreen platform, measured from "
                "%d ms after start for %.2f s%s\n\n",
                kEinschwingenMs, wandS,
                stummerFunk ? " (radio link to a peer that never answers)"
                : lauschen  ? " (listening to 15 m beacons)"
                : mitSpur   ? ""
                            : " (no readout probe)");
    zeile("figure", "value", "target", "");
    // The targets are the idle clock's; listening, the figures are what listening costs.
    const auto ziel = [&](const char* text) { return lauschen ? std::string("-") : std::string(text); };
    const auto urteilOhne = [&](double wert, double grenze) { return lauschen ? "" : urteil(wert, grenze); };
    zeile("CPU of the running clock, % of one core", zahl("%.4f %%", cpuProzent), ziel("<= 0.05 %"),
          urteilOhne(cpuProzent, kZielCpuProzent));
    zeile("  CPU time over the run", zahl("%.1f ms", cpuMs), "", "");
    zeile("  of it in the idle handler (evaluate, draw)", ms(m.cpuLeerlauf), "", "");
    zeile("  idle rounds per second", zahl("%.2f", rundenProSek), "", "");
    zeile("  page faults per second", zahl("%.2f", wandS > 0 ? static_cast<double>(m.fehlerEnde - m.fehlerStart) / wandS : -1), "", "");
    if (mitSpur) {
        const std::size_t n = m.verspaetung.size();
        zeile("second boundaries measured", std::to_string(n), ">= " + std::to_string(sekunden),
              n >= static_cast<std::size_t>(sekunden) ? "OK" : "SHORT");
        zeile("new second drawn after boundary, p50/p99/max", verteilung(m.verspaetung), "p99 <= 1 ms",
              urteil(p99, kZielSekundeP99Ms));
        zeile("  readout complete on the canvas, p50/p99/max", verteilung(m.verspaetungFertig), "", "");
        zeile("  event loop awake, p50/p99/max", verteilung(m.wach), "", "");
        zeile("  machine floor: bare timer wake-up, p50/p99/max", verteilung(bodenWerte), "", "");
        zeile("  time readouts drawn / full redraws", std::to_string(m.zeitAnzeigen) + " / " + std::to_string(m.volleRedraws),
              "", "");
    }
    if (stummerFunk) zeile("radio link at the end (never answered)", gFunkAmEnde, "not connected",
                           std::strcmp(gFunkAmEnde, "connected") != 0 ? "OK" : "WRONG");
    if (lauschen)
        zeile("slots heard / listened to (all at -8 dB)", std::to_string(gGehoert) + " / " + std::to_string(gGelauscht), "all",
              gGelauscht == 0 ? "n/a (too short)" : gGehoert == gGelauscht ? "OK" : "MISSED");
    if (lauschen && gGehoert > 0)
        zeile("  their start delay (the player's start), min / max", zahl("%.0f", gVerzugMin) + " / " + zahl("%.0f ms", gVerzugMax),
              "", "");
    zeile("start to first full frame, from process creation", zahl("%.1f ms", startProzess), ziel("<= 80 ms"),
          urteilOhne(startProzess, kZielStartMs));
    zeile("  from main entry", zahl("%.1f ms", startMain), "", "");
    zeile("    of it Application.Initialize", ms(m.nachInitMono - m.mainMono), "", "");
    zeile("    of it creating both windows", ms(m.nachFormMono - m.nachInitMono), "", "");
    zeile("resident memory after start (VmRSS)", zahl("%.1f MB", m.nachStart.rss), ziel("<= 32 MB"),
          urteilOhne(m.nachStart.rss, kZielRssMb));
    zeile("resident memory at the end (VmRSS)", zahl("%.1f MB", m.amEnde.rss), ziel("<= 32 MB"),
          urteilOhne(m.amEnde.rss, kZielRssMb));
    zeile("  of it anonymous / file-backed", zahl("%.1f", m.amEnde.anon) + " / " + zahl("%.1f MB", m.amEnde.datei), "", "");
    zeile("  peak (VmHWM)", zahl("%.1f MB", m.spitzeMb), "", "");
    zeile("resident memory after a simulated day",
          zahl("%.1f MB", gSoakRssMb), ziel("<= 32 MB"), urteilOhne(gSoakRssMb, kZielRssMb));
    zeile("  evaluations of the simulated day", std::to_string(gSoakAuswertungen), "", "");
    return 0;
}
