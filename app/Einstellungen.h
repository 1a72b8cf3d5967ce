// The user's settings: the place, the radio and the rotator. Kept in a settings store (QSettings
// on Qt); the command line overrides them for one run. The rules for each value live here once,
// for the command line, the settings window and the store alike.
#pragma once

#include "platform/core/Settings.h"
#include "radio/Funkgeraet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace skalmo {

enum class Einheit : std::uint8_t { Automatisch, Kilometer, Meilen };

struct Einstellungen {
    std::string locator;          // empty: no place; else in its usual form (JO62qm15)
    radio::Anschluss funk;        // Art::Aus: no radio
    radio::RotorAnschluss rotor;  // an = false: no rotator
    Einheit einheit = Einheit::Automatisch;  // distances; automatic: the locale's measurement system

    bool operator==(const Einstellungen&) const = default;
};

// What is wrong with one value: which rule it breaks, and the offending text or character, so
// that each user words it in its own language (English on the command line, translated in the
// window). Fehler::Keiner: the value is good.
struct Befund {
    enum class Fehler : std::uint8_t {
        Keiner,
        LocatorLaenge,     // not 4, 6 or 8 characters
        LocatorZeichen,    // detail: the character out of range, position in `stelle` (1-based)
        HostPort,          // detail: the text
        Modell,            // detail: the text
        Geraet,            // detail: the text
        Baud,              // detail: the text
        Civ,               // detail: the text
    };
    Fehler fehler = Fehler::Keiner;
    std::string detail;
    int stelle = 0;
    explicit operator bool() const { return fehler == Fehler::Keiner; }
};

// Each rule once. On success the value is written in its usual form into `wert`.
Befund pruefeLocator(const std::string& text, std::string& wert);  // empty text: no place
Befund pruefeHostPort(const std::string& text, std::string& host, int& port, int standardPort);
Befund pruefeModell(const std::string& text, int& wert);
Befund pruefeGeraet(const std::string& text, std::string& wert);  // /dev/… on Linux, COMn on Windows
Befund pruefeBaud(const std::string& text, int& wert);            // empty: the model's default (0)
Befund pruefeCiv(const std::string& text, int& wert);             // 0x94, 94h or 148; empty: -1

// The English line for the command line and stderr, e.g. "bad locator 'JO62ZZ': 'Z' (6th
// character) must be a–x".
std::string englisch(const Befund& b, const std::string& option);

// What the store holds. A stored value that breaks its rule counts as not set, and is named in
// `fehler` (one English line each) so that it is reported once, not silently dropped.
Einstellungen leseEinstellungen(const vcl::TSettingsStore& speicher, std::vector<std::string>* fehler = nullptr);
// False when the store could not write them.
bool schreibeEinstellungen(vcl::TSettingsStore& speicher, const Einstellungen& e);

}  // namespace skalmo
