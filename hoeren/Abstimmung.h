// What the receiver lets through: from the radio's dial and mode, which band's beacon lies in
// the passband and on which audio tone it is to be expected.
#pragma once

#include "Hoerer.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace Hoeren {

// What the detector listens for: a band and the audio range searched.
struct Hoerziel {
    int band = 0;  // 0..4
    Suchbereich bereich;

    bool operator==(const Hoerziel& o) const {
        return band == o.band && bereich.von == o.bereich.von && bereich.bis == o.bereich.bis;
    }
};

// A sideband receiver passes 300–2700 Hz of audio, which is also the range the detector searches.
inline constexpr double kDurchlassVon = 300;
inline constexpr double kDurchlassBis = 2700;
// A CW receiver: signals within 1 kHz of the dial; the tone is searched around the expected one.
inline constexpr double kCwDurchlass = 1000;
inline constexpr double kCwTonStandard = 600;
inline constexpr double kTonSpanne = 250;

// The band whose beacon the receiver hears at this dial frequency (Hz) in this mode (as Hamlib
// names it: "USB", "LSB", "CW", "CWR"; "CW-R" too, any case), with the tone searched ± 250 Hz
// around where it should lie, cut to 300–2700 Hz. USB and LSB: the tone is the beacon's
// distance from the dial; CW: the pitch, higher for a beacon above the dial (lower in CW-R).
// Nothing for other modes, for no beacon in the passband, or for a tone outside 300–2700 Hz.
std::optional<Hoerziel> zielAmFunkgeraet(std::int64_t frequenz, std::string_view mode, double cwTon = kCwTonStandard);

// Without a radio link: the band as set, the whole passband searched.
inline Hoerziel zielOhneFunkgeraet(int band) { return {band, Suchbereich{kDurchlassVon, kDurchlassBis}}; }

}  // namespace Hoeren
