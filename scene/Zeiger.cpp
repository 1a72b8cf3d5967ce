// The band hands: line, arrowhead and band label, pointing at the beacon on the hand's band.
#include "Geometrie.h"
#include "Objekte.h"
#include "Tabellen.h"

#include <array>

namespace KonstVar {

// Leaves pen Farbe with width 1, brush ZeigerTextGrund, font colour Farbe, height ZeigerSchrift
// (marked: brush Farbe, font colour black).
void TZeigerObj::zeichne(TCanvas& Canvas) {
    const std::int16_t s = bakenPosition(Slot, Band);
    const auto si = static_cast<std::size_t>(s);

    // Long hands for 20, 15 and 10 m, short ones between them.
    const bool kurz = Band % 2 != 0;
    const int laenge = kurz ? ZeigerKurz : ZeigerLang;
    const int textAbstand = kurz ? TextKurz : TextLang;

    const vcl::TPoint ende = punktAufStrahl(laenge, s);
    Canvas.Pen.Color = Farbe;
    Canvas.Pen.Width = ZeigerBreite;
    Canvas.MoveTo(MitteX, MitteY);
    Canvas.LineTo(ende.X, ende.Y);
    Canvas.Pen.Width = 1;

    // Base corners across the rounded line end; the tip from the centre, not from the end.
    const long double breite = PfeilBreite;
    const std::array<vcl::TPoint, 3> pfeil{{
        {runde(ende.X + breite * CosTab[si]), runde(ende.Y - breite * SinTab[si])},
        punktAufStrahl(laenge + PfeilLaenge, s),
        {runde(ende.X - breite * CosTab[si]), runde(ende.Y + breite * SinTab[si])},
    }};
    Canvas.Brush.Color = Farbe;
    Canvas.Polygon(pfeil);

    // Label centred on the hand at any scale: no minimum height here.
    const vcl::TPoint mitte = punktAufStrahl(textAbstand, s);
    // The hand of the band the radio hears: its label inverted, the same cell, nothing else.
    const bool gehoert = Band == GehoertesBand;
    Canvas.Font.Color = gehoert ? kSchwarz : Farbe;
    Canvas.Font.setHeight(ZeigerSchrift);
    Canvas.Brush.Color = gehoert ? Farbe : ZeigerTextGrund;
    const int w = Canvas.TextWidth(Text);
    const int h = Canvas.Font.Height();
    Canvas.TextOut(mitte.X - w / 2, mitte.Y - h / 2, Text);
}

}  // namespace KonstVar
