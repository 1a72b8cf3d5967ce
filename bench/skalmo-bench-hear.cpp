// skalmo-bench-hear: how well the detector hears the beacons, in audio from the signal generator
// (12 kHz, 15 m, the schedule's beacons in turn, a random tone in 400–2600 Hz and a random
// start delay of −200..+600 ms each slot). For each case: the share of slots detected per 1-dB
// step from −28 to −14 dB, the S/N at which 50 % and 90 % are detected, false detections in
// empty slots, and the detector's CPU per second of audio; and the ideal detector's limit for
// comparison. Then the faults, each row with its own target: every beacon on one tone, slot
// after slot, from −15 to +10 dB (all heard); the beacon of the slot before keyed instead of the
// scheduled one, and 15 m audio read as 20 m and as 10 m (none heard); noise broken by digital
// silence (false detections at most the design rate). Prints the tables; figures are never
// asserted (--strict: status 1 on a target missed).
//
//   skalmo-bench-hear [--slots N] [--empty N] [--faults N] [--faults-only] [--threads N] [--quick]
//                     [--svg PATH] [--strict]
//
// Defaults: 200 slots a step, 5,000 empty slots, 2 threads. --quick: 20 and 500, a smoke run.
// The faults' rows hear as many slots at each of their S/N values as a step (--faults: N), the
// silence rows as many as one empty-slot condition between them. --faults-only: the faults'
// table alone.
#include "hoeren/Erzeuger.h"
#include "hoeren/Hoerer.h"
#include "hoeren/Schwelle.h"
#include "hoeren/Tastung.h"
#include "scene/Baken.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Hoeren::Aussendung;
using Hoeren::Befund;
using Hoeren::Erzeugung;
using Hoeren::Hoerer;

constexpr double kRate = 12000;
constexpr int kBand = 2;  // 15 m
constexpr std::int64_t kBeginn = 1'797'336'000;  // 2026-12-15 12:00:00 UTC, the start of a cycle
constexpr int kSnrVon = -28, kSnrBis = -14;
constexpr int kStufen = kSnrBis - kSnrVon + 1;
constexpr double kTonVon = 400, kTonBis = 2600;
constexpr double kVerzugVon = -200, kVerzugBis = 600;  // ms
constexpr double kTraegerAbstand = 300;  // Hz from the tone
constexpr double kTonToleranz = 10;      // Hz: further off, the detector heard something else
constexpr int kStreckeSlots = 30;        // slots a detector hears in one go
// Audio is made slot by slot, each piece from half a second before its boundary: no keying
// reaches across that point (checked at start), so pieces with seeds of their own join up.
constexpr double kVorlauf = 0.5;
constexpr double kNachlauf = 1.0;  // after the last slot of a stretch: its window reaches 9.9 s
constexpr int kGanzeStufe = 0;     // slots a detector hears: all of a step

// The ideal detector's search: the tone over 2400 Hz, the start over 1.1 s, both controllers,
// one false detection in 1,000 empty slots.
constexpr double kIdealBereichHz = 2400;
constexpr double kIdealVerzugS = 1.1;
constexpr double kIdealFehlalarm = 1e-3;

// Targets.
constexpr double kZielStetig90 = -22;      // dB
constexpr double kZielUeberIdeal = 1.5;    // dB over the ideal detector
constexpr double kZielSchwund90 = -18;     // dB
constexpr double kZielGegenStetig = 0.5;   // dB over steady's, for impulses and carrier
constexpr double kZielFehlalarmPro1000 = 1;
constexpr double kZielCpuMsProS = 5;

// ---- Cases -------------------------------------------------------------------------------

// Stretches of digital silence (samples of exactly 0): from `ab` to `ab + laenge` s of every
// `periode` s, counted from the first slot's boundary (kBeginn); laenge 0: none.
struct Stille {
    double periode = 0, ab = 0, laenge = 0;
};

struct Bedingung {
    double schwund = 0;  // s coherence, 0 = steady
    bool impulse = false;
    bool traeger = false;
    int steuerung = 0;
    double ppm = 0;
    double ton = 0;          // Hz every slot is keyed at, as a receiver hears them all; 0: random
    int frueher = 0;         // keyed: the beacon the schedule put on the band this many slots before
    int hoererBand = kBand;  // the band the detector is told it hears
    Stille stille{};
};

// Slots one detector hears: a stretch of 30; one for the carrier, which follows each slot's
// tone and so must not change within a detector's window; a whole step for the clock error,
// whose drift must add up.
struct Fall {
    const char* name;
    Bedingung b;
    int leer;  // which empty-slot run holds its false detections
    int slotsJeHoerer;
};

// The empty slots: only the noise and what is added to it matter, so cases that differ in the
// keying alone share one run.
struct Leerlauf {
    const char* name;
    Bedingung b;
    int slotsJeHoerer;
};
constexpr std::array<Leerlauf, 4> kLeerlaeufe{{
    {"steady", {}, kStreckeSlots},
    {"impulses", {0, true, false, 0, 0}, kStreckeSlots},
    {"carrier", {0, false, true, 0, 0}, 1},
    {"ppm", {0, false, false, 0, 200}, kGanzeStufe},
}};

constexpr std::array<Fall, 6> kFaelle{{
    {"steady", {}, 0, kStreckeSlots},
    {"fading", {0.5, false, false, 0, 0}, 0, kStreckeSlots},
    {"impulses", {0, true, false, 0, 0}, 1, kStreckeSlots},
    {"carrier", {0, false, true, 0, 0}, 2, 1},
    {"neu", {0, false, false, 1, 0}, 0, kStreckeSlots},
    {"ppm", {0, false, false, 0, 200}, 3, kGanzeStufe},
}};
enum FallIndex { kStetig, kSchwund, kImpulse, kTraeger, kNeu, kPpm };

// The faults: rows in a stretch of 30 slots each, heard at their own S/N values against their
// own target.
enum class Ziel {
    alleGehoert,    // every slot heard, on its tone
    keinerGehoert,  // no slot reported as the scheduled beacon
    entwurf,        // false detections at most Hoeren::kFehlalarmEntwurf (the silence rows together)
};
constexpr std::size_t kZeilenSnr = 6;  // S/N values a row has at most
struct Zeile {
    const char* name;
    Bedingung b;
    bool getastet;  // false: noise only
    std::array<int, kZeilenSnr> snr;  // dB
    int snrAnzahl;
    Ziel ziel;
};
constexpr std::array<Zeile, 7> kZeilen{{
    {"one tone, slot after slot", {.ton = 1000}, true, {-15, -10, -5, 0, 5, 10}, 6, Ziel::alleGehoert},
    {"previous slot's beacon keyed", {.frueher = 1}, true, {-20, -10, 0, 10}, 4, Ziel::keinerGehoert},
    {"15 m read as 20 m", {.hoererBand = 0}, true, {-10, 0}, 2, Ziel::keinerGehoert},
    {"15 m read as 10 m", {.hoererBand = 4}, true, {-10, 0}, 2, Ziel::keinerGehoert},
    // A sound server that stops delivering for a while, and silences that begin early in a
    // slot and just before the next one's start (that slot then begins silent).
    {"noise, 20 s silent a minute", {.stille = {60, 40, 20}}, false, {0}, 1, Ziel::entwurf},
    {"noise, 2 s silent from 3 s", {.stille = {10, 3, 2}}, false, {0}, 1, Ziel::entwurf},
    {"noise, 2 s silent from 9.7 s", {.stille = {10, 9.7, 2}}, false, {0}, 1, Ziel::entwurf},
}};

constexpr std::array<const char*, 6> kFarben{"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b"};

// ---- Randomness --------------------------------------------------------------------------

std::uint64_t mische(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
std::uint64_t schluessel(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d = 0) {
    return mische(mische(mische(mische(a) ^ b) ^ c) ^ d);
}
double gleich(std::uint64_t k) { return static_cast<double>(k >> 11) * 0x1.0p-53; }

// What varies from slot to slot. Drawn from the step and the slot alone, not the case: every
// case hears the same noise, tones and delays, so their curves differ by the case only.
enum Art : std::uint64_t { kSignal = 1, kLeer = 2, kFehlbild = 3 };
struct SlotZufall {
    double ton, verzugMs;
    std::uint64_t seed;
};
SlotZufall slotZufall(Art art, int stufe, int slot) {
    const auto s = static_cast<std::uint64_t>(stufe), i = static_cast<std::uint64_t>(slot);
    return {kTonVon + (kTonBis - kTonVon) * gleich(schluessel(art, s, i, 1)),
            kVerzugVon + (kVerzugBis - kVerzugVon) * gleich(schluessel(art, s, i, 2)), schluessel(art, s, i, 3)};
}
double traegerBei(double ton) { return ton + kTraegerAbstand <= 2700 ? ton + kTraegerAbstand : ton - kTraegerAbstand; }

std::int64_t slotZeit(int i) { return kBeginn + static_cast<std::int64_t>(i) * KonstVar::kSlotDauer; }
int bakeVon(int i) { return KonstVar::bakeAufBand(KonstVar::zyklusSekunde(slotZeit(i)), kBand); }

// ---- The work ----------------------------------------------------------------------------

// One detector over consecutive slots: a case's step or a run of empty slots.
struct Auftrag {
    int fall = -1;   // index into kFaelle, or −1: empty slots
    int leer = -1;   // index into kLeerlaeufe for empty slots
    int stufe = 0;   // S/N step (of a row: index into its S/N values)
    int von = 0, anzahl = 0;  // slots
    int zeile = -1;  // index into kZeilen, which then holds the condition
};

// What a job hears: its condition, whether the beacons are keyed, the S/N, and what its slots'
// tones, delays and noise are drawn from.
struct Lage {
    const Bedingung& b;
    bool getastet;
    double snrDb;
    Art art;
    int ziehung;  // the step slotZufall is given
};
Lage lageVon(const Auftrag& a) {
    if (a.zeile >= 0) {
        const Zeile& z = kZeilen[static_cast<std::size_t>(a.zeile)];
        return {z.b, z.getastet, static_cast<double>(z.snr[static_cast<std::size_t>(a.stufe)]), kFehlbild,
                a.zeile * 16 + a.stufe};
    }
    if (a.fall >= 0)
        return {kFaelle[static_cast<std::size_t>(a.fall)].b, true, static_cast<double>(kSnrVon + a.stufe), kSignal, a.stufe};
    return {kLeerlaeufe[static_cast<std::size_t>(a.leer)].b, false, 0, kLeer, 0};
}

struct Ergebnis {
    int slots = 0;
    int erkannt = 0;
    int falscherTon = 0;
    int fehlend = 0;     // slots the detector never reported
    int fehlalarme = 0;
    int gehoert = 0;     // slots reported heard, whatever was keyed
    int fremd = 0;       // slots whose fremdeBake names the beacon keyed instead of the scheduled one
    std::int64_t cpuNs = 0;
    double audioS = 0;
};
void addiere(Ergebnis& summe, const Ergebnis& r) {
    summe.slots += r.slots;
    summe.erkannt += r.erkannt;
    summe.falscherTon += r.falscherTon;
    summe.fehlend += r.fehlend;
    summe.fehlalarme += r.fehlalarme;
    summe.gehoert += r.gehoert;
    summe.fremd += r.fremd;
    summe.cpuNs += r.cpuNs;
    summe.audioS += r.audioS;
}

std::int64_t threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The beacon keyed in a slot, and its tone.
int gesendet(const Bedingung& b, int slot) { return bakeVon(slot - b.frueher); }
double tonVon(const Lage& l, int slot) { return l.b.ton > 0 ? l.b.ton : slotZufall(l.art, l.ziehung, slot).ton; }

// Sets the samples of a piece that fall into the condition's silence to 0; `ab`: the first
// sample's time, s after kBeginn.
void stilleEin(std::vector<float>& proben, const Stille& stille, double ab, double rate) {
    if (!(stille.laenge > 0)) return;
    for (std::size_t i = 0; i < proben.size(); ++i) {
        double x = std::fmod(ab + static_cast<double>(i) / rate - stille.ab, stille.periode);
        if (x < 0) x += stille.periode;
        if (x < stille.laenge) proben[i] = 0.0f;
    }
}

// SKALMO_BENCH_SHOW=1: each fault row's wrong report on stderr.
const bool zeigen = std::getenv("SKALMO_BENCH_SHOW") != nullptr;

Ergebnis fuehreAus(const Auftrag& a) {
    const Lage l = lageVon(a);
    const Bedingung& b = l.b;
    const bool leer = !l.getastet;
    const double echt = kRate * (1 + b.ppm * 1e-6);
    const double anfang = static_cast<double>(slotZeit(a.von)) - kVorlauf;

    Ergebnis r;
    r.slots = a.anzahl;
    std::vector<char> gemeldet(static_cast<std::size_t>(a.anzahl), 0);
    Hoerer hoerer(kRate, anfang, b.hoererBand);
    // Sample boundaries from the stretch's start, so that the pieces join without a gap at any
    // clock error.
    auto grenze = [&](double s) { return static_cast<std::int64_t>(std::llround(s * echt)); };
    for (int k = 0; k < a.anzahl; ++k) {
        const double von = k * KonstVar::kSlotDauer;
        const double bis = von + KonstVar::kSlotDauer + (k + 1 == a.anzahl ? kNachlauf : 0);
        const std::int64_t p0 = grenze(von), p1 = grenze(bis);
        const int slot = a.von + k;
        const SlotZufall z = slotZufall(l.art, l.ziehung, slot);

        Erzeugung e;
        e.abtastrate = kRate;
        e.taktfehlerPpm = b.ppm;
        e.start = anfang + static_cast<double>(p0) / echt;
        e.dauer = static_cast<double>(p1 - p0) / kRate;
        e.band = kBand;
        e.schwundKohaerenz = b.schwund;
        e.impulse = b.impulse;
        if (b.traeger) e.traeger = traegerBei(z.ton);
        e.seed = z.seed;
        const std::int64_t t = slotZeit(slot);
        if (leer) {
            e.slots = [](std::int64_t) { return std::vector<Aussendung>{}; };
        } else {
            Aussendung s;
            s.bake = gesendet(b, slot);
            s.snrDb = l.snrDb;
            s.ton = tonVon(l, slot);
            s.verzugMs = z.verzugMs;
            s.steuerung = b.steuerung;
            e.slots = [s, t](std::int64_t x) { return x == t ? std::vector<Aussendung>{s} : std::vector<Aussendung>{}; };
        }
        std::vector<float> proben = Hoeren::erzeuge(e);
        stilleEin(proben, b.stille,
                  static_cast<double>(slotZeit(a.von) - kBeginn) - kVorlauf + static_cast<double>(p0) / echt, echt);
        r.audioS += static_cast<double>(proben.size()) / kRate;

        // Fed as a sound card delivers it, a third of a second at a time.
        constexpr std::size_t kBlock = 4096;
        for (std::size_t i = 0; i < proben.size(); i += kBlock) {
            const std::size_t n = std::min(kBlock, proben.size() - i);
            const std::int64_t vorher = threadCpuNs();
            const std::vector<Befund> befunde = hoerer.fuettere(std::span<const float>(proben.data() + i, n));
            r.cpuNs += threadCpuNs() - vorher;
            for (const Befund& f : befunde) {
                const std::int64_t j = (f.slot - slotZeit(a.von)) / KonstVar::kSlotDauer;
                if (j < 0 || j >= a.anzahl) continue;
                gemeldet[static_cast<std::size_t>(j)] = 1;
                const int s = a.von + static_cast<int>(j);
                if (!leer && f.bake != gesendet(b, s) && f.fremdeBake == gesendet(b, s)) ++r.fremd;
                if (!f.gehoert) continue;
                ++r.gehoert;
                if (zeigen && a.zeile >= 0 && (leer || f.bake != gesendet(b, s)))
                    std::fprintf(stderr,
                                 "%s %+.0f dB slot %d: %s keyed at %.1f Hz %+.0f ms, %s heard at %.1f Hz %+.0f ms, "
                                 "evidence %.1f dB\n",
                                 kZeilen[static_cast<std::size_t>(a.zeile)].name, l.snrDb, s,
                                 leer ? "nothing" : std::string(KonstVar::kBaken[static_cast<std::size_t>(gesendet(b, s))].rufzeichen).c_str(),
                                 leer ? 0.0 : tonVon(l, s), leer ? 0.0 : slotZufall(l.art, l.ziehung, s).verzugMs,
                                 std::string(KonstVar::kBaken[static_cast<std::size_t>(f.bake)].rufzeichen).c_str(), f.ton,
                                 f.verzugMs, f.evidenz);
                if (leer) {
                    ++r.fehlalarme;
                    continue;
                }
                if (f.bake != gesendet(b, s)) continue;
                if (!(std::fabs(f.ton - tonVon(l, s)) <= kTonToleranz)) {
                    ++r.falscherTon;
                    continue;
                }
                ++r.erkannt;
            }
        }
    }
    for (char g : gemeldet) r.fehlend += g ? 0 : 1;
    return r;
}

// ---- The ideal detector ------------------------------------------------------------------

constexpr double kFlanke = 0.005;  // s, the rise and fall of the generator's keying

struct Ideal {
    double spanne = 0;   // s, the template's coherent span
    double energie = 0;  // s at full power
    double zellen = 0;
    double schwelle = 0;
    double lambda90 = 0;
    double snr90Db = 0;
};

Ideal ideal(int bake, int steuerung) {
    const auto& st = Hoeren::kSteuerungen[static_cast<std::size_t>(steuerung)];
    const auto zeichen = Hoeren::tastung(KonstVar::kBaken[static_cast<std::size_t>(bake)].rufzeichen, st);
    // Energy over time: each stretch uniform over its length, weighted by its power.
    double w = 0, m1 = 0, m2 = 0;
    for (const auto& z : zeichen) {
        const double a2 = std::pow(10.0, -z.stufe);  // amplitude 10^(−stufe/2), squared
        const double d = z.ende - z.beginn, mitte = (z.beginn + z.ende) / 2;
        w += a2 * d;
        m1 += a2 * d * mitte;
        m2 += a2 * d * (mitte * mitte + d * d / 12);
    }
    Ideal i;
    // The energy the keyed signal really carries: each stretch rises and falls over 5 ms as a
    // raised cosine (the generator's keying), which keeps 3/8 of the edges' energy.
    double e = 0;
    for (const auto& z : zeichen) e += std::pow(10.0, -z.stufe) * (z.ende - z.beginn - 1.25 * kFlanke);
    i.energie = e;
    const double mittel = m1 / w;
    i.spanne = std::sqrt(12 * std::max(0.0, m2 / w - mittel * mittel));
    i.zellen = Hoeren::suchzellen(kIdealBereichHz, i.spanne, kIdealVerzugS, st.element);
    i.schwelle = std::log(i.zellen / kIdealFehlalarm);
    i.lambda90 = Hoeren::noetigesLambda(i.schwelle, 0.9);
    i.snr90Db = 10 * std::log10(i.lambda90 / (2500 * i.energie));
    return i;
}

// The ideal detector's share of a mix of slots detected at an S/N (dB, in 2500 Hz).
double idealAnteil(const std::vector<Ideal>& mix, double snrDb) {
    if (mix.empty()) return NAN;
    const double lin = std::pow(10.0, snrDb / 10);
    double summe = 0;
    for (const Ideal& i : mix)
        summe += Hoeren::marcumQ1(std::sqrt(2 * lin * 2500 * i.energie), std::sqrt(2 * i.schwelle));
    return summe / static_cast<double>(mix.size());
}
double idealSnr(const std::vector<Ideal>& mix, double p) {
    double lo = -45, hi = 0;
    for (int k = 0; k < 50; ++k) {
        const double m = (lo + hi) / 2;
        (idealAnteil(mix, m) < p ? lo : hi) = m;
    }
    return (lo + hi) / 2;
}

// ---- Reading the curves ------------------------------------------------------------------

// The S/N where the curve first reaches p, between the steps around it; −inf when the first
// step already does, NaN when none does.
double snrBei(const std::array<double, kStufen>& kurve, double p) {
    if (kurve[0] >= p) return -INFINITY;
    for (int s = 1; s < kStufen; ++s) {
        const double a = kurve[static_cast<std::size_t>(s - 1)], b = kurve[static_cast<std::size_t>(s)];
        if (b >= p) return kSnrVon + s - 1 + (p - a) / (b - a);
    }
    return NAN;
}
std::string snrText(double v) {
    char t[32];
    if (std::isnan(v)) std::snprintf(t, sizeof t, ">%d", kSnrBis);
    else if (std::isinf(v)) std::snprintf(t, sizeof t, "<=%d", kSnrVon);
    else std::snprintf(t, sizeof t, "%.1f", v);
    return t;
}
// A S/N figure against a limit; one that was never reached misses it.
bool hoechstens(double wert, double grenze) { return !std::isnan(wert) && !std::isnan(grenze) && wert <= grenze; }

// ---- The picture -------------------------------------------------------------------------

std::string zahlText(const char* format, double v) {
    char t[64];
    std::snprintf(t, sizeof t, format, v);
    return t;
}

bool schreibeSvg(const std::string& pfad, const std::array<std::array<double, kStufen>, kFaelle.size()>& kurven,
                 const std::vector<Ideal>& mix, int slotsProStufe) {
    constexpr double kBreite = 800, kHoehe = 500;
    constexpr double x0 = 70, x1 = 610, y0 = 60, y1 = 430;  // the plot's frame
    auto px = [&](double snr) { return x0 + (snr - kSnrVon) / (kSnrBis - kSnrVon) * (x1 - x0); };
    auto py = [&](double anteil) { return y1 - anteil * (y1 - y0); };
    auto f = [](double v) { return zahlText("%.1f", v); };
    // Each case's line narrower than the one before: where cases agree, all of them stay visible.
    auto breite = [](std::size_t c) { return 3.2 - 0.3 * static_cast<double>(c); };

    std::string s;
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"500\" viewBox=\"0 0 800 500\" "
         "font-family=\"Helvetica, Arial, sans-serif\">\n";
    s += "<rect width=\"" + f(kBreite) + "\" height=\"" + f(kHoehe) + "\" fill=\"#ffffff\"/>\n";
    s += "<text x=\"400\" y=\"26\" text-anchor=\"middle\" font-size=\"17\" font-weight=\"bold\" fill=\"#222\">"
         "Hearing the beacons: slots detected against S/N (15 m, 12 kHz)</text>\n";
    s += "<text x=\"400\" y=\"45\" text-anchor=\"middle\" font-size=\"12\" fill=\"#555\">" +
         std::to_string(slotsProStufe) + (slotsProStufe == 1 ? " slot" : " slots") +
         " a step, tone 400–2600 Hz, start −0.2…+0.6 s; dashed: the ideal detector, steady, same calls</text>\n";
    // Grid and axes.
    s += "<g stroke=\"#e4e4e4\" stroke-width=\"1\">\n";
    for (int snr = kSnrVon; snr <= kSnrBis; ++snr)
        s += "<line x1=\"" + f(px(snr)) + "\" y1=\"" + f(y0) + "\" x2=\"" + f(px(snr)) + "\" y2=\"" + f(y1) + "\"/>\n";
    for (int p = 0; p <= 100; p += 10)
        s += "<line x1=\"" + f(x0) + "\" y1=\"" + f(py(p / 100.0)) + "\" x2=\"" + f(x1) + "\" y2=\"" + f(py(p / 100.0)) + "\"/>\n";
    s += "</g>\n";
    s += "<rect x=\"" + f(x0) + "\" y=\"" + f(y0) + "\" width=\"" + f(x1 - x0) + "\" height=\"" + f(y1 - y0) +
         "\" fill=\"none\" stroke=\"#888\"/>\n";
    s += "<g font-size=\"12\" fill=\"#333\">\n";
    for (int snr = kSnrVon; snr <= kSnrBis; snr += 2)
        s += "<text x=\"" + f(px(snr)) + "\" y=\"" + f(y1 + 18) + "\" text-anchor=\"middle\">" + std::to_string(snr) + "</text>\n";
    for (int p = 0; p <= 100; p += 20)
        s += "<text x=\"" + f(x0 - 8) + "\" y=\"" + f(py(p / 100.0) + 4) + "\" text-anchor=\"end\">" + std::to_string(p) + "</text>\n";
    s += "</g>\n";
    s += "<text x=\"" + f((x0 + x1) / 2) + "\" y=\"" + f(y1 + 42) +
         "\" text-anchor=\"middle\" font-size=\"14\" fill=\"#222\">S/N in 2500 Hz (dB)</text>\n";
    s += "<text x=\"24\" y=\"" + f((y0 + y1) / 2) + "\" transform=\"rotate(-90 24 " + f((y0 + y1) / 2) +
         ")\" text-anchor=\"middle\" font-size=\"14\" fill=\"#222\">slots detected (%)</text>\n";

    // The ideal detector, finely sampled.
    if (!mix.empty()) {
        std::string punkte;
        for (int k = 0; k <= (kSnrBis - kSnrVon) * 10; ++k) {
            const double snr = kSnrVon + k / 10.0;
            punkte += f(px(snr)) + "," + f(py(idealAnteil(mix, snr))) + " ";
        }
        s += "<polyline points=\"" + punkte + "\" fill=\"none\" stroke=\"#222\" stroke-width=\"1.6\" stroke-dasharray=\"6 4\"/>\n";
    }
    for (std::size_t c = 0; c < kFaelle.size(); ++c) {
        std::string punkte;
        for (int st = 0; st < kStufen; ++st)
            punkte += f(px(kSnrVon + st)) + "," + f(py(kurven[c][static_cast<std::size_t>(st)])) + " ";
        s += "<polyline points=\"" + punkte + "\" fill=\"none\" stroke=\"" + kFarben[c] + "\" stroke-width=\"" +
             f(breite(c)) + "\" stroke-linejoin=\"round\"/>\n";
        for (int st = 0; st < kStufen; ++st)
            s += "<circle cx=\"" + f(px(kSnrVon + st)) + "\" cy=\"" + f(py(kurven[c][static_cast<std::size_t>(st)])) +
                 "\" r=\"2.6\" fill=\"" + kFarben[c] + "\"/>\n";
    }
    // Legend, right of the plot.
    const double lx = x1 + 22;
    double ly = y0 + 12;
    s += "<g font-size=\"13\" fill=\"#222\">\n";
    for (std::size_t c = 0; c < kFaelle.size(); ++c, ly += 24) {
        s += "<line x1=\"" + f(lx) + "\" y1=\"" + f(ly) + "\" x2=\"" + f(lx + 26) + "\" y2=\"" + f(ly) + "\" stroke=\"" +
             kFarben[c] + "\" stroke-width=\"" + f(breite(c)) + "\"/>\n";
        s += "<circle cx=\"" + f(lx + 13) + "\" cy=\"" + f(ly) + "\" r=\"2.6\" fill=\"" + kFarben[c] + "\"/>\n";
        s += "<text x=\"" + f(lx + 34) + "\" y=\"" + f(ly + 4.5) + "\">" + kFaelle[c].name + "</text>\n";
    }
    s += "<line x1=\"" + f(lx) + "\" y1=\"" + f(ly) + "\" x2=\"" + f(lx + 26) + "\" y2=\"" + f(ly) +
         "\" stroke=\"#222\" stroke-width=\"1.6\" stroke-dasharray=\"6 4\"/>\n";
    s += "<text x=\"" + f(lx + 34) + "\" y=\"" + f(ly + 4.5) + "\">ideal detector</text>\n";
    s += "</g>\n</svg>\n";

    std::ofstream datei(pfad, std::ios::trunc);
    datei << s;
    datei.close();
    return !datei.fail();
}

// ---- Command line ------------------------------------------------------------------------

constexpr const char* kAufruf =
    "usage: skalmo-bench-hear [--slots N] [--empty N] [--faults N] [--faults-only] [--threads N] [--quick] [--svg PATH] "
    "[--strict]";

int fehler(const std::string& text) {
    std::fprintf(stderr, "skalmo-bench-hear: %s\n%s\n", text.c_str(), kAufruf);
    return 2;
}

std::optional<int> ganzzahl(const char* text, int von, int bis) {
    char* ende = nullptr;
    const long n = std::strtol(text, &ende, 10);
    if (ende == text || *ende || n < von || n > bis) return std::nullopt;
    return static_cast<int>(n);
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<int> slotsArg, leerArg, fehlerArg;
    int threads = 2;
    bool schnell = false, streng = false, nurFehler = false;
    std::string svg;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool mitWert = i + 1 < argc;
        if (a == "--slots" && mitWert) {
            if (!(slotsArg = ganzzahl(argv[++i], 1, 100000))) return fehler("--slots needs a whole number from 1 to 100000");
        } else if (a == "--empty" && mitWert) {
            if (!(leerArg = ganzzahl(argv[++i], 1, 10000000))) return fehler("--empty needs a whole number from 1 to 10000000");
        } else if (a == "--faults" && mitWert) {
            if (!(fehlerArg = ganzzahl(argv[++i], 1, 100000))) return fehler("--faults needs a whole number from 1 to 100000");
        } else if (a == "--faults-only") {
            nurFehler = true;
        } else if (a == "--threads" && mitWert) {
            const auto n = ganzzahl(argv[++i], 1, 256);
            if (!n) return fehler("--threads needs a whole number from 1 to 256");
            threads = *n;
        } else if (a == "--svg" && mitWert) {
            svg = argv[++i];
        } else if (a == "--quick") {
            schnell = true;
        } else if (a == "--strict") {
            streng = true;
        } else if (a == "--help" || a == "-h") {
            std::printf("%s\n", kAufruf);
            return 0;
        } else {
            return fehler("unknown argument " + a);
        }
    }
    const int slotsProStufe = slotsArg.value_or(schnell ? 20 : 200);
    const int leerSlots = leerArg.value_or(schnell ? 500 : 5000);
    const int slotsJeFehler = fehlerArg.value_or(slotsProStufe);

    // Pieces join half a second before each boundary: no keying may cross that point.
    for (std::size_t st = 0; st < Hoeren::kSteuerungen.size(); ++st)
        for (const auto& bake : KonstVar::kBaken) {
            const auto z = Hoeren::tastung(bake.rufzeichen, Hoeren::kSteuerungen[st]);
            const double v = Hoeren::kSteuerungen[st].versatz;
            if (v + kVerzugVon / 1000 + z.front().beginn < -kVorlauf ||
                v + kVerzugBis / 1000 + z.back().ende > KonstVar::kSlotDauer - kVorlauf) {
                std::fprintf(stderr, "skalmo-bench-hear: %s's keying crosses the point where the audio is joined\n",
                             std::string(bake.rufzeichen).c_str());
                return 1;
            }
        }

    // The jobs, the longest first so that the threads end together.
    std::vector<Auftrag> auftraege;
    for (std::size_t c = 0; c < (nurFehler ? 0 : kFaelle.size()); ++c)
        for (int st = 0; st < kStufen; ++st) {
            const int laenge = kFaelle[c].slotsJeHoerer == kGanzeStufe ? slotsProStufe : kFaelle[c].slotsJeHoerer;
            for (int v = 0; v < slotsProStufe; v += laenge)
                auftraege.push_back({static_cast<int>(c), -1, st, v, std::min(laenge, slotsProStufe - v)});
        }
    for (std::size_t l = 0; l < (nurFehler ? 0 : kLeerlaeufe.size()); ++l) {
        const int laenge = kLeerlaeufe[l].slotsJeHoerer == kGanzeStufe ? std::max(kStreckeSlots, slotsProStufe)
                                                                          : kLeerlaeufe[l].slotsJeHoerer;
        for (int v = 0; v < leerSlots; v += laenge)
            auftraege.push_back({-1, static_cast<int>(l), 0, v, std::min(laenge, leerSlots - v)});
    }
    // The faults' rows: as many slots at each S/N as a step; the silence rows share one empty-slot
    // condition's count.
    const auto stilleZeilen =
        static_cast<int>(std::count_if(kZeilen.begin(), kZeilen.end(), [](const Zeile& z) { return !z.getastet; }));
    const int slotsJeStille = (leerSlots + stilleZeilen - 1) / stilleZeilen;
    for (std::size_t z = 0; z < kZeilen.size(); ++z) {
        const int n = kZeilen[z].getastet ? slotsJeFehler : slotsJeStille;
        for (int st = 0; st < kZeilen[z].snrAnzahl; ++st)
            for (int v = 0; v < n; v += kStreckeSlots)
                auftraege.push_back({-1, -1, st, v, std::min(kStreckeSlots, n - v), static_cast<int>(z)});
    }
    std::stable_sort(auftraege.begin(), auftraege.end(), [](const Auftrag& a, const Auftrag& b) { return a.anzahl > b.anzahl; });

    std::vector<Ergebnis> ergebnisse(auftraege.size());
    std::atomic<std::size_t> naechster{0}, fertig{0};
    const auto wandStart = std::chrono::steady_clock::now();
    auto arbeiter = [&] {
        for (std::size_t i; (i = naechster.fetch_add(1)) < auftraege.size();) {
            ergebnisse[i] = fuehreAus(auftraege[i]);
            const std::size_t n = fertig.fetch_add(1) + 1;
            if (n * 10 / auftraege.size() != (n - 1) * 10 / auftraege.size())
                std::fprintf(stderr, "skalmo-bench-hear: %zu of %zu jobs done\n", n, auftraege.size());
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(arbeiter);
    for (auto& t : pool) t.join();
    const double wandS = std::chrono::duration<double>(std::chrono::steady_clock::now() - wandStart).count();

    // ---- Totals ----
    struct Summe {
        std::array<int, kStufen> slots{}, erkannt{}, falscherTon{};
        int fehlend = 0;
        std::int64_t cpuNs = 0;
        double audioS = 0;
    };
    std::array<Summe, kFaelle.size()> faelle{};
    std::array<Ergebnis, kLeerlaeufe.size()> leer{};
    std::array<std::array<Ergebnis, kZeilenSnr>, kZeilen.size()> zeilen{};
    double audioGesamt = 0;
    for (std::size_t i = 0; i < auftraege.size(); ++i) {
        const Auftrag& a = auftraege[i];
        const Ergebnis& r = ergebnisse[i];
        audioGesamt += r.audioS;
        if (a.zeile >= 0) {
            addiere(zeilen[static_cast<std::size_t>(a.zeile)][static_cast<std::size_t>(a.stufe)], r);
        } else if (a.fall >= 0) {
            Summe& s = faelle[static_cast<std::size_t>(a.fall)];
            const auto st = static_cast<std::size_t>(a.stufe);
            s.slots[st] += r.slots;
            s.erkannt[st] += r.erkannt;
            s.falscherTon[st] += r.falscherTon;
            s.fehlend += r.fehlend;
            s.cpuNs += r.cpuNs;
            s.audioS += r.audioS;
        } else {
            addiere(leer[static_cast<std::size_t>(a.leer)], r);
        }
    }
    std::array<std::array<double, kStufen>, kFaelle.size()> kurven{};
    for (std::size_t c = 0; c < kFaelle.size(); ++c)
        for (std::size_t st = 0; st < kStufen; ++st)
            kurven[c][st] = faelle[c].slots[st] ? static_cast<double>(faelle[c].erkannt[st]) / faelle[c].slots[st] : 0;

    // The ideal detector over the steady case's calls, slot by slot as they were keyed.
    std::array<std::array<Ideal, 18>, 2> ideale{};
    for (int st = 0; st < 2; ++st)
        for (int b = 0; b < 18; ++b) ideale[static_cast<std::size_t>(st)][static_cast<std::size_t>(b)] = ideal(b, st);
    std::vector<Ideal> mix;
    for (int i = 0; i < slotsProStufe; ++i)
        mix.push_back(ideale[static_cast<std::size_t>(kFaelle[kStetig].b.steuerung)][static_cast<std::size_t>(bakeVon(i))]);
    const double ideal90 = idealSnr(mix, 0.9);

    bool allesGut = true;
    if (!nurFehler) {
        // ---- Report ----
        std::printf("skalmo-bench-hear: %d slots a step from %d to %d dB, %d empty slots a condition, %d threads; "
                    "%.1f h of audio in %.0f s\n\n",
                    slotsProStufe, kSnrVon, kSnrBis, leerSlots, threads, audioGesamt / 3600, wandS);

        std::array<double, kFaelle.size()> s50{}, s90{};
        for (std::size_t c = 0; c < kFaelle.size(); ++c) {
            s50[c] = snrBei(kurven[c], 0.5);
            s90[c] = snrBei(kurven[c], 0.9);
        }
        std::printf("%-9s %7s %7s  %-22s %9s  %10s %6s %6s  %8s %6s  %s\n", "case", "50% dB", "90% dB", "target 90%",
                    "ideal 90%", "false/1000", "design", "target", "CPU ms/s", "target", "result");
        for (std::size_t c = 0; c < kFaelle.size(); ++c) {
            std::string ziel = "-";
            bool gut = true;
            const double v = s90[c];
            switch (c) {
            case kStetig:
                ziel = "<=" + zahlText("%.0f", kZielStetig90) + ", <=ideal+" + zahlText("%.1f", kZielUeberIdeal);
                gut = hoechstens(v, kZielStetig90) && hoechstens(v, ideal90 + kZielUeberIdeal);
                break;
            case kSchwund:
                ziel = "<=" + zahlText("%.0f", kZielSchwund90);
                gut = hoechstens(v, kZielSchwund90);
                break;
            case kImpulse:
            case kTraeger:
                ziel = "<=steady+" + zahlText("%.1f", kZielGegenStetig);
                gut = hoechstens(v, s90[kStetig] + kZielGegenStetig);
                break;
            default:
                break;
            }
            const Ergebnis& l = leer[static_cast<std::size_t>(kFaelle[c].leer)];
            const double fehl = l.slots ? 1000.0 * l.fehlalarme / l.slots : NAN;
            const double cpu = faelle[c].audioS > 0 ? static_cast<double>(faelle[c].cpuNs) / 1e6 / faelle[c].audioS : NAN;
            gut = gut && hoechstens(fehl, kZielFehlalarmPro1000) && hoechstens(cpu, kZielCpuMsProS);
            allesGut = allesGut && gut;
            std::printf("%-9s %7s %7s  %-22s %9s  %10.2f %6.2f %6s  %8.2f %6s  %s\n", kFaelle[c].name, snrText(s50[c]).c_str(),
                        snrText(v).c_str(), ziel.c_str(), c == kStetig ? zahlText("%.1f", ideal90).c_str() : "",
                        fehl, 1000 * Hoeren::kFehlalarmEntwurf, "<=1", cpu, "<=5", gut ? "PASS" : "FAIL");
        }
        std::printf("\nFalse detections: ");
        for (std::size_t l = 0; l < kLeerlaeufe.size(); ++l)
            std::printf("%s%d in %d %s empty slots", l ? ", " : "", leer[l].fehlalarme, leer[l].slots, kLeerlaeufe[l].name);
        std::printf(".\ndesign: the rate the detector's thresholds are set for.\n");
        std::printf("fading and neu count the steady empty slots: without keying their audio is the same.\n");
        std::printf("carrier: each slot heard on its own, the carrier %.0f Hz from that slot's tone.\n", kTraegerAbstand);
        std::printf("ppm: each step heard as one unbroken recording with a +200 ppm sample clock, the empty slots in "
                    "recordings as long.\n");
        int fehlend = 0;
        for (const auto& s : faelle) fehlend += s.fehlend;
        for (const auto& l : leer) fehlend += l.fehlend;
        if (fehlend) std::printf("%d slots were never reported (counted as not detected).\n", fehlend);

        // The curves.
        std::printf("\nSlots detected (%%), %d a step; in brackets: heard on a tone more than %.0f Hz off\n", slotsProStufe,
                    kTonToleranz);
        std::printf("%6s", "S/N dB");
        for (const auto& f : kFaelle) std::printf(" %13s", f.name);
        std::printf(" %9s\n", "ideal");
        for (std::size_t st = 0; st < kStufen; ++st) {
            std::printf("%6d", kSnrVon + static_cast<int>(st));
            for (std::size_t c = 0; c < kFaelle.size(); ++c) {
                char falsch[16] = "";
                if (faelle[c].falscherTon[st]) std::snprintf(falsch, sizeof falsch, "(%d)", static_cast<int>(faelle[c].falscherTon[st]));
                std::printf(" %7.1f %-5s", 100 * kurven[c][st], falsch);
            }
            std::printf(" %9.1f\n", 100 * idealAnteil(mix, kSnrVon + static_cast<double>(st)));
        }

        // The ideal detector, call by call.
        std::printf("\nIdeal detector: tone over %.0f Hz, start over %.1f s, both controllers, %.0f false detection in %.0f "
                    "empty slots\n",
                    kIdealBereichHz, kIdealVerzugS, kIdealFehlalarm * 1000, 1 / kIdealFehlalarm);
        std::printf("%-7s %-4s %7s %8s %10s %7s %8s %9s\n", "call", "ctl", "span s", "energy s", "cells", "T", "lambda",
                    "90% dB");
        for (std::size_t st = 0; st < 2; ++st)
            for (std::size_t b = 0; b < 18; ++b) {
                const Ideal& i = ideale[st][b];
                std::printf("%-7s %-4s %7.2f %8.2f %10.3g %7.2f %8.2f %9.2f\n",
                            std::string(KonstVar::kBaken[b].rufzeichen).c_str(),
                            std::string(Hoeren::kSteuerungen[st].name).c_str(), i.spanne, i.energie, i.zellen, i.schwelle,
                            i.lambda90, i.snr90Db);
            }
        std::printf("Steady's mix of calls (%d slots): 90 %% at %.2f dB\n", slotsProStufe, ideal90);
    }

    // The faults, row by row against their targets.
    std::printf("%sFaults: %d slots at each S/N in stretches of %d, %d a silence row; each row against its target\n",
                nurFehler ? "" : "\n", slotsJeFehler, kStreckeSlots, slotsJeStille);
    std::printf("%-29s %6s %6s %6s %6s %6s  %-11s %s\n", "fault", "S/N dB", "slots", "heard", "missed", "other",
                "target", "result");
    Ergebnis stille, getastet;
    for (std::size_t z = 0; z < kZeilen.size(); ++z)
        for (std::size_t st = 0; st < static_cast<std::size_t>(kZeilen[z].snrAnzahl); ++st) {
            const Zeile& zeile = kZeilen[z];
            const Ergebnis& e = zeilen[z][st];
            const std::string snr = zeile.getastet ? std::to_string(zeile.snr[st]) : "-";
            switch (zeile.ziel) {
            case Ziel::alleGehoert: {
                const bool gut = e.slots > 0 && e.erkannt == e.slots;
                allesGut = allesGut && gut;
                std::printf("%-29s %6s %6d %6d %6d %6s  %-11s %s\n", zeile.name, snr.c_str(), e.slots, e.erkannt,
                            e.slots - e.erkannt, "-", "all heard", gut ? "PASS" : "FAIL");
                break;
            }
            case Ziel::keinerGehoert: {
                const bool gut = e.gehoert == 0;
                allesGut = allesGut && gut;
                std::printf("%-29s %6s %6d %6d %6s %6d  %-11s %s\n", zeile.name, snr.c_str(), e.slots, e.gehoert, "-",
                            e.fremd, "none heard", gut ? "PASS" : "FAIL");
                break;
            }
            case Ziel::entwurf:
                addiere(stille, e);
                std::printf("%-29s %6s %6d %6d %6s %6s  %s\n", zeile.name, snr.c_str(), e.slots, e.fehlalarme, "-", "-",
                            "together");
                break;
            }
            if (zeile.getastet) addiere(getastet, e);
        }
    // The count the design rate allows in this many slots: the rate itself, no allowance for chance.
    const auto erlaubt = static_cast<int>(std::floor(Hoeren::kFehlalarmEntwurf * stille.slots + 1e-9));
    const bool stilleGut = stille.fehlalarme <= erlaubt;
    allesGut = allesGut && stilleGut;
    std::printf("%-29s %6s %6d %6d %6s %6s  %-11s %s\n", "noise with silence, together", "-", stille.slots,
                stille.fehlalarme, "-", "-", ("<=" + std::to_string(erlaubt)).c_str(), stilleGut ? "PASS" : "FAIL");
    std::printf("heard: slots reported heard (one tone: within %.0f Hz of it; the noise rows: false detections).\n"
                "other: slots that named the beacon keyed instead of the scheduled one as another beacon (information, "
                "no target).\n",
                kTonToleranz);
    std::printf("Noise with silence: %d false detections in %d slots, %.2f per 1,000; the design rate, %.2f per 1,000, "
                "allows at most %d.\n",
                stille.fehlalarme, stille.slots, stille.slots ? 1000.0 * stille.fehlalarme / stille.slots : NAN,
                1000 * Hoeren::kFehlalarmEntwurf, erlaubt);
    if (getastet.falscherTon) std::printf("%d slots were heard on another tone (counted as missed).\n", getastet.falscherTon);
    if (getastet.fehlend + stille.fehlend)
        std::printf("%d slots were never reported (counted as missed, or as no false detection).\n",
                    getastet.fehlend + stille.fehlend);

    if (!svg.empty() && !schreibeSvg(svg, kurven, mix, slotsProStufe)) {
        std::fprintf(stderr, "skalmo-bench-hear: cannot write %s\n", svg.c_str());
        return 2;
    }
    return streng && !allesGut ? 1 : 0;
}
