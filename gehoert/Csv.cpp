#include "Csv.h"

#include "hoeren/Tastung.h"
#include "hoeren/Utc.h"
#include "scene/Baken.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <vector>

namespace Gehoert {

std::string protokollKopf() { return std::string(kCsvKopf) + ",locator"; }

std::string zahl(double wert, int nachkomma, bool vorzeichen) {
    if (!std::isfinite(wert)) return {};
    const double stufe = std::pow(10.0, nachkomma);
    if (std::round(wert * stufe) == 0) wert = 0;
    char text[48];
    std::snprintf(text, sizeof text, vorzeichen ? "%+.*f" : "%.*f", nachkomma, wert);
    return text;
}

std::string strichText(const Hoeren::Befund& b) {
    std::string s = "----";
    for (std::size_t i = 0; i < 4; ++i)
        if (b.striche[i]) s[i] = static_cast<char>('1' + i);
    return s;
}

std::string csvZeile(const Hoeren::Befund& b) {
    const bool h = b.gehoert;
    const auto wennGehoert = [h](double wert, int nachkomma) { return h ? zahl(wert, nachkomma) : std::string(); };
    const bool mitSteuerung = h && b.steuerung >= 0 && b.steuerung < static_cast<int>(Hoeren::kSteuerungen.size());
    std::string text = Hoeren::utcText(static_cast<double>(b.slot), 'T') + "Z";
    // Appended piece by piece: operator+ chains wake g++ 12's false -Wrestrict alarm.
    const auto feld = [&text](const std::string& wert) {
        text += ',';
        text += wert;
    };
    feld(KonstVar::bandKurzname(b.band));
    feld(std::string(KonstVar::kBaken.at(static_cast<std::size_t>(b.bake)).rufzeichen));
    feld(h ? "1" : "0");
    feld(wennGehoert(b.snr2500, 1));
    feld(wennGehoert(b.snr500, 1));
    feld(h ? strichText(b) : "");
    for (double s : b.strichSnr) feld(wennGehoert(s, 1));
    feld(wennGehoert(b.ton, 1));
    feld(wennGehoert(b.verzugMs, 1));
    feld(mitSteuerung ? std::string(Hoeren::kSteuerungen[static_cast<std::size_t>(b.steuerung)].name) : "");
    feld(zahl(b.evidenz, 1));
    feld(wennGehoert(b.qsb, 1));
    return text;
}

void eintragen(KonstVar::TGehoert& ziel, const Hoeren::Befund& b) { ziel.eintragen(b.slot, b.band, b.bake, b.gehoert, b.snr2500); }

namespace {

std::vector<std::string_view> felder(std::string_view zeile) {
    std::vector<std::string_view> f;
    for (std::size_t von = 0;;) {
        const std::size_t komma = zeile.find(',', von);
        f.push_back(zeile.substr(von, komma == std::string_view::npos ? std::string_view::npos : komma - von));
        if (komma == std::string_view::npos) return f;
        von = komma + 1;
    }
}

// "2026-12-15T12:00:10Z", as csvZeile writes it.
std::optional<std::int64_t> utc(std::string_view t) {
    const auto unix = Hoeren::leseUtc(t, "YYYY-MM-DDThh:mm:ssZ");
    if (!unix) return std::nullopt;
    return static_cast<std::int64_t>(*unix);
}

struct Spalten {
    std::size_t anzahl = 0;
    std::size_t utc = 0, band = 0, call = 0, heard = 0, snr = 0;
};

std::optional<Spalten> kopf(std::string_view zeile) {
    const std::vector<std::string_view> f = felder(zeile);
    Spalten s;
    s.anzahl = f.size();
    const auto stelle = [&f](std::string_view name) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < f.size(); ++i)
            if (f[i] == name) return i;
        return std::nullopt;
    };
    const auto u = stelle("utc"), b = stelle("band"), c = stelle("call"), h = stelle("heard"), n = stelle("snr_db");
    if (!u || !b || !c || !h || !n) return std::nullopt;
    s.utc = *u, s.band = *b, s.call = *c, s.heard = *h, s.snr = *n;
    return s;
}

}  // namespace

std::size_t lese(std::istream& in, KonstVar::TGehoert& ziel) {
    std::optional<Spalten> spalten;
    std::size_t genommen = 0;
    std::string zeile;
    while (std::getline(in, zeile)) {
        if (in.eof()) break;  // no line end: torn by a crash
        if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
        if (zeile.rfind("utc,", 0) == 0) {
            spalten = kopf(zeile);
            continue;
        }
        if (!spalten) continue;
        const std::vector<std::string_view> f = felder(zeile);
        if (f.size() != spalten->anzahl) continue;
        const auto slot = utc(f[spalten->utc]);
        const auto band = KonstVar::bandMitName(f[spalten->band]);
        const auto bake = KonstVar::bakeMitRufzeichen(f[spalten->call]);
        const std::string_view heard = f[spalten->heard], snrText = f[spalten->snr];
        if (!slot || !band || !bake || (heard != "0" && heard != "1")) continue;
        double snr = NAN;
        if (heard == "1") {
            const auto [p, ec] = std::from_chars(snrText.data(), snrText.data() + snrText.size(), snr);
            if (ec != std::errc() || p != snrText.data() + snrText.size() || !std::isfinite(snr)) continue;
        }
        ziel.eintragen(*slot, *band, *bake, heard == "1", snr);
        ++genommen;
    }
    return genommen;
}

std::size_t leseDatei(const std::filesystem::path& datei, KonstVar::TGehoert& ziel) {
    std::ifstream in(datei, std::ios::binary);
    return in ? lese(in, ziel) : 0;
}

}  // namespace Gehoert
