/*
 * Shifts real audio in frequency with a complex oscillator, low-pass filters it and puts out one
 * sample for every teiler_ input samples. The constructor designs the filter, a sinc under a
 * Kaiser window; verarbeite then takes blocks of any length, because oscillator phase, counters
 * and unused input carry over between calls. Sample indices count from the start of the stream,
 * and verlaufBeginn_ maps them to places in verlauf_.
 */
#include "Vorstufe.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace Hoeren {

namespace {

// Power series of the modified Bessel function I0, which shapes the Kaiser window; each term is
// made from the one before.
double besselI0(double x) {
    double summe = 1, term = 1;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        summe += term;
        if (term < summe * 1e-12) break;
    }
    return summe;
}

}  // namespace

Vorstufe::Vorstufe(double abtastrate, double mitte) : abtastrate_(abtastrate) {
    // Written as a negation so that NaN is refused as well.
    if (!(abtastrate >= 8000 && abtastrate <= 48000)) throw std::invalid_argument("sample rate outside 8000..48000 Hz");
    // Down to 3.6–4 kHz: ±1250 Hz around the middle stays clean, and what folds back lands
    // outside it.
    teiler_ = static_cast<int>(abtastrate / 3600);
    const double aus = abtastrate / teiler_;
    const double durchlass = 1250, sperr = aus - 1250;
    const double grenze = (durchlass + sperr) / 2 / abtastrate;  // cycles per input sample
    const double uebergang = (sperr - durchlass) / abtastrate;
    const double daempfung = 70;  // dB
    const double beta = 0.1102 * (daempfung - 8.7);
    int laenge = static_cast<int>(std::ceil((daempfung - 8) / (2.285 * 2 * std::numbers::pi * uebergang))) + 1;
    // An odd length has a middle tap, which makes the delay a whole number of samples.
    if (laenge % 2 == 0) ++laenge;
    filter_.resize(static_cast<size_t>(laenge));
    const double m = (laenge - 1) / 2.0;
    double summe = 0;
    for (int i = 0; i < laenge; ++i) {
        const double x = i - m;
        const double sinc = x == 0 ? 2 * grenze : std::sin(2 * std::numbers::pi * grenze * x) / (std::numbers::pi * x);
        const double r = x / m;
        const double w = besselI0(beta * std::sqrt(std::max(0.0, 1 - r * r))) / besselI0(beta);
        filter_[static_cast<size_t>(i)] = static_cast<float>(sinc * w);
        summe += sinc * w;
    }
    for (auto& h : filter_) h = static_cast<float>(h / summe);  // unit gain at 0 Hz
    schritt_ = std::polar(1.0, -2 * std::numbers::pi * mitte / abtastrate);
}

void Vorstufe::verarbeite(std::span<const float> ein, std::vector<std::complex<float>>& aus) {
    const auto laenge = static_cast<long long>(filter_.size());
    for (float x : ein) {
        verlauf_.emplace_back(static_cast<float>(x * zeiger_.real()), static_cast<float>(x * zeiger_.imag()));
        zeiger_ *= schritt_;
        // Rounding slowly changes the oscillator's length, so it is set back to 1 every 1024
        // samples.
        if ((++eingang_ & 1023) == 0) zeiger_ /= std::abs(zeiger_);
    }
    // Output n uses input samples n·teiler − (laenge−1) … n·teiler (missing ones before the
    // start count as silence).
    while (naechster_ < eingang_) {
        std::complex<float> summe{};
        const long long neuester = naechster_;
        for (long long i = 0; i < laenge; ++i) {
            const long long k = neuester - i;
            if (k < verlaufBeginn_) break;
            summe += filter_[static_cast<size_t>(i)] * verlauf_[static_cast<size_t>(k - verlaufBeginn_)];
        }
        aus.push_back(summe);
        naechster_ += teiler_;
    }
    // Keep what the next outputs still need.
    const long long behalten = naechster_ - laenge + 1;
    // Erasing moves the rest of the vector, so it waits until more than 4096 samples can go.
    if (behalten - verlaufBeginn_ > 4096) {
        verlauf_.erase(verlauf_.begin(), verlauf_.begin() + (behalten - verlaufBeginn_));
        verlaufBeginn_ = behalten;
    }
}

}  // namespace Hoeren
