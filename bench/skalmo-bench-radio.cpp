// skalmo-bench-radio: what opening and closing a radio link costs the calling thread (the GUI
// thread in the program), against a peer in the middle of a silent exchange, a peer that
// floods, Hamlib's dummy radio behind a real rigctld, and the same as a radio opened directly
// (a child rigctld). Closing must never wait for the link's thread: the figures are the medians
// and the worst of every iteration, the calling thread's CPU time and how often it blocked
// (voluntary context switches) while closing, and the most link threads seen at once. Ends
// with a table; figures are never asserted.
//
//   skalmo-bench-radio [Google Benchmark flags]
#include "radio/Funkgeraet.h"
#include "support/Rigctld.h"

#include "Sammlung.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Uhr = std::chrono::steady_clock;
using radio::Anschluss;

enum Fall : int { Stumm, Flut, Rigctld, Direkt };

// Counts the commands the peer has read, so that the link is known to wait for the answer.
std::atomic<int> befragt{0};

void stumm(int c, const std::atomic<bool>& ende) {
    if (!testsupport::leseZeile(c, ende)) return;
    ++befragt;
    testsupport::schweige(c, ende);
}

void flut(int c, const std::atomic<bool>& ende) {
    if (!testsupport::leseZeile(c, ende)) return;
    ++befragt;
    const std::string block(4096, 'x');
    while (testsupport::schreibe(c, block, ende)) {
    }
}

double mikro(Uhr::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// This thread's CPU time: a close that takes longer than that was put aside by the scheduler
// (two cores, the link's thread and its peer awake at once), not made to wait.
double fadenCpuMikro() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// This thread's voluntary context switches: each is a wait (a lock, a join, a blocking call).
long fadenWartet() {
    rusage r{};
    getrusage(RUSAGE_THREAD, &r);
    return r.ru_nvcsw;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_OpenAndClose(benchmark::State& state) {
    const auto fall = static_cast<Fall>(state.range(0));
    std::unique_ptr<testsupport::Partner> partner;
    std::unique_ptr<testsupport::Rigctld> rigctld;
    Anschluss a;
    a.art = Anschluss::Art::Rigctld;
    a.host = "127.0.0.1";
    switch (fall) {
    case Stumm:
    case Flut:
        partner = std::make_unique<testsupport::Partner>(fall == Stumm ? stumm : flut);
        a.port = partner->port();
        break;
    case Rigctld:
        rigctld = std::make_unique<testsupport::Rigctld>(testsupport::freierPort());
        if (!rigctld->laeuft()) return state.SkipWithError("rigctld (libhamlib-utils) is missing");
        a.port = rigctld->port();
        break;
    case Direkt:
        a.art = Anschluss::Art::Direkt;
        a.modell = 1;  // Hamlib's dummy radio
        a.geraet = "/dev/null";
        break;
    }

    std::vector<double> oeffnen, schliessen, schliessenCpu;
    int faeden = 0;
    long gewartet = 0;
    for (auto _ : state) {
        const int vorher = befragt;
        const auto t0 = Uhr::now();
        auto link = radio::oeffneFunkgeraet(a, nullptr);
        const auto t1 = Uhr::now();
        // Not timed: until the link is where the case wants it.
        const bool bereit = testsupport::bis([&] {
            return fall == Stumm || fall == Flut ? befragt > vorher : link->lage().zustand == radio::Zustand::Verbunden;
        });
        faeden = std::max(faeden, testsupport::faedenNamens("skalmo-funk"));
        const long wartet = fadenWartet();
        const double cpu = fadenCpuMikro();
        const auto t2 = Uhr::now();
        link.reset();
        const auto t3 = Uhr::now();
        schliessenCpu.push_back(fadenCpuMikro() - cpu);
        gewartet += fadenWartet() - wartet;
        if (!bereit) return state.SkipWithError("the link never got there");
        oeffnen.push_back(mikro(t1 - t0));
        schliessen.push_back(mikro(t3 - t2));
        state.SetIterationTime(std::chrono::duration<double>((t1 - t0) + (t3 - t2)).count());
    }
    state.counters["open_us"] = median(oeffnen);
    state.counters["close_us"] = median(schliessen);
    state.counters["close_cpu_us"] = median(schliessenCpu);
    state.counters["close_max_us"] = schliessen.empty() ? 0 : *std::max_element(schliessen.begin(), schliessen.end());
    state.counters["threads_max"] = faeden;
    state.counters["close_waits"] = static_cast<double>(gewartet);
}
// Each iteration waits (untimed) for its peer: a fixed count keeps the run short.
BENCHMARK(BM_OpenAndClose)->Arg(Stumm)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenAndClose)->Arg(Flut)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenAndClose)->Arg(Rigctld)->Iterations(100)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenAndClose)->Arg(Direkt)->Iterations(20)->UseManualTime()->Unit(benchmark::kMicrosecond);

class Sammler final : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!fehlgeschlagen(r) && r.run_type == Run::RT_Iteration) zaehler[r.run_name.str()] = r.counters;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, benchmark::UserCounters> zaehler;
};

void zusammenfassung(const Sammler& s) {
    struct Zeile {
        const char* name;
        const char* figur;
    };
    const Zeile zeilen[] = {
        {"BM_OpenAndClose/0/iterations:300/manual_time", "peer silent in an exchange"},
        {"BM_OpenAndClose/1/iterations:300/manual_time", "flooding peer"},
        {"BM_OpenAndClose/2/iterations:100/manual_time", "rigctld -m 1"},
        {"BM_OpenAndClose/3/iterations:20/manual_time", "direct, child rigctld -m 1"},
    };
    const auto zeile = [](const std::string& figur, const std::string& wert, const std::string& ziel, const char* urteil) {
        std::printf("%-52s %28s  %-12s %s\n", figur.c_str(), wert.c_str(), ziel.c_str(), urteil);
    };
    std::printf("\n");
    zeile("figure", "value", "target", "");
    for (const Zeile& z : zeilen) {
        const auto it = s.zaehler.find(z.name);
        if (it == s.zaehler.end()) continue;  // filtered out or skipped
        const auto& c = it->second;
        char wert[64];
        std::snprintf(wert, sizeof wert, "%.1f us", c.at("open_us").value);
        zeile(std::string("open a link, ") + z.figur + ", median", wert, "", "");
        std::snprintf(wert, sizeof wert, "%.1f us", c.at("close_us").value);
        zeile(std::string("close a link, ") + z.figur + ", median", wert, "", "");
        std::snprintf(wert, sizeof wert, "%.1f us", c.at("close_cpu_us").value);
        zeile(std::string("close a link, ") + z.figur + ", CPU, median", wert, "", "");
        // The worst is the scheduler's: a close never blocks (the waits), but on a busy machine
        // the link's thread it wakes may take the core for a while.
        std::snprintf(wert, sizeof wert, "%.1f us", c.at("close_max_us").value);
        zeile(std::string("close a link, ") + z.figur + ", worst", wert, "", "");
        const double gewartet = c.at("close_waits").value;
        std::snprintf(wert, sizeof wert, "%.0f", gewartet);
        zeile(std::string("close a link, ") + z.figur + ", waits", wert, "0", gewartet == 0 ? "OK" : "OVER");
        std::snprintf(wert, sizeof wert, "%.0f", c.at("threads_max").value);
        zeile(std::string("link threads at most, ") + z.figur, wert, "<= 2", c.at("threads_max").value <= 2 ? "OK" : "OVER");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Sammler sammler(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                          : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&sammler);
    benchmark::Shutdown();
    zusammenfassung(sammler);
    return 0;
}
