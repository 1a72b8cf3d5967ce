/*
 * Puts the module state back to its start values, builds a scene for each test and frees it
 * afterwards. The palette is set before the builders run, because they copy its colours. The
 * rescale comes last, since without a scene it stops early.
 */
#include "SceneFixture.h"


namespace skalmo_test {

using namespace KonstVar;

void resetModule() {
    BasisVerhaeltnis = 0;
    SchriftKlein = SchriftMittel = SchriftGross = MinSchrift = 0;
    for (const LayoutWert& w : kLayout) *w.basis = *w.skaliert = 0;
    Breite = Hoehe = 0;
    Verhaeltnis = Faktor = 0;
    AltesRechteck = {};
    Slot = AlterSlot = 0;
    DatumWert = ZeitWert = 0;
    Jahr = Tag = Stunde = Minute = Sekunde = AlteSekunde = 0;
    // Unlike the fields above, this one does not start at zero.
    GehoertesBand = -1;
    for (std::string& s : InfoText) s.clear();
    berechneTabellen();
}

TZStringObj& label(const TZList& liste, int i) {
    return liste.Items(i);
}

void SceneTest::SetUp() {
    resetModule();
    grundeinstellung(canvas);
    baueSzene();
    groesse(800, 550);
}

void SceneTest::TearDown() { raeumeSzeneAb(); }

void SceneTest::groesse(std::int16_t breite, std::int16_t hoehe) {
    Breite = breite;
    Hoehe = hoehe;
    neuSkalieren();
}

std::vector<std::string> SceneTest::zeichne(TZObj& obj) {
    canvas.clear();
    obj.zeichne(canvas);
    return canvas.ops();
}

}  // namespace skalmo_test
