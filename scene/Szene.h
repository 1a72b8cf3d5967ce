// The scene's frame: its life (build, tear down), the canvas defaults, the rescale, and the two
// ways a frame is drawn — the full redraw and the evaluation that redraws only what the clock
// changed. Both take the canvas and the client rectangle, so every decision about what a frame
// draws can be followed on a recording canvas, without a window.
#pragma once

#include "KonstVar.h"
#include "Objekte.h"

#include <array>
#include <memory>
#include <optional>

namespace KonstVar {

// ---- Scene objects (created by baueSzene, freed by raeumeSzeneAb) -----------------------
inline std::unique_ptr<TZTitelObj> Titel;
inline std::unique_ptr<TZList> Liste;
inline std::unique_ptr<TZifferblattObj> Zifferblatt;  // null: no scene exists
inline std::array<std::unique_ptr<TZeigerObj>, 5> Zeiger;
inline std::unique_ptr<TZDatumObj> DatumAnzeige;
inline std::unique_ptr<TZZeitObj> ZeitAnzeige;
inline std::unique_ptr<TZNabeObj> Nabe;

// The whole scene, built in the order the objects depend on each other (credit texts and font
// measures before the labels, base values before the face), and freed again. Only Zifferblatt
// is what drawing paths check; the other references are cleared too, so none dangles.
void baueSzene();
void raeumeSzeneAb();

// Canvas defaults (solid black pen of width 1, solid black brush, "Courier" regular) and the
// palette.
void grundeinstellung(TCanvas& Canvas);
// Scale factor from Breite × Hoehe, then every scaled value and object.
void neuSkalieren();

// The full redraw at the client rectangle's size: background, title, labels, face, hands (20 m
// first), date, time, hub. Without a scene it only stores the size.
void zeichneAlles(TCanvas& Canvas, const TRect& Client);
// One evaluation: reads the clock once and redraws what changed since the evaluation before —
// everything when the client rectangle changed, the hands when the slot changed, the readouts
// and the hub when the second changed. Call it only while a scene exists.
void auswerten(TCanvas& Canvas, const TRect& Client);
// Wipes the inner face and draws the rings of what was heard and the five hands again: at a new
// slot, and when the marked band changes; the full redraw when a ring has to go. Call it only
// while a scene exists.
void zeichneZeigerNeu(TCanvas& Canvas);
// After something was heard, or time passed: draws the dial's rings again where they changed
// (Gehoert.h), and nothing when none did. Only while a scene exists and the clock was read.
void zeigeMarken(TCanvas& Canvas);
// The beacon (0..17) whose call sign or dot lies under the point, if any; call signs too small
// to be drawn are not there to hit. Leaves the canvas's font as it found it.
std::optional<int> bakeBei(TCanvas& Canvas, int x, int y);

}  // namespace KonstVar
