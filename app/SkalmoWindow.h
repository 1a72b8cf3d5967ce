// The clock window: builds and frees the scene, redraws it, and keeps it in step with the clock.
#pragma once

#include "Einstellungen.h"
#include "Lauschen.h"
#include "hoeren/Rundgang.h"
#include "hoeren/Uhrvergleich.h"
#include "gehoert/Protokoll.h"
#include "hoeren/Hoerer.h"
#include "platform/core/Settings.h"
#include "platform/toolkit/ClockState.h"
#include "platform/toolkit/Controls.h"
#include "platform/toolkit/Forms.h"
#include "radio/Funkgeraet.h"
#include "scene/Baken.h"
#include "scene/Gehoert.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SkalmoWindow {

using skalmo::Einstellungen;

// The window's private redraw message.
inline constexpr std::uint32_t WM_ZEICHNE = vcl::WM_USER + 1;
// The radio link's news: its state changed (posted from the link's thread).
inline constexpr std::uint32_t WM_FUNK = vcl::WM_USER + 2;
// The rotator link's news, likewise.
inline constexpr std::uint32_t WM_ROTOR = vcl::WM_USER + 3;
// The ear's news: a slot's report or the sound device's state (posted from their threads).
inline constexpr std::uint32_t WM_LAUSCHEN = vcl::WM_USER + 4;
// The log's last day, read on a thread of its own, is there (posted from that thread).
inline constexpr std::uint32_t WM_PROTOKOLL = vcl::WM_USER + 5;

// What holds for this run, set before the window is created: the stored settings, when a
// store is given, under what the command line says.
struct Vorgaben {
    std::function<std::unique_ptr<vcl::TSettingsStore>()> speicher;  // empty: nothing read or kept
    std::optional<std::string> locator;
    std::optional<radio::Anschluss> funk;
    std::optional<radio::RotorAnschluss> rotor;
    std::optional<int> folge;  // the beacon to follow, 0..17
    std::optional<std::string> ton;  // the sound device listened to
    std::optional<int> band;         // the band listened to without a radio

    skalmo::Vorrang vorrang() const { return {locator, funk, rotor, ton, band}; }
};
inline Vorgaben StartVorgaben;

class TFormSkalmo : public vcl::TForm {
public:
    TFormSkalmo();

    vcl::TMainMenu MainMenu1;
    vcl::TMenuItem* schlieen1 = nullptr;
    vcl::TMenuItem* synchronisieren1 = nullptr;
    vcl::TMenuItem* einstellungen1 = nullptr;
    vcl::TMenuItem* gehoert1 = nullptr;

    void FormCreate(vcl::TObject* Sender);
    void FormDestroy(vcl::TObject* Sender);
    void FormPaint(vcl::TObject* Sender);
    void FormResize(vcl::TObject* Sender);
    void schlieen1Click(vcl::TObject* Sender);
    void synchronisieren1Click(vcl::TObject* Sender);
    void WMzeichne(vcl::TMessage& Message);
    void einstellungen1Click(vcl::TObject* Sender);
    void gehoert1Click(vcl::TObject* Sender);
    void WMfunk(vcl::TMessage& Message);
    void WMrotor(vcl::TMessage& Message);
    void WMlauschen(vcl::TMessage& Message);
    void WMprotokoll(vcl::TMessage& Message);

    // The full redraw at the current client size.
    void zeichne();
    // Idle handler: evaluates the clock while a scene exists.
    void FormIdle(vcl::TObject* Sender, bool& Done);
    // Reads the clock and redraws what changed since the evaluation before; at the first
    // evaluation and at each new second also reads the system clock's state.
    void auswerten();

    // The place, the radio and the rotator from now on: a new link for each that changed.
    void uebernimm(const Einstellungen& e);
    const Einstellungen& einstellungen() const { return m_einstellungen; }
    // Stored values that broke their rules, one English line each; the title says so.
    void setEinstellungsFehler(std::vector<std::string> fehler);
    // What the radio link reports (skalmo-trace gives it one without a radio).
    void zeigeFunk(const radio::Lage& lage);
    void zeigeRotor(const radio::RotorLage& lage);
    // Tunes to the band the beacon is on now, or else the one it comes to next, in CW, and
    // turns the antenna to it, the short way or the long way.
    void stimmeAuf(int bake, bool langerWeg = false);
    // Follows the beacon through the bands until the user turns the dial; nullopt stops.
    void folge(std::optional<int> bake, bool langerWeg = false);
    std::optional<int> folgt() const { return m_folge; }
    radio::TFunkgeraet* funk() const { return m_funk.get(); }
    radio::TRotor* rotor() const { return m_rotor.get(); }
    // Listening to the radio's audio (a device is set); its slots' reports so far.
    skalmo::Lauschen* lauschen() const { return m_lauschen.get(); }
    const std::vector<Hoeren::Lauschbericht>& berichte() const { return m_berichte; }
    // The computer's clock against the beacons heard, once enough were.
    std::optional<Hoeren::Uhrabweichung> uhrNachBaken() const;
    // Survey: each slot the band whose beacon has gone longest without being listened to.
    void rundgang(bool an);
    bool imRundgang() const { return m_rundgangAn; }
    // Distances in miles: the setting, or else the locale.
    bool meilen() const;
    vcl::TClientMouse* maus() const { return m_maus.get(); }
    // The beacon under a point of the client area, and what its tooltip says.
    std::optional<int> bakeBei(int x, int y);
    std::string hinweisText(int bake) const;
    const std::string& titel() const { return m_titel; }

    // One slot listened to (heard or not): into what was heard, into the log when there is one,
    // onto the dial's rings, into the "gehört" window, and into the clock's comparison with the
    // beacons (the help window's line). Slots not listened to are never fed.
    void hoere(const Hoeren::Befund& befund);
    // What was heard so far; a log read at start-up goes in here (Gehoert::leseProtokolle), then
    // zeigeGehoertes() shows it.
    KonstVar::TGehoert& gehoert() { return m_gehoert; }
    void zeigeGehoertes();
    // The log the slots are written to; none: nothing is written.
    void setProtokoll(std::unique_ptr<Gehoert::Protokoll> protokoll);
    // At start: the log in `ordner` (Gehoert::standardOrdner()), on or off, with the user's
    // locator, and the last day of its files read back on a thread of its own and shown once
    // there (WM_PROTOKOLL).
    void oeffneProtokoll(const std::filesystem::path& ordner, bool an);
    bool liestProtokoll() const { return m_rueckleser != nullptr; }
    Gehoert::Protokoll* protokoll() const { return m_protokoll.get(); }
    // The log's state as the "gehört" window's last line says it.
    std::string protokollText() const;

private:
    void leseUhrzustand();
    void aktualisiereTitel();
    void stimme(std::int64_t frequenz);
    void mausBewegt(int x, int y);
    void kontextMenu(int x, int y);
    // Retunes a followed beacon's band in the silence before each slot.
    void folgeWeiter();
    void drehe(int bake, bool langerWeg);
    // Tells a screen reader, at each new slot, that the dial's description changed.
    void describeDial();
    // What the ear listens for from now: the radio's band and tone, or the band set.
    void aktualisiereZiel();
    // The band whose rings the dial shows (-1: none).
    void setzeGehoertesBand(int band);
    void rundgangWeiter();

    bool m_fittedWithFrame = false;
    std::int16_t m_describedSlot = 0;
    bool m_uhrzustandGelesen = false;
    std::string m_titel = "Skalmo";
    vcl::TClockState m_uhrzustand;

    Einstellungen m_einstellungen;
    std::optional<KonstVar::Standort> m_ort;
    std::vector<std::string> m_einstellungsFehler;
    std::unique_ptr<radio::TFunkgeraet> m_funk;
    bool m_funkAn = false;  // a radio is configured, or skalmo-trace plays one
    radio::Lage m_funkLage;
    std::unique_ptr<radio::TRotor> m_rotor;
    radio::RotorLage m_rotorLage;
    std::optional<int> m_folge;
    bool m_folgeLang = false;
    int m_vorbereiteteSekunde = -1;  // the second of the cycle whose retune was asked for
    std::uint64_t m_auftrag = 0;  // number of Skalmo's last tune request, 0: none yet
    std::int64_t m_gestimmt = 0;  // its frequency
    // The radio's first reading after that request: radios that show the CW offset read back
    // shifted, so a turned dial is a change from this, not a difference from the request.
    std::optional<std::int64_t> m_erstGelesen;
    std::unique_ptr<vcl::TClientMouse> m_maus;
    std::optional<int> m_hinweisBake;  // the beacon whose tooltip is shown
    std::unique_ptr<skalmo::Lauschen> m_lauschen;
    vcl::TAudioStatus m_tonStatus;
    bool m_tonStumm = false;  // the device delivers digital zeros
    std::optional<Hoeren::Hoerziel> m_hoerziel;  // what the ear listens for now
    bool m_mitschnittGestoert = false;  // the recording's disk took nothing lately
    // Said once on stderr for each ear: the device not found, the recording's first fault.
    bool m_keinGeraetGesagt = false;
    bool m_mitschnittGesagt = false;
    std::vector<Hoeren::Lauschbericht> m_berichte;  // the last day's, oldest first
    Hoeren::Rundgang m_rundgangStand{Hoeren::Baender(0x1F)};
    bool m_rundgangAn = false;
    std::optional<Hoeren::Uhrvergleich> m_uhrvergleich;
    KonstVar::TGehoert m_gehoert;
    std::unique_ptr<Gehoert::Protokoll> m_protokoll;
    std::unique_ptr<Gehoert::Rueckleser> m_rueckleser;
};

// What a screen reader reads for the dial: the beacon on the air on each band (seen from a
// place: with bearing and distance), and the time.
std::string dialBeschreibung(const KonstVar::Standort* von = nullptr, bool meilen = false);

// Why the log cannot be written, in the user's language.
std::string schreibfehlerText(const Gehoert::Schreibfehler& f);

// The clock window's title for a state of the system clock.
std::string fensterTitel(const vcl::TClockState& zustand);

inline TFormSkalmo* FormSkalmo = nullptr;

void aufbauen();
void abbauen();

}  // namespace SkalmoWindow
