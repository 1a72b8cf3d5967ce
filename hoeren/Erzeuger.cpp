#include "Erzeuger.h"

#include "Tastung.h"
#include "Utc.h"
#include "scene/Baken.h"

#include <kissfft.hh>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>

namespace Hoeren {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFlanke = 0.005;                   // s, raised-cosine rise and fall
constexpr double kRauschenVon = 250;                // Hz, the noise's band
constexpr double kRauschenBis = 2750;
constexpr double kImpulsAbstand = 0.2;              // s, mean time between bursts
constexpr double kImpulsKuerzest = 0.2e-3;          // s
constexpr double kImpulsLaengst = 3e-3;             // s
constexpr double kImpulsSpitzeDb = 27;              // peak over the noise RMS
constexpr double kTraegerAmplitude = 2;             // × noise RMS: 10 dB over the noise in 500 Hz
constexpr double kAgcHubDb = 10;
constexpr double kAgcSprungKuerzest = 0.5;          // s between target changes
constexpr double kAgcSprungLaengst = 3;
constexpr double kAgcAngriff = 0.1;                 // s, time constant while the gain falls
constexpr double kAgcAbfall = 1;                    // s, while it rises
constexpr double kKappung = 3;                      // × noise RMS
constexpr std::int64_t kVorlauf = 2 * KonstVar::kSlotDauer;  // keying of earlier slots may reach in

// Where each kind of randomness draws from: its own stream, so that one switched on leaves the
// others alone.
enum class Quelle : std::uint64_t { Rauschen = 1, Aussendung, Impulse, Traeger, Agc, Schwund };

std::uint64_t mische(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The distributions written out, so that the same seed gives the same samples whatever the
// standard library's own distributions do.
class Zufall {
public:
    Zufall(std::uint64_t seed, Quelle q, std::uint64_t a = 0, std::uint64_t b = 0)
        : gen_(mische(mische(mische(seed) ^ static_cast<std::uint64_t>(q)) ^ mische(a) ^ (mische(b) << 1))) {}
    double gleich() { return static_cast<double>(gen_() >> 11) * 0x1.0p-53; }  // [0, 1)
    double gleich(double von, double bis) { return von + (bis - von) * gleich(); }
    double normal() {
        if (hatVorrat_) {
            hatVorrat_ = false;
            return vorrat_;
        }
        // Marsaglia's polar method: no sine or cosine, which the noise would spend most on.
        double u, v, q;
        do {
            u = 2 * gleich() - 1;
            v = 2 * gleich() - 1;
            q = u * u + v * v;
        } while (q >= 1 || q == 0);
        const double f = std::sqrt(-2 * std::log(q) / q);
        vorrat_ = v * f;
        hatVorrat_ = true;
        return u * f;
    }
    double exponentiell(double mittel) { return -mittel * std::log(1 - gleich()); }

private:
    std::mt19937_64 gen_;
    double vorrat_ = 0;
    bool hatVorrat_ = false;
};

// Sample k lies at true time basis + rest + k / rate; times are taken against a whole Unix second
// nearby, so that an hour's worth of them keeps its microseconds.
struct Achse {
    double rate;
    std::int64_t basis;
    double rest;
    std::size_t n;

    double versatz(std::int64_t bezug) const { return static_cast<double>(basis - bezug) + rest; }
    // The samples whose time after `bezug` lies in [von, bis).
    std::pair<std::size_t, std::size_t> bereich(double von, double bis, std::int64_t bezug) const {
        const double v = versatz(bezug);
        const auto index = [&](double t) {
            const double k = std::ceil((t - v) * rate);
            return static_cast<std::size_t>(std::clamp(k, 0.0, static_cast<double>(n)));
        };
        return {index(von), index(bis)};
    }
};

// Rayleigh fading: complex white noise through a Gaussian kernel, on a grid fine enough for
// straight lines between its points. A kernel of σ gives an autocorrelation exp(−τ²/4σ²), which
// is 0.5 at the coherence time for σ = Tc / (2·√ln 2).
class Schwund {
public:
    Schwund(double kohaerenz, double dauer, Zufall& z) {
        constexpr int kHalb = 64;
        const double sigma = kohaerenz / (2 * std::sqrt(std::log(2.0)));
        schritt_ = sigma / 16;
        std::array<double, 2 * kHalb + 1> kern{};
        double summe = 0;
        for (int m = -kHalb; m <= kHalb; ++m) {
            const double t = m * schritt_ / sigma;
            kern[static_cast<std::size_t>(m + kHalb)] = std::exp(-0.5 * t * t);
            summe += kern[static_cast<std::size_t>(m + kHalb)] * kern[static_cast<std::size_t>(m + kHalb)];
        }
        for (auto& h : kern) h /= std::sqrt(summe);

        const auto punkte = static_cast<std::size_t>(std::ceil(std::max(dauer, 0.0) / schritt_)) + 2;
        std::vector<std::complex<double>> weiss(punkte + kern.size() - 1);
        const double s = std::sqrt(0.5);
        for (auto& w : weiss) {
            const double re = z.normal();
            w = {s * re, s * z.normal()};
        }
        g_.resize(punkte);
        for (std::size_t i = 0; i < punkte; ++i) {
            std::complex<double> a;
            for (std::size_t m = 0; m < kern.size(); ++m) a += kern[m] * weiss[i + m];
            g_[i] = a;
        }
    }
    // t: s after the start.
    std::complex<double> bei(double t) const {
        const double u = std::clamp(t / schritt_, 0.0, static_cast<double>(g_.size() - 1));
        const auto i = std::min(static_cast<std::size_t>(u), g_.size() - 2);
        const double f = u - static_cast<double>(i);
        return g_[i] + (g_[i + 1] - g_[i]) * f;
    }

private:
    double schritt_ = 1;
    std::vector<std::complex<double>> g_;
};

// Gaussian noise in 250–2750 Hz: blocks made in the frequency domain, overlapped by half under
// a sine window. Two overlapping windows' squares add to one, so every sample's variance is
// exactly the requested one; the window smears the band edges by a few bins only. One inverse
// FFT gives two independent blocks: its real and its imaginary part, the spectrum being filled
// independently on both sides.
void addiereRauschen(std::vector<float>& out, double abtastrate, double rms, std::uint64_t seed) {
    if (rms <= 0 || out.empty()) return;
    std::size_t laenge = 1024;
    while (static_cast<double>(laenge) < abtastrate / 2) laenge *= 2;
    const std::size_t hub = laenge / 2;
    const double bin = abtastrate / static_cast<double>(laenge);
    const auto von = static_cast<std::size_t>(std::ceil(kRauschenVon / bin));
    const auto bis = std::min(static_cast<std::size_t>(std::floor(kRauschenBis / bin)), laenge / 2 - 1);
    if (bis < von) return;
    const double anzahl = 2.0 * static_cast<double>(bis - von + 1);
    // The real part's variance is anzahl · E|X|² / 2 (KissFFT does not scale the inverse).
    const double s = rms / std::sqrt(anzahl);

    std::vector<float> fenster(laenge);
    for (std::size_t i = 0; i < laenge; ++i)
        fenster[i] = static_cast<float>(std::sin(kPi * (static_cast<double>(i) + 0.5) / static_cast<double>(laenge)));

    Zufall z(seed, Quelle::Rauschen);
    // Single precision is plenty for noise and halves the FFT's memory traffic.
    const kissfft<float> fft(laenge, true);
    std::vector<std::complex<float>> spektrum(laenge), block(laenge);
    const std::size_t bloecke = (out.size() - 1) / hub + 2;  // block j covers [(j−1)·hub, (j+1)·hub)
    for (std::size_t j = 0; j < bloecke; ++j) {
        if (j % 2 == 0) {
            for (std::size_t k = von; k <= bis; ++k) {
                const double a = z.normal(), b = z.normal(), c = z.normal(), d = z.normal();
                spektrum[k] = {static_cast<float>(s * a), static_cast<float>(s * b)};
                spektrum[laenge - k] = {static_cast<float>(s * c), static_cast<float>(s * d)};
            }
            fft.transform(spektrum.data(), block.data());
        }
        const bool real = j % 2 == 0;
        const auto anfang = static_cast<std::int64_t>(j * hub) - static_cast<std::int64_t>(hub);
        for (std::size_t i = 0; i < laenge; ++i) {
            const std::int64_t k = anfang + static_cast<std::int64_t>(i);
            if (k < 0) continue;
            if (static_cast<std::size_t>(k) >= out.size()) break;
            const float x = real ? block[i].real() : block[i].imag();
            out[static_cast<std::size_t>(k)] += fenster[i] * x;
        }
    }
}

void addiereAussendung(std::vector<float>& out, const Achse& achse, const Erzeugung& e, std::int64_t slot,
                       std::size_t nummer, const Aussendung& a) {
    if (a.bake < 0 || a.bake >= static_cast<int>(KonstVar::kBaken.size()))
        throw std::invalid_argument("Aussendung: unknown beacon " + std::to_string(a.bake));
    if (a.steuerung < 0 || a.steuerung >= static_cast<int>(kSteuerungen.size()))
        throw std::invalid_argument("Aussendung: unknown controller " + std::to_string(a.steuerung));
    const auto& steuerung = kSteuerungen[static_cast<std::size_t>(a.steuerung)];
    const auto zeichen = tastung(KonstVar::kBaken[static_cast<std::size_t>(a.bake)].rufzeichen, steuerung);
    if (zeichen.empty()) return;
    const double beginn = steuerung.versatz + a.verzugMs / 1000;  // keying start after the slot boundary
    const double erstes = beginn + zeichen.front().beginn;
    const double letztes = beginn + zeichen.back().ende;
    if (const auto [k0, k1] = achse.bereich(erstes, letztes, slot); k0 >= k1) return;

    Zufall z(e.seed, Quelle::Aussendung, static_cast<std::uint64_t>(slot), nummer);
    const double phase = 2 * kPi * z.gleich();
    std::optional<Schwund> schwund;
    if (e.schwundKohaerenz > 0) schwund.emplace(e.schwundKohaerenz, letztes - erstes, z);

    const double leistung = std::pow(10.0, a.snrDb / 10) * e.rauschen * e.rauschen;
    const double w = 2 * kPi * a.ton;
    const double v = achse.versatz(slot);
    for (const auto& zc : zeichen) {
        double stufeDb = 0;
        for (int i = 0; i < zc.stufe && i < 3; ++i) stufeDb += a.stufenDb[i];
        const double amplitude = std::sqrt(2 * leistung) * std::pow(10.0, -stufeDb / 20);
        const double von = beginn + zc.beginn, bis = beginn + zc.ende;
        const double flanke = std::min(kFlanke, (bis - von) / 2);
        const auto [k0, k1] = achse.bereich(von, bis, slot);
        if (k0 >= k1) continue;
        // The tone as a turning phasor, set exactly at the stretch's start: a second of it
        // drifts by far less than a microradian.
        std::complex<double> zeiger = std::polar(1.0, w * (v + static_cast<double>(k0) / achse.rate) + phase);
        const std::complex<double> drehung = std::polar(1.0, w / achse.rate);
        for (std::size_t k = k0; k < k1; ++k, zeiger *= drehung) {
            const double t = v + static_cast<double>(k) / achse.rate;
            const double rand = std::min(t - von, bis - t);
            const double huelle = rand >= flanke ? 1.0 : 0.5 * (1 - std::cos(kPi * std::max(rand, 0.0) / flanke));
            const double x = schwund ? (schwund->bei(t - erstes) * zeiger).real() : zeiger.real();
            out[k] += static_cast<float>(amplitude * huelle * x);
        }
    }
}

void addiereImpulse(std::vector<float>& out, double abtastrate, double rms, std::uint64_t seed) {
    Zufall z(seed, Quelle::Impulse);
    const double spitze = std::pow(10.0, kImpulsSpitzeDb / 20) * rms;
    std::vector<double> stoss;
    for (double t = z.exponentiell(kImpulsAbstand);; t += z.exponentiell(kImpulsAbstand)) {
        const double k0 = std::floor(t * abtastrate);
        if (k0 >= static_cast<double>(out.size())) break;
        const double dauer = z.gleich(kImpulsKuerzest, kImpulsLaengst);
        const auto laenge = static_cast<std::size_t>(std::max(1.0, std::round(dauer * abtastrate)));
        stoss.resize(laenge);
        double groesste = 0;
        for (std::size_t i = 0; i < laenge; ++i) {
            const double h = std::sin(kPi * (static_cast<double>(i) + 0.5) / static_cast<double>(laenge));
            stoss[i] = z.normal() * h * h;
            groesste = std::max(groesste, std::abs(stoss[i]));
        }
        if (groesste <= 0) continue;
        const auto anfang = static_cast<std::size_t>(k0);
        for (std::size_t i = 0; i < laenge && anfang + i < out.size(); ++i)
            out[anfang + i] += static_cast<float>(stoss[i] * spitze / groesste);
    }
}

void addiereTraeger(std::vector<float>& out, const Achse& achse, double frequenz, double rms, std::uint64_t seed) {
    Zufall z(seed, Quelle::Traeger);
    const double phase = 2 * kPi * z.gleich();
    const double amplitude = kTraegerAmplitude * rms;
    const double w = 2 * kPi * frequenz;
    for (std::size_t k = 0; k < out.size(); ++k) {
        const double t = achse.rest + static_cast<double>(k) / achse.rate;
        out[k] += static_cast<float>(amplitude * std::cos(w * t + phase));
    }
}

// A receiver's AGC: a target level that jumps now and then, followed quickly down, slowly up.
class Agc {
public:
    Agc(double abtastrate, std::uint64_t seed)
        : z_(seed, Quelle::Agc),
          abtastrate_(abtastrate),
          angriff_(1 - std::exp(-1 / (kAgcAngriff * abtastrate))),
          abfall_(1 - std::exp(-1 / (kAgcAbfall * abtastrate))),
          naechster_(z_.gleich(kAgcSprungKuerzest, kAgcSprungLaengst) * abtastrate) {}
    // The gain in dB of the next sample.
    double weiter() {
        const double jetzt = gewinnDb_;
        const auto k = static_cast<double>(k_++);
        while (k >= naechster_) {
            zielDb_ = z_.gleich(-kAgcHubDb, kAgcHubDb);
            naechster_ += z_.gleich(kAgcSprungKuerzest, kAgcSprungLaengst) * abtastrate_;
        }
        gewinnDb_ += (zielDb_ - gewinnDb_) * (zielDb_ < gewinnDb_ ? angriff_ : abfall_);
        return jetzt;
    }

private:
    Zufall z_;
    double abtastrate_, angriff_, abfall_, naechster_;
    double zielDb_ = 0, gewinnDb_ = 0;
    std::uint64_t k_ = 0;
};

// AGC, clipping and the clamp to full scale, in one pass at the end.
void schliesseAb(std::vector<float>& out, const Erzeugung& e) {
    std::optional<Agc> agc;
    if (e.agc) agc.emplace(e.abtastrate, e.seed);
    const double kappung = kKappung * e.rauschen;
    const double dBzuFaktor = std::log(10.0) / 20;
    for (auto& p : out) {
        double x = p;
        if (agc) x *= std::exp(agc->weiter() * dBzuFaktor);
        if (e.clipping) x = std::clamp(x, -kappung, kappung);
        p = static_cast<float>(std::clamp(x, -1.0, 1.0));
    }
}

}  // namespace

std::function<std::vector<Aussendung>(std::int64_t)> planmaessig(int band, double snrDb, double ton, double verzugMs,
                                                                 int steuerung) {
    return [=](std::int64_t slot) {
        Aussendung a;
        a.bake = KonstVar::bakeAufBand(KonstVar::zyklusSekunde(slot), band);
        a.snrDb = snrDb;
        a.ton = ton;
        a.verzugMs = verzugMs;
        a.steuerung = steuerung;
        return std::vector<Aussendung>{a};
    };
}

std::vector<float> erzeuge(const Erzeugung& e) {
    const double echt = e.abtastrate * (1 + e.taktfehlerPpm * 1e-6);
    if (!std::isfinite(e.abtastrate) || e.abtastrate <= 0 || !std::isfinite(echt) || echt <= 0)
        throw std::invalid_argument("erzeuge: sample rate or clock error out of range");
    if (!std::isfinite(e.dauer) || e.dauer < 0 || !std::isfinite(e.start) || !std::isfinite(e.rauschen) ||
        e.rauschen < 0 || std::isnan(e.schwundKohaerenz))
        throw std::invalid_argument("erzeuge: start, duration, noise or fading out of range");
    const double proben = std::round(e.dauer * e.abtastrate);
    if (proben > 1e10) throw std::invalid_argument("erzeuge: too long");

    std::vector<float> out(static_cast<std::size_t>(proben), 0.0f);
    const double basis = std::floor(e.start);
    const Achse achse{echt, static_cast<std::int64_t>(basis), e.start - basis, out.size()};

    addiereRauschen(out, e.abtastrate, e.rauschen, e.seed);

    const auto slots = e.slots ? e.slots : planmaessig(e.band, Aussendung{}.snrDb, Aussendung{}.ton,
                                                       Aussendung{}.verzugMs, Aussendung{}.steuerung);
    const double laenge = static_cast<double>(out.size()) / echt;  // s of true time
    const std::int64_t slotDauer = KonstVar::kSlotDauer;
    const std::int64_t erster = achse.basis - kVorlauf;
    const std::int64_t ersterSlot = (erster / slotDauer - (erster % slotDauer < 0 ? 1 : 0)) * slotDauer;
    for (std::int64_t slot = ersterSlot; static_cast<double>(slot - achse.basis) < achse.rest + laenge; slot += slotDauer) {
        const auto liste = slots(slot);
        for (std::size_t i = 0; i < liste.size(); ++i) addiereAussendung(out, achse, e, slot, i, liste[i]);
    }

    if (e.impulse) addiereImpulse(out, e.abtastrate, e.rauschen, e.seed);
    if (e.traeger) addiereTraeger(out, achse, *e.traeger, e.rauschen, e.seed);
    schliesseAb(out, e);
    return out;
}

std::vector<std::complex<double>> schwundVerlauf(double kohaerenz, double schritt, std::size_t anzahl,
                                                 std::uint64_t seed) {
    if (!(kohaerenz > 0) || !(schritt >= 0)) throw std::invalid_argument("schwundVerlauf: out of range");
    Zufall z(seed, Quelle::Schwund);
    const Schwund s(kohaerenz, schritt * static_cast<double>(anzahl), z);
    std::vector<std::complex<double>> g(anzahl);
    for (std::size_t i = 0; i < anzahl; ++i) g[i] = s.bei(schritt * static_cast<double>(i));
    return g;
}

std::vector<double> agcVerlauf(double abtastrate, std::size_t anzahl, std::uint64_t seed) {
    if (!(abtastrate > 0) || !std::isfinite(abtastrate)) throw std::invalid_argument("agcVerlauf: sample rate out of range");
    Agc agc(abtastrate, seed);
    std::vector<double> g(anzahl);
    for (auto& x : g) x = agc.weiter();
    return g;
}

std::string wavName(const std::string& praefix, double start) {
    // "2026-12-15T12:00:00" without its dashes and colons.
    std::string name = praefix + "-";
    for (char c : utcText(std::floor(start), 'T'))
        if (c != '-' && c != ':') name += c;
    return name + "Z.wav";
}

bool schreibeWav(const std::string& pfad, const std::vector<float>& proben, int abtastrate) {
    const std::uint64_t daten = 2 * static_cast<std::uint64_t>(proben.size());
    if (abtastrate <= 0 || daten > 0xFFFFFFFFull - 36) return false;
    std::ofstream datei(pfad, std::ios::binary | std::ios::trunc);
    if (!datei) return false;

    std::vector<char> puffer;
    const auto byte = [&](std::uint32_t b) { puffer.push_back(static_cast<char>(static_cast<unsigned char>(b & 0xFF))); };
    const auto wort = [&](std::uint32_t w) { byte(w); byte(w >> 8); };
    const auto doppelwort = [&](std::uint32_t w) { wort(w & 0xFFFF); wort(w >> 16); };
    const auto text = [&](const char* t) { for (int i = 0; i < 4; ++i) byte(static_cast<unsigned char>(t[i])); };
    const auto rate = static_cast<std::uint32_t>(abtastrate);
    text("RIFF");
    doppelwort(static_cast<std::uint32_t>(36 + daten));
    text("WAVE");
    text("fmt ");
    doppelwort(16);
    wort(1);         // PCM
    wort(1);         // mono
    doppelwort(rate);
    doppelwort(rate * 2);
    wort(2);         // bytes a sample
    wort(16);        // bits
    text("data");
    doppelwort(static_cast<std::uint32_t>(daten));

    datei.write(puffer.data(), static_cast<std::streamsize>(puffer.size()));
    constexpr std::size_t kStueck = 1 << 15;  // samples written at a time
    puffer.resize(2 * kStueck);
    for (std::size_t anfang = 0; anfang < proben.size(); anfang += kStueck) {
        const std::size_t n = std::min(kStueck, proben.size() - anfang);
        for (std::size_t i = 0; i < n; ++i) {
            const float p = proben[anfang + i];
            const double v = std::isnan(p) ? 0.0 : std::clamp(std::round(static_cast<double>(p) * 32767), -32768.0, 32767.0);
            const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
            puffer[2 * i] = static_cast<char>(static_cast<unsigned char>(u & 0xFF));
            puffer[2 * i + 1] = static_cast<char>(static_cast<unsigned char>(u >> 8));
        }
        datei.write(puffer.data(), static_cast<std::streamsize>(2 * n));
    }
    datei.close();
    return !datei.fail();
}

}  // namespace Hoeren
