// The scene unit's state, which every drawing path shares: design size, layout values in base
// and scaled form, palette, scale factor, clock state, credit texts and the dial tables. The
// scene objects (Objekte.h) read it; the scene's frame (Szene.h) owns the objects.
//
// The state is module-level on purpose: the full redraw, the evaluation and the objects read and
// write it directly.
#pragma once

#include "platform/core/Types.h"

#include <array>
#include <cstdint>
#include <string>

namespace KonstVar {

using vcl::TColor;
using vcl::TDateTime;
using vcl::TRect;

// ---- Design size and font measures (set by aufbauen) -----------------------------------
inline std::int16_t BasisBreite = 0;
inline std::int16_t BasisHoehe = 0;
inline double BasisVerhaeltnis = 0;
inline std::int16_t SchriftKlein = 0;
inline std::int16_t SchriftMittel = 0;
inline std::int16_t SchriftGross = 0;
inline std::int16_t MinSchrift = 0;

// ---- Layout values: base (design pixels) and scaled -------------------------------------
inline std::int16_t BRadius = 0, Radius = 0;
inline std::int16_t BZeigerLang = 0, ZeigerLang = 0;
inline std::int16_t BZeigerKurz = 0, ZeigerKurz = 0;
inline std::int16_t BTextLang = 0, TextLang = 0;
inline std::int16_t BTextKurz = 0, TextKurz = 0;
inline std::int16_t BPunkt = 0, Punkt = 0;
inline std::int16_t BRand = 0, Rand = 0;
inline std::int16_t BNabenRadius = 0, NabenRadius = 0;
inline std::int16_t BMitteX = 0, MitteX = 0;
inline std::int16_t BMitteY = 0, MitteY = 0;
inline std::int16_t BZeigerSchrift = 0, ZeigerSchrift = 0;
inline std::int16_t BZeigerBreite = 0, ZeigerBreite = 0;
inline std::int16_t BPfeilLaenge = 0, PfeilLaenge = 0;
inline std::int16_t BPfeilBreite = 0, PfeilBreite = 0;
inline std::int16_t BMarkeLaenge = 0, MarkeLaenge = 0;
inline std::int16_t BMarkeBreite = 0, MarkeBreite = 0;

// ---- Palette (set by grundeinstellung); index 1..5, entry 0 unused ----------------------
inline std::array<TColor, 6> ZeigerFarbe{};
inline std::array<TColor, 6> BandFarbe{};
inline TColor ScheibenFarbe = 0;
inline TColor BakenFarbe = 0;
inline TColor HintergrundFarbe = 0;
inline TColor ZeigerTextGrund = 0;

// ---- Scale state ------------------------------------------------------------------------
inline std::int16_t Breite = 0;
inline std::int16_t Hoehe = 0;
inline double Verhaeltnis = 0;
inline double Faktor = 0;
inline TRect Rechteck{};
inline TRect AltesRechteck{};

// ---- Clock state ------------------------------------------------------------------------
inline std::int16_t Slot = 0;
inline std::int16_t AlterSlot = 0;
inline TDateTime DatumWert = 0;
inline TDateTime ZeitWert = 0;
inline std::uint16_t Jahr = 0, Monat = 0, Tag = 0;
inline std::uint16_t Stunde = 0, Minute = 0, Sekunde = 0;
inline std::uint16_t AlteSekunde = 0;
// The clock source gives UTC instead of local time: the readouts show it, and the time readout
// says so. The slot is the same either way (every zone's offset is a multiple of 3 minutes).
inline bool Weltzeit = false;
// The band (0 = 20 m … 4 = 10 m) whose beacon frequency the radio is tuned to; -1: none, or no
// radio. Its hand is marked.
inline int GehoertesBand = -1;

// ---- Credit texts, index 1..5, entry 0 unused -------------------------------------------
inline std::array<std::string, 6> InfoText{};

// ---- Dial position tables, index 1..18, entry 0 unused ----------------------------------
inline std::array<double, 19> SinTab{};
inline std::array<double, 19> CosTab{};

// ---- Operations -------------------------------------------------------------------------
// Wert (taken as 16-bit signed) × Faktor in extended precision, rounded once, halves to even.
std::int16_t skaliert(std::int32_t Wert, double Faktor);
// Module start: the dial tables, then the initial values of the design size, Monat, Rechteck.
void berechneTabellen();
// Module end: releases the credit texts.
void modulEnde();
// Reads the local clock once, decodes it into the clock fields and returns the slot 1..18.
std::int16_t leseZeit();
// Whether the disc of radius Radius − Rand − 1 that wipes the inner face before the hands move
// covers every arrowhead (tip at ZeigerLang + PfeilLaenge, plus outline and rounding). At the
// design size it does; at some small scales the tips reach a pixel past it.
bool wischScheibeDecktZeiger();
// The dial position (1..18) of the beacon on band `band` (0 = 20 m … 4 = 10 m) in `slot`:
// every beacon moves one band up per slot, so band k is k positions behind the slot. Slot 0,
// before the first clock reading, counts as 18.
constexpr std::int16_t bakenPosition(int slot, int band) {
    const int position = slot - band;
    return static_cast<std::int16_t>(position < 1 ? position + 18 : position);
}

}  // namespace KonstVar
