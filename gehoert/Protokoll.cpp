#include "Protokoll.h"

#include "Csv.h"
#include "hoeren/Utc.h"

#include <cerrno>
#include <cstdlib>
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
std::error_code letzterFehler() { return {errno, std::generic_category()}; }
}  // namespace

Schreibfehler::Grund grundVon(std::error_code ec) {
    using G = Schreibfehler::Grund;
    if (!ec) return G::Sonst;
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted) return G::KeinZugriff;
    if (ec == std::errc::no_space_on_device) return G::Voll;
#ifdef EDQUOT
    if (ec.value() == EDQUOT && ec.category() == std::generic_category()) return G::Voll;
#endif
    if (ec == std::errc::read_only_file_system) return G::NurLesen;
    // create_directories under a file: the file is in the way.
    if (ec == std::errc::not_a_directory || ec == std::errc::file_exists || ec == std::errc::is_a_directory) return G::DateiImWeg;
    if (ec == std::errc::no_such_file_or_directory) return G::Fehlt;
    return G::Sonst;
}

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

Protokoll::~Protokoll() {
    if (an() && !m_offen.empty()) schreibeOffene();
}

void Protokoll::setAn(bool an) {
    if (an == this->an()) return;
    m_datei.close();
    m_fehler = {};
    m_zustand = an ? Zustand::Bereit : Zustand::Aus;
}

bool Protokoll::scheitere(Schreibfehler::Art art, const std::filesystem::path& pfad, std::error_code ec) {
    m_datei.close();  // the next row opens it again: a full disk may have room by then
    m_zustand = Zustand::Fehler;
    m_fehler = {art, grundVon(ec), pfad, ec.value()};
    return false;
}

bool Protokoll::oeffne(const std::filesystem::path& pfad) {
    m_datei.close();
    m_pfad = pfad;
    using Art = Schreibfehler::Art;
    if (m_ordner.empty()) return scheitere(Art::KeinOrdner, {}, {});
    std::error_code ec;
    std::filesystem::create_directories(m_ordner, ec);
    if (ec) return scheitere(Art::Anlegen, m_ordner, ec);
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
    if (!m_datei) return scheitere(Art::Oeffnen, pfad, letzterFehler());
    if (ohneEnde) m_datei << '\n';
    if (neu) m_datei << protokollKopf() << '\n';
    return true;
}

bool Protokoll::schreibe(const Hoeren::Befund& b) {
    if (m_zustand == Zustand::Aus) return false;
    try {
        std::string z = csvZeile(b);
        z += ',';
        z += m_locator;
        m_offen.emplace_back(b.slot, std::move(z));
        if (m_offen.size() > kOffenMax) m_offen.pop_front();
    } catch (const std::exception&) {  // out of memory
        return scheitere(Schreibfehler::Art::Speicher, {}, {});
    }
    return schreibeOffene();
}

bool Protokoll::schreibeOffene() {
    try {
        while (!m_offen.empty()) {
            const auto& [slot, z] = m_offen.front();
            const std::filesystem::path pfad = m_ordner / dateiName(slot);
            if (!m_datei.is_open() || pfad != m_pfad)
                if (!oeffne(pfad)) return false;
            errno = 0;
            m_datei << z << '\n';
            m_datei.flush();
            if (!m_datei) return scheitere(Schreibfehler::Art::Schreiben, m_pfad, letzterFehler());
            m_offen.pop_front();
        }
    } catch (const std::exception&) {  // out of memory, a path that does not convert
        return scheitere(Schreibfehler::Art::Speicher, {}, {});
    }
    m_zustand = Zustand::Schreibt;
    m_fehler = {};
    return true;
}

Gelesen leseProtokolle(const std::filesystem::path& ordner, std::int64_t jetzt, KonstVar::TGehoert& ziel,
                       const std::atomic<bool>* halt) {
    const std::string gestern = dateiName(jetzt - KonstVar::TGehoert::kDauer), heute = dateiName(jetzt);
    Gelesen n = leseDatei(ordner / gestern, ziel, jetzt, halt);
    if (heute != gestern) n += leseDatei(ordner / heute, ziel, jetzt, halt);
    return n;
}

Rueckleser::Rueckleser(std::filesystem::path ordner, std::int64_t jetzt, std::function<void()> fertig) {
    m_faden = std::thread([this, ordner = std::move(ordner), jetzt, fertig = std::move(fertig)] {
        Ergebnis e;
        e.gehoert.setJetzt(jetzt);
        try {
            e.gelesen = leseProtokolle(ordner, jetzt, e.gehoert, &m_halt);
        } catch (const std::exception&) {  // out of memory, a path that does not convert: nothing read
            e = {};
        }
        if (m_halt) return;
        {
            const std::lock_guard lock(m_mutex);
            m_ergebnis = std::move(e);
        }
        if (fertig) fertig();
    });
}

Rueckleser::~Rueckleser() {
    m_halt = true;
    if (m_faden.joinable()) m_faden.join();
}

std::optional<Rueckleser::Ergebnis> Rueckleser::abholen() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_ergebnis, std::nullopt);
}

}  // namespace Gehoert
