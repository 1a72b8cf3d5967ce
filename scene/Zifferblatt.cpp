// The dial face (silver disc, 18 beacon dots, three minute markers) and the hub.
#include "Geometrie.h"
#include "Objekte.h"
#include "Tabellen.h"

#include <array>

namespace KonstVar {

// Leaves pen white and brush red; pen width stays what it was (1).
void TZifferblattObj::zeichne(TCanvas& Canvas) {
    Canvas.Pen.Color = kWeiss;
    Canvas.Brush.Color = ScheibenFarbe;
    Canvas.Ellipse(MitteX - Radius, MitteY - Radius, MitteX + Radius, MitteY + Radius);

    // One dot per beacon, centred on the rim.
    Canvas.Pen.Color = kWeiss;
    Canvas.Brush.Color = BakenFarbe;
    for (int i = 1; i <= 18; ++i) {
        const vcl::TPoint p = punktAufStrahl(Radius, i);
        Canvas.Ellipse(p.X - Punkt, p.Y - Punkt, p.X + Punkt, p.Y + Punkt);
    }

    // Markers at positions 1, 7 and 13, the first slot of each minute: a rectangle whose inner
    // edge is centred at Radius - Rand, reaching MarkeLaenge outwards, over the dot.
    Canvas.Brush.Color = kRot;
    Canvas.Pen.Color = kWeiss;
    for (int k = 1; k <= 3; ++k) {
        const int m = 6 * k - 5;
        const auto mi = static_cast<std::size_t>(m);
        const vcl::TPoint basis = punktAufStrahl(Radius - Rand, m);
        // Across the radius (half width) and along it (outwards).
        const int wx = runde(-static_cast<long double>(MarkeBreite) * CosTab[mi]);
        const int wy = runde(static_cast<long double>(MarkeBreite) * SinTab[mi]);
        const int lx = runde(static_cast<long double>(MarkeLaenge) * SinTab[mi]);
        const int ly = runde(static_cast<long double>(MarkeLaenge) * CosTab[mi]);
        std::array<vcl::TPoint, 4> ecken;
        ecken[0] = {basis.X - wx, basis.Y - wy};
        ecken[1] = {ecken[0].X + lx, ecken[0].Y + ly};
        ecken[2] = {ecken[1].X + 2 * wx, ecken[1].Y + 2 * wy};
        ecken[3] = {ecken[2].X - lx, ecken[2].Y - ly};
        Canvas.Polygon(ecken);
    }
}

// Leaves pen white and brush grey.
void TZNabeObj::zeichne(TCanvas& Canvas) {
    Canvas.Pen.Color = kWeiss;
    Canvas.Brush.Color = kGrau;
    Canvas.Ellipse(MitteX - NabenRadius, MitteY - NabenRadius, MitteX + NabenRadius, MitteY + NabenRadius);
}

}  // namespace KonstVar
