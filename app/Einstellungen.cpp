#include "Einstellungen.h"

#include "scene/Baken.h"

#include <string_view>

namespace skalmo {

namespace {
// Keys and the words for the radio's kind, as they stand in the file.
constexpr const char* kLocator = "ort/locator";
constexpr const char* kArt = "funk/art";
constexpr const char* kRigctld = "funk/rigctld";
constexpr const char* kModell = "funk/modell";
constexpr const char* kGeraet = "funk/geraet";
constexpr std::string_view kAus = "aus", kNetz = "rigctld", kDirekt = "direkt";

bool ganzeZahl(const std::string& text, int& wert) {
    if (text.empty() || text.size() > 7 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    wert = std::stoi(text);
    return wert >= 1;
}
}  // namespace

Einstellungen leseEinstellungen(const vcl::TSettingsStore& speicher, std::vector<std::string>*) {
    Einstellungen e;
    if (const auto loc = speicher.Read(kLocator); loc && KonstVar::leseLocator(*loc)) e.locator = *loc;
    const std::string art = speicher.Read(kArt).value_or(std::string(kAus));
    if (art == kNetz) {
        radio::Anschluss f;
        f.art = radio::Anschluss::Art::Rigctld;
        if (radio::leseHostPort(speicher.Read(kRigctld).value_or("localhost:4532"), f.host, f.port)) e.funk = f;
    } else if (art == kDirekt) {
        radio::Anschluss f;
        f.art = radio::Anschluss::Art::Direkt;
        f.geraet = speicher.Read(kGeraet).value_or("");
        if (ganzeZahl(speicher.Read(kModell).value_or(""), f.modell) && !f.geraet.empty()) e.funk = f;
    }
    return e;
}

bool schreibeEinstellungen(vcl::TSettingsStore& speicher, const Einstellungen& e) {
    speicher.Write(kLocator, e.locator);
    const radio::Anschluss& f = e.funk;
    switch (f.art) {
    case radio::Anschluss::Art::Aus: speicher.Write(kArt, std::string(kAus)); break;
    case radio::Anschluss::Art::Rigctld: {
        speicher.Write(kArt, std::string(kNetz));
        const bool v6 = f.host.find(':') != std::string::npos;
        speicher.Write(kRigctld, (v6 ? "[" + f.host + "]" : f.host) + ":" + std::to_string(f.port));
        break;
    }
    case radio::Anschluss::Art::Direkt:
        speicher.Write(kArt, std::string(kDirekt));
        speicher.Write(kModell, std::to_string(f.modell));
        speicher.Write(kGeraet, f.geraet);
        break;
    }
    return speicher.Flush();
}

}  // namespace skalmo
