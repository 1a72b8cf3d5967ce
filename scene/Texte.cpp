// Text labels, the two-line title, the owning list of labels, and which beacons are on the air in
// the labels' words.
#include "Objekte.h"
#include "Baken.h"
#include "Tabellen.h"

#include <cassert>

namespace KonstVar {

void TZObj::zeichne(TCanvas&) {}

namespace {
// The title and the labels are drawn only on the freshly filled background of the full redraw:
// a filled cell would erase nothing but the neighbouring label it overlaps (a call sign's cell
// reaches into the location below it). Everything drawn after them fills with the brush again.
class ClearBrush {
public:
    explicit ClearBrush(TCanvas& canvas) : m_canvas(canvas), m_before(canvas.Brush.Style) {
        m_canvas.Brush.Style = vcl::TBrushStyle::bsClear;
    }
    ~ClearBrush() { m_canvas.Brush.Style = m_before; }
    ClearBrush(const ClearBrush&) = delete;
    ClearBrush& operator=(const ClearBrush&) = delete;

private:
    TCanvas& m_canvas;
    vcl::TBrushStyle m_before;
};
}  // namespace

// ---- TZStringObj ------------------------------------------------------------------------
TZStringObj::TZStringObj(std::int16_t bx, std::int16_t by, std::int16_t rechtsbuendig, std::string_view text,
                         TColor farbe, std::int16_t bschrift)
    : Text(text), Rechtsbuendig(rechtsbuendig), Farbe(farbe), BSchrift(bschrift), BX(bx), BY(by) {}

void TZStringObj::skaliere(double faktor) {
    X = skaliert(BX, faktor);
    Y = skaliert(BY, faktor);
    Schrift = skaliert(BSchrift, faktor);
}

// Drawn with a clear brush, its cell not filled. Leaves brush HintergrundFarbe in the style it
// found, font colour Farbe and font height Schrift, even when the label is too small to be drawn.
void TZStringObj::zeichne(TCanvas& Canvas) {
    const ClearBrush clear(Canvas);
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

// Sized in points, with a clear brush. A line is drawn only above MinSchrift (labels from
// MinSchrift on). Leaves font colour Farbe, font size Groesse2 and brush HintergrundFarbe in the
// style it found.
void TZTitelObj::zeichne(TCanvas& Canvas) {
    const ClearBrush clear(Canvas);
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

// ---- Beacons on the air -------------------------------------------------------------------
namespace {
// Where the dial positions' texts stand in the label list: call sign n at kRufzeichen + n − 1,
// location n at kStandorte + n − 1, from 6 on one further down ("New" and "Zealand" share 5).
constexpr std::size_t kStandorte = 12;
constexpr std::size_t kRufzeichen = 31;
static_assert(kLabels[kStandorte].text.text == "UN, N.Y." && kLabels[kStandorte + 4].text.text == "New" &&
                  kLabels[kStandorte + 5].text.text == "Zealand" && kLabels[kRufzeichen - 1].text.text == "Venezuela",
              "19 location lines for 18 positions, position 5 on two of them");
static_assert(kLabels[kRufzeichen].text.text == "4U1UN" && kRufzeichen + 18 == kLabels.size(),
              "the 18 call signs close the list");
constexpr bool rufzeichenWieBaken() {
    for (std::size_t i = 0; i < kBaken.size(); ++i)
        if (kLabels[kRufzeichen + i].text.text != kBaken[i].rufzeichen) return false;
    return true;
}
static_assert(rufzeichenWieBaken(), "the dial's call signs are the beacon table's, in its order");

std::string standort(std::size_t position) {
    if (position < 5) return std::string(kLabels[kStandorte + position - 1].text.text);
    if (position > 5) return std::string(kLabels[kStandorte + position].text.text);
    std::string zweiZeilen(kLabels[kStandorte + 4].text.text);
    zweiZeilen += ' ';
    zweiZeilen += kLabels[kStandorte + 5].text.text;
    return zweiZeilen;
}
}  // namespace

std::array<BakeAufSendung, 5> bakenAufSendung(std::int16_t slot) {
    assert(slot >= 1 && slot <= 18 && "a slot as leseZeit gives it");
    std::array<BakeAufSendung, 5> baken;
    for (const ZeigerZeile& z : kZeiger) {
        const auto p = static_cast<std::size_t>(bakenPosition(slot, z.band));
        BakeAufSendung& b = baken[static_cast<std::size_t>(z.band)];
        b.Band = z.text;
        b.Band += " m";
        b.Rufzeichen = std::string(kLabels[kRufzeichen + p - 1].text.text);
        b.Standort = standort(p);
    }
    return baken;
}

std::string bakenText(std::int16_t slot, const Standort* von, bool meilen) {
    std::string text;
    int band = 0;
    for (const BakeAufSendung& b : bakenAufSendung(slot)) {
        if (!text.empty()) text += ", ";
        // Appended piece by piece: operator+ wakes g++ 12's false -Wrestrict alarm.
        text += b.Band;
        text += ": ";
        text += b.Rufzeichen;
        text += ' ';
        text += b.Standort;
        if (von) {
            const Peilung p = peilungZurBake(*von, bakenPosition(slot, band) - 1);
            text += " (";
            text += std::to_string(p.grad);
            text += "°, ";
            text += std::to_string(entfernung(p.km, meilen));
            text += meilen ? " mi)" : " km)";
        }
        ++band;
    }
    return text;
}

}  // namespace KonstVar
