// What was heard: per beacon and band the last result and a day of S/N, fed one slot at a time,
// and the rings that mark on the dial the beacons heard on the radio's band in the last cycle.
// Plain values only: the detector's results are turned into these one layer up (gehoert/).
#pragma once

#include "Baken.h"
#include "KonstVar.h"
#include "platform/core/Canvas.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>

namespace KonstVar {

// One slot listened to on a band.
struct Hoerung {
    std::int64_t slot = 0;  // Unix second of the slot's start, UTC
    float snr = NAN;        // dB in 2500 Hz; NaN: listened, not heard
    std::int8_t bake = 0;   // 0..17

    bool gehoert() const { return !std::isnan(snr); }
};

class TGehoert {
public:
    // A day of history per band: at most 8640 slots each, so at most 43,200 values in all.
    static constexpr std::int64_t kDauer = 24 * 3600;
    // How far a slot may lie ahead of the clock: a result arrives after its slot has begun, so
    // anything later than this was stamped by a clock that was wrong.
    static constexpr std::int64_t kVorlauf = 60;

    // One slot listened to; `gehoert` false: listened, not heard (snr ignored). A slot already
    // there is replaced, so a log read twice counts once. Once the clock is known (setJetzt),
    // a slot outside (jetzt − kDauer, jetzt + kVorlauf] is ignored; before that the history
    // keeps the day before the newest slot. Nonsense (band, beacon out of range, S/N not
    // finite) is ignored.
    void eintragen(std::int64_t slot, int band, int bake, bool gehoert, double snr);
    // The live clock, Unix seconds: what lies outside the day before it goes, also what a clock
    // set ahead once put in the future, so that one wrong row never pushes the day away.
    void setJetzt(std::int64_t jetzt);
    // Every slot of another store (a log read on another thread), as if fed here.
    void uebernimm(const TGehoert& anderer);
    void leeren();

    // The latest slot listened to for the beacon on the band, heard or not.
    std::optional<Hoerung> letzte(int bake, int band) const;
    // The latest slot in which it was heard.
    std::optional<Hoerung> zuletztGehoert(int bake, int band) const;
    // A band's slots of the last day, oldest first.
    const std::deque<Hoerung>& verlauf(int band) const;
    // The newest slot fed (any band); nothing while empty.
    std::optional<std::int64_t> neuester() const { return m_neuester; }
    bool leer() const { return !m_neuester; }
    // Counts every change, so a view can tell whether it is current.
    std::uint64_t stand() const { return m_stand; }

private:
    bool kuerze();  // whether anything went
    bool passt(std::int64_t slot) const {
        return !m_jetzt || (slot > *m_jetzt - kDauer && slot <= *m_jetzt + kVorlauf);
    }

    std::array<std::deque<Hoerung>, 5> m_verlauf;
    std::array<std::array<std::optional<Hoerung>, 5>, 18> m_letzte{}, m_gehoert{};
    std::optional<std::int64_t> m_neuester;
    std::optional<std::int64_t> m_jetzt;
    std::uint64_t m_stand = 0;
};

// How strong, in three steps of the ring's width: below −15 dB in 2500 Hz only a detector hears
// it (1), up to 0 dB an ear hears it in a CW filter (2), above that it is plainly there (3).
int staerkeStufe(double snr);
inline constexpr int kStufen = 3;

// ---- On the dial --------------------------------------------------------------------------
// What was heard, for the dial's rings; null: nothing (the dial stays as it is).
inline const TGehoert* Gehoertes = nullptr;
// The ring step (0: none) drawn at each dial position 1..18 (index 0 unused).
inline std::array<std::uint8_t, 19> Marken{};
// A mark lasts from its slot's start a cycle and two slots: until the beacon's next slot on the
// band has ended and its result, a few seconds later, has had a slot's time to arrive. Kept until
// then, a beacon heard every cycle does not blink off and on.
inline constexpr std::int64_t kMarkenDauer = kZyklus + 2 * kSlotDauer;

// The Unix second of the clock's last reading (DatumWert + ZeitWert), UTC whatever the zone.
std::int64_t unixZeit();
// The same for a reading of the clock source (local time, or UTC under Weltzeit).
std::int64_t unixZeit(long double gelesen);
// The rings for GehoertesBand at Unix second `jetzt`: beacons whose last result there was heard
// less than kMarkenDauer ago.
std::array<std::uint8_t, 19> berechneMarken(std::int64_t jetzt);
// The same at the clock's last reading.
std::array<std::uint8_t, 19> berechneMarken();
// Draws the rings in Marken around their dots in the band's hand colour, over the face and under
// the hands. Leaves pen width 1 and a solid brush.
void zeichneMarken(vcl::TCanvas& Canvas);

}  // namespace KonstVar
