// The survey: with the radio under the program's control, which band to listen to in each slot,
// so that every beacon is heard on every band the user has an antenna for, in turn.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

namespace Hoeren {

struct Lauschbericht;

// Bands in use, bit b = band b (0..4, 20 m … 10 m).
using Baender = std::bitset<5>;

// When each beacon (0..17) was last listened to on each band: the slot's Unix second, or
// nothing for never.
using Zuletzt = std::array<std::array<std::optional<std::int64_t>, 5>, 18>;

// The band for the slot beginning at `slot`: of the bands in use, the one whose beacon in that
// slot has gone longest without being listened to there (never counts as longest), ties to the
// lowest band; nothing when no band is in use. A beacon–band pair comes round once every 18
// slots, and each time it is the longest unheard of the pairs in its slot unless it was listened
// to after the others: so with n bands in use, every pair is listened to at least once in every
// 18 · n slots, plus 18 for each of its turns that was not listened to.
std::optional<int> rundgangBand(std::int64_t slot, const Zuletzt& zuletzt, Baender baender);

class Rundgang {
public:
    explicit Rundgang(Baender baender) : baender_(baender) {}

    void setzeBaender(Baender baender) { baender_ = baender; }
    Baender baender() const { return baender_; }

    // The band to tune to before the slot beginning at `slot`.
    std::optional<int> bandFuer(std::int64_t slot) const { return rundgangBand(slot, zuletzt_, baender_); }

    // A slot listened to on a band, heard or not.
    void gelauscht(std::int64_t slot, int band);
    // The listener's report: counts when the slot was listened to.
    void nimm(const Lauschbericht& bericht);

    const Zuletzt& zuletzt() const { return zuletzt_; }

private:
    Baender baender_;
    Zuletzt zuletzt_{};
};

}  // namespace Hoeren
