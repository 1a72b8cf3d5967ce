// The scene unit: the state every drawing path of the clock window shares (design size, layout
// values in base and scaled form, palette, scale factor, clock state, credit texts, the scene
// objects) and the scene classes that draw themselves.
//
// The state is module-level on purpose: the clock window, the idle update and the help window
// read and write it directly, and `Zifferblatt` being null is the program-wide sign that no
// scene exists.
#pragma once

#include "platform/core/Canvas.h"
#include "platform/core/List.h"
#include "platform/core/Types.h"

#include <array>
#include <cstdint>
#include <string>

namespace KonstVar {

using vcl::TCanvas;
using vcl::TColor;
using vcl::TDateTime;
using vcl::TRect;

// ---- Base class of every object drawn on the clock window -------------------------------
class TZObj {
public:
    virtual ~TZObj() = default;
    // Draws the object on the given canvas; the base draws nothing.
    virtual void zeichne(TCanvas& Canvas);
};

class TZStringObj;
class TZTitelObj;
class TZList;
class TZifferblattObj;
class TZNabeObj;
class TZeigerObj;
class TZDatumObj;
class TZZeitObj;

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

// ---- Credit texts, index 1..5, entry 0 unused -------------------------------------------
inline std::array<std::string, 6> InfoText{};

// ---- Dial position tables, index 1..18, entry 0 unused ----------------------------------
inline std::array<double, 19> SinTab{};
inline std::array<double, 19> CosTab{};

// ---- Scene objects (created by aufbauen, freed by abbauen) -------------------------------
inline TZTitelObj* Titel = nullptr;
inline TZList* Liste = nullptr;
inline TZifferblattObj* Zifferblatt = nullptr;  // null: no scene exists
inline std::array<TZeigerObj*, 5> Zeiger{};
inline TZDatumObj* DatumAnzeige = nullptr;
inline TZZeitObj* ZeitAnzeige = nullptr;
inline TZNabeObj* Nabe = nullptr;

// ---- Operations -------------------------------------------------------------------------
// Canvas defaults (solid black pen of width 1, solid black brush, "Courier" regular) and the
// palette.
void grundeinstellung(TCanvas& Canvas);
// Wert (taken as 16-bit signed) × Faktor in extended precision, rounded once, halves to even.
std::int16_t skaliert(std::int32_t Wert, double Faktor);
// Scale factor from Breite × Hoehe, then every scaled value and object.
void neuSkalieren();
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

}  // namespace KonstVar
