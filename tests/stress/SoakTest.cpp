// A simulated day of the real clock window: one evaluation per second and some in between,
// across a midnight that also ends a month and a year. Every evaluation's drawing is checked
// against the time, and the resident memory must not grow once the first hour is over.
//
// SKALMO_SOAK_SECONDS shortens the span (the valgrind run uses it); the span is always centred
// on the midnight, so any span of two seconds or more still crosses it.
#include "UhrPruefung.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#define SKALMO_UNTER_VALGRIND (RUNNING_ON_VALGRIND != 0)
#else
#define SKALMO_UNTER_VALGRIND false
#endif

#if defined(__SANITIZE_ADDRESS__)
#define SKALMO_MIT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKALMO_MIT_ASAN 1
#endif
#endif
#ifndef SKALMO_MIT_ASAN
#define SKALMO_MIT_ASAN 0
#endif

using namespace pruefung;
using std::chrono::seconds;

namespace {

constexpr long kTag = 86'400;
// Under ASan + UBSan (a Debug build) an evaluation costs several times as much; six hours
// around the midnight keep the run short and still cross the midnight, month and year end.
constexpr long kSpanneMitSanitizer = 6 * 3'600;
// Growth allowed after the first simulated hour: the caches are warm by then.
constexpr long kWachstumMaxKb = 1'024;

long spanne() {
    if (const char* s = std::getenv("SKALMO_SOAK_SECONDS"); s && *s) return std::max(2L, std::strtol(s, nullptr, 10));
    return SKALMO_MIT_ASAN ? kSpanneMitSanitizer : kTag;
}

TEST_F(ClockWindow, ADayOfEvaluationsDrawsEverySecondRightAndHoldsItsMemory) {
    const long sekunden = spanne();
    const sys_seconds mitternacht = lokal(2027, 1, 1, 0, 0, 0);
    const sys_seconds start = mitternacht - seconds(sekunden / 2);
    const long aufwaermen = std::min(3'600L, sekunden / 4);

    Pruefer p;
    p.einstellen({start - seconds(1)});
    long rssNachAufwaermen = -1;
    long slotWechsel = 0;
    for (long k = 0; k <= sekunden && p.fehler() == 0; ++k) {
        const sys_seconds t = start + seconds(k);
        const int sek = felder(t).sekunde;
        if (sek % 10 == 0) ++slotWechsel;
        p.auswerten({t, 0});
        // Again within the same second: nothing may be drawn.
        if (k % 7 == 0) p.auswerten({t, 500});
        if (sek % 10 == 9) p.auswerten({t, 999});  // the last millisecond before a slot boundary
        if (k == aufwaermen) rssNachAufwaermen = residentKb();
    }
    const long rssAmEnde = residentKb();

    std::cout << "soak: " << sekunden << " simulated seconds from " << beschreibung({start}) << " to "
              << beschreibung({start + seconds(sekunden)}) << ": " << p.auswertungen() << " evaluations, "
              << p.pruefungen() << " checks, " << p.fehler() << " failed; hands redrawn " << p.handZeichnungen()
              << " times, readouts " << p.anzeigeZeichnungen() << " times; VmRSS " << rssNachAufwaermen
              << " kB after " << aufwaermen << " s, " << rssAmEnde << " kB at the end ("
              << (rssAmEnde - rssNachAufwaermen) << " kB growth)" << std::endl;

    EXPECT_EQ(p.fehler(), 0);
    EXPECT_EQ(p.anzeigeZeichnungen(), sekunden + 1);  // every second, none twice
    EXPECT_EQ(p.handZeichnungen(), slotWechsel);      // every tenth second
    // The readout went from the old year's last day to the new year's first, and nowhere else.
    const auto& daten = p.datumsTexte();
    const auto neujahr = std::find(daten.begin(), daten.end(), " Jan 01, 2027 ");
    ASSERT_NE(neujahr, daten.end());
    ASSERT_NE(neujahr, daten.begin());
    EXPECT_EQ(*(neujahr - 1), " Dec 31, 2026 ");
    EXPECT_EQ(daten.size(), 2u);

    // ASan keeps freed memory in quarantine and valgrind counts its own, so only a plain run
    // can tell growth from bookkeeping.
    if (SKALMO_MIT_ASAN || SKALMO_UNTER_VALGRIND) {
        std::cout << "soak: resident memory not judged under a memory checker" << std::endl;
        return;
    }
    ASSERT_GT(rssNachAufwaermen, 0);
    EXPECT_LE(rssAmEnde - rssNachAufwaermen, kWachstumMaxKb);
}

}  // namespace
