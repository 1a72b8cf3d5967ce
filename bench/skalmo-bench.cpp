// skalmo-bench: drawing costs of the real clock window on the offscreen platform, with the
// local clock held by a fake source so that every iteration does the same work. Ends with a
// table of the medians against their targets; figures are never asserted.
//
//   skalmo-bench [Google Benchmark flags, e.g. --benchmark_repetitions=10
//                 --benchmark_report_aggregates_only=true]
#include "app/SkalmoWindow.h"
#include "app/Startup.h"
#include "platform/core/RunTime.h"
#include "platform/qt/Application.h"

#include <QImage>

#include "Sammlung.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using SkalmoWindow::FormSkalmo;

vcl::TDateTime uhr = 0;

vcl::TDateTime zeitpunkt(std::uint16_t h, std::uint16_t m, std::uint16_t s) {
    return vcl::EncodeDate(2024, 6, 1) + vcl::EncodeTime(h, m, s, 0);
}

void setzeGroesse(int breite, int hoehe) {
    FormSkalmo->setClientWidth(breite);
    FormSkalmo->setClientHeight(hoehe);
    vcl::Application.ProcessMessages();
}

// A first evaluation at the current size, so that the next one finds the rectangle unchanged.
void einmalAuswerten(vcl::TDateTime t) {
    uhr = t;
    FormSkalmo->auswerten();
}

void BM_FullRedraw(benchmark::State& state) {
    const int breite = static_cast<int>(state.range(0));
    const int hoehe = static_cast<int>(state.range(1));
    setzeGroesse(breite, hoehe);
    einmalAuswerten(zeitpunkt(12, 0, 6));
    for (auto _ : state) FormSkalmo->zeichne();
    // Ends the painter, as showing a frame does; also proves the image has the asked size.
    const QImage& bild = vcl::imageCanvas(*FormSkalmo).image();
    if (bild.width() != breite || bild.height() != hoehe) state.SkipWithError("client area has the wrong size");
}
BENCHMARK(BM_FullRedraw)->Args({800, 550})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

void BM_EvaluationUnchanged(benchmark::State& state) {
    setzeGroesse(800, 550);
    einmalAuswerten(zeitpunkt(12, 0, 6));
    for (auto _ : state) FormSkalmo->auswerten();
}
BENCHMARK(BM_EvaluationUnchanged)->Unit(benchmark::kMicrosecond);

// What the idle handler costs with the real clock: mostly reading and decoding the time;
// once a second it also redraws the readouts and the hub and reads the kernel's clock state.
void BM_EvaluationSystemClock(benchmark::State& state) {
    setzeGroesse(800, 550);
    einmalAuswerten(zeitpunkt(12, 0, 6));
    vcl::SetClockSource({});
    for (auto _ : state) FormSkalmo->auswerten();
    vcl::SetClockSource([] { return uhr; });
}
BENCHMARK(BM_EvaluationSystemClock)->Unit(benchmark::kMicrosecond);

// Alternates between two times; every evaluation draws the changes from the other one.
void wechsel(benchmark::State& state, vcl::TDateTime a, vcl::TDateTime b) {
    setzeGroesse(800, 550);
    einmalAuswerten(a);
    bool ersteZeit = false;
    for (auto _ : state) {
        uhr = ersteZeit ? a : b;
        ersteZeit = !ersteZeit;
        FormSkalmo->auswerten();
    }
}

// Readouts and hub.
void BM_SecondChange(benchmark::State& state) { wechsel(state, zeitpunkt(12, 0, 1), zeitpunkt(12, 0, 2)); }
BENCHMARK(BM_SecondChange)->Unit(benchmark::kMicrosecond);

// Wipe of the inner face, five hands, readouts and hub.
void BM_SecondAndSlotChange(benchmark::State& state) {
    wechsel(state, zeitpunkt(12, 0, 9), zeitpunkt(12, 0, 10));
}
BENCHMARK(BM_SecondAndSlotChange)->Unit(benchmark::kMicrosecond);

// Keeps the median of every benchmark (or its only run) for the summary table.
class Sammler final : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (fehlgeschlagen(r)) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            const bool einzeln = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            if (median || einzeln)
                sekunden[r.run_name.str()] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> sekunden;
};

struct Zeile {
    const char* name;   // benchmark
    const char* figur;  // what the table calls it
    double zielMs;      // 0: no target
};
constexpr Zeile kZeilen[] = {
    // benchmark                    figure                                               target ms
    {"BM_FullRedraw/800/550",       "full redraw 800 x 550, median",                    0.5},
    {"BM_FullRedraw/3840/2160",     "full redraw 3840 x 2160, median",                  5.0},
    {"BM_EvaluationUnchanged",      "evaluation, nothing changed, median",              0},
    {"BM_EvaluationSystemClock",    "evaluation with the system clock, median",         0},
    {"BM_SecondChange",             "second change (readouts, hub), median",            0},
    {"BM_SecondAndSlotChange",      "second+slot change (wipe, 5 hands, ...), median",  0},
};

void zusammenfassung(const Sammler& s) {
    std::printf("\n%-52s %28s  %-12s %s\n", "figure", "value", "target", "");
    for (const Zeile& z : kZeilen) {
        const auto it = s.sekunden.find(z.name);
        if (it == s.sekunden.end()) continue;  // filtered out
        const double ms = it->second * 1e3;
        char wert[32], ziel[32] = "";
        if (ms < 0.1) std::snprintf(wert, sizeof wert, "%.3f us", ms * 1e3);
        else std::snprintf(wert, sizeof wert, "%.3f ms", ms);
        if (z.zielMs > 0) std::snprintf(ziel, sizeof ziel, "<= %g ms", z.zielMs);
        std::printf("%-52s %28s  %-12s %s\n", z.figur, wert, ziel, z.zielMs <= 0 ? "" : ms <= z.zielMs ? "OK" : "OVER");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    uhr = zeitpunkt(12, 0, 6);
    vcl::SetClockSource([] { return uhr; });
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    vcl::Application.Initialize(argc, argv);
    skalmo::createWindows();
    vcl::Application.ProcessMessages();

    Sammler sammler(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                          : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&sammler);
    benchmark::Shutdown();
    zusammenfassung(sammler);
    vcl::Application.Finalize();
    return 0;
}
