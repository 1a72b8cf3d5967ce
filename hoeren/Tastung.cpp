/*
 * Lays out a call sign's keying as key-down stretches in seconds, counted from the start of
 * keying. One running time carries through the Morse elements and then the four dashes, and the
 * full-power total is summed from that same list, so the two cannot disagree.
 */
#include "Tastung.h"

#include <cctype>

namespace Hoeren {

std::string_view morse(char c) {
    static constexpr std::string_view kBuchstaben[26] = {
        ".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",  "....", "..",
        ".---", "-.-",  ".-..", "--",   "-.",  "---",  ".--.", "--.-", ".-.",
        "...",  "-",    "..-",  "...-", ".--", "-..-", "-.--", "--..",
    };
    static constexpr std::string_view kZiffern[10] = {
        "-----", ".----", "..---", "...--", "....-", ".....", "-....", "--...", "---..", "----.",
    };
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) return kBuchstaben[std::toupper(u) - 'A'];
    if (std::isdigit(u)) return kZiffern[u - '0'];
    return {};
}

std::vector<Zeichen> tastung(std::string_view rufzeichen, const Steuerung& s) {
    std::vector<Zeichen> z;
    const double e = s.element;
    double t = 0;
    bool erster = true;
    for (char c : rufzeichen) {
        const auto code = morse(c);
        // A character without a code, such as '/', adds neither a stretch nor a gap.
        if (code.empty()) continue;
        if (!erster) t += 2 * e;  // a letter space is 3 elements, one of them already added
        erster = false;
        for (char m : code) {
            const double lang = m == '-' ? 3 * e : e;
            z.push_back({t, t + lang, 0});
            t += lang + e;
        }
    }
    // For "E" with "alt": the dot ends at 0.054, t stands at 0.108, and the first dash begins at
    // 0.432, 0.378 after the dot.
    t += s.pause - e;  // the pause replaces the gap after the last element
    for (int i = 0; i < 4; ++i) {
        if (i > 0) t += 3 * e;
        z.push_back({t, t + s.strich, i});
        t += s.strich;
    }
    return z;
}

double vollzeit(std::string_view rufzeichen, const Steuerung& s) {
    double summe = 0;
    for (const auto& z : tastung(rufzeichen, s))
        if (z.stufe == 0) summe += z.ende - z.beginn;
    return summe;
}

}  // namespace Hoeren
