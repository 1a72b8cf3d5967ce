/*
 * Checks the synthetic beacon audio against independently worked-out numbers. A test fills an
 * Erzeugung with rate, start, length and disturbances, has Hoeren::erzeuge turn it into samples,
 * and measures these by mean power, by correlation with a tone or by comparison with a second run.
 * The SNR tests count in units of the noise power, kRauschen squared. Where a disturbance is
 * measured alone, a run without it is subtracted, which works because both runs share seed, rate
 * and length. The fading and gain curves and the WAV writer are also called directly.
 */
#include "hoeren/Erzeuger.h"
#include "hoeren/Tastung.h"
#include "scene/Baken.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using Hoeren::Aussendung;
using Hoeren::Erzeugung;

constexpr double kPi = 3.14159265358979323846;
constexpr std::int64_t kSlot = 1797336000;  // 2026-12-15 12:00:00 UTC, a slot boundary
constexpr double kRauschen = 0.03;
constexpr int kW6wx = 2;  // a short call sign keeps the audio short

// The slots function returns an empty list rather than being left unset, because an unset one
// means the scheduled beacon. The seed keeps its default, so two descriptions made here with the
// same rate, start and length carry the same noise.
Erzeugung ohneBaken(double rate, double start, double dauer) {
    Erzeugung e;
    e.abtastrate = rate;
    e.start = start;
    e.dauer = dauer;
    e.rauschen = kRauschen;
    e.slots = [](std::int64_t) { return std::vector<Aussendung>{}; };
    return e;
}

// One beacon in one slot, every other slot silent.
std::function<std::vector<Aussendung>(std::int64_t)> nurIn(std::int64_t slot, const Aussendung& a) {
    // Captures by value: the returned function is called later, inside erzeuge, and must not
    // depend on the caller's slot and a.
    return [=](std::int64_t s) { return s == slot ? std::vector<Aussendung>{a} : std::vector<Aussendung>{}; };
}

// Needs von < bis <= x.size(): an empty range would divide by zero, and the indices are not
// checked here.
double mittlereLeistung(const std::vector<float>& x, std::size_t von, std::size_t bis) {
    double summe = 0;
    for (std::size_t k = von; k < bis; ++k) summe += static_cast<double>(x[k]) * x[k];
    return summe / static_cast<double>(bis - von);
}

// The power of a sine of f Hz in samples [von, bis), by correlation.
double tonLeistung(const std::vector<float>& x, std::size_t von, std::size_t bis, double f, double rate) {
    std::complex<double> summe;
    for (std::size_t k = von; k < bis; ++k)
        summe += static_cast<double>(x[k]) * std::polar(1.0, -2 * kPi * f * static_cast<double>(k) / rate);
    // Over N samples a sine of amplitude A sums to about A·N/2, hence the factor 2; its power is
    // then A²/2. Noise mostly averages out, the more so the longer the range.
    const double amplitude = 2 * std::abs(summe) / static_cast<double>(bis - von);
    return amplitude * amplitude / 2;
}

double dB(double x) { return 10 * std::log10(x); }

TEST(ErzeugerRauschen, RmsInTheBandAtEveryRate) {
    for (const double rate : {8000.0, 12000.0, 48000.0}) {
        SCOPED_TRACE(rate);
        const auto x = Hoeren::erzeuge(ohneBaken(rate, kSlot, 4));
        ASSERT_EQ(x.size(), static_cast<std::size_t>(4 * rate));
        // Four seconds of a 2500 Hz wide band hold about 2 × 2500 × 4 = 20000 independent values,
        // so the RMS scatters by about 1/sqrt(40000) = 0.5 %, well inside the 2 % allowed.
        EXPECT_NEAR(std::sqrt(mittlereLeistung(x, 0, x.size())) / kRauschen, 1.0, 0.02);

        // Hann-windowed periodograms of 4096 samples, averaged: outside 250–2750 Hz, even 50 Hz
        // beyond the edges, nothing is left.
        const auto periodogramm = [&](double f) {
            constexpr std::size_t n = 4096;
            double summe = 0;
            std::size_t bloecke = 0;
            // Blocks overlap by half, and a last incomplete block is left out: 32000 samples at 8
            // kHz give 14 blocks.
            for (std::size_t a = 0; a + n <= x.size(); a += n / 2, ++bloecke) {
                std::complex<double> s;
                for (std::size_t i = 0; i < n; ++i) {
                    // The squared sine is the Hann window. Its low side lobes keep the strong band
                    // from leaking into the frequencies tested outside. At 48 kHz a bin is 11.7 Hz
                    // wide and the main lobe reaches two bins, 23 Hz, so 50 Hz beyond the edge is
                    // still clear of it.
                    const double h = std::sin(kPi * static_cast<double>(i) / n);
                    s += h * h * static_cast<double>(x[a + i]) * std::polar(1.0, -2 * kPi * f * static_cast<double>(i) / rate);
                }
                summe += std::norm(s);
            }
            return summe / static_cast<double>(bloecke);
        };
        const double drin = periodogramm(1500);
        // Dividing by the level at 1500 Hz cancels the scale of window and rate. The highest
        // frequency, 3500 Hz, stays below half the lowest rate, 4000 Hz.
        for (const double f : {100.0, 200.0, 2800.0, 3500.0}) EXPECT_LT(dB(periodogramm(f) / drin), -30) << f << " Hz";
    }
}

TEST(ErzeugerTon, PowerOfEachDashAtTheRequestedSnr) {
    // Steps of unequal size, so that a dash taking another's step shows.
    Aussendung a;
    a.bake = kW6wx;
    a.snrDb = 10;
    a.ton = 1234.5;
    a.stufenDb[0] = 2;
    a.stufenDb[1] = 3;
    a.stufenDb[2] = 4;
    const auto zeichen = Hoeren::tastung(KonstVar::kBaken[kW6wx].rufzeichen, Hoeren::kSteuerungen[0]);
    // The dashes are the last four signs of the keying, after the call sign.
    const auto striche = std::vector<Hoeren::Zeichen>(zeichen.end() - 4, zeichen.end());
    const double rate = 12000;
    // The audio covers just the dashes, with 50 ms to spare at either end, so it starts in the
    // middle of the slot's keying.
    auto e = ohneBaken(rate, static_cast<double>(kSlot) + striche.front().beginn - 0.05,
                       striche.back().ende - striche.front().beginn + 0.1);
    e.slots = nurIn(kSlot, a);
    const auto x = Hoeren::erzeuge(e);

    double erwartetDb = a.snrDb;
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The steps add up from dash to dash: 10, then 10 − 2 = 8, 8 − 3 = 5 and 5 − 4 = 1 dB.
        if (i > 0) erwartetDb -= a.stufenDb[i - 1];
        // Ten milliseconds are cut off at both ends of the dash, which keeps its edges out of the
        // power.
        const auto von = static_cast<std::size_t>((static_cast<double>(kSlot) + striche[i].beginn + 0.01 - e.start) * rate);
        const auto bis = static_cast<std::size_t>((static_cast<double>(kSlot) + striche[i].ende - 0.01 - e.start) * rate);
        ASSERT_LT(bis, x.size());
        EXPECT_NEAR(dB(tonLeistung(x, von, bis, a.ton, rate) / (kRauschen * kRauschen)), erwartetDb, 0.5);
    }
}

TEST(ErzeugerTastung, KeyingLandsWhereTheControllerDelayAndClockPutIt) {
    struct Fall {
        int steuerung;
        double verzugMs;
        double ppm;
        double vorlauf;  // s of audio before the first dash
    };
    // The clock errors are large, so that a few seconds move the keying by some 50 ms; in the
    // last case the keying runs on into the next slot, where the audio starts.
    const Fall faelle[] = {
        {0, 0, 0, 4}, {1, 0, 0, 4}, {0, 250, 0, 4}, {1, -60, 10000, 6}, {0, 120, -10000, 6}, {1, 7500, 0, 0.3},
    };
    const double rate = 8000;
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << "controller " << f.steuerung << ", delay " << f.verzugMs << " ms, "
                                        << f.ppm << " ppm, " << f.vorlauf << " s before the dash");
        const auto& st = Hoeren::kSteuerungen[static_cast<std::size_t>(f.steuerung)];
        const auto zeichen = Hoeren::tastung(KonstVar::kBaken[kW6wx].rufzeichen, st);
        // True time at which the keying begins: the slot, plus the controller's own offset, plus
        // the delay under test. The times in zeichen count from here.
        const double tastbeginn = static_cast<double>(kSlot) + st.versatz + f.verzugMs / 1000;
        const auto& strich = zeichen[zeichen.size() - 4];

        Aussendung a;
        a.bake = kW6wx;
        a.snrDb = 20;
        a.verzugMs = f.verzugMs;
        a.steuerung = f.steuerung;
        auto e = ohneBaken(rate, tastbeginn + strich.beginn - f.vorlauf, f.vorlauf + st.strich + 0.1);
        // A positive error makes the file's clock run fast: with 10000 ppm at 8 kHz, an edge 6 s
        // after the start falls on sample 48480 instead of 48000, 60 ms later in the file.
        e.taktfehlerPpm = f.ppm;
        e.slots = nurIn(kSlot, a);
        const auto x = Hoeren::erzeuge(e);

        // Where a true time falls in the file, by the file's own (wrong) clock.
        const auto index = [&](double t) { return (t - e.start) * rate * (1 + f.ppm * 1e-6); };
        const auto leistung = [&](double mitte, double von, double bis) {
            return mittlereLeistung(x, static_cast<std::size_t>(mitte + von * rate),
                                    static_cast<std::size_t>(mitte + bis * rate));
        };
        // At 20 dB the tone has 100 times the noise power, so half of that counts as keyed. Noise
        // alone scatters by some 14 % over a 20 ms window and stays far below three times its
        // mean.
        const double laut = 50 * kRauschen * kRauschen, leise = 3 * kRauschen * kRauschen;
        const auto pruefe = [&](double t, bool steigend) {
            const double k = index(t);
            // An edge before the audio, or within its first 30 ms, is passed over: the window
            // before it would begin at a negative position, which must not be cast to size_t.
            if (k - 0.03 * rate < 0) return;
            ASSERT_LT(k + 0.03 * rate, static_cast<double>(x.size()));
            // Two 20 ms windows, each 6 ms away from the edge. A rising edge 20 ms late would
            // leave 14 ms of the second window silent and its power near 30 times the noise, short
            // of the 50 required.
            const double vor = leistung(k, -0.026, -0.006), nach = leistung(k, 0.006, 0.026);
            EXPECT_GT(steigend ? nach : vor, laut) << "at " << t - static_cast<double>(kSlot) << " s";
            EXPECT_LT(steigend ? vor : nach, leise) << "at " << t - static_cast<double>(kSlot) << " s";
        };
        pruefe(tastbeginn + zeichen.front().beginn, true);
        pruefe(tastbeginn + strich.beginn, true);
        pruefe(tastbeginn + strich.ende, false);
    }
}

TEST(ErzeugerTastung, ScheduledBeaconWithTheGivenParameters) {
    const auto plan = Hoeren::planmaessig(3, -7, 800, 12, 1);
    // kSlot is a multiple of 180 s, so these are the first, second and last slot of a three-minute
    // cycle and the first of the next.
    for (const std::int64_t slot : {kSlot, kSlot + 10, kSlot + 170, kSlot + 180}) {
        const auto liste = plan(slot);
        ASSERT_EQ(liste.size(), 1u);
        EXPECT_EQ(liste[0].bake, KonstVar::bakeAufBand(KonstVar::zyklusSekunde(slot), 3));
        EXPECT_EQ(liste[0].snrDb, -7);
        EXPECT_EQ(liste[0].ton, 800);
        EXPECT_EQ(liste[0].verzugMs, 12);
        EXPECT_EQ(liste[0].steuerung, 1);
    }
    EXPECT_NE(plan(kSlot)[0].bake, plan(kSlot + 10)[0].bake);
}

// Each kind of randomness has its own stream, so the difference to the same noise alone is the
// added disturbance by itself.
TEST(ErzeugerStoerung, CarrierPowerAndImpulsePeaks) {
    const double rate = 12000, dauer = 10;
    const auto grund = Hoeren::erzeuge(ohneBaken(rate, kSlot, dauer));
    // The description passed in must keep the rate and length of grund, since both are read with
    // the same index.
    const auto differenz = [&](const Erzeugung& e) {
        const auto x = Hoeren::erzeuge(e);
        std::vector<float> d(x.size());
        for (std::size_t k = 0; k < x.size(); ++k) d[k] = x[k] - grund[k];
        return d;
    };

    auto mitTraeger = ohneBaken(rate, kSlot, dauer);
    mitTraeger.traeger = 1500;
    const auto traeger = differenz(mitTraeger);
    // The carrier's level refers to the noise in 500 Hz, a fifth of the 2500 Hz band: 0.0009 / 5 =
    // 0.00018.
    const double rauschenIn500 = kRauschen * kRauschen * 500 / 2500;
    EXPECT_NEAR(dB(mittlereLeistung(traeger, 0, traeger.size()) / rauschenIn500), 10, 0.05);
    // Total power and power at 1500 Hz agree, so the difference holds nothing but the carrier.
    EXPECT_NEAR(dB(tonLeistung(traeger, 0, traeger.size(), 1500, rate) / rauschenIn500), 10, 0.05);

    // Each run of disturbed samples is one burst, bar the odd two that overlap.
    auto mitImpulsen = ohneBaken(rate, kSlot, dauer);
    mitImpulsen.impulse = true;
    const auto impulse = differenz(mitImpulsen);
    std::vector<double> spitzen, laengen;  // × noise RMS, s
    for (std::size_t k = 0; k < impulse.size(); ++k) {
        // Comparing with exactly zero works because undisturbed samples are identical in both
        // runs.
        if (impulse[k] == 0) continue;
        if (k == 0 || impulse[k - 1] == 0) {
            spitzen.push_back(0);
            laengen.push_back(0);
        }
        spitzen.back() = std::max(spitzen.back(), std::abs(static_cast<double>(impulse[k])) / kRauschen);
        laengen.back() += 1 / rate;
    }
    ASSERT_GE(spitzen.size(), 28u);  // 50 expected in 10 s
    EXPECT_LE(spitzen.size(), 72u);
    // This reorders spitzen, so its entries no longer belong to those of laengen. The median
    // ignores the few peaks raised by overlapping bursts; 27 dB is 22.4 times the noise RMS.
    std::nth_element(spitzen.begin(), spitzen.begin() + static_cast<std::ptrdiff_t>(spitzen.size() / 2), spitzen.end());
    EXPECT_NEAR(dB(spitzen[spitzen.size() / 2] * spitzen[spitzen.size() / 2]), 27, 0.01);
    double mittel = 0;
    for (const double l : laengen) mittel += l / static_cast<double>(laengen.size());
    EXPECT_NEAR(mittel, 1.6e-3, 0.4e-3);  // 0.2–3 ms
}

TEST(ErzeugerStoerung, AgcFallsFastRisesSlowly) {
    const double rate = 1000;
    const auto g = Hoeren::agcVerlauf(rate, 600 * 1000, 3);  // ten minutes
    EXPECT_EQ(g.front(), 0);
    EXPECT_GE(*std::min_element(g.begin(), g.end()), -10);
    EXPECT_LE(*std::max_element(g.begin(), g.end()), 10);
    EXPECT_LT(*std::min_element(g.begin(), g.end()), -8);
    EXPECT_GT(*std::max_element(g.begin(), g.end()), 8);
    // Towards a target at most 20 dB away: rising with 1 s, never faster than 20 dB/s; falling
    // with 0.1 s, up to 200 dB/s. Nothing moves in the first half second.
    double anstieg = 0, abfall = 0;
    for (std::size_t k = 1; k < g.size(); ++k) {
        anstieg = std::max(anstieg, (g[k] - g[k - 1]) * rate);
        abfall = std::max(abfall, (g[k - 1] - g[k]) * rate);
    }
    EXPECT_LE(anstieg, 20);
    EXPECT_GT(anstieg, 12);
    EXPECT_GT(abfall, 120);
    EXPECT_EQ(g[static_cast<std::size_t>(0.5 * rate) - 1], 0);
}

TEST(ErzeugerStoerung, AgcOnEverythingThenClipping) {
    const double rate = 12000;
    auto e = ohneBaken(rate, kSlot, 3);
    e.traeger = 700;
    const auto grund = Hoeren::erzeuge(e);
    e.agc = true;
    e.clipping = true;
    const auto x = Hoeren::erzeuge(e);
    // Gives the gain erzeuge applied only with the same rate, sample count and seed.
    const auto g = Hoeren::agcVerlauf(rate, x.size(), e.seed);
    const double kappung = 3 * kRauschen;
    std::size_t gekappt = 0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        // Gain first, then the limit of 0.09. The other way round, a gain of 6 dB would let
        // samples reach 0.18.
        const double erwartet = std::clamp(grund[k] * std::pow(10.0, g[k] / 20), -kappung, kappung);
        ASSERT_NEAR(x[k], erwartet, 1e-6) << k;
        // The exact comparison holds because clamp returns the limit itself.
        gekappt += std::abs(erwartet) == kappung ? 1 : 0;
    }
    EXPECT_GT(gekappt, x.size() / 100);
}

TEST(ErzeugerSchwund, PowerOneAndHalfCorrelationAtTheCoherenceTime) {
    struct Fall {
        double kohaerenz;
        std::size_t lag;  // steps in a coherence time
    };
    for (const Fall f : {Fall{0.2, 10}, Fall{3, 25}}) {
        SCOPED_TRACE(f.kohaerenz);
        const std::size_t n = 2000 * f.lag;  // 2000 coherence times
        const auto g = Hoeren::schwundVerlauf(f.kohaerenz, f.kohaerenz / static_cast<double>(f.lag), n, 5);
        ASSERT_EQ(g.size(), n);
        const auto korrelation = [&](std::size_t lag) {
            std::complex<double> s;
            for (std::size_t i = 0; i + lag < n; ++i) s += g[i + lag] * std::conj(g[i]);
            return s / static_cast<double>(n - lag);
        };
        const double leistung = korrelation(0).real();
        EXPECT_NEAR(leistung, 1, 0.15);
        EXPECT_NEAR(std::abs(korrelation(f.lag)) / leistung, 0.5, 0.07);
        // A Gaussian falls with the square of the lag, so half at one coherence time becomes 0.5⁴
        // at two. A plain exponential decay would still be at 0.25 and fail.
        EXPECT_LT(std::abs(korrelation(2 * f.lag)) / leistung, 0.2);  // 0.0625 for a Gaussian spectrum
    }
}

TEST(ErzeugerZufall, SameSeedSameSamples) {
    const auto erzeugung = [](std::uint64_t seed) {
        Erzeugung e;
        e.abtastrate = 12000;
        e.start = static_cast<double>(kSlot) + 0.5;
        e.dauer = 1.5;
        e.slots = {};  // the scheduled beacon
        e.schwundKohaerenz = 0.5;
        e.impulse = true;
        e.traeger = 900;
        e.agc = true;
        e.clipping = true;
        e.seed = seed;
        return Hoeren::erzeuge(e);
    };
    const auto a = erzeugung(7);
    EXPECT_EQ(a, erzeugung(7));
    const auto b = erzeugung(8);
    ASSERT_EQ(a.size(), b.size());
    std::size_t gleich = 0;
    for (std::size_t k = 0; k < a.size(); ++k) gleich += a[k] == b[k] ? 1 : 0;
    // Some samples may agree even with different seeds, for instance where both are clipped to the
    // same limit.
    EXPECT_LT(gleich, a.size() / 10);
}

TEST(ErzeugerWav, NameAfterTheStartInUtc) {
    struct Fall {
        double start;
        const char* name;
    };
    // Fractions of a second are cut off, not rounded. The last two cases test the leap years: 2000
    // has a 29 February, 2100 goes from 28 February to 1 March.
    for (const Fall f : {Fall{1797336000.0, "skalmo-20261215T120000Z.wav"}, Fall{1797336000.999, "skalmo-20261215T120000Z.wav"},
                         Fall{0, "skalmo-19700101T000000Z.wav"}, Fall{951868799, "skalmo-20000229T235959Z.wav"},
                         Fall{4107542401, "skalmo-21000301T000001Z.wav"}})
        EXPECT_EQ(Hoeren::wavName("skalmo", f.start), f.name);
}

TEST(ErzeugerWav, WrittenAndReadBack) {
    const std::vector<float> proben{0, 0.5f, -0.5f, 1, -1, 1.5f, -2, 1e-4f};
    // Full scale is 32767, rounded to nearest: 0.5 gives 16383.5 and so 16384, and 1e-4 gives 3.28
    // and so 3. Beyond full scale the value is held at the 16-bit limits, which is why −2 ends at
    // −32768 but −1 at −32767.
    const std::vector<std::int16_t> erwartet{0, 16384, -16384, 32767, -32767, 32767, -32768, 3};
    const std::string pfad = testing::TempDir() + "skalmo-erzeuger-test.wav";
    ASSERT_TRUE(Hoeren::schreibeWav(pfad, proben, 12000));

    std::ifstream datei(pfad, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(datei)), std::istreambuf_iterator<char>());
    ASSERT_EQ(b.size(), 44 + 2 * proben.size());
    const auto text = [&](std::size_t i) {
        return std::string(b.begin() + static_cast<std::ptrdiff_t>(i), b.begin() + static_cast<std::ptrdiff_t>(i + 4));
    };
    // Low byte first: 12000 is stored as 224, 46, and 224 + 46 × 256 = 12000. The bytes are read
    // as unsigned char so that values above 127 do not turn negative.
    const auto wort = [&](std::size_t i) { return static_cast<unsigned>(b[i] | b[i + 1] << 8); };
    const auto doppelwort = [&](std::size_t i) { return wort(i) | wort(i + 2) << 16; };
    EXPECT_EQ(text(0), "RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 44 − 8 = 36 of header, plus the
    // data.
    EXPECT_EQ(doppelwort(4), 36 + 2 * proben.size());
    EXPECT_EQ(text(8), "WAVE");
    EXPECT_EQ(text(12), "fmt ");
    EXPECT_EQ(doppelwort(16), 16u);
    EXPECT_EQ(wort(20), 1u);  // PCM
    EXPECT_EQ(wort(22), 1u);  // mono
    EXPECT_EQ(doppelwort(24), 12000u);
    EXPECT_EQ(doppelwort(28), 24000u);
    EXPECT_EQ(wort(32), 2u);
    EXPECT_EQ(wort(34), 16u);
    EXPECT_EQ(text(36), "data");
    EXPECT_EQ(doppelwort(40), 2 * proben.size());
    for (std::size_t i = 0; i < proben.size(); ++i)
        EXPECT_EQ(static_cast<std::int16_t>(wort(44 + 2 * i)), erwartet[i]) << proben[i];
    // Closed before removal, since Windows does not delete a file that is still open this way.
    datei.close();
    std::remove(pfad.c_str());

    EXPECT_FALSE(Hoeren::schreibeWav(testing::TempDir() + "no-such-folder/x.wav", proben, 12000));
}

}  // namespace
