// The radio's audio, live: the sound device, the detector on a thread of its own, and each
// slot's report handed to the window's thread. Nothing here makes the caller wait on the sound
// system or on the detector.
#pragma once

#include "hoeren/Abstimmung.h"
#include "hoeren/Lauscher.h"
#include "platform/toolkit/Audio.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace skalmo {

class Lauschen {
public:
    // `weck` is called from the audio's, the detector's or the recording's thread when a report
    // or a new state (the device's, its audio gone silent or back, the recording failing or
    // writing again) waits; it must only post a message. `mitschnitt`: a folder for hourly WAV
    // files, or empty.
    Lauschen(const std::string& geraet, const std::string& mitschnitt, std::function<void()> weck);
    // The device first, so that no block reaches a detector that is going.
    ~Lauschen();
    Lauschen(const Lauschen&) = delete;
    Lauschen& operator=(const Lauschen&) = delete;

    // From UTC `ab` (Unix seconds) on, listen for this target; nothing: the radio is elsewhere
    // or being retuned. A change to the same target changes nothing.
    void setzeZiel(const std::optional<Hoeren::Hoerziel>& ziel, double ab);
    // The reports since the last call, in slot order.
    std::vector<Hoeren::Lauschbericht> abholen();
    vcl::TAudioStatus status() const;
    // The device gives digital zeros, and has for more than a few seconds.
    bool stumm() const;
    // The recording's state, when there is one; never waits for its disk.
    std::optional<Hoeren::Mitschnitt::Stand> mitschnitt() const;

private:
    std::function<void()> m_weck;
    std::mutex m_mutex;
    std::vector<Hoeren::Lauschbericht> m_berichte;
    std::optional<std::optional<Hoeren::Hoerziel>> m_ziel;  // the last set
    std::unique_ptr<Hoeren::Lauscher> m_lauscher;
    std::unique_ptr<vcl::TAudioInput> m_ton;
};

// Now by the computer's clock, as Unix seconds: the time the audio's blocks carry.
double jetztUtc();

}  // namespace skalmo
