// The slots as comma-separated values: one place for skalmo-hear --csv's columns and their
// formatting, which the log repeats with the user's locator after them; and the reader that fills
// what was heard from such files.
#pragma once

#include "hoeren/Hoerer.h"
#include "scene/Gehoert.h"

#include <cstddef>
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

// Reads a log or skalmo-hear's --csv output into `ziel`: the columns named by the header line
// (a header may come again, as where two outputs were joined), a row's utc, band, call, heard
// and snr_db. A row with a field too few or too many or a value that does not read is left out,
// and so is a last line without its end: a crash tears at most that one. Returns the rows taken.
std::size_t lese(std::istream& in, KonstVar::TGehoert& ziel);
// The same from a file; nothing when it cannot be opened.
std::size_t leseDatei(const std::filesystem::path& datei, KonstVar::TGehoert& ziel);

}  // namespace Gehoert
