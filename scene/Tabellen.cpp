// Builders that turn the scene tables into state and objects. Font measures and colours are
// copied from the variables as they are at that moment: later changes do not reach the objects.
#include "Tabellen.h"

#include <cassert>

namespace KonstVar {

namespace {

// Reads the variables, not the constants behind them, so setzeSchriftMasse has to run before
// anything that calls this.
std::int16_t schrift(Mass m) {
    switch (m) {
    case Mass::Klein: return SchriftKlein;
    case Mass::Mittel: return SchriftMittel;
    case Mass::Gross: return SchriftGross;
    }
    return SchriftKlein;
}

// For a band colour, wert is an index rather than a colour: band(2) yields BandFarbe[2]. The
// palette that grundeinstellung assigns must be in place by then.
TColor farbe(Farbwahl f) {
    switch (f.quelle) {
    case Farbquelle::Fest: return f.wert;
    case Farbquelle::Band: return BandFarbe[f.wert];
    case Farbquelle::Bake: return BakenFarbe;
    }
    return f.wert;
}

// The view does not own its characters; a credit text has to be used before its InfoText entry
// changes.
std::string_view text(const Beschriftung& b) {
    return b.info == 0 ? b.text : std::string_view(InfoText[static_cast<std::size_t>(b.info)]);
}

// Fits both readouts because the two fields come from TZAnzeige. Abstand and Schrift stay 0 until
// neuSkalieren runs.
template <class Anzeige>
std::unique_ptr<Anzeige> baueAnzeige(const AnzeigeWerte& w) {
    auto a = std::make_unique<Anzeige>();
    a->BAbstand = w.bAbstand;
    a->BSchrift = w.bSchrift;
    return a;
}

}  // namespace

void setzeInfoTexte() {
    // Starts at 1 because info 0 marks a literal label.
    for (std::size_t i = 1; i < kInfoTexte.size(); ++i) InfoText[i] = kInfoTexte[i];
}

void setzeSchriftMasse() {
    SchriftKlein = kSchriftKlein;
    SchriftMittel = kSchriftMittel;
    SchriftGross = kSchriftGross;
    MinSchrift = kMinSchrift;
}

void setzeBasisGroesse() {
    BasisBreite = kBasisBreite;
    BasisHoehe = kBasisHoehe;
    // Without the cast, 800 / 550 would be 1 instead of about 1.4545. A 600 × 500 window (1.2)
    // would then be scaled by height, 0.909, making the picture 727 wide and cutting it off.
    BasisVerhaeltnis = static_cast<double>(BasisBreite) / BasisHoehe;
}

std::unique_ptr<TZTitelObj> baueTitel() {
    auto t = std::make_unique<TZTitelObj>();
    t->BY1 = kTitel.by1;
    t->BY2 = kTitel.by2;
    t->BGroesse1 = schrift(kTitel.groesse1);
    t->BGroesse2 = schrift(kTitel.groesse2);
    t->Zeile1 = kTitel.zeile1;
    t->Zeile2 = kTitel.zeile2;
    t->Farbe = kTitel.farbe;
    return t;
}

std::unique_ptr<TZList> baueListe() {
    auto liste = std::make_unique<TZList>();
    // Table order must survive: bakeBei takes entry 31 + b as the call sign of beacon b.
    for (const LabelZeile& z : kLabels)
        liste->Add(std::make_unique<TZStringObj>(z.bx, z.by, z.rechts, text(z.text), farbe(z.farbe), schrift(z.schrift)));
    return liste;
}

void setzeBasisWerte() {
    for (const LayoutWert& w : kLayout) *w.basis = w.wert;
}

std::unique_ptr<TZeigerObj> baueZeiger(int band) {
    assert(band >= 0 && band < static_cast<int>(kZeiger.size()) && "five hands, bands 0..4");
    const ZeigerZeile& z = kZeiger[static_cast<std::size_t>(band)];
    auto zeiger = std::make_unique<TZeigerObj>();
    zeiger->Band = z.band;
    zeiger->Farbe = ZeigerFarbe[static_cast<std::size_t>(z.farbe)];
    zeiger->Text = z.text;
    return zeiger;
}

std::unique_ptr<TZDatumObj> baueDatumAnzeige() { return baueAnzeige<TZDatumObj>(kDatumWerte); }
std::unique_ptr<TZZeitObj> baueZeitAnzeige() { return baueAnzeige<TZZeitObj>(kZeitWerte); }

}  // namespace KonstVar
