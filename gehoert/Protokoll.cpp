#include "Protokoll.h"

#include "Csv.h"
#include "hoeren/Utc.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <system_error>

namespace Gehoert {

namespace {
// One line from its pieces: a literal + a temporary wakes g++ 12's false -Wrestrict alarm.
std::string zeile(std::initializer_list<std::string_view> teile) {
    std::string z;
    for (std::string_view t : teile) z += t;
    return z;
}
const char* grund() { return errno ? std::strerror(errno) : "unknown error"; }
}  // namespace

std::filesystem::path standardOrdner() {
#ifdef _WIN32
    // The wide variable: a user name outside the ANSI code page stays whole.
    if (const wchar_t* lokal = _wgetenv(L"LOCALAPPDATA"); lokal && *lokal) return std::filesystem::path(lokal) / L"Skalmo";
    return {};
#else
    // An XDG_DATA_HOME that is not absolute is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "skalmo";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local" / "share" / "skalmo";
    return {};
#endif
}

std::string pfadText(const std::filesystem::path& pfad) {
    const std::u8string u = pfad.u8string();
    return {u.begin(), u.end()};
}

std::string dateiName(std::int64_t slot) {
    // "2026-12-15T12:00:10": the date is its first ten characters.
    return zeile({"skalmo-", Hoeren::utcText(static_cast<double>(slot), 'T').substr(0, 10), ".csv"});
}

Protokoll::Protokoll(std::filesystem::path ordner) : m_ordner(std::move(ordner)) {}

void Protokoll::setAn(bool an) {
    if (an == this->an()) return;
    m_datei.close();
    m_fehler.clear();
    m_zustand = an ? Zustand::Bereit : Zustand::Aus;
}

bool Protokoll::scheitere(std::string grund) {
    m_datei.close();  // the next row opens it again: a full disk may have room by then
    m_zustand = Zustand::Fehler;
    m_fehler = std::move(grund);
    return false;
}

bool Protokoll::oeffne(const std::filesystem::path& pfad) {
    m_datei.close();
    m_pfad = pfad;
    if (m_ordner.empty()) return scheitere("no folder for the log (neither XDG_DATA_HOME nor HOME is set)");
    std::error_code ec;
    std::filesystem::create_directories(m_ordner, ec);
    if (ec) return scheitere(zeile({"cannot create ", pfadText(m_ordner), ": ", ec.message()}));
    // A file that a crash left with a torn last line gets its line ended first, so that the
    // next row stands on a line of its own.
    bool neu = true, ohneEnde = false;
    if (std::ifstream alt(pfad, std::ios::binary | std::ios::ate); alt && alt.tellg() > 0) {
        neu = false;
        alt.seekg(-1, std::ios::end);
        ohneEnde = alt.get() != '\n';
    }
    errno = 0;
    m_datei.open(pfad, std::ios::binary | std::ios::app);
    if (!m_datei) return scheitere(zeile({"cannot open ", pfadText(pfad), ": ", grund()}));
    if (ohneEnde) m_datei << '\n';
    if (neu) m_datei << protokollKopf() << '\n';
    return true;
}

bool Protokoll::schreibe(const Hoeren::Befund& b) {
    if (m_zustand == Zustand::Aus) return false;
    try {
        const std::filesystem::path pfad = m_ordner / dateiName(b.slot);
        if (!m_datei.is_open() || pfad != m_pfad)
            if (!oeffne(pfad)) return false;
        errno = 0;
        m_datei << csvZeile(b) << ',' << m_locator << '\n';
        m_datei.flush();
        if (!m_datei) return scheitere(zeile({"cannot write ", pfadText(m_pfad), ": ", grund()}));
    } catch (const std::exception& e) {  // out of memory, a path that does not convert
        return scheitere(e.what());
    }
    m_zustand = Zustand::Schreibt;
    m_fehler.clear();
    return true;
}

std::size_t leseProtokolle(const std::filesystem::path& ordner, std::int64_t jetzt, KonstVar::TGehoert& ziel) {
    const std::string gestern = dateiName(jetzt - KonstVar::TGehoert::kDauer), heute = dateiName(jetzt);
    std::size_t n = leseDatei(ordner / gestern, ziel);
    if (heute != gestern) n += leseDatei(ordner / heute, ziel);
    return n;
}

}  // namespace Gehoert
