// The log: a CSV file per UTC day in the user's data folder, one row per slot listened to,
// appended and flushed at once, so that a program killed later loses nothing already written.
#pragma once

#include "Csv.h"
#include "hoeren/Hoerer.h"
#include "scene/Gehoert.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace Gehoert {

// $XDG_DATA_HOME/skalmo, else ~/.local/share/skalmo; on Windows %LOCALAPPDATA%\Skalmo. Empty when
// the environment names no home at all.
std::filesystem::path standardOrdner();
// A path as UTF-8, whatever the system's code page.
std::string pfadText(const std::filesystem::path& pfad);
// "skalmo-2026-12-15.csv": the file of the UTC day the slot starts in.
std::string dateiName(std::int64_t slot);

// Why the log could not be written, as plain values: the window says it in the user's language.
struct Schreibfehler {
    enum class Art { KeinOrdner, Anlegen, Oeffnen, Schreiben, Speicher };
    // The few causes a user can do something about; the rest is Sonst, with the system's code.
    enum class Grund { Sonst, KeinZugriff, Voll, NurLesen, DateiImWeg, Fehlt };
    Art art = Art::Schreiben;
    Grund grund = Grund::Sonst;
    std::filesystem::path pfad;  // the folder or the file
    int code = 0;                // the system's number for it; 0: none given
};
Schreibfehler::Grund grundVon(std::error_code ec);

class Protokoll {
public:
    enum class Zustand {
        Aus,      // switched off: nothing written
        Bereit,   // on, nothing written yet
        Schreibt, // the last row was written
        Fehler,   // rows wait to be written (fehler() says why); the next slot tries again
    };
    // Rows kept while the folder cannot be written: a day of slots, the log's own span.
    static constexpr std::size_t kOffenMax = 8640;

    explicit Protokoll(std::filesystem::path ordner);
    // Tries the rows still waiting once more.
    ~Protokoll();
    Protokoll(const Protokoll&) = delete;
    Protokoll& operator=(const Protokoll&) = delete;

    // Off writes nothing and closes the file; on again goes on where it was.
    void setAn(bool an);
    bool an() const { return m_zustand != Zustand::Aus; }
    // The user's locator for the last column; empty when unknown.
    void setLocator(std::string locator) { m_locator = std::move(locator); }

    // Appends the slot's row to its day's file (a new file begins with the header), after the
    // rows that wait from before, in their order. A row that cannot be written waits, the
    // oldest going beyond kOffenMax. Never throws; false when rows wait.
    bool schreibe(const Hoeren::Befund& b);

    Zustand zustand() const { return m_zustand; }
    // Why rows wait; meaningful in the state Fehler.
    const Schreibfehler& fehler() const { return m_fehler; }
    std::size_t offen() const { return m_offen.size(); }
    const std::filesystem::path& ordner() const { return m_ordner; }
    // The file written last (or being written); empty before the first row.
    const std::filesystem::path& datei() const { return m_pfad; }

private:
    bool oeffne(const std::filesystem::path& pfad);
    bool scheitere(Schreibfehler::Art art, const std::filesystem::path& pfad, std::error_code ec);
    bool schreibeOffene();

    std::filesystem::path m_ordner;
    std::filesystem::path m_pfad;
    std::ofstream m_datei;
    std::string m_locator;
    Zustand m_zustand = Zustand::Bereit;
    Schreibfehler m_fehler;
    std::deque<std::pair<std::int64_t, std::string>> m_offen;  // slot, row: not yet written
};

// Reads the logs of the UTC days that the day before `jetzt` touches (yesterday's and today's)
// from the folder into `ziel`, only the rows within that day.
Gelesen leseProtokolle(const std::filesystem::path& ordner, std::int64_t jetzt, KonstVar::TGehoert& ziel,
                       const std::atomic<bool>* halt = nullptr);

// The logs' last day read on a thread of its own, so that no file, however large, broken or
// slow, holds up the caller. `fertig` is called on that thread once abholen() has the result.
class Rueckleser {
public:
    struct Ergebnis {
        KonstVar::TGehoert gehoert;
        Gelesen gelesen;
    };

    Rueckleser(std::filesystem::path ordner, std::int64_t jetzt, std::function<void()> fertig);
    // Asks the reading to stop after its line and waits for it: no call of `fertig` after this.
    ~Rueckleser();
    Rueckleser(const Rueckleser&) = delete;
    Rueckleser& operator=(const Rueckleser&) = delete;

    // The result, once; nothing before it is there.
    std::optional<Ergebnis> abholen();

private:
    std::atomic<bool> m_halt{false};
    std::mutex m_mutex;
    std::optional<Ergebnis> m_ergebnis;
    std::thread m_faden;
};

}  // namespace Gehoert
