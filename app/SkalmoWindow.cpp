#include "SkalmoWindow.h"

#include "FullScreen.h"
#include "ScreenFit.h"
#include "help/SyncWindow.h"
#include "platform/qt/Application.h"
#include "platform/qt/Translation.h"
#include "scene/Szene.h"
#include "scene/Tabellen.h"

#include <string>
#include <utility>

namespace SkalmoWindow {

using namespace KonstVar;
using vcl::TObject;

namespace {
// In the user's language; German, the design's words, is the source.
std::string tr(const char* text) { return vcl::Translate("TFormSkalmo", text); }

// The design size's constants: its variables are still 0 when the window is created.
constexpr skalmo::Size kDesignClient{kBasisBreite, kBasisHoehe};
}  // namespace

TFormSkalmo::TFormSkalmo() {
    // What the window's resource holds.
    setCaption(m_titel);
    setColor(vcl::clBlack);
    setLeft(303);
    setTop(226);
    setWidth(681);
    setHeight(480);
    schlieen1 = MainMenu1.Add(tr("schließen"), [this](TObject* s) { schlieen1Click(s); });
    synchronisieren1 = MainMenu1.Add(tr("synchronisieren"), [this](TObject* s) { synchronisieren1Click(s); });
    schlieen1->ShortCut = "Ctrl+Q";
    synchronisieren1->ShortCut = "F1";
    setMenu(&MainMenu1);
    setAccessibleName("Skalmo");
    setAccessibleDescriptionSource(dialBeschreibung);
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
    setClientWidth(kDesignClient.width);
    setClientHeight(kDesignClient.height);
    skalmo::fitClientAreaToScreen(*this, kDesignClient);
    skalmo::addFullScreen(*this, kDesignClient);
    vcl::Application.OnIdle = [this](TObject* s, bool& Done) { FormIdle(s, Done); };
    grundeinstellung(Canvas());
    aufbauen();
}

void TFormSkalmo::FormDestroy(TObject*) { abbauen(); }

void TFormSkalmo::FormPaint(TObject*) {
    // Most window systems tell the frame's size only once the window is on screen: fit again
    // with it, once.
    if (!m_fittedWithFrame) {
        m_fittedWithFrame = true;
        skalmo::fitClientAreaToScreen(*this, kDesignClient);
    }
    // The redraw runs after the paint has finished, once per paint.
    vcl::PostMessage(FormSkalmo->Handle(), WM_ZEICHNE, 0, 1);
}

void TFormSkalmo::WMzeichne(vcl::TMessage&) { zeichne(); }

void TFormSkalmo::FormResize(TObject*) { zeichne(); }

void TFormSkalmo::schlieen1Click(TObject*) { Release(); }

void TFormSkalmo::synchronisieren1Click(TObject*) {
    if (!SyncWindow::FormSync) return;
    SyncWindow::FormSync->einpassen(*this);
    SyncWindow::FormSync->ShowModal();
}

void TFormSkalmo::zeichne() { zeichneAlles(Canvas(), ClientRect()); }

void TFormSkalmo::FormIdle(TObject*, bool& Done) {
    if (Zifferblatt != nullptr) auswerten();
    Done = Zifferblatt == nullptr;
}

void TFormSkalmo::auswerten() {
    KonstVar::auswerten(Canvas(), ClientRect());
    if (Slot != m_describedSlot) describeDial();
    // The kernel's state changes slowly: one system call a second is plenty, and the idle
    // evaluation in between stays as cheap as it was.
    if (!m_uhrzustandGelesen || Sekunde != AlteSekunde) leseUhrzustand();
}

void TFormSkalmo::leseUhrzustand() {
    m_uhrzustandGelesen = true;
    const vcl::TClockState zustand = vcl::ReadClockState();
    // Only a change reaches the window system.
    if (std::string titel = fensterTitel(zustand); titel != m_titel) {
        m_titel = std::move(titel);
        setCaption(m_titel);
    }
    if (SyncWindow::FormSync) SyncWindow::FormSync->zeigeUhrzustand(zustand);
}

std::string fensterTitel(const vcl::TClockState& zustand) {
    // Unknown is no reason to alarm anybody.
    return zustand.sync == vcl::TClockSync::Unsynchronised ? tr("Skalmo – Systemuhr nicht synchronisiert") : "Skalmo";
}

void TFormSkalmo::describeDial() {
    m_describedSlot = Slot;
    // Announced at a new slot only: a screen reader announces every change, and one a second
    // would drown everything else. Read when asked, the time is the current one.
    announceAccessibleDescription();
}

std::string dialBeschreibung() {
    std::string text = bakenText(Slot);
    const std::string zeit = TZZeitObj::text();
    const auto anfang = zeit.find_first_not_of(' ');
    const auto ende = zeit.find_last_not_of(' ');
    text += "; ";
    if (anfang != std::string::npos) text.append(zeit, anfang, ende - anfang + 1);
    return text;
}

void aufbauen() { baueSzene(); }

void abbauen() { raeumeSzeneAb(); }

}  // namespace SkalmoWindow
