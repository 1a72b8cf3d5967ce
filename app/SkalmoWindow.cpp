#include "SkalmoWindow.h"

#include "help/SyncWindow.h"
#include "platform/qt/Application.h"
#include "scene/Szene.h"

namespace SkalmoWindow {

using namespace KonstVar;
using vcl::TObject;

TFormSkalmo::TFormSkalmo() {
    // What the window's resource holds.
    setCaption(m_titel);
    setColor(vcl::clBlack);
    setLeft(303);
    setTop(226);
    setWidth(681);
    setHeight(480);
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

void TFormSkalmo::zeichne() { zeichneAlles(Canvas(), ClientRect()); }

void TFormSkalmo::FormIdle(TObject*, bool& Done) {
    if (Zifferblatt != nullptr) auswerten();
    Done = Zifferblatt == nullptr;
}

void TFormSkalmo::auswerten() {
    KonstVar::auswerten(Canvas(), ClientRect());
    // The kernel's state changes slowly: one system call a second is plenty, and the idle
    // evaluation in between stays as cheap as it was.
    if (!m_uhrzustandGelesen || Sekunde != AlteSekunde) leseUhrzustand();
}

void TFormSkalmo::leseUhrzustand() {
    m_uhrzustandGelesen = true;
    const vcl::TClockState zustand = vcl::ReadClockState();
    // Only a change reaches the window system.
    if (const std::string_view titel = fensterTitel(zustand); titel != m_titel) {
        m_titel = titel;
        setCaption(m_titel);
    }
    if (SyncWindow::FormSync) SyncWindow::FormSync->zeigeUhrzustand(zustand);
}

std::string_view fensterTitel(const vcl::TClockState& zustand) {
    // Unknown is no reason to alarm anybody.
    return zustand.sync == vcl::TClockSync::Unsynchronised ? "Skalmo – Systemuhr nicht synchronisiert" : "Skalmo";
}

void aufbauen() { baueSzene(); }

void abbauen() { raeumeSzeneAb(); }

}  // namespace SkalmoWindow
