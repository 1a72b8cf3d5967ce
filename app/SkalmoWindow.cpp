#include "SkalmoWindow.h"

#include "EinstellungsWindow.h"
#include "FullScreen.h"
#include "GehoertWindow.h"
#include "ScreenFit.h"
#include "help/SyncWindow.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Console.h"
#include "platform/toolkit/Translation.h"
#include "gehoert/Csv.h"
#include "scene/GehoertTafel.h"
#include "scene/Szene.h"
#include "scene/Tabellen.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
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
    schlieen1 = MainMenu1.Add(tr("&schließen"), [this](TObject* s) { schlieen1Click(s); });
    synchronisieren1 = MainMenu1.Add(tr("s&ynchronisieren"), [this](TObject* s) { synchronisieren1Click(s); });
    schlieen1->ShortCut = "Ctrl+Q";
    synchronisieren1->ShortCut = "F1";
    einstellungen1 = MainMenu1.Add(tr("&einstellungen"), [this](TObject* s) { einstellungen1Click(s); });
    einstellungen1->ShortCut = "Ctrl+E";
    gehoert1 = MainMenu1.Add(tr("&gehört"), [this](TObject* s) { gehoert1Click(s); });
    gehoert1->ShortCut = "F2";
    setMenu(&MainMenu1);
    setAccessibleName("Skalmo");
    setAccessibleDescriptionSource([this] { return dialBeschreibung(m_ort ? &*m_ort : nullptr, meilen()); });
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
    OnPaint = [this](TObject* s) { FormPaint(s); };
    OnResize = [this](TObject* s) { FormResize(s); };
    setMessageHandler(WM_ZEICHNE, [this](vcl::TMessage& m) { WMzeichne(m); });
    setMessageHandler(WM_FUNK, [this](vcl::TMessage& m) { WMfunk(m); });
    setMessageHandler(WM_ROTOR, [this](vcl::TMessage& m) { WMrotor(m); });
    setMessageHandler(WM_LAUSCHEN, [this](vcl::TMessage& m) { WMlauschen(m); });
    setMessageHandler(WM_PROTOKOLL, [this](vcl::TMessage& m) { WMprotokoll(m); });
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
    Gehoertes = &m_gehoert;
    aufbauen();

    m_maus = std::make_unique<vcl::TClientMouse>(*this);
    m_maus->OnMouseMove = [this](int x, int y) { mausBewegt(x, y); };
    // Shift: the long path.
    m_maus->OnMouseDown = [this](int x, int y) {
        if (const auto b = bakeBei(x, y)) {
            folge(std::nullopt);  // another beacon chosen by hand
            stimmeAuf(*b, m_maus->ShiftDown());
        }
    };
    m_maus->OnDblClick = [this](int x, int y) {
        if (const auto b = bakeBei(x, y)) folge(*b, m_maus->ShiftDown());
    };
    m_maus->OnContextMenu = [this](int x, int y) { kontextMenu(x, y); };
    Einstellungen e;
    std::vector<std::string> fehler;
    if (StartVorgaben.speicher)
        if (const auto speicher = StartVorgaben.speicher()) e = skalmo::leseEinstellungen(*speicher, &fehler);
    // A stored value that breaks its rule is said once on stderr and in the title, not silently
    // taken as unset.
    for (const std::string& f : fehler) vcl::PrintNotice("skalmo: " + f);
    setEinstellungsFehler(std::move(fehler));
    uebernimm(skalmo::mitVorrang(e, StartVorgaben.vorrang()));
    if (StartVorgaben.folge) folge(*StartVorgaben.folge);
}

void TFormSkalmo::FormDestroy(TObject*) {
    // The links tell no one anything once closed, so the window may go at once.
    m_funk.reset();
    m_rotor.reset();
    m_lauschen.reset();
    m_rueckleser.reset();
    m_maus.reset();
    GehoertesBand = -1;
    Gehoertes = nullptr;
    Marken = {};
    if (GehoertWindow::FormGehoert) GehoertWindow::FormGehoert->vergiss();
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
    const bool neueSekunde = !m_uhrzustandGelesen || Sekunde != AlteSekunde;
    if (Slot != m_describedSlot) {
        describeDial();
        aktualisiereTitel();
        m_gehoert.setJetzt(unixZeit());
        // The ages in the "gehört" window, once a slot.
        if (GehoertWindow::FormGehoert && GehoertWindow::FormGehoert->Visible()) zeigeGehoertes();
    }
    if (neueSekunde && m_folge) folgeWeiter();
    if (neueSekunde && m_rundgangAn) rundgangWeiter();
    // "jetzt" and the countdown of a tooltip under a resting pointer.
    if (neueSekunde && m_hinweisBake && m_maus) m_maus->RenewHint(hinweisText(*m_hinweisBake));
    // The kernel's state changes slowly: one system call a second is plenty, and the idle
    // evaluation in between stays as cheap as it was.
    if (neueSekunde) leseUhrzustand();
}

void TFormSkalmo::leseUhrzustand() {
    m_uhrzustandGelesen = true;
    m_uhrzustand = vcl::ReadClockState();
    aktualisiereTitel();
    if (SyncWindow::FormSync) SyncWindow::FormSync->zeigeUhrzustand(m_uhrzustand);
}

void TFormSkalmo::aktualisiereTitel() {
    std::string titel(fensterTitel(m_uhrzustand));
    const auto teil = [&titel](const std::string& text) {
        titel += " – ";
        titel += text;
    };
    if (!m_einstellungsFehler.empty()) teil(tr("Einstellungen fehlerhaft"));
    if (m_funkAn && m_funkLage.zustand == radio::Zustand::NichtErreichbar) {
        teil(tr("Funkgerät nicht erreichbar"));
    } else if (m_funkAn && m_funkLage.zustand == radio::Zustand::Verbinde) {
        teil(tr("Funkgerät wird verbunden"));
    } else if (m_funkAn && GehoertesBand >= 0) {
        const auto band = static_cast<std::size_t>(GehoertesBand);
        const BakenZeile& b = kBaken[static_cast<std::size_t>(bakeAufBand(zyklusSekunde(Minute, Sekunde), GehoertesBand))];
        std::string gehoert(kBaender[band].name);
        gehoert += ": ";
        gehoert += b.rufzeichen;
        gehoert += ' ';
        gehoert += b.land;
        teil(gehoert);
    }
    if (m_folge) teil(vcl::Substitute(tr("folgt %1"), {kBaken[static_cast<std::size_t>(*m_folge)].rufzeichen}));
    if (m_rundgangAn) teil(tr("Rundgang"));
    // Starting: the first seconds of a stream, not worth a word.
    if (m_lauschen && !m_tonStatus.listening() && m_tonStatus.state != vcl::TAudioState::Starting) teil(tr("kein Ton"));
    // Audio comes, but only zeros: the radio's side of the cable, not the sound system.
    else if (m_lauschen && m_tonStumm) teil(tr("Ton stumm"));
    // Sound comes and the detector has a band: say so, or a quiet band looks like a dead ear.
    else if (m_lauschen && m_tonStatus.listening() && m_hoerziel)
        teil(vcl::Substitute(tr("hört %1"), {kBaender[static_cast<std::size_t>(m_hoerziel->band)].name}));
    if (m_lauschen && m_mitschnittGestoert) teil(tr("Mitschnitt: Schreibfehler"));
    if (m_rotor && m_rotorLage.zustand == radio::Zustand::NichtErreichbar) teil(tr("Rotor nicht erreichbar"));
    if (m_protokoll && m_protokoll->zustand() == Gehoert::Protokoll::Zustand::Fehler) teil(tr("Protokoll nicht schreibbar"));
    // Only a change reaches the window system.
    if (titel != m_titel) {
        m_titel = std::move(titel);
        setCaption(m_titel);
    }
}

void TFormSkalmo::setEinstellungsFehler(std::vector<std::string> fehler) {
    m_einstellungsFehler = std::move(fehler);
    aktualisiereTitel();
}

void TFormSkalmo::uebernimm(const Einstellungen& e) {
    const bool neuerFunk = !m_funkAn || !(e.funk == m_einstellungen.funk);
    const bool neuerRotor = !m_rotor || !(e.rotor == m_einstellungen.rotor);
    const bool neuesOhr = (m_lauschen == nullptr) != e.hoeren.geraet.empty() || e.hoeren.geraet != m_einstellungen.hoeren.geraet ||
                          e.hoeren.aufnahme != m_einstellungen.hoeren.aufnahme;
    const bool neuerOrt = e.locator != m_einstellungen.locator || !m_uhrvergleich;
    m_einstellungen = e;
    m_ort = leseLocator(e.locator);
    // Without a place the comparison still tells a clock whole slots off.
    if (neuerOrt) m_uhrvergleich.emplace(m_ort);
    m_rundgangStand.setzeBaender(Hoeren::Baender(e.hoeren.antennen));
    if (m_protokoll) m_protokoll->setLocator(e.locator);
    vcl::HWND fenster = Handle();
    if (neuerFunk) {
        m_funk.reset();
        m_funkAn = e.funk.art != radio::Anschluss::Art::Aus;
        m_folge.reset();
        m_auftrag = 0;
        m_erstGelesen.reset();
        if (m_funkAn) m_funk = radio::oeffneFunkgeraet(e.funk, [fenster] { vcl::PostMessage(fenster, WM_FUNK, 0, 0); });
        zeigeFunk(m_funk ? m_funk->lage() : radio::Lage{});
        m_funkAn = m_funk != nullptr;
    }
    if (neuerRotor) {
        m_rotor.reset();
        if (e.rotor.an) m_rotor = radio::oeffneRotor(e.rotor, [fenster] { vcl::PostMessage(fenster, WM_ROTOR, 0, 0); });
        m_rotorLage = m_rotor ? m_rotor->lage() : radio::RotorLage{};
    }
    if (neuesOhr) {
        m_lauschen.reset();
        m_tonStatus = {};
        m_tonStumm = false;
        m_hoerziel.reset();
        m_mitschnittGestoert = false;
        m_keinGeraetGesagt = false;
        m_mitschnittGesagt = false;
        if (!e.hoeren.geraet.empty())
            m_lauschen = std::make_unique<skalmo::Lauschen>(e.hoeren.geraet, e.hoeren.aufnahme ? Gehoert::standardOrdner().string() : std::string(),
                                                            [fenster] { vcl::PostMessage(fenster, WM_LAUSCHEN, 0, 0); });
        // The log, and the last hours it holds on the dial, once there is something to hear.
        if (m_lauschen && !m_protokoll) oeffneProtokoll(Gehoert::standardOrdner(), e.hoeren.protokoll);
    }
    if (m_protokoll) m_protokoll->setAn(e.hoeren.protokoll);
    if (!m_funk) m_rundgangAn = false;
    aktualisiereZiel();
    if (Zifferblatt != nullptr && Slot != 0) describeDial();
    aktualisiereTitel();
}

void TFormSkalmo::setzeGehoertesBand(int band) {
    if (band == GehoertesBand) return;
    GehoertesBand = band;
    // Only the hands and rings change; before the first evaluation the full redraw draws them.
    if (Zifferblatt != nullptr && Slot != 0) zeichneZeigerNeu(Canvas());
}

void TFormSkalmo::aktualisiereZiel() {
    // Without a radio, the rings show the band listened on, if any.
    if (!m_funkAn) setzeGehoertesBand(m_lauschen ? m_einstellungen.hoeren.band : -1);
    if (!m_lauschen) return;
    std::optional<Hoeren::Hoerziel> ziel;
    if (!m_funkAn) ziel = Hoeren::zielOhneFunkgeraet(m_einstellungen.hoeren.band);
    // A reading from before Skalmo's last tune says where the radio was, not where it is.
    else if (m_funkLage.zustand == radio::Zustand::Verbunden && m_funkLage.frequenz > 0 && m_funkLage.gestimmt >= m_auftrag)
        ziel = Hoeren::zielAmFunkgeraet(m_funkLage.frequenz, m_funkLage.mode, m_einstellungen.hoeren.cwTon);
    m_hoerziel = ziel;
    m_lauschen->setzeZiel(ziel, skalmo::jetztUtc());
}

void TFormSkalmo::WMlauschen(vcl::TMessage&) {
    if (!m_lauschen) return;
    for (Hoeren::Lauschbericht& b : m_lauschen->abholen()) {
        m_rundgangStand.nimm(b);
        if (b.gelauscht()) hoere(b.befund);
        m_berichte.push_back(std::move(b));
    }
    // A day of slots at most.
    if (!m_berichte.empty()) {
        const std::int64_t ab = m_berichte.back().slot - 24 * 3600;
        m_berichte.erase(m_berichte.begin(), std::find_if(m_berichte.begin(), m_berichte.end(),
                                                          [ab](const Hoeren::Lauschbericht& b) { return b.slot > ab; }));
    }
    m_tonStatus = m_lauschen->status();
    m_tonStumm = m_lauschen->stumm();
    // A mistyped device name: the line names the devices there are.
    if (m_tonStatus.state == vcl::TAudioState::NoDevice && !m_keinGeraetGesagt) {
        m_keinGeraetGesagt = true;
        vcl::PrintNotice("skalmo: " + m_tonStatus.detail);
    }
    const auto mitschnitt = m_lauschen->mitschnitt();
    m_mitschnittGestoert = mitschnitt && mitschnitt->gestoert;
    if (m_mitschnittGestoert && !m_mitschnittGesagt) {
        m_mitschnittGesagt = true;
        vcl::PrintNotice("skalmo: recording: " + mitschnitt->grund);
    }
    aktualisiereTitel();
}

std::optional<Hoeren::Uhrabweichung> TFormSkalmo::uhrNachBaken() const {
    return m_uhrvergleich ? m_uhrvergleich->ergebnis() : std::nullopt;
}

void TFormSkalmo::rundgang(bool an) {
    m_rundgangAn = an && m_funk != nullptr;
    if (m_rundgangAn) m_folge.reset();
    m_vorbereiteteSekunde = -1;
    aktualisiereTitel();
}

void TFormSkalmo::rundgangWeiter() {
    const int zs = zyklusSekunde(Minute, Sekunde);
    if (zs % kSlotDauer != kSlotDauer - 1 || zs == m_vorbereiteteSekunde) return;
    m_vorbereiteteSekunde = zs;
    // A beacon that may still be keying (the longest calls, heard late) keeps the radio on its
    // band for one more slot rather than losing the slot it is in.
    if (GehoertesBand >= 0 && Hoeren::stilleAb(bakeAufBand(zs, GehoertesBand)) > kSlotDauer - 1) return;
    const auto naechster = static_cast<std::int64_t>(std::floor(skalmo::jetztUtc() / kSlotDauer) + 1) * kSlotDauer;
    const auto band = m_rundgangStand.bandFuer(naechster);
    if (!band) return;
    const std::int64_t f = kBaender[static_cast<std::size_t>(*band)].frequenz;
    if (*band != GehoertesBand) stimme(f);
}

void TFormSkalmo::WMfunk(vcl::TMessage&) {
    if (m_funk) zeigeFunk(m_funk->lage());
}

void TFormSkalmo::WMrotor(vcl::TMessage&) {
    if (m_rotor) zeigeRotor(m_rotor->lage());
}

void TFormSkalmo::zeigeRotor(const radio::RotorLage& lage) {
    m_rotorLage = lage;
    aktualisiereTitel();
}

void TFormSkalmo::zeigeFunk(const radio::Lage& lage) {
    m_funkAn = true;
    m_funkLage = lage;
    const bool verbunden = lage.zustand == radio::Zustand::Verbunden;
    // Never fight the user: the dial moved after the radio's first reading since Skalmo's last
    // tune, or the link found it moved before a retune.
    const bool gefuehrt = m_folge || m_rundgangAn;
    bool vonHand = false;
    if (gefuehrt && m_auftrag > 0 && verbunden && lage.gestimmt >= m_auftrag) {
        if (!m_erstGelesen) m_erstGelesen = lage.frequenz;
        else if (lage.frequenz > *m_erstGelesen + 10 || lage.frequenz < *m_erstGelesen - 10) vonHand = true;
    }
    if (gefuehrt && m_auftrag > 0 && lage.abgelehnt >= m_auftrag) vonHand = true;
    if (vonHand) {
        m_folge.reset();
        m_rundgangAn = false;
    }
    const std::optional<int> band = verbunden ? bandBei(lage.frequenz) : std::nullopt;
    setzeGehoertesBand(band.value_or(-1));
    aktualisiereZiel();
    aktualisiereTitel();
}

void TFormSkalmo::stimme(std::int64_t frequenz) {
    if (!m_funk) return;
    m_gestimmt = frequenz;
    m_erstGelesen.reset();
    // Until the radio reads back from the new dial, what the ear hears belongs to neither band.
    if (m_lauschen) m_lauschen->setzeZiel(std::nullopt, skalmo::jetztUtc());
    m_hoerziel.reset();
    m_auftrag = m_folge || m_rundgangAn ? m_funk->folgeStimme(frequenz) : m_funk->stimme(frequenz);
}

namespace {
// The band the beacon is on at this second of the cycle, or else the one it comes to next.
int naechstesBand(int zs, int bake) {
    int bester = 0;
    for (int band = 1; band < 5; ++band)
        if (sekundenBis(zs, bake, band) < sekundenBis(zs, bake, bester)) bester = band;
    return bester;
}
}  // namespace

void TFormSkalmo::stimmeAuf(int bake, bool langerWeg) {
    stimme(kBaender[static_cast<std::size_t>(naechstesBand(zyklusSekunde(Minute, Sekunde), bake))].frequenz);
    drehe(bake, langerWeg);
}

void TFormSkalmo::drehe(int bake, bool langerWeg) {
    if (m_rotor && m_ort) m_rotor->drehe(peilungZurBake(*m_ort, bake, langerWeg).grad);
}

void TFormSkalmo::folge(std::optional<int> bake, bool langerWeg) {
    m_folge = bake;
    if (bake) m_rundgangAn = false;
    m_folgeLang = langerWeg;
    m_vorbereiteteSekunde = -1;
    // Before the first clock reading the slot is unknown: that evaluation tunes.
    if (bake && Slot != 0) {
        // At once, the first time: where the beacon is now, or where it comes next. The first
        // tune is unconditional; what the dial showed before was the user's to leave.
        m_folge.reset();
        stimmeAuf(*bake, langerWeg);
        m_folge = bake;
    }
    aktualisiereTitel();
}

void TFormSkalmo::folgeWeiter() {
    const int zs = zyklusSekunde(Minute, Sekunde);
    if (m_auftrag == 0) {
        // Nothing tuned yet (following was asked for before the first reading of the clock).
        const int bake = *m_folge;
        folge(bake, m_folgeLang);
        return;
    }
    // After the last dash of the slot, 9 s in: the radio is on the new band when the beacon
    // starts keying there.
    if (zs % kSlotDauer != kSlotDauer - 1 || zs == m_vorbereiteteSekunde) return;
    m_vorbereiteteSekunde = zs;
    const auto band = bandDerBake((zs + 1) % kZyklus, *m_folge);
    if (!band) return;  // off the air for a while: the radio stays where it is
    const std::int64_t f = kBaender[static_cast<std::size_t>(*band)].frequenz;
    if (f != m_gestimmt) stimme(f);
}

std::optional<int> TFormSkalmo::bakeBei(int x, int y) {
    if (Zifferblatt == nullptr) return std::nullopt;
    return KonstVar::bakeBei(Canvas(), x, y);
}

bool TFormSkalmo::meilen() const {
    switch (m_einstellungen.einheit) {
    case skalmo::Einheit::Kilometer: return false;
    case skalmo::Einheit::Meilen: return true;
    case skalmo::Einheit::Automatisch: break;
    }
    return vcl::LocaleUsesMiles();
}

std::string TFormSkalmo::hinweisText(int bake) const {
    //   ZL6B · Masterton, New Zealand · RE78tw
    //   kurzer Weg 41° · 17628 km, langer Weg 221° · 22402 km
    //   20 m in 0:40, 17 m jetzt, 15 m in 2:50, …
    const BakenZeile& b = kBaken[static_cast<std::size_t>(bake)];
    std::string text(b.rufzeichen);
    text += " · ";
    text += b.ort;
    text += ", ";
    text += b.land;
    text += " · ";
    text += b.locator;
    if (m_ort) {
        const bool mi = meilen();
        const auto weg = [&](const char* name, bool lang) {
            const Peilung p = peilungZurBake(*m_ort, bake, lang);
            return tr(name) + " " + std::to_string(p.grad) + "° · " + std::to_string(entfernung(p.km, mi)) +
                   (mi ? " mi" : " km");
        };
        text += '\n';
        text += weg("kurzer Weg", false);
        text += ", ";
        text += weg("langer Weg", true);
    }
    text += '\n';
    const int zs = zyklusSekunde(Minute, Sekunde);
    for (int band = 0; band < 5; ++band) {
        if (band > 0) text += ", ";
        text += kBaender[static_cast<std::size_t>(band)].name;
        text += ' ';
        const int s = sekundenBis(zs, bake, band);
        const std::string zeit = std::to_string(s / 60) + (s % 60 < 10 ? ":0" : ":") + std::to_string(s % 60);
        text += s == 0 ? tr("jetzt") : vcl::Substitute(tr("in %1"), {zeit});
    }
    //   gehört: 20 m −14 dB vor 3 min, 15 m −21 dB vor 2 h
    std::string gehoert;
    const std::int64_t jetzt = unixZeit();
    for (int band = 0; band < 5; ++band) {
        const std::optional<Hoerung> h = m_gehoert.zuletztGehoert(bake, band);
        if (!h) continue;
        if (gehoert.empty()) {
            gehoert += '\n';
            gehoert += tr("gehört:");
            gehoert += ' ';
        } else {
            gehoert += ", ";
        }
        gehoert += vcl::Substitute(tr("%1 %2 dB vor %3"),
                                   {kBaender[static_cast<std::size_t>(band)].name, dezibelText(h->snr), alterText(jetzt - h->slot)});
    }
    return text + gehoert;
}

void TFormSkalmo::mausBewegt(int x, int y) {
    m_hinweisBake = bakeBei(x, y);
    m_maus->ShowHint(x, y, m_hinweisBake ? hinweisText(*m_hinweisBake) : std::string());
}

void TFormSkalmo::kontextMenu(int x, int y) {
    const std::optional<int> b = bakeBei(x, y);
    // Off the call signs, with a radio: the survey through the bands.
    if (!b && m_funk) {
        m_maus->PopupMenu(x, y, {{m_rundgangAn ? tr("Rundgang beenden") : tr("Rundgang durch die Bänder"), [this] { rundgang(!m_rundgangAn); }}});
        return;
    }
    if (!b || (!m_funk && !m_rotor)) return;  // nothing to tune or turn: no menu
    const int bake = *b;
    const auto waehle = [this, bake](bool lang) {
        return [this, bake, lang] {
            folge(std::nullopt);
            stimmeAuf(bake, lang);
        };
    };
    m_maus->PopupMenu(x, y, {{tr("kurzer Weg"), waehle(false)}, {tr("langer Weg"), waehle(true)}});
}

void TFormSkalmo::einstellungen1Click(TObject*) {
    if (!EinstellungsWindow::FormEinstellungen) vcl::Application.CreateForm(EinstellungsWindow::FormEinstellungen);
    const auto speicher = StartVorgaben.speicher ? StartVorgaben.speicher() : nullptr;
    if (!speicher) {
        Einstellungen e = m_einstellungen;
        if (EinstellungsWindow::FormEinstellungen->bearbeite(e)) uebernimm(e);
        return;
    }
    // The window shows and keeps the stored values; the command line's still hold for this run.
    const skalmo::Vorrang vorrang = StartVorgaben.vorrang();
    Einstellungen gespeichert = skalmo::leseEinstellungen(*speicher);
    if (!EinstellungsWindow::FormEinstellungen->bearbeite(gespeichert, skalmo::vorrangText(vorrang), speicher.get())) return;
    setEinstellungsFehler({});  // what was wrong in the file is overwritten now
    uebernimm(skalmo::mitVorrang(gespeichert, vorrang));
}

void TFormSkalmo::gehoert1Click(TObject*) {
    using GehoertWindow::FormGehoert;
    if (!FormGehoert) {
        vcl::Application.CreateForm(FormGehoert);
        FormGehoert->setProgramIcon();
        if (GehoertesBand >= 0) FormGehoert->Tafel.Wahl = {false, GehoertesBand};
    }
    if (!FormGehoert->Visible()) FormGehoert->einpassen(*this);
    zeigeGehoertes();
    FormGehoert->Show();
}

void TFormSkalmo::hoere(const Hoeren::Befund& befund) {
    if (m_uhrvergleich) {
        m_uhrvergleich->nimm(befund);
        if (SyncWindow::FormSync) SyncWindow::FormSync->zeigeBaken(uhrNachBaken());
    }
    if (Slot != 0) m_gehoert.setJetzt(unixZeit());
    Gehoert::eintragen(m_gehoert, befund);
    if (m_protokoll) {
        const auto vorher = m_protokoll->zustand();
        m_protokoll->schreibe(befund);
        if (m_protokoll->zustand() != vorher) aktualisiereTitel();
    }
    zeigeGehoertes();
}

void TFormSkalmo::zeigeGehoertes() {
    if (Zifferblatt != nullptr) zeigeMarken(Canvas());
    if (GehoertWindow::FormGehoert) GehoertWindow::FormGehoert->zeige(m_gehoert, unixZeit(), protokollText());
    if (m_hinweisBake && m_maus) m_maus->RenewHint(hinweisText(*m_hinweisBake));
}

void TFormSkalmo::setProtokoll(std::unique_ptr<Gehoert::Protokoll> protokoll) {
    m_protokoll = std::move(protokoll);
    if (m_protokoll) m_protokoll->setLocator(m_einstellungen.locator);
    aktualisiereTitel();
}

void TFormSkalmo::oeffneProtokoll(const std::filesystem::path& ordner, bool an) {
    auto p = std::make_unique<Gehoert::Protokoll>(ordner);
    p->setAn(an);
    // Before the first clock reading, the system's clock says what the last day is.
    const std::int64_t jetzt = Slot != 0 ? unixZeit()
                                         : std::chrono::duration_cast<std::chrono::seconds>(
                                               std::chrono::system_clock::now().time_since_epoch()).count();
    vcl::HWND fenster = Handle();
    m_rueckleser = std::make_unique<Gehoert::Rueckleser>(ordner, jetzt, [fenster] { vcl::PostMessage(fenster, WM_PROTOKOLL, 0, 0); });
    setProtokoll(std::move(p));
}

void TFormSkalmo::WMprotokoll(vcl::TMessage&) {
    if (!m_rueckleser) return;
    const auto e = m_rueckleser->abholen();
    if (!e) return;
    m_rueckleser.reset();
    m_gehoert.uebernimm(e->gehoert);
    // One line, however many: a clock that was wrong for a while wrote many.
    if (e->gelesen.ausserhalb > 0)
        vcl::PrintNotice(vcl::Substitute("skalmo: log rows outside the last day by the clock, left out: %1",
                                         {std::to_string(e->gelesen.ausserhalb)}));
    zeigeGehoertes();
}

std::string schreibfehlerText(const Gehoert::Schreibfehler& f) {
    using Art = Gehoert::Schreibfehler::Art;
    using Grund = Gehoert::Schreibfehler::Grund;
    std::string grund;
    switch (f.grund) {
    case Grund::KeinZugriff: grund = tr("keine Berechtigung"); break;
    case Grund::Voll: grund = tr("Datenträger voll"); break;
    case Grund::NurLesen: grund = tr("nur lesbar"); break;
    case Grund::DateiImWeg: grund = tr("eine Datei steht im Weg"); break;
    case Grund::Fehlt: grund = tr("nicht vorhanden"); break;
    // The system's own words would be in the system's language, not the window's.
    case Grund::Sonst: grund = f.code ? vcl::Substitute(tr("Fehler %1"), {std::to_string(f.code)}) : tr("unbekannter Fehler"); break;
    }
    const std::string pfad = Gehoert::pfadText(f.pfad);
    switch (f.art) {
    case Art::KeinOrdner: return tr("kein Ordner für das Protokoll");
    case Art::Anlegen: return vcl::Substitute(tr("%1 lässt sich nicht anlegen (%2)"), {pfad, grund});
    case Art::Oeffnen: return vcl::Substitute(tr("%1 lässt sich nicht öffnen (%2)"), {pfad, grund});
    case Art::Schreiben: return vcl::Substitute(tr("%1 lässt sich nicht schreiben (%2)"), {pfad, grund});
    case Art::Speicher: break;
    }
    return tr("zu wenig Speicher");
}

std::string TFormSkalmo::protokollText() const {
    if (!m_protokoll || !m_protokoll->an()) return tr("Protokoll aus");
    const Gehoert::Protokoll& p = *m_protokoll;
    switch (p.zustand()) {
    case Gehoert::Protokoll::Zustand::Fehler: return vcl::Substitute(tr("Protokoll nicht schreibbar: %1"), {schreibfehlerText(p.fehler())});
    case Gehoert::Protokoll::Zustand::Schreibt: return vcl::Substitute(tr("Protokoll: %1"), {Gehoert::pfadText(p.datei())});
    default: break;
    }
    return vcl::Substitute(tr("Protokoll: %1"), {Gehoert::pfadText(p.ordner())});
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

std::string dialBeschreibung(const Standort* von, bool meilen) {
    std::string text = bakenText(Slot, von, meilen);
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
