#include "Mitschnitt.h"

#include "Erzeuger.h"
#include "Utc.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

namespace Hoeren {

namespace {

constexpr double kStunde = 3600;
constexpr std::size_t kKopf = 44;  // bytes of the WAV header

void schreibe32(std::ofstream& d, std::uint32_t w) {
    const char b[4] = {static_cast<char>(w & 0xFF), static_cast<char>((w >> 8) & 0xFF), static_cast<char>((w >> 16) & 0xFF),
                       static_cast<char>((w >> 24) & 0xFF)};
    d.write(b, 4);
}
void schreibe16(std::ofstream& d, std::uint32_t w) {
    const char b[2] = {static_cast<char>(w & 0xFF), static_cast<char>((w >> 8) & 0xFF)};
    d.write(b, 2);
}

// The start in a name "PREFIX-YYYYMMDDTHHMMSSZ.wav", or nothing for any other file.
std::optional<double> startImNamen(const std::string& name, const std::string& praefix) {
    const std::string kopf = praefix + "-";
    if (name.compare(0, kopf.size(), kopf) != 0) return std::nullopt;
    return leseUtc(std::string_view(name).substr(kopf.size()), "YYYYMMDDThhmmssZ.wav");
}

}  // namespace

Mitschnitt::Mitschnitt(std::string ordner, double aufbewahrung, std::string praefix)
    : ordner_(std::move(ordner)), praefix_(std::move(praefix)), aufbewahrung_(aufbewahrung) {}

Mitschnitt::~Mitschnitt() { schliesse(); }

void Mitschnitt::schliesse() {
    if (offen_) {
        schreibeKopf();
        datei_.close();
        if (datei_.fail()) ++fehler_;
    }
    offen_ = false;
    weiter_.reset();
}

void Mitschnitt::schreibeKopf() {
    const auto daten = static_cast<std::uint32_t>(2 * proben_);
    const auto rate = static_cast<std::uint32_t>(std::lround(rate_));
    datei_.seekp(0);
    datei_.write("RIFF", 4);
    schreibe32(datei_, 36 + daten);
    datei_.write("WAVEfmt ", 8);
    schreibe32(datei_, 16);
    schreibe16(datei_, 1);  // PCM
    schreibe16(datei_, 1);  // mono
    schreibe32(datei_, rate);
    schreibe32(datei_, 2 * rate);
    schreibe16(datei_, 2);  // bytes a sample
    schreibe16(datei_, 16);
    datei_.write("data", 4);
    schreibe32(datei_, daten);
    datei_.seekp(0, std::ios::end);
}

void Mitschnitt::oeffne(double start, double abtastrate) {
    schliesse();
    raeumeAuf(start);
    const auto pfad = std::filesystem::path(ordner_) / wavName(praefix_, start);
    // The data folder may not exist yet: the recording can start before the first log row.
    std::error_code egal;
    std::filesystem::create_directories(ordner_, egal);
    datei_.clear();
    datei_.open(pfad, std::ios::binary | std::ios::trunc);
    rate_ = abtastrate;
    start_ = start;
    proben_ = 0;
    weiter_ = start;
    if (!datei_) {
        ++fehler_;
        return;
    }
    offen_ = true;
    schreibeKopf();
}

void Mitschnitt::raeumeAuf(double jetzt) {
    std::error_code fehler;
    std::vector<std::filesystem::path> alt;
    for (const auto& e : std::filesystem::directory_iterator(ordner_, fehler)) {
        const auto start = startImNamen(e.path().filename().string(), praefix_);
        if (start && jetzt - *start > aufbewahrung_) alt.push_back(e.path());
    }
    for (const auto& p : alt) std::filesystem::remove(p, fehler);
}

void Mitschnitt::schreibe(std::span<const float> proben, double abtastrate, double zeit, bool nachLuecke) {
    if (nachLuecke || abtastrate != rate_ || !weiter_) schliesse();
    std::size_t i = 0;
    while (i < proben.size()) {
        const double t = zeit + static_cast<double>(i) / abtastrate;
        if (!weiter_) {
            // A file begins at a whole second, as its name says.
            const double ganz = std::ceil(t - 0.5 / abtastrate);
            const auto bis = static_cast<std::size_t>(std::max(0.0, std::ceil((ganz - zeit) * abtastrate - 0.5)));
            if (bis >= proben.size()) return;
            i = std::max(i, bis);
            oeffne(ganz, abtastrate);
            continue;
        }
        // Up to the next full hour, then a new file.
        const double stunde = (std::floor(start_ / kStunde) + 1) * kStunde;
        const auto grenze = static_cast<std::size_t>(std::clamp(std::ceil((stunde - zeit) * abtastrate - 0.5), 0.0, static_cast<double>(proben.size())));
        if (grenze <= i) {
            schliesse();
            oeffne(stunde, abtastrate);
            continue;
        }
        const std::size_t bis = grenze;
        if (offen_) {
            std::vector<char> puffer(2 * (bis - i));
            for (std::size_t k = i; k < bis; ++k) {
                const float p = proben[k];
                const double v = std::isnan(p) ? 0.0 : std::clamp(std::round(static_cast<double>(p) * 32767), -32768.0, 32767.0);
                const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
                puffer[2 * (k - i)] = static_cast<char>(u & 0xFF);
                puffer[2 * (k - i) + 1] = static_cast<char>(u >> 8);
            }
            datei_.write(puffer.data(), static_cast<std::streamsize>(puffer.size()));
            proben_ += static_cast<std::int64_t>(bis - i);
            schreibeKopf();
            datei_.flush();
        }
        i = bis;
    }
    weiter_ = zeit + static_cast<double>(proben.size()) / abtastrate;
}

}  // namespace Hoeren
