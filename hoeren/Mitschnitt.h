// The receiver's audio as hourly WAV files (mono, 16-bit, the rate as it came), named by their
// UTC start as skalmo-hear reads it, so that a slot heard live can be heard again.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <span>
#include <string>

namespace Hoeren {

class Mitschnitt {
public:
    // Files "PREFIX-YYYYMMDDTHHMMSSZ.wav" in `ordner`; those of the same prefix whose start
    // lies more than `aufbewahrung` seconds before the audio being written are deleted.
    Mitschnitt(std::string ordner, double aufbewahrung = 24 * 3600, std::string praefix = "skalmo");
    ~Mitschnitt();
    Mitschnitt(const Mitschnitt&) = delete;
    Mitschnitt& operator=(const Mitschnitt&) = delete;

    // Samples that follow the previous ones without a gap, the first at UTC `zeit`. After a gap
    // or at another rate a new file begins, at the next whole second (the name has no
    // fraction), and a new one at every full hour.
    void schreibe(std::span<const float> proben, double abtastrate, double zeit, bool nachLuecke);
    // The file so far is complete on disk after each call; this closes it.
    void schliesse();

    // Files that could not be written since the start.
    int fehler() const { return fehler_; }

private:
    void oeffne(double start, double abtastrate);
    void raeumeAuf(double jetzt);
    void schreibeKopf();

    std::string ordner_, praefix_;
    double aufbewahrung_;
    std::ofstream datei_;
    bool offen_ = false;
    double rate_ = 0;
    double start_ = 0;          // UTC of the file's first sample
    std::int64_t proben_ = 0;   // samples in the file
    std::optional<double> weiter_;  // UTC where the next sample is expected, while in a file
    int fehler_ = 0;
};

}  // namespace Hoeren
