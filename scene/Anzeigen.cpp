// The date and time readouts above and below the hub: same scaling, same placement, their
// own text.
#include "Objekte.h"
#include "Tabellen.h"

#include <cassert>

namespace KonstVar {

namespace {
// Appends the decimal digits, with one "0" in front of a value below 10. (Appending, not
// operator+, also keeps g++ 12's false -Wrestrict alarm on string concatenation away.)
void zweistellig(std::string& text, unsigned wert) {
    if (wert < 10) text += '0';
    text += std::to_string(wert);
}
}  // namespace

void TZAnzeige::skaliere(double faktor) {
    Abstand = skaliert(BAbstand, faktor);
    Schrift = skaliert(BSchrift, faktor);
}

// White on black at any scale. Leaves font "Courier", height Schrift, colour white, brush black.
void TZAnzeige::zeichneText(TCanvas& Canvas, const std::string& text) const {
    Canvas.Font.Name = "Courier";
    Canvas.Font.setHeight(Schrift);
    Canvas.Font.Color = kWeiss;
    Canvas.Brush.Color = kSchwarz;  // the opaque cell covers the previous text
    const int halbeBreite = Canvas.TextWidth(text) / 2;
    const int halbeHoehe = Canvas.Font.Height() / 2;
    Canvas.TextOut(MitteX - halbeBreite, MitteY + Abstand - halbeHoehe, text);
}

std::string TZDatumObj::text() {
    assert(Monat >= 1 && Monat <= 12 && "Monat is 1 from the module's start and decoded as 1..12");
    std::string text = " ";
    text += kMonatsNamen[Monat];
    text += ' ';
    zweistellig(text, Tag);
    text += ", ";
    text += std::to_string(Jahr);
    text += ' ';
    return text;
}

void TZDatumObj::zeichne(TCanvas& Canvas) { zeichneText(Canvas, text()); }

std::string TZZeitObj::text() {
    std::string text = " ";
    zweistellig(text, Stunde);
    text += ':';
    zweistellig(text, Minute);
    text += ':';
    zweistellig(text, Sekunde);
    text += ' ';
    if (Weltzeit) {
        text += kZonenMarke;
        text += ' ';
    }
    return text;
}

void TZZeitObj::zeichne(TCanvas& Canvas) { zeichneText(Canvas, text()); }

}  // namespace KonstVar
