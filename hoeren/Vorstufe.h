// The receiver's audio, any rate from 8 to 48 kHz, brought down to a complex band around the
// search range at about 4 kHz: everything after it then costs the same at every input rate.
#pragma once

#include <complex>
#include <span>
#include <vector>

namespace Hoeren {

class Vorstufe {
public:
    // mitte: the audio frequency (Hz) that lands at 0 Hz in the complex band.
    Vorstufe(double abtastrate, double mitte);

    int teiler() const { return teiler_; }
    double rate() const { return abtastrate_ / teiler_; }
    // Output sample n stands for input sample n·teiler − verzoegerung().
    int verzoegerung() const { return (static_cast<int>(filter_.size()) - 1) / 2; }

    void verarbeite(std::span<const float> ein, std::vector<std::complex<float>>& aus);

private:
    double abtastrate_;
    int teiler_;
    std::vector<float> filter_;
    std::vector<std::complex<float>> verlauf_;  // mixed input not yet fully used
    std::complex<double> zeiger_{1, 0}, schritt_;
    long long eingang_ = 0;      // input samples mixed so far
    long long naechster_ = 0;    // input index of the next output's newest sample
    long long verlaufBeginn_ = 0;  // input index of verlauf_[0]
};

}  // namespace Hoeren
