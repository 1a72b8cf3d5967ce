// The user's settings: the place, the radio and the rotator. Kept in a settings store (QSettings
// on Qt); the command line overrides them for one run. The rules for each value live here once,
// for the command line, the settings window and the store alike.
#pragma once

#include "platform/core/Settings.h"
#include "radio/Funkgeraet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skalmo {

enum class Einheit : std::uint8_t { Automatisch, Kilometer, Meilen };

// Listening to the radio's audio.
struct HoerEinstellungen {
    std::string geraet;           // the sound device, by name or description; empty: no listening
    int band = 0;                 // 0..4: the band listened to when no radio is linked
    int cwTon = 600;              // Hz: the radio's CW pitch
    std::uint8_t antennen = 0x1F; // bit n: band n has an antenna (survey and following use only those)
    bool protokoll = true;        // a log of every slot listened to
    bool aufnahme = false;        // the audio too, as hourly WAV files

    bool operator==(const HoerEinstellungen&) const = default;
};
inline constexpr int kCwTonMin = 200, kCwTonMax = 1500;

struct Einstellungen {
    std::string locator;          // empty: no place; else in its usual form (JO62qm15)
    radio::Anschluss funk;        // Art::Aus: no radio
    radio::RotorAnschluss rotor;  // an = false: no rotator
    Einheit einheit = Einheit::Automatisch;  // distances; automatic: the locale's measurement system
    HoerEinstellungen hoeren;

    bool operator==(const Einstellungen&) const = default;
};

// What is wrong with one value: which rule it breaks and the text as given, so that each user
// words it in its own language (English on the command line, translated in the window).
// Fehler::Keiner: the value is good.
struct Befund {
    enum class Fehler : std::uint8_t {
        Keiner,
        LocatorLaenge,   // not 4, 6 or 8 characters
        LocatorZeichen,  // `zeichen` at `stelle` (1-based) is out of range
        HostPort,
        Modell,
        Geraet,
        Baud,
        Civ,
        CwTon,
    };
    Fehler fehler = Fehler::Keiner;
    std::string detail;   // the text as given
    std::string zeichen;  // LocatorZeichen: the character (UTF-8)
    int stelle = 0;
    explicit operator bool() const { return fehler == Fehler::Keiner; }
};

// Each rule once. On success the value is written in its usual form into `wert`; on failure
// `wert` is left as it was.
Befund pruefeLocator(const std::string& text, std::string& wert);  // empty text: no place
Befund pruefeHostPort(const std::string& text, std::string& host, int& port, int standardPort);
Befund pruefeModell(const std::string& text, int& wert);
Befund pruefeGeraet(const std::string& text, std::string& wert);  // /dev/… on Linux, COMn on Windows
Befund pruefeBaud(const std::string& text, int& wert);            // empty: the model's default (0)
Befund pruefeCiv(const std::string& text, int& wert);             // 0x94, 94h or 148; empty: -1
Befund pruefeCwTon(const std::string& text, int& wert);           // Hz, kCwTonMin..kCwTonMax

// What the characters of a locator may be at a (1-based) place, as the user reads it: "A–R",
// "0–9" or "a–x".
std::string locatorBereich(int stelle);
// The CI-V address as it is usually written (0x94); empty for -1.
std::string civText(int civ);

// The English words for the command line and stderr, after "bad <wo> '<text>'", e.g.
// "bad locator 'JO62ZZ': the 6th character 'Z' must be one of a–x".
std::string englisch(const Befund& b, const std::string& wo);

// What the command line sets for one run over the stored settings; nullopt: the stored value
// holds.
struct Vorrang {
    std::optional<std::string> locator;
    std::optional<radio::Anschluss> funk;
    std::optional<radio::RotorAnschluss> rotor;
    std::optional<std::string> ton;  // the sound device
    std::optional<int> band;         // the band listened to without a radio
};
Einstellungen mitVorrang(Einstellungen gespeichert, const Vorrang& v);
// The options as the user would type them again ("--locator JO62qm --rig localhost:4532");
// empty when none overrides anything.
std::string vorrangText(const Vorrang& v);

// What the store holds. A stored value that breaks its rule counts as not set, and is named in
// `fehler` (one English line each: "<file>: bad funk/rigctld 'host:0' (expected …)") so that it
// is reported once, not silently dropped.
Einstellungen leseEinstellungen(const vcl::TSettingsStore& speicher, std::vector<std::string>* fehler = nullptr);
// False when the store could not write them.
bool schreibeEinstellungen(vcl::TSettingsStore& speicher, const Einstellungen& e);

}  // namespace skalmo
