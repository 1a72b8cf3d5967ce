/*
 * Resets the module variables, builds a scene at 800 × 550 for each test and turns drawing into
 * trace lines that tests can compare. SetUp sets the palette before building, because the builders
 * copy colours, and scales only once the objects exist.
 */
#include "SzeneTest.h"

#include <sstream>

namespace skalmo_test {

using namespace KonstVar;

void setzeModulZurueck() {
    BasisVerhaeltnis = 0;
    SchriftKlein = SchriftMittel = SchriftGross = MinSchrift = 0;
    for (const LayoutWert& w : kLayout) *w.basis = *w.skaliert = 0;
    Breite = Hoehe = 0;
    Verhaeltnis = Faktor = 0;
    AltesRechteck = {};
    Slot = AlterSlot = 0;
    DatumWert = ZeitWert = 0;
    Jahr = Tag = Stunde = Minute = Sekunde = AlteSekunde = 0;
    for (std::string& s : InfoText) s.clear();
    berechneTabellen();
}

// Collects the whole numbers between the operation name and the first key=value word: "TextOut 70
// 20 textwidth=30" gives 70 and 20. Any other word before that makes std::stoi throw.
std::vector<int> zahlen(const std::string& zeile) {
    std::istringstream in(zeile);
    std::string wort;
    in >> wort;  // operation name
    std::vector<int> werte;
    while (in >> wort && wort.find('=') == std::string::npos) werte.push_back(std::stoi(wort));
    return werte;
}

TZStringObj& label(const TZList& liste, int i) {
    return liste.Items(i);
}

void SzeneTest::SetUp() {
    setzeModulZurueck();
    grundeinstellung(canvas);
    baueSzene();
    groesse(800, 550);
}

void SzeneTest::TearDown() { raeumeSzeneAb(); }

void SzeneTest::groesse(std::int16_t breite, std::int16_t hoehe) {
    Breite = breite;
    Hoehe = hoehe;
    neuSkalieren();
}

std::vector<std::string> SzeneTest::zeichne(TZObj& obj) {
    canvas.clear();
    obj.zeichne(canvas);
    return canvas.ops();
}

}  // namespace skalmo_test
