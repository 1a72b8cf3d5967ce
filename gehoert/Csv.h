// The slots as comma-separated values: one place for skalmo-hear --csv's columns and their
// formatting, which the log repeats with the user's locator after them; and the reader that fills
// what was heard from such files.
#pragma once

#include "hoeren/Hoerer.h"
#include "scene/Gehoert.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <string_view>

namespace Gehoert {

// skalmo-hear --csv's header line.
inline constexpr std::string_view kCsvKopf =
    "utc,band,call,heard,snr_db,snr500_db,dashes,dash1_db,dash2_db,dash3_db,dash4_db,tone_hz,delay_ms,controller,"
    "evidence_db,qsb_db";
// The log's header: the same columns, then the user's locator.
std::string protokollKopf();

// A value with its decimals ("+" before positive ones when asked); empty for none, never "-0.0".
std::string zahl(double wert, int nachkomma, bool vorzeichen = false);
// "12--": which of the four dashes were heard.
std::string strichText(const Hoeren::Befund& b);
// The row of a slot under kCsvKopf, without the line's end. A slot not heard carries only its
// evidence: the rest would measure the noise.
std::string csvZeile(const Hoeren::Befund& b);

// One slot into what was heard.
void eintragen(KonstVar::TGehoert& ziel, const Hoeren::Befund& b);

// Longer than any row can be (a row is about 110 bytes): a longer line is no row, and is skipped
// without being held.
inline constexpr std::size_t kZeileMax = 1024;
// What a file is read of at most, from its end: a day of slots is under 1 MB, so the day before
// the clock lies within it however the file was grown.
inline constexpr std::int64_t kDateiEndeMax = 4 << 20;

struct Gelesen {
    std::size_t zeilen = 0;      // rows taken
    std::size_t ausserhalb = 0;  // rows that read but lie outside the day before `jetzt`
    Gelesen& operator+=(const Gelesen& g) {
        zeilen += g.zeilen;
        ausserhalb += g.ausserhalb;
        return *this;
    }
};

// Reads a log or skalmo-hear's --csv output into `ziel`: the columns named by the header line
// (a header may come again, as where two outputs were joined), a row's utc, band, call, heard
// and snr_db. A row with a field too few or too many or a value that does not read is left out,
// and so is a last line without its end (a crash tears at most that one) and a line longer than
// kZeileMax. So is a row outside (jetzt − a day, jetzt + TGehoert::kVorlauf]: a clock that was
// wrong when it was written. `halt`, when given and set, ends the reading early.
Gelesen lese(std::istream& in, KonstVar::TGehoert& ziel, std::int64_t jetzt, const std::atomic<bool>* halt = nullptr);
// The same from a file, of which only the header and the last kDateiEndeMax bytes are read;
// nothing when it cannot be opened.
Gelesen leseDatei(const std::filesystem::path& datei, KonstVar::TGehoert& ziel, std::int64_t jetzt,
                  const std::atomic<bool>* halt = nullptr);

}  // namespace Gehoert
