/*
 * Formats a slot's finding as one CSV row and turns such rows back into entries of a TGehoert.
 * Writing goes through csvZeile, which joins the fields in the header's order. Reading goes line
 * by line from naechste through leseZeilen to Leser::nimm, which splits, checks and enters each
 * row. The Leser keeps the column positions between lines, so a header has to reach it before any
 * row counts. lese takes a stream as it stands, while leseDatei demands a header in the first line
 * and may then jump ahead.
 */
#include "Csv.h"

#include "hoeren/Tastung.h"
#include "hoeren/Utc.h"
#include "scene/Baken.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <vector>

namespace Gehoert {

// The locator has to stay last: Protokoll::schreibe appends it behind the finished csvZeile.
std::string protokollKopf() { return std::string(kCsvKopf) + ",locator"; }

std::string zahl(double wert, int nachkomma, bool vorzeichen) {
    if (!std::isfinite(wert)) return {};
    const double stufe = std::pow(10.0, nachkomma);
    // With one decimal, -0.04 scales to -0.4 and rounds to zero, so plain 0 is printed as "0.0"
    // and not "-0.0".
    if (std::round(wert * stufe) == 0) wert = 0;
    char text[48];
    // snprintf cuts a huge value at 47 characters instead of running past the buffer.
    std::snprintf(text, sizeof text, vorzeichen ? "%+.*f" : "%.*f", nachkomma, wert);
    return text;
}

// Each digit keeps its own position: dashes one and four alone give "1--4".
std::string strichText(const Hoeren::Befund& b) {
    std::string s = "----";
    for (std::size_t i = 0; i < 4; ++i)
        if (b.striche[i]) s[i] = static_cast<char>('1' + i);
    return s;
}

std::string csvZeile(const Hoeren::Befund& b) {
    const bool h = b.gehoert;
    const auto wennGehoert = [h](double wert, int nachkomma) { return h ? zahl(wert, nachkomma) : std::string(); };
    // An index outside the table leaves the controller column empty.
    const bool mitSteuerung = h && b.steuerung >= 0 && b.steuerung < static_cast<int>(Hoeren::kSteuerungen.size());
    std::string text = Hoeren::utcText(static_cast<double>(b.slot), 'T') + "Z";
    // Appended piece by piece: operator+ chains wake g++ 12's false -Wrestrict alarm.
    const auto feld = [&text](const std::string& wert) {
        // The comma goes in front of each field, so the time must already stand in the text. The
        // calls below must follow kCsvKopf's order.
        text += ',';
        text += wert;
    };
    feld(KonstVar::bandKurzname(b.band));
    // A beacon index outside the table, negative ones included, throws std::out_of_range here.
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

// Empty fields are kept, since csvZeile leaves blanks: "a,,b" gives three. The views point into
// the line and last no longer than it does.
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

// Positions found in a header, all below its field count `anzahl`.
struct Spalten {
    std::size_t anzahl = 0;
    std::size_t utc = 0, band = 0, call = 0, heard = 0, snr = 0;
};

// Needs all five names and ignores other columns; of a repeated name the first counts. The log's
// header gives 17 fields with snr_db at position 4.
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

namespace {

// The rows of a file, the columns as its last header named them.
class Leser {
public:
    Leser(KonstVar::TGehoert& ziel, std::int64_t jetzt) : m_ziel(ziel), m_jetzt(jetzt) {}

    void nimm(std::string_view zeile) {
        // getline removes only the '\n'; a '\r' left over from CRLF would cling to the last field.
        if (!zeile.empty() && zeile.back() == '\r') zeile.remove_suffix(1);
        if (zeile.starts_with("utc,")) {
            // A header lacking a needed column clears the old positions, so rows are dropped until
            // a complete one comes.
            m_spalten = kopf(zeile);
            return;
        }
        if (!m_spalten) return;
        const std::vector<std::string_view> f = felder(zeile);
        // Must precede the indexing below: equal counts keep the stored positions within `f`.
        if (f.size() != m_spalten->anzahl) return;
        const auto slot = utc(f[m_spalten->utc]);
        const auto band = KonstVar::bandMitName(f[m_spalten->band]);
        const auto bake = KonstVar::bakeMitRufzeichen(f[m_spalten->call]);
        const std::string_view heard = f[m_spalten->heard], snrText = f[m_spalten->snr];
        if (!slot || !band || !bake || (heard != "0" && heard != "1")) return;
        double snr = NAN;
        if (heard == "1") {
            const auto [p, ec] = std::from_chars(snrText.data(), snrText.data() + snrText.size(), snr);
            // The number must fill the whole field, so "12.5x" is refused, as are "nan" and "inf",
            // which from_chars accepts.
            if (ec != std::errc() || p != snrText.data() + snrText.size() || !std::isfinite(snr)) return;
        }
        if (*slot <= m_jetzt - KonstVar::TGehoert::kDauer || *slot > m_jetzt + KonstVar::TGehoert::kVorlauf) {
            ++m_gelesen.ausserhalb;
            return;
        }
        m_ziel.eintragen(*slot, *band, *bake, heard == "1", snr);
        ++m_gelesen.zeilen;
    }
    bool hatKopf() const { return m_spalten.has_value(); }
    const Gelesen& gelesen() const { return m_gelesen; }

private:
    KonstVar::TGehoert& m_ziel;
    std::int64_t m_jetzt;
    std::optional<Spalten> m_spalten;
    Gelesen m_gelesen;
};

enum class Ende { Zeile, ZuLang, Datei };

// The next line into `puffer` (without its end). A line longer than kZeileMax is passed over up to
// its end, a byte at a time through the stream's buffer, never held; a last line without its end
// counts as none.
Ende naechste(std::istream& in, std::vector<char>& puffer, std::string_view& zeile) {
    // The extra byte in the buffer takes the terminating null, so a line of exactly kZeileMax
    // characters still fits.
    in.getline(puffer.data(), static_cast<std::streamsize>(puffer.size()));
    if (in.eof()) return Ende::Datei;
    if (in.fail()) {
        // ignore extracts nothing while the fail bit is set.
        in.clear();
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        return in.eof() ? Ende::Datei : Ende::ZuLang;
    }
    // gcount includes the '\n': "abc" and its end count 4, giving a view of 3. The view holds
    // until the next call overwrites the buffer.
    zeile = std::string_view(puffer.data(), static_cast<std::size_t>(in.gcount() - 1));
    return Ende::Zeile;
}

void leseZeilen(std::istream& in, Leser& leser, const std::atomic<bool>* halt) {
    std::vector<char> puffer(kZeileMax + 1);
    std::string_view zeile;
    for (Ende e; (e = naechste(in, puffer, zeile)) != Ende::Datei;) {
        if (e == Ende::Zeile) leser.nimm(zeile);
        // Relaxed is enough, as the flag hands over no other data.
        if (halt && halt->load(std::memory_order_relaxed)) return;
    }
}

}  // namespace

Gelesen lese(std::istream& in, KonstVar::TGehoert& ziel, std::int64_t jetzt, const std::atomic<bool>* halt) {
    Leser leser(ziel, jetzt);
    leseZeilen(in, leser, halt);
    return leser.gelesen();
}

Gelesen leseDatei(const std::filesystem::path& datei, KonstVar::TGehoert& ziel, std::int64_t jetzt, const std::atomic<bool>* halt) {
    // Opened at the end so that tellg gives the size; binary keeps the offsets plain byte counts.
    std::ifstream in(datei, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff groesse = in.tellg();
    if (groesse <= 0) return {};
    in.seekg(0);
    Leser leser(ziel, jetzt);
    // The header first: only the file's first line names the columns of rows read from its
    // middle. A first line too long for a header is not passed over: the file is no log.
    std::vector<char> puffer(kZeileMax + 1);
    in.getline(puffer.data(), static_cast<std::streamsize>(puffer.size()));
    if (!in || in.eof()) return {};
    leser.nimm(std::string_view(puffer.data(), static_cast<std::size_t>(in.gcount() - 1)));
    if (!leser.hatKopf()) return {};
    // A file of 5,000,000 bytes jumps to 805,696. Under 4 MiB `ab` is negative, and reading goes
    // on right after the header.
    if (const std::streamoff ab = groesse - kDateiEndeMax; ab > in.tellg()) {
        // Most likely into the middle of a line: that goes, up to its end.
        in.seekg(ab);
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    leseZeilen(in, leser, halt);
    return leser.gelesen();
}

}  // namespace Gehoert
