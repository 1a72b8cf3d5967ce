// The log: a CSV file per UTC day in the user's data folder, one row per slot listened to,
// appended and flushed at once, so that a program killed later loses nothing already written.
#pragma once

#include "hoeren/Hoerer.h"
#include "scene/Gehoert.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace Gehoert {

// $XDG_DATA_HOME/skalmo, else ~/.local/share/skalmo; on Windows %LOCALAPPDATA%\Skalmo. Empty when
// the environment names no home at all.
std::filesystem::path standardOrdner();
// A path as UTF-8, whatever the system's code page.
std::string pfadText(const std::filesystem::path& pfad);
// "skalmo-2026-12-15.csv": the file of the UTC day the slot starts in.
std::string dateiName(std::int64_t slot);

class Protokoll {
public:
    enum class Zustand {
        Aus,      // switched off: nothing written
        Bereit,   // on, nothing written yet
        Schreibt, // the last row was written
        Fehler,   // the last row could not be written (fehler() says why); the next one tries again
    };

    explicit Protokoll(std::filesystem::path ordner);

    // Off writes nothing and closes the file; on again goes on where it was.
    void setAn(bool an);
    bool an() const { return m_zustand != Zustand::Aus; }
    // The user's locator for the last column; empty when unknown.
    void setLocator(std::string locator) { m_locator = std::move(locator); }

    // Appends the slot's row to its day's file (a new file begins with the header). Never
    // throws; false when the row was not written.
    bool schreibe(const Hoeren::Befund& b);

    Zustand zustand() const { return m_zustand; }
    // Why the last row was not written, one English line; empty otherwise.
    const std::string& fehler() const { return m_fehler; }
    const std::filesystem::path& ordner() const { return m_ordner; }
    // The file written last (or being written); empty before the first row.
    const std::filesystem::path& datei() const { return m_pfad; }

private:
    bool oeffne(const std::filesystem::path& pfad);
    bool scheitere(std::string grund);

    std::filesystem::path m_ordner;
    std::filesystem::path m_pfad;
    std::ofstream m_datei;
    std::string m_locator;
    Zustand m_zustand = Zustand::Bereit;
    std::string m_fehler;
};

// Reads the logs of the UTC days that the day before `jetzt` touches (yesterday's and today's)
// from the folder into `ziel`; the store keeps the last day of it. Returns the rows taken.
std::size_t leseProtokolle(const std::filesystem::path& ordner, std::int64_t jetzt, KonstVar::TGehoert& ziel);

}  // namespace Gehoert
