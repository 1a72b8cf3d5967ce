// The receiver's audio as hourly WAV files (mono, 16-bit, at most 12 kHz: the band the detector
// searches, 300–2700 Hz, with room to spare), named by their UTC start as skalmo-hear reads it,
// so that a slot heard live can be heard again.
//
// The files are written by a thread of their own behind a bounded queue: whoever gives the audio
// never waits for the disk, nor does whoever closes the recording. A disk that hangs keeps only
// that thread; a new recording then waits behind it rather than adding another.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace Hoeren {

class Mitschnitt {
public:
    struct Einstellungen {
        std::string ordner;  // files "PREFIX-YYYYMMDDTHHMMSSZ.wav" in it
        // Those of the prefix whose start lies more than so many seconds before the audio being
        // written go, and the oldest go first while all of them together are larger than
        // `hoechstens` bytes.
        double aufbewahrung = 24 * 3600;
        std::uint64_t hoechstens = 2'000'000'000;
        std::string praefix = "skalmo";
        double rate = 12000;          // Hz at most in the files; faster audio is resampled to it
        double pufferSekunden = 20;   // audio queued for the writer at most; more is dropped
        double nochmal = 2;           // seconds after a fault before a new file is tried
    };

    struct Stand {
        // The last try to write failed, or audio was dropped since the last good write.
        bool gestoert = false;
        std::uint64_t fehler = 0;     // files that could not be opened or written, since the start
        std::uint64_t verworfen = 0;  // seconds·rate of audio dropped (samples at the file's rate)
        std::string grund;            // the latest fault, one English line
    };

    // Called on the writer's or the caller's thread when `gestoert` changes; it must only hand
    // the news on, and never comes once the recording is destroyed.
    using Meldung = std::function<void()>;

    explicit Mitschnitt(Einstellungen einstellungen, Meldung meldung = {});
    Mitschnitt(std::string ordner, double aufbewahrung = 24 * 3600, std::string praefix = "skalmo");
    // Never waits: what is queued is written, and the file closed, by the writer on its own.
    ~Mitschnitt();
    Mitschnitt(const Mitschnitt&) = delete;
    Mitschnitt& operator=(const Mitschnitt&) = delete;

    // Samples that follow the previous ones without a gap, the first at UTC `zeit`. After a gap
    // or at another rate a new file begins, at the next whole second (the name has no
    // fraction), and a new one at every full hour. Never waits for the disk.
    void schreibe(std::span<const float> proben, double abtastrate, double zeit, bool nachLuecke);
    // The file so far is closed; the next samples begin a new one.
    void schliesse();
    // Until everything given so far is on disk (about once a second it is anyway), or the time
    // is up: for tests and tools, never for a thread that must not wait.
    bool warte(std::chrono::milliseconds frist);

    Stand stand() const;
    // Files that could not be written since the start.
    int fehler() const { return static_cast<int>(stand().fehler); }

    struct Geteilt;

private:
    struct Umtaster;
    void reiheEin(std::span<const float> proben, double rate, double zeit, bool nachLuecke);

    std::shared_ptr<Geteilt> geteilt_;
    std::unique_ptr<Umtaster> umtaster_;
    double eingangsrate_ = 0;
    bool luecke_ = true;  // the next block queued starts after a gap
};

}  // namespace Hoeren
