#include "SkalmoWindow.h"

#include "help/SyncWindow.h"
#include "platform/qt/Icon.h"
#include "scene/KonstVar.h"
#include "scene/Objekte.h"
#include "scene/Tabellen.h"

#include <algorithm>

namespace SkalmoWindow {

using namespace KonstVar;
using vcl::TObject;

TFormSkalmo::TFormSkalmo() {
    // What the window's resource holds.
    setCaption("Skalmo");
    setColor(vcl::clBlack);
    setLeft(303);
    setTop(226);
    setWidth(681);
    setHeight(480);
    setIcon(vcl::skalmoIcon());
    schlieen1 = MainMenu1.Add("schließen", [this](TObject* s) { schlieen1Click(s); });
    synchronisieren1 = MainMenu1.Add("synchronisieren", [this](TObject* s) { synchronisieren1Click(s); });
    setMenu(&MainMenu1);
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
    OnPaint = [this](TObject* s) { FormPaint(s); };
    OnResize = [this](TObject* s) { FormResize(s); };
    setMessageHandler(WM_ZEICHNE, [this](vcl::TMessage& m) { WMzeichne(m); });
    setVisible(true);
}

void TFormSkalmo::FormCreate(TObject*) {
    setWidth(vcl::Screen.Width());
    setHeight(vcl::Screen.Height());
    setLeft(0);
    setTop(0);
    // Fixed numbers: the design size variables are still 0 here.
    setClientWidth(800);
    setClientHeight(550);
    vcl::Application.OnIdle = [this](TObject* s, bool& Done) { FormIdle(s, Done); };
    grundeinstellung(Canvas());
    aufbauen();
}

void TFormSkalmo::FormDestroy(TObject*) { abbauen(); }

void TFormSkalmo::FormPaint(TObject*) {
    // The redraw runs after the paint has finished, once per paint.
    vcl::PostMessage(FormSkalmo->Handle(), WM_ZEICHNE, 0, 1);
}

void TFormSkalmo::WMzeichne(vcl::TMessage&) { zeichne(); }

void TFormSkalmo::FormResize(TObject*) { zeichne(); }

void TFormSkalmo::schlieen1Click(TObject*) { Release(); }

void TFormSkalmo::synchronisieren1Click(TObject*) {
    if (SyncWindow::FormSync) SyncWindow::FormSync->ShowModal();
}

void TFormSkalmo::zeichne() {
    // Sizes beyond 16 bits are held at the largest one rather than wrapping to negative.
    Breite = static_cast<std::int16_t>(std::min(ClientWidth(), 32767));
    Hoehe = static_cast<std::int16_t>(std::min(ClientHeight(), 32767));
    if (BasisBreite == 0 || BasisHoehe == 0 || Zifferblatt == nullptr) return;
    neuSkalieren();
    vcl::TCanvas& C = Canvas();
    C.Brush.Color = HintergrundFarbe;
    C.FillRect(ClientRect());
    Titel->zeichne(C);
    Liste->zeichneAlle(C);
    Zifferblatt->zeichne(C);
    for (TZeigerObj* z : Zeiger) z->zeichne(C);
    DatumAnzeige->zeichne(C);
    ZeitAnzeige->zeichne(C);
    Nabe->zeichne(C);
}

void TFormSkalmo::FormIdle(TObject*, bool& Done) {
    if (Zifferblatt != nullptr) auswerten();
    Done = Zifferblatt == nullptr;
}

void TFormSkalmo::auswerten() {
    AlterSlot = Slot;
    AlteSekunde = Sekunde;
    AltesRechteck = Rechteck;
    Slot = leseZeit();
    Rechteck = ClientRect();
    if (Rechteck != AltesRechteck) zeichne();
    vcl::TCanvas& C = Canvas();
    if (Slot != AlterSlot) {
        if (wischScheibeDecktZeiger()) {
            const auto r = static_cast<std::int16_t>(Radius - Rand - 1);
            C.Pen.Color = ScheibenFarbe;
            C.Brush.Color = ScheibenFarbe;
            // Wipes the inner face with the old hands; the ring with dots and markers stays.
            C.Ellipse(MitteX - r, MitteY - r, MitteX + r, MitteY + r);
        } else {
            // The old arrowheads reach past that disc, and a larger one would cut the dots and
            // markers: the whole face is drawn again instead.
            Zifferblatt->zeichne(C);
        }
        for (TZeigerObj* z : Zeiger) z->zeichne(C);
    }
    if (Sekunde != AlteSekunde) {
        ZeitAnzeige->zeichne(C);
        DatumAnzeige->zeichne(C);
    }
    if (Sekunde != AlteSekunde) Nabe->zeichne(C);
}

void aufbauen() { baueSzene(); }

void abbauen() { raeumeSzeneAb(); }

}  // namespace SkalmoWindow
