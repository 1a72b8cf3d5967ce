// Text labels, the two-line title and the owning list of labels.
#include "Objekte.h"

#include <cassert>

namespace KonstVar {

void TZObj::zeichne(TCanvas&) {}

// ---- TZStringObj ------------------------------------------------------------------------
TZStringObj::TZStringObj(std::int16_t bx, std::int16_t by, std::int16_t rechtsbuendig, std::string_view text,
                         TColor farbe, std::int16_t bschrift)
    : Text(text), Rechtsbuendig(rechtsbuendig), Farbe(farbe), BSchrift(bschrift), BX(bx), BY(by) {}

void TZStringObj::skaliere(double faktor) {
    X = skaliert(BX, faktor);
    Y = skaliert(BY, faktor);
    Schrift = skaliert(BSchrift, faktor);
}

// Leaves brush HintergrundFarbe, font colour Farbe and font height Schrift, even when the
// label is too small to be drawn.
void TZStringObj::zeichne(TCanvas& Canvas) {
    Canvas.Brush.Color = HintergrundFarbe;
    Canvas.Font.Color = Farbe;
    Canvas.Font.setHeight(Schrift);
    if (Schrift < MinSchrift) return;  // unreadable: left out silently
    if (Rechtsbuendig == 0)
        Canvas.TextOut(X, Y, Text);
    else
        Canvas.TextOut(static_cast<std::int16_t>(X - Canvas.TextWidth(Text)), Y, Text);  // ends at X
}

// ---- TZTitelObj -------------------------------------------------------------------------
void TZTitelObj::skaliere(double faktor) {
    Y1 = skaliert(BY1, faktor);
    Y2 = skaliert(BY2, faktor);
    Groesse1 = skaliert(BGroesse1, faktor);
    Groesse2 = skaliert(BGroesse2, faktor);
    // Centred on the scaled design surface, not on the window: the picture is anchored top left.
    TitelBreite = skaliert(BasisBreite, faktor);
}

// Sized in points. A line is drawn only above MinSchrift (labels from MinSchrift on).
// Leaves font colour Farbe, font size Groesse2 and brush HintergrundFarbe.
void TZTitelObj::zeichne(TCanvas& Canvas) {
    const int mitte = TitelBreite / 2;
    Canvas.Font.Color = Farbe;
    Canvas.Font.setSize(Groesse1);
    Canvas.Brush.Color = HintergrundFarbe;
    int halb = Canvas.TextWidth(Zeile1) / 2;
    if (Groesse1 > MinSchrift) Canvas.TextOut(mitte - halb, Y1, Zeile1);
    Canvas.Font.setSize(Groesse2);
    halb = Canvas.TextWidth(Zeile2) / 2;
    if (Groesse2 > MinSchrift) Canvas.TextOut(mitte - halb, Y2, Zeile2);
}

// ---- TZList -----------------------------------------------------------------------------
TZStringObj& TZList::Items(int i) const {
    assert(i >= 0 && i < Count() && "list index out of range");
    return *m_items[static_cast<std::size_t>(i)];
}

int TZList::Add(std::unique_ptr<TZStringObj> item) {
    assert(item && "the list holds labels, not empty places");
    m_items.push_back(std::move(item));
    return Count() - 1;
}

void TZList::Delete(int i) {
    assert(i >= 0 && i < Count() && "list index out of range");
    // Out of the list before it is freed, so a label's destructor never sees itself listed.
    std::unique_ptr<TZStringObj> item = std::move(m_items[static_cast<std::size_t>(i)]);
    m_items.erase(m_items.begin() + i);
}

void TZList::leeren() {
    for (int i = Count() - 1; i >= 0; --i) Delete(i);
}

void TZList::skaliereAlle(double faktor) {
    for (const auto& label : m_items) label->skaliere(faktor);
}

void TZList::zeichneAlle(TCanvas& Canvas) {
    for (const auto& label : m_items) label->zeichne(Canvas);
}

}  // namespace KonstVar
