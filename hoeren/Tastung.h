// How a beacon keys its 10-s slot: the call sign in Morse at 22 wpm, a pause, then four long
// dashes at 100 W, 10 W, 1 W and 0.1 W. Two controllers are on the air, and they differ in
// when they start, how long an element and the pause are, and how long a dash is.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace Hoeren {

struct Steuerung {
    std::string_view name;
    double versatz;     // s after the slot boundary at which keying starts
    double element;     // s, one Morse element
    double pause;       // s between the call sign and the first dash
    double strich;      // s, one long dash key-down
};
// Each controller's figures and where they come from:
// - "alt", the original controller: the beacon network's description of it keys from the slot
//   boundary, "each code element or dot time is 54 milliseconds long", a word space (7 elements)
//   before the dashes, and one-second dashes.
// - "neu", the newer controllers: no published figures; listeners measured them about 134 ms
//   late, with a 250-ms pause, 0.9-s dashes and an element of about 1.2 s / 22 = 54.55 ms
//   (22 wpm by the PARIS rule).
// The detector fits the element within ±1 % of these, so either figure is found on either.
inline constexpr std::array<Steuerung, 2> kSteuerungen{{
    { "alt", 0.0, 0.054, 7 * 0.054, 1.0 },
    { "neu", 0.134, 1.2 / 22.0, 0.250, 0.9 },
}};

// One key-down stretch, relative to the start of keying. Stufe 0 is full power (the call sign
// and the first dash), 1..3 the second to fourth dash.
struct Zeichen {
    double beginn;
    double ende;
    int stufe;
};

// The Morse code of a letter or digit as dots and dashes ("-.-"), or empty.
std::string_view morse(char c);

// The key-down stretches of a call sign followed by the four dashes.
std::vector<Zeichen> tastung(std::string_view rufzeichen, const Steuerung& steuerung);

// Key-down time at full power (the call sign and the first dash), in s.
double vollzeit(std::string_view rufzeichen, const Steuerung& steuerung);

}  // namespace Hoeren
