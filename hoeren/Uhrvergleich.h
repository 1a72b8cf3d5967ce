// The computer's clock against the beacons: a beacon heard later than its path's delay says the
// clock is ahead. The beacons keep their own time within a few ms (GPS), so many of them
// together tell the clock's offset.
#pragma once

#include "Hoerer.h"
#include "scene/Baken.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace Hoeren {

// A slot counts when heard with this much evidence over the threshold: there the start delay
// is measured within a few ms and the two controllers' timings are not confused (nearer the
// threshold, a delay ~120 ms off with the newer timing happens).
inline constexpr double kUhrEvidenz = 6;
// Slots kept: the last hour, at most this many.
inline constexpr double kUhrFenster = 3600;
inline constexpr std::size_t kUhrHoechstens = 360;
// No estimate from fewer slots, or from a single beacon (its own controller could be off).
inline constexpr std::size_t kUhrMindestSlots = 4;
inline constexpr int kUhrMindestBaken = 2;

// Speed of light, km per ms.
inline constexpr double kLichtKmProMs = 299.792458;

// The short path's delay from the place to the beacon (0..17), ms: 3 to 67 ms on the earth.
double laufzeitMs(const KonstVar::Standort& von, int bake);

struct Uhrabweichung {
    double vorMs = 0;      // the computer's clock is ahead by this much (behind when negative)
    double streuungMs = 0; // spread of the slots about it: 1.4826 × the median absolute deviation
    int slotZahl = 0;
    int baken = 0;         // distinct beacons among them
};

class Uhrvergleich {
public:
    explicit Uhrvergleich(KonstVar::Standort standort) : standort_(standort) {}

    // A slot's Befund; only slots heard well count (see kUhrEvidenz).
    void nimm(const Befund& b);
    std::optional<Uhrabweichung> ergebnis() const;

    // For the arithmetic alone: a beacon heard `spaetMs` after its path's delay in a slot.
    void nimmSpaet(std::int64_t slot, int bake, double spaetMs);

private:
    struct Eintrag {
        std::int64_t slot;
        int bake;
        double spaetMs;
    };
    KonstVar::Standort standort_;
    std::deque<Eintrag> eintraege_;
};

// The help window's line: "Die Baken sagen: die Uhr geht 40 ms vor (± 6 ms, 7 Baken)", its
// pattern in the user's language when a translation is given.
std::string uhrText(const Uhrabweichung& a, const std::function<std::string(const char*)>& uebersetze = {});

}  // namespace Hoeren
