// The computer's clock against the beacons: a beacon heard later than its path's delay says the
// clock is ahead. The beacons keep their own time within a few ms (GPS), so many of them
// together tell the clock's offset. A clock whole slots off shows otherwise: another beacon's
// call keyed where the schedule puts one, or delays that keep lying at the search's edge.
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

// A clock whole slots or seconds off is judged from the last 15 minutes alone: such an error
// comes with a jump of the clock (a wrong time zone set, a clock set by hand), and what was
// heard before the jump says nothing of it.
inline constexpr double kUhrSprungFenster = 900;

// Speed of light, km per ms.
inline constexpr double kLichtKmProMs = 299.792458;

// The short path's delay from the place to the beacon (0..17), ms: 3 to 67 ms on the earth.
double laufzeitMs(const KonstVar::Standort& von, int bake);

// The whole slots (−8..+9, one cycle) by which the schedule is off where `fremd` (0..17) was
// keyed in `slot` on `band`: the band's schedule has `fremd` at slot + 10·d. 0 for the
// scheduled beacon itself.
int slotVersatz(std::int64_t slot, int band, int fremd);

enum class Uhraussage : std::uint8_t {
    Genau,       // vorMs ± streuungMs, from the start delays of strong slots
    Mindestens,  // the strong slots' delays lie at the search's edge: off by vorMs or more
    GanzeSlots,  // other beacons keyed in the slots: off by about vorMs, in whole seconds
};

struct Uhrabweichung {
    Uhraussage aussage = Uhraussage::Genau;
    double vorMs = 0;      // the computer's clock is ahead by this much (behind when negative)
    double streuungMs = 0; // spread of the slots about it: 1.4826 × the median absolute deviation
    int slotZahl = 0;
    int baken = 0;         // distinct beacons among them
    bool ohneLaufzeit = false;  // no place known: the paths' delays are in vorMs
};

class Uhrvergleich {
public:
    // Without a place the paths' delays are unknown: the offset in ms keeps them (and says so).
    explicit Uhrvergleich(std::optional<KonstVar::Standort> standort) : standort_(standort) {}

    // Every slot's Befund, heard or not: strong slots give the delay (see kUhrEvidenz), another
    // beacon keyed in a slot the whole slots, and every heard slot speaks against those.
    void nimm(const Befund& b);
    // What the slots say, in this order: the clock whole slots off, when at least
    // kUhrMindestSlots slots of the last 15 minutes from kUhrMindestBaken beacons agree on the
    // offset and outnumber the slots heard as scheduled and those with another offset; off by
    // at least the search's edge, when most strong slots of the last 15 minutes lie there; else
    // the offset in ms from the strong slots of the last hour.
    std::optional<Uhrabweichung> ergebnis() const;

    // For the arithmetic alone: a beacon heard `spaetMs` after its path's delay in a slot.
    void nimmSpaet(std::int64_t slot, int bake, double spaetMs);

private:
    struct Eintrag {
        std::int64_t slot;
        int bake;
        double spaetMs;   // after the path's delay
        double verzugMs;  // as the search found it: unknown (NaN) from nimmSpaet
    };
    struct Fremd {
        std::int64_t slot;
        int bake;    // the beacon keyed
        int versatz; // slotVersatz
        double vorS; // the clock ahead by this much, by this slot
    };
    void neuerSlot(std::int64_t slot);
    void nimmEintrag(const Eintrag& e);
    std::optional<Uhrabweichung> ganzeSlots() const;
    std::optional<Uhrabweichung> amRand() const;

    std::optional<KonstVar::Standort> standort_;
    std::int64_t neuester_ = 0;           // the latest slot given
    std::deque<Eintrag> eintraege_;       // strong slots of the last hour
    std::deque<Fremd> fremde_;            // slots with another beacon keyed, last 15 minutes
    std::deque<std::int64_t> gehoerte_;   // slots heard as scheduled, last 15 minutes
};

// The help window's line: "Die Baken sagen: die Uhr geht 40 ms vor (± 6 ms, 7 Baken)", "… geht
// etwa 10 s nach (4 Baken)", "… geht mindestens 700 ms vor (5 Baken)"; its pattern in the
// user's language when a translation is given.
std::string uhrText(const Uhrabweichung& a, const std::function<std::string(const char*)>& uebersetze = {});

}  // namespace Hoeren
