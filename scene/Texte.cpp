// Text labels, the two-line title and the owning list of labels.
#include "Objekte.h"

namespace KonstVar {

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
// Items are stored as TZObj* (converted to void*), so they can be freed without knowing their
// class; the labels are TZStringObj, which skaliereAlle relies on.
namespace {
TZObj* objekt(const vcl::TList& liste, int i) { return static_cast<TZObj*>(liste.Items(i)); }
}  // namespace

void TZList::leeren() {
    const auto n = static_cast<std::int16_t>(Count());
    for (int i = n - 1; i >= 0; --i) {
        TZObj* obj = objekt(*this, i);
        Delete(i);  // out of the list before it is freed
        delete obj;
    }
}

void TZList::skaliereAlle(double faktor) {
    const auto n = static_cast<std::int16_t>(Count());
    for (int i = 0; i < n; ++i) static_cast<TZStringObj*>(objekt(*this, i))->skaliere(faktor);
}

void TZList::zeichneAlle(TCanvas& Canvas) {
    const auto n = static_cast<std::int16_t>(Count());
    for (int i = 0; i < n; ++i) objekt(*this, i)->zeichne(Canvas);
}

}  // namespace KonstVar
