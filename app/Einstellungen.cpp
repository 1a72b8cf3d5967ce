/*
 * Holds the rules for the values a user can set, reads and writes them in the settings store, and
 * lays the command line's values over them. Each pruefe function takes a text and gives a Befund,
 * filling its output on success; englisch turns a failed Befund into a message. leseEinstellungen
 * starts from the defaults and runs the stored texts through these rules, so a bad value leaves
 * its default standing. schreibeEinstellungen writes forms that the same rules accept when read
 * back. mitVorrang then replaces only what the command line named, and vorrangText spells those
 * values as options again.
 */
#include "Einstellungen.h"

#include "scene/Baken.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace skalmo {

namespace {
// Keys and the words for the radio's kind and the unit, as they stand in the file.
constexpr const char* kLocator = "ort/locator";
// Reading and writing share these keys. Renaming one makes values already stored under the old
// name count as unset.
constexpr const char* kArt = "funk/art";
constexpr const char* kRigctld = "funk/rigctld";
constexpr const char* kModell = "funk/modell";
constexpr const char* kGeraet = "funk/geraet";
constexpr const char* kBaud = "funk/baud";
constexpr const char* kCiv = "funk/civ";
constexpr const char* kProgramm = "funk/rigctld-programm";
constexpr const char* kRotor = "rotor/rotctld";
constexpr const char* kEinheit = "anzeige/einheit";
constexpr const char* kTon = "hoeren/geraet";
constexpr const char* kHoerBand = "hoeren/band";
constexpr const char* kCwTon = "hoeren/cw-ton";
constexpr const char* kAntennen = "hoeren/antennen";
constexpr const char* kProtokoll = "hoeren/protokoll";
constexpr const char* kAufnahme = "hoeren/aufnahme";
// "an" must stay first: index 0 is on, both when the log setting is read and when the switches are
// written.
constexpr std::array<std::string_view, 2> kAnAus{"an", "aus"};
// Indexes are cast to the enum and back, so the order must follow it. The first word is also what
// an unset key means. Both hold for kEinheiten too.
constexpr std::array<std::string_view, 3> kArten{"aus", "rigctld", "direkt"};       // by radio::Anschluss::Art
constexpr std::array<std::string_view, 3> kEinheiten{"automatisch", "km", "meilen"};  // by Einheit

// The serial speeds radios offer; any other number is a typing slip, not a radio.
constexpr std::array<int, 17> kBaudraten{300,    600,    1200,   1800,   2400,   4800,   9600,   19200,  38400,
                                         57600,  115200, 230400, 460800, 500000, 576000, 921600, 1000000};

// A Maidenhead locator's pairs: field A–R, square 0–9, subsquare a–x, extended square 0–9.
struct LocatorPaar {
    // Both ends belong to the range.
    char von, bis;
    bool gross;  // how the pair is usually written
};
// Four pairs cover places 1 to 8. For digits the case flag has no effect, as gross leaves them
// alone.
constexpr std::array<LocatorPaar, 4> kLocatorPaare{{{'A', 'R', true}, {'0', '9', true}, {'a', 'x', false}, {'0', '9', true}}};

// Changes ASCII letters only, whatever the locale; digits and the bytes of UTF-8 characters pass
// unchanged.
char klein(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char gross(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// An empty text, a sign or a blank fails, so a text that passes always gives std::stoi a number to
// read. The callers limit its length so that it fits an int.
bool nurZiffern(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

Befund fehlerhaft(Befund::Fehler f, const std::string& text) {
    Befund b;
    b.fehler = f;
    b.detail = text;
    return b;
}

// The endings are right for 1 to 20; places in a locator run from 1 to 8.
std::string ordinal(int n) {
    const char* endung = n == 1 ? "st" : n == 2 ? "nd" : n == 3 ? "rd" : "th";
    return std::to_string(n) + endung;
}
}  // namespace

std::string locatorBereich(int stelle) {
    // Two places share a pair: place 6 gives (6 - 1) / 2 = 2, the letters a to x. The remainder
    // keeps the index inside the table for places beyond 8.
    const LocatorPaar& p = kLocatorPaare[static_cast<std::size_t>(((stelle - 1) / 2) % 4)];
    return std::string(1, p.von) + "–" + std::string(1, p.bis);
}

Befund pruefeLocator(const std::string& text, std::string& wert) {
    if (text.empty()) {
        wert.clear();
        return {};
    }
    // Character by character first: "JO62ZZ" is better told which letter is wrong than how
    // long a locator is.
    std::string form;
    // i counts bytes and stelle counts characters, so that a message names the place the user
    // sees.
    std::size_t i = 0;
    for (int stelle = 1; i < text.size() && stelle <= 8; ++stelle) {
        // One character, however many bytes it takes in UTF-8.
        const auto c = static_cast<unsigned char>(text[i]);
        // The first byte tells the length of a UTF-8 character. Anything longer than one byte is
        // refused below, but the length is needed to quote the whole character in the message.
        const std::size_t laenge = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        const LocatorPaar& p = kLocatorPaare[static_cast<std::size_t>((stelle - 1) / 2)];
        // The case is set before the comparison, so "jo62QM" is accepted and becomes "JO62qm".
        const char k = p.gross ? gross(text[i]) : klein(text[i]);
        // In "JO62qz" the first five places pass, then 'z' lies beyond 'x' and the result names
        // place 6.
        if (laenge != 1 || k < p.von || k > p.bis) {
            Befund b = fehlerhaft(Befund::Fehler::LocatorZeichen, text);
            b.zeichen = text.substr(i, laenge);
            b.stelle = stelle;
            return b;
        }
        form += k;
        i += laenge;
    }
    // Leftover text means more than eight characters; otherwise a pair is incomplete or there are
    // fewer than two pairs. "JO62q" has five valid characters and fails here.
    if (i < text.size() || (form.size() != 4 && form.size() != 6 && form.size() != 8))
        return fehlerhaft(Befund::Fehler::LocatorLaenge, text);
    wert = form;
    return {};
}

// The parsing is done by radio::leseHostPort; this wraps its yes or no in a Befund that keeps the
// text for the message.
Befund pruefeHostPort(const std::string& text, std::string& host, int& port, int standardPort) {
    if (!radio::leseHostPort(text, host, port, standardPort)) return fehlerhaft(Befund::Fehler::HostPort, text);
    return {};
}

Befund pruefeModell(const std::string& text, int& wert) {
    // The order matters: digits only and at most seven of them, so that std::stoi can neither
    // throw nor overflow. Leading zeros are allowed, and 0 is not a model.
    if (!nurZiffern(text) || text.size() > 7 || std::stoi(text) < 1) return fehlerhaft(Befund::Fehler::Modell, text);
    wert = std::stoi(text);
    return {};
}

Befund pruefeGeraet(const std::string& text, std::string& wert) {
#ifdef _WIN32
    // COM3, or \\.\COM3 as COM10 and above must be opened.
    std::string name = text.rfind("\\\\.\\", 0) == 0 ? text.substr(4) : text;
    // The prefix is gone and the letters are raised, so "com12" with or without it is stored as
    // "COM12".
    for (char& c : name) c = gross(c);
    const std::string nummer = name.rfind("COM", 0) == 0 ? name.substr(3) : std::string();
    // nurZiffern fails on an empty number before front() is called. The rest leaves 1 to 255
    // without leading zeros.
    if (!nurZiffern(nummer) || nummer.size() > 3 || nummer.front() == '0' || std::stoi(nummer) > 255)
        return fehlerhaft(Befund::Fehler::Geraet, text);
    wert = name;
#else
    // A lone slash is too short. Only the form is checked here, not whether the device exists.
    if (text.size() < 2 || text.front() != '/' || text.find_first_of(" \t\n") != std::string::npos)
        return fehlerhaft(Befund::Fehler::Geraet, text);
    wert = text;
#endif
    return {};
}

Befund pruefeBaud(const std::string& text, int& wert) {
    if (text.empty()) {
        wert = 0;
        return {};
    }
    // Seven digits are enough for the highest speed, 1000000, and always fit an int.
    if (nurZiffern(text) && text.size() <= 7)
        for (const int b : kBaudraten)
            if (b == std::stoi(text)) {
                wert = b;
                return {};
            }
    return fehlerhaft(Befund::Fehler::Baud, text);
}

Befund pruefeCiv(const std::string& text, int& wert) {
    if (text.empty()) {
        wert = -1;
        return {};
    }
    // "0x94", "94h" and "148" all give 148. A bare "94" is decimal, which is 0x5E.
    std::string ziffern = text;
    int basis = 10;
    // At least one character must follow the prefix: "0x" alone stays decimal and fails on its
    // 'x'.
    if (ziffern.size() > 2 && ziffern[0] == '0' && klein(ziffern[1]) == 'x') {
        ziffern = ziffern.substr(2);
        basis = 16;
    } else if (ziffern.size() > 1 && klein(ziffern.back()) == 'h') {
        ziffern.pop_back();
        basis = 16;
    }
    const char* erlaubt = basis == 16 ? "0123456789abcdefABCDEF" : "0123456789";
    // Three digits are room for 255 and keep std::stoi in range. The list of allowed characters
    // also refuses signs, which std::stoi would take.
    if (ziffern.empty() || ziffern.size() > 3 || ziffern.find_first_not_of(erlaubt) != std::string::npos)
        return fehlerhaft(Befund::Fehler::Civ, text);
    const int n = std::stoi(ziffern, nullptr, basis);
    // Three hexadecimal digits can still be too large: 0x100 is 256 and fails, 0x0FF is 255 and
    // passes.
    if (n > 255) return fehlerhaft(Befund::Fehler::Civ, text);
    wert = n;
    return {};
}

Befund pruefeCwTon(const std::string& text, int& wert) {
    // Four digits are enough for kCwTonMax, and the length check comes before the conversion.
    if (!nurZiffern(text) || text.size() > 4 || std::stoi(text) < kCwTonMin || std::stoi(text) > kCwTonMax)
        return fehlerhaft(Befund::Fehler::CwTon, text);
    wert = std::stoi(text);
    return {};
}

std::string civText(int civ) {
    if (civ < 0) return {};
    constexpr const char* kHex = "0123456789ABCDEF";
    // Takes the high and then the low four bits: 148 gives 9 and 4, so "0x94". Expects at most
    // 255, as pruefeCiv ensures.
    return std::string("0x") + kHex[(civ >> 4) & 15] + kHex[civ & 15];
}

std::string englisch(const Befund& b, const std::string& wo) {
    const std::string anfang = "bad " + wo + " '" + b.detail + "'";
    switch (b.fehler) {
    case Befund::Fehler::Keiner: return {};
    case Befund::Fehler::LocatorLaenge: return anfang + ": " + std::string(KonstVar::kLocatorHinweis);
    case Befund::Fehler::LocatorZeichen:
        return anfang + ": the " + ordinal(b.stelle) + " character '" + b.zeichen + "' must be one of " +
               locatorBereich(b.stelle) + " (a Maidenhead locator such as JO62qm15)";
    case Befund::Fehler::HostPort: return anfang + " (expected HOST:PORT or HOST for the default port, an IPv6 address in brackets)";
    case Befund::Fehler::Modell: return anfang + " (expected Hamlib's model number, see rigctl -l)";
#ifdef _WIN32
    case Befund::Fehler::Geraet: return anfang + " (expected a serial port, e.g. COM3)";
#else
    case Befund::Fehler::Geraet: return anfang + " (expected a device path, e.g. /dev/ttyUSB0)";
#endif
    case Befund::Fehler::Baud: return anfang + " (expected a serial speed such as 4800, 9600, 19200, 38400 or 115200)";
    case Befund::Fehler::Civ: return anfang + " (expected a CI-V address 0x00 to 0xFF, e.g. 0x94, 94h or 148)";
    case Befund::Fehler::CwTon:
        return anfang + " (expected the CW pitch in Hz, " + std::to_string(kCwTonMin) + " to " + std::to_string(kCwTonMax) + ")";
    }
    // Reached only by a value outside the enumerators. With no default in the switch, a compiler
    // can warn when a new one lacks its case.
    return anfang;
}

// Works on its own copy, so the caller's stored settings keep their values and can still be
// written without the overrides.
Einstellungen mitVorrang(Einstellungen gespeichert, const Vorrang& v) {
    if (v.locator) gespeichert.locator = *v.locator;
    if (v.funk) {
        // The options name no rigctld program: the one the settings name still opens the radio.
        std::string programm = std::move(gespeichert.funk.rigctld);
        // Replaces every field of the radio, also those the command line did not name, which is
        // why the program was moved out first.
        gespeichert.funk = *v.funk;
        if (gespeichert.funk.rigctld.empty()) gespeichert.funk.rigctld = std::move(programm);
    }
    if (v.rotor) gespeichert.rotor = *v.rotor;
    if (v.ton) gespeichert.hoeren.geraet = *v.ton;
    if (v.band) gespeichert.hoeren.band = *v.band;
    return gespeichert;
}

std::string vorrangText(const Vorrang& v) {
    std::string text;
    const auto option = [&text](const std::string& name, const std::string& wert) {
        if (!text.empty()) text += ' ';
        text += name + ' ' + wert;
    };
    if (v.locator) option("--locator", *v.locator);
    if (v.funk) {
        const radio::Anschluss& f = *v.funk;
        if (f.art == radio::Anschluss::Art::Rigctld) option("--rig", radio::hostPortText(f.host, f.port));
        if (f.art == radio::Anschluss::Art::Direkt) {
            option("--rig-model", std::to_string(f.modell));
            option("--rig-device", f.geraet);
            // Speed 0 and a negative address mean the model's default and have no option text.
            if (f.baud > 0) option("--rig-speed", std::to_string(f.baud));
            if (f.civ >= 0) option("--rig-civ", civText(f.civ));
        }
    }
    if (v.rotor && v.rotor->an) option("--rot", radio::hostPortText(v.rotor->host, v.rotor->port));
    if (v.ton) option("--audio", *v.ton);
    if (v.band) option("--band", KonstVar::bandKurzname(*v.band));
    return text;
}

// A null fehler drops the messages; the values read are the same either way.
Einstellungen leseEinstellungen(const vcl::TSettingsStore& speicher, std::vector<std::string>* fehler) {
    Einstellungen e;
    // Each bad value once, named with its key and the file, then taken as not set.
    const auto gut = [&](const Befund& b, const char* schluessel) {
        if (!b && fehler) fehler->push_back(speicher.Location() + ": " + englisch(b, schluessel));
        return static_cast<bool>(b);
    };
    // An unset key and an empty value look alike here. Where the difference matters, the store is
    // read directly.
    const auto lies = [&](const char* schluessel) { return speicher.Read(schluessel).value_or(""); };
    // One of a few words; unset is the first.
    const auto auswahl = [&](const char* schluessel, const auto& woerter, const char* erwartet) {
        // An unset key takes the first word silently, but a stored empty text matches no word and
        // is reported.
        const std::string wort = speicher.Read(schluessel).value_or(std::string(woerter[0]));
        for (std::size_t n = 0; n < woerter.size(); ++n)
            if (woerter[n] == wort) return static_cast<std::uint8_t>(n);
        if (fehler)
            fehler->push_back(speicher.Location() + ": bad " + schluessel + " '" + wort + "' (expected " + erwartet + ")");
        return std::uint8_t{0};
    };

    // The result is not needed: after a failure e.locator is still empty, which means no place.
    gut(pruefeLocator(lies(kLocator), e.locator), kLocator);

    radio::Anschluss f;
    f.art = static_cast<radio::Anschluss::Art>(auswahl(kArt, kArten, "aus, rigctld or direkt"));
    const bool netz = f.art == radio::Anschluss::Art::Rigctld, direkt = f.art == radio::Anschluss::Art::Direkt;
    // An empty field is not set; the kind of radio chosen needs its own.
    const auto feld = [&](const char* schluessel, bool noetig, const auto& pruefe) {
        const std::string text = lies(schluessel);
        // An empty optional field passes unchecked and keeps its default. An empty required one
        // goes to its rule, fails and is reported.
        return (text.empty() && !noetig) || gut(pruefe(text), schluessel);
    };
    // An empty address counts as good even when rigctld is chosen; host and port then keep the
    // defaults of radio::Anschluss.
    const bool netzGut = feld(kRigctld, false, [&](const std::string& t) {
        return pruefeHostPort(t, f.host, f.port, radio::kRigctldPort);
    });
    // A bad model is reported for any kind of radio, but switches the radio off only when "direkt"
    // is chosen.
    const bool modellGut = feld(kModell, direkt, [&](const std::string& t) { return pruefeModell(t, f.modell); });
    const bool geraetGut = feld(kGeraet, direkt, [&](const std::string& t) { return pruefeGeraet(t, f.geraet); });
    // A bad speed or CI-V address falls back to its default and leaves the radio on.
    feld(kBaud, false, [&](const std::string& t) { return pruefeBaud(t, f.baud); });
    feld(kCiv, false, [&](const std::string& t) { return pruefeCiv(t, f.civ); });
    f.rigctld = lies(kProgramm);
    // Only the kind is reset; the fields that were read stay in f.
    if ((netz && !netzGut) || (direkt && !(modellGut && geraetGut))) f.art = radio::Anschluss::Art::Aus;
    e.funk = f;

    if (const std::string text = lies(kRotor); !text.empty()) {
        radio::RotorAnschluss r;
        // The rotator is switched on only after its address passed, so a bad one leaves e.rotor at
        // its default.
        if (gut(pruefeHostPort(text, r.host, r.port, radio::kRotctldPort), kRotor)) {
            r.an = true;
            e.rotor = r;
        }
    }

    e.einheit = static_cast<Einheit>(auswahl(kEinheit, kEinheiten, "automatisch, km or meilen"));

    HoerEinstellungen& h = e.hoeren;
    h.geraet = lies(kTon);
    if (const std::string text = lies(kHoerBand); !text.empty()) {
        if (const auto band = KonstVar::bandMitName(text)) h.band = *band;
        else if (fehler) fehler->push_back(speicher.Location() + ": bad " + kHoerBand + " '" + text + "' (expected 20m, 17m, 15m, 12m or 10m)");
    }
    feld(kCwTon, false, [&](const std::string& t) { return pruefeCwTon(t, h.cwTon); });
    // Read directly, so that an unset key keeps the default of all five bands while an empty value
    // is reported.
    if (const auto text = speicher.Read(kAntennen)) {
        // The bands named, in any order; none named is a store that lost its value, not no antenna.
        std::uint8_t antennen = 0;
        bool alleGut = true;
        std::size_t von = 0;
        while (von < text->size()) {
            // Without another blank, find gives npos and min turns it into the end of the text.
            const std::size_t bis = std::min(text->find(' ', von), text->size());
            // Blanks in a row give an empty piece, which is skipped.
            if (bis > von) {
                // Bands 0 and 2 give 1 | 4 = 5. A band named twice sets the same bit again.
                if (const auto band = KonstVar::bandMitName(std::string_view(*text).substr(von, bis - von))) antennen |= static_cast<std::uint8_t>(1u << *band);
                else alleGut = false;
            }
            von = bis + 1;
        }
        // One unknown name refuses the whole list, and the default mask stays.
        if (alleGut && antennen != 0) h.antennen = antennen;
        else if (fehler) fehler->push_back(speicher.Location() + ": bad " + kAntennen + " '" + *text + "' (expected bands such as 20m 15m 10m)");
    }
    h.protokoll = auswahl(kProtokoll, kAnAus, "an or aus") == 0;
    // Unset is off for the recording.
    h.aufnahme = speicher.Read(kAufnahme).value_or("aus") == "an";
    return e;
}

bool schreibeEinstellungen(vcl::TSettingsStore& speicher, const Einstellungen& e) {
    speicher.Write(kLocator, e.locator);
    const radio::Anschluss& f = e.funk;
    // Every field, whichever kind of radio is chosen: the window shows them again next time.
    speicher.Write(kArt, std::string(kArten[static_cast<std::size_t>(f.art)]));
    speicher.Write(kRigctld, radio::hostPortText(f.host, f.port));
    // A model of 0 is written as empty, because pruefeModell would refuse "0" on reading. The
    // speed is treated the same way.
    speicher.Write(kModell, f.modell > 0 ? std::to_string(f.modell) : std::string());
    speicher.Write(kGeraet, f.geraet);
    speicher.Write(kBaud, f.baud > 0 ? std::to_string(f.baud) : std::string());
    speicher.Write(kCiv, civText(f.civ));
    speicher.Write(kProgramm, f.rigctld);
    // An empty text is how a rotator that is off is stored, so its host and port are not kept.
    speicher.Write(kRotor, e.rotor.an ? radio::hostPortText(e.rotor.host, e.rotor.port) : std::string());
    speicher.Write(kEinheit, std::string(kEinheiten[static_cast<std::size_t>(e.einheit)]));
    const HoerEinstellungen& h = e.hoeren;
    speicher.Write(kTon, h.geraet);
    speicher.Write(kHoerBand, KonstVar::bandKurzname(h.band));
    speicher.Write(kCwTon, std::to_string(h.cwTon));
    std::string antennen;
    // The names come out in band order, whatever order the store held before. At least one of bits
    // 0 to 4 must be set, as reading refuses an empty list.
    for (int band = 0; band < 5; ++band)
        if (h.antennen & (1u << band)) {
            if (!antennen.empty()) antennen += ' ';
            antennen += KonstVar::bandKurzname(band);
        }
    speicher.Write(kAntennen, antennen);
    speicher.Write(kProtokoll, std::string(kAnAus[h.protokoll ? 0 : 1]));
    speicher.Write(kAufnahme, std::string(kAnAus[h.aufnahme ? 0 : 1]));
    // The writes above report nothing themselves; success is known only from this call.
    return speicher.Flush();
}

}  // namespace skalmo
