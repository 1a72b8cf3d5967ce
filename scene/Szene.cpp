#include "Szene.h"

#include "Gehoert.h"
#include "Tabellen.h"

#include <algorithm>
#include <cassert>

namespace KonstVar {

void baueSzene() {
    setzeInfoTexte();
    setzeSchriftMasse();
    setzeBasisGroesse();
    Titel = baueTitel();
    Liste = baueListe();
    setzeBasisWerte();
    Zifferblatt = std::make_unique<TZifferblattObj>();
    for (int band = 0; band < 5; ++band) Zeiger[static_cast<std::size_t>(band)] = baueZeiger(band);
    Slot = 0;
    AlterSlot = 0;
    DatumAnzeige = baueDatumAnzeige();
    ZeitAnzeige = baueZeitAnzeige();
    Nabe = std::make_unique<TZNabeObj>();
}

void raeumeSzeneAb() {
    Titel.reset();
    Nabe.reset();
    DatumAnzeige.reset();
    ZeitAnzeige.reset();
    for (auto& z : Zeiger) z.reset();
    Zifferblatt.reset();
    if (Liste) Liste->leeren();
    Liste.reset();
}

void grundeinstellung(TCanvas& Canvas) {
    Canvas.Pen.Style = vcl::TPenStyle::psSolid;
    Canvas.Pen.Width = 1;
    Canvas.Pen.Color = kSchwarz;
    // A solid brush makes every TextOut fill its cell with the brush colour.
    Canvas.Brush.Style = vcl::TBrushStyle::bsSolid;
    Canvas.Brush.Color = kSchwarz;
    // Height and colour are each draw operation's own business.
    Canvas.Font.Style = 0;
    Canvas.Font.Name = "Courier";

    ZeigerFarbe = kZeigerFarben;
    BandFarbe = kBandFarben;
    ScheibenFarbe = kSilber;
    BakenFarbe = kLimone;
    HintergrundFarbe = kSchwarz;
    ZeigerTextGrund = ScheibenFarbe;
}

void neuSkalieren() {
    Faktor = 0;
    if (Breite == 0 || Hoehe == 0 || Zifferblatt == nullptr) return;

    // With Zifferblatt set, baueSzene has set the design size and created every object.
    assert(Titel && Liste && DatumAnzeige && ZeitAnzeige && "a scene with a face has all its objects");
    Verhaeltnis = static_cast<double>(Breite) / static_cast<double>(Hoehe);
    // The tighter dimension fits; the picture stays anchored at the top left.
    if (Verhaeltnis < BasisVerhaeltnis)
        Faktor = static_cast<double>(Breite) / static_cast<double>(BasisBreite);
    else
        Faktor = static_cast<double>(Hoehe) / static_cast<double>(BasisHoehe);

    Titel->skaliere(Faktor);
    Liste->skaliereAlle(Faktor);
    for (const LayoutWert& w : kLayout) *w.skaliert = skaliert(*w.basis, Faktor);
    DatumAnzeige->skaliere(Faktor);
    ZeitAnzeige->skaliere(Faktor);
}

void zeichneAlles(TCanvas& Canvas, const TRect& Client) {
    // Sizes beyond 16 bits are held at the largest one rather than wrapping to negative.
    Breite = static_cast<std::int16_t>(std::clamp(Client.Right - Client.Left, 0, 32767));
    Hoehe = static_cast<std::int16_t>(std::clamp(Client.Bottom - Client.Top, 0, 32767));
    if (BasisBreite == 0 || BasisHoehe == 0 || Zifferblatt == nullptr) return;
    neuSkalieren();
    Canvas.Brush.Color = HintergrundFarbe;
    Canvas.FillRect(Client);
    Titel->zeichne(Canvas);
    Liste->zeichneAlle(Canvas);
    Zifferblatt->zeichne(Canvas);
    Marken = berechneMarken();
    zeichneMarken(Canvas);
    for (const auto& z : Zeiger) z->zeichne(Canvas);
    DatumAnzeige->zeichne(Canvas);
    ZeitAnzeige->zeichne(Canvas);
    Nabe->zeichne(Canvas);
}

void auswerten(TCanvas& Canvas, const TRect& Client) {
    assert(Zifferblatt && "the evaluation draws into an existing scene");
    AlterSlot = Slot;
    AlteSekunde = Sekunde;
    AltesRechteck = Rechteck;
    Slot = leseZeit();
    Rechteck = Client;
    if (Rechteck != AltesRechteck) zeichneAlles(Canvas, Client);
    if (Slot != AlterSlot) zeichneZeigerNeu(Canvas);
    if (Sekunde != AlteSekunde) {
        ZeitAnzeige->zeichne(Canvas);
        DatumAnzeige->zeichne(Canvas);
        Nabe->zeichne(Canvas);
    }
}

void zeichneZeigerNeu(TCanvas& Canvas) {
    assert(Zifferblatt && "the hands are drawn into an existing scene");
    const std::array<std::uint8_t, 19> marken = berechneMarken();
    // A ring that goes or grows thinner reaches past the face onto the background and the call
    // signs: only the full redraw takes it away.
    for (std::size_t pos = 1; pos < marken.size(); ++pos)
        if (marken[pos] < Marken[pos]) return zeichneAlles(Canvas, {0, 0, Breite, Hoehe});
    Marken = marken;
    {
        if (wischScheibeDecktZeiger()) {
            const auto r = static_cast<std::int16_t>(Radius - Rand - 1);
            Canvas.Pen.Color = ScheibenFarbe;
            Canvas.Brush.Color = ScheibenFarbe;
            // Wipes the inner face with the old hands; the ring with dots and markers stays.
            Canvas.Ellipse(MitteX - r, MitteY - r, MitteX + r, MitteY + r);
        } else {
            // The old arrowheads reach past that disc, and a larger one would cut the dots and
            // markers: the whole face is drawn again instead.
            Zifferblatt->zeichne(Canvas);
        }
        // The wipe took the rings' inner edges.
        zeichneMarken(Canvas);
        for (const auto& z : Zeiger) z->zeichne(Canvas);
    }
}

void zeigeMarken(TCanvas& Canvas) {
    if (!Zifferblatt || Slot == 0 || berechneMarken() == Marken) return;
    zeichneZeigerNeu(Canvas);
    // The hands were drawn over the readouts and the hub.
    ZeitAnzeige->zeichne(Canvas);
    DatumAnzeige->zeichne(Canvas);
    Nabe->zeichne(Canvas);
}

std::optional<int> bakeBei(TCanvas& Canvas, int x, int y) {
    if (!Zifferblatt || !Liste || Faktor == 0) return std::nullopt;
    // Dots first: on a small dial they are all there is.
    for (int pos = 1; pos <= 18; ++pos) {
        const auto i = static_cast<std::size_t>(pos);
        const long double px = Radius * SinTab[i] + MitteX, py = Radius * CosTab[i] + MitteY;
        const long double dx = x - px, dy = y - py, r = Punkt + 2;  // a little slack for the hand
        if (dx * dx + dy * dy <= r * r) return pos - 1;
    }
    const vcl::TFont vorher = Canvas.Font;
    std::optional<int> treffer;
    constexpr int kRufzeichen = 31;  // the 18 call signs close the label list
    static_assert(kLabels[kRufzeichen].text.text == "4U1UN" && kRufzeichen + 18 == kLabels.size());
    for (int b = 0; b < 18 && !treffer && kRufzeichen + b < Liste->Count(); ++b) {
        const TZStringObj& s = Liste->Items(kRufzeichen + b);
        if (s.Schrift < MinSchrift) continue;
        Canvas.Font.setHeight(s.Schrift);
        const int w = Canvas.TextWidth(s.Text);
        const int links = s.Rechtsbuendig == 0 ? s.X : s.X - w;
        if (x >= links && x < links + w && y >= s.Y && y < s.Y + s.Schrift) treffer = b;
    }
    Canvas.Font = vorher;
    return treffer;
}

}  // namespace KonstVar
