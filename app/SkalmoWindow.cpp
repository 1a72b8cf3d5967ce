#include "SkalmoWindow.h"

#include "EinstellungsWindow.h"
#include "FullScreen.h"
#include "ScreenFit.h"
#include "help/SyncWindow.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Translation.h"
#include "scene/Szene.h"
#include "scene/Tabellen.h"

#include <cstdlib>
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
    einstellungen1 = MainMenu1.Add(tr("einstellungen"), [this](TObject* s) { einstellungen1Click(s); });
    einstellungen1->ShortCut = "Ctrl+E";
    setMenu(&MainMenu1);
    setAccessibleName("Skalmo");
    setAccessibleDescriptionSource([this] { return dialBeschreibung(m_ort ? &*m_ort : nullptr); });
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
    OnPaint = [this](TObject* s) { FormPaint(s); };
    OnResize = [this](TObject* s) { FormResize(s); };
    setMessageHandler(WM_ZEICHNE, [this](vcl::TMessage& m) { WMzeichne(m); });
    setMessageHandler(WM_FUNK, [this](vcl::TMessage& m) { WMfunk(m); });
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

    m_maus = std::make_unique<vcl::TClientMouse>(*this);
    m_maus->OnMouseMove = [this](int x, int y) { mausBewegt(x, y); };
    m_maus->OnMouseDown = [this](int x, int y) {
        if (const auto b = bakeBei(x, y)) {
            folge(std::nullopt);  // another beacon chosen by hand
            stimmeAuf(*b);
        }
    };
    m_maus->OnDblClick = [this](int x, int y) {
        if (const auto b = bakeBei(x, y)) folge(*b);
    };
    Einstellungen e;
    if (StartVorgaben.speicher)
        if (const auto speicher = StartVorgaben.speicher()) e = skalmo::leseEinstellungen(*speicher);
    if (StartVorgaben.locator) e.locator = *StartVorgaben.locator;
    if (StartVorgaben.funk) e.funk = *StartVorgaben.funk;
    uebernimm(e);
    if (StartVorgaben.folge) folge(*StartVorgaben.folge);
}

void TFormSkalmo::FormDestroy(TObject*) {
    m_funk.reset();  // joins the link's thread before the window it posts to goes
    m_maus.reset();
    GehoertesBand = -1;
    abbauen();
}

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
    if (Slot != m_describedSlot) {
        describeDial();
        // A new slot: the followed beacon has moved on, and the radio hears another one.
        if (m_folge) {
            if (const auto band = bandDerBake(zyklusSekunde(Minute, Sekunde), *m_folge))
                stimme(kBaender[static_cast<std::size_t>(*band)].frequenz);
        }
        aktualisiereTitel();
    }
    // The kernel's state changes slowly: one system call a second is plenty, and the idle
    // evaluation in between stays as cheap as it was.
    if (!m_uhrzustandGelesen || Sekunde != AlteSekunde) leseUhrzustand();
}

void TFormSkalmo::leseUhrzustand() {
    m_uhrzustandGelesen = true;
    m_uhrzustand = vcl::ReadClockState();
    aktualisiereTitel();
    if (SyncWindow::FormSync) SyncWindow::FormSync->zeigeUhrzustand(m_uhrzustand);
}

void TFormSkalmo::aktualisiereTitel() {
    std::string titel(fensterTitel(m_uhrzustand));
    if (m_funkAn && m_funkLage.zustand == radio::Zustand::NichtErreichbar) {
        titel += " – Funkgerät nicht erreichbar";
    } else if (m_funkAn && GehoertesBand >= 0) {
        const auto band = static_cast<std::size_t>(GehoertesBand);
        const BakenZeile& b = kBaken[static_cast<std::size_t>(bakeAufBand(zyklusSekunde(Minute, Sekunde), GehoertesBand))];
        titel += " – ";
        titel += kBaender[band].name;
        titel += ": ";
        titel += b.rufzeichen;
        titel += ' ';
        titel += b.land;
    }
    // Only a change reaches the window system.
    if (titel != m_titel) {
        m_titel = std::move(titel);
        setCaption(m_titel);
    }
}

void TFormSkalmo::uebernimm(const Einstellungen& e) {
    const bool neuerFunk = !m_funkAn || e.funk.art != m_einstellungen.funk.art || e.funk.host != m_einstellungen.funk.host ||
                           e.funk.port != m_einstellungen.funk.port || e.funk.modell != m_einstellungen.funk.modell ||
                           e.funk.geraet != m_einstellungen.funk.geraet;
    m_einstellungen = e;
    m_ort = leseLocator(e.locator);
    if (neuerFunk) {
        m_funk.reset();
        m_funkAn = e.funk.art != radio::Anschluss::Art::Aus;
        m_folge.reset();
        m_auftrag = 0;
        if (m_funkAn) {
            vcl::HWND fenster = Handle();
            m_funk = radio::oeffneFunkgeraet(e.funk, [fenster] { vcl::PostMessage(fenster, WM_FUNK, 0, 0); });
        }
        zeigeFunk(m_funk ? m_funk->lage() : radio::Lage{});
        m_funkAn = m_funk != nullptr;
    }
    if (Zifferblatt != nullptr && Slot != 0) describeDial();
    aktualisiereTitel();
}

void TFormSkalmo::WMfunk(vcl::TMessage&) {
    if (m_funk) zeigeFunk(m_funk->lage());
}

void TFormSkalmo::zeigeFunk(const radio::Lage& lage) {
    m_funkAn = true;
    m_funkLage = lage;
    const bool verbunden = lage.zustand == radio::Zustand::Verbunden;
    // Never fight the user: a frequency read after Skalmo's last tune that is not the one it set
    // means the dial was turned.
    if (m_folge && m_auftrag > 0 && verbunden && lage.gestimmt >= m_auftrag && std::llabs(lage.frequenz - m_gestimmt) > 10)
        m_folge.reset();
    const std::optional<int> band = verbunden ? bandBei(lage.frequenz) : std::nullopt;
    const int gehoert = band.value_or(-1);
    if (gehoert != GehoertesBand) {
        GehoertesBand = gehoert;
        // Only the hands change; before the first evaluation the full redraw will draw them.
        if (Zifferblatt != nullptr && Slot != 0) zeichneZeigerNeu(Canvas());
    }
    aktualisiereTitel();
}

void TFormSkalmo::stimme(std::int64_t frequenz) {
    if (!m_funk) return;
    m_gestimmt = frequenz;
    m_auftrag = m_funk->stimme(frequenz);
}

void TFormSkalmo::stimmeAuf(int bake) {
    const int zs = zyklusSekunde(Minute, Sekunde);
    int bester = 0;
    for (int band = 1; band < 5; ++band)
        if (sekundenBis(zs, bake, band) < sekundenBis(zs, bake, bester)) bester = band;
    stimme(kBaender[static_cast<std::size_t>(bester)].frequenz);
}

void TFormSkalmo::folge(std::optional<int> bake) {
    m_folge = bake;
    // Before the first clock reading the slot is unknown: that evaluation tunes.
    if (!bake || Slot == 0) return;
    if (const auto band = bandDerBake(zyklusSekunde(Minute, Sekunde), *bake))
        stimme(kBaender[static_cast<std::size_t>(*band)].frequenz);
}

std::optional<int> TFormSkalmo::bakeBei(int x, int y) {
    if (Zifferblatt == nullptr) return std::nullopt;
    return KonstVar::bakeBei(Canvas(), x, y);
}

std::string TFormSkalmo::hinweisText(int bake) const {
    return bakenInfo(bake, zyklusSekunde(Minute, Sekunde), m_ort);
}

void TFormSkalmo::mausBewegt(int x, int y) {
    const std::optional<int> b = bakeBei(x, y);
    m_maus->ShowHint(x, y, b ? hinweisText(*b) : std::string());
}

void TFormSkalmo::einstellungen1Click(TObject*) {
    if (!EinstellungsWindow::FormEinstellungen) vcl::Application.CreateForm(EinstellungsWindow::FormEinstellungen);
    Einstellungen e = m_einstellungen;
    if (!EinstellungsWindow::FormEinstellungen->bearbeite(e)) return;
    if (StartVorgaben.speicher)
        if (const auto speicher = StartVorgaben.speicher()) skalmo::schreibeEinstellungen(*speicher, e);
    uebernimm(e);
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

std::string dialBeschreibung(const Standort* von) {
    std::string text = bakenText(Slot, von);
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
