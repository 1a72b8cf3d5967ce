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
// The older controllers start at the boundary and pause a word space (7 elements); the newer
// ones start about 134 ms late, pause 250 ms and key slightly faster and shorter dashes.
inline constexpr std::array<Steuerung, 2> kSteuerungen{{
    { "alt", 0.0, 1.2 / 22.0, 7 * 1.2 / 22.0, 1.0 },
    { "neu", 0.134, 0.054, 0.250, 0.9 },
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
