// The settings window: the user's locator, the radio (none, rigctld, or a radio directly, with
// its serial speed, CI-V address and the rigctld program that opens it), the rotator, the
// unit of distances and listening (the sound device, the band without a radio, the CW pitch,
// the bands with an antenna, the log and the recording). It shows the stored values and names the options that override them for
// this run. OK keeps what passes the checks; anything else, or a store that cannot write, is
// said inline and the window stays open.
#pragma once

#include "Einstellungen.h"
#include "platform/core/Settings.h"
#include "platform/toolkit/Controls.h"
#include "platform/toolkit/Forms.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace EinstellungsWindow {

// The fields' texts and choices, as the user left them.
struct Felder {
    std::string locator;
    int funk = 0;  // by radio::Anschluss::Art
    std::string host, modell, geraet, baud, civ, rigctld;
    std::string rotor;  // empty: no rotator
    int einheit = 0;    // by skalmo::Einheit
    std::string ton;    // the sound device; empty: no listening
    int hoerBand = 0;   // 0..4
    std::string cwTon = "600";
    std::uint8_t antennen = 0x1F;
    bool protokoll = true, aufnahme = false;
};
// The fields that show the settings.
Felder felderVon(const skalmo::Einstellungen& e);

class TFormEinstellungen : public vcl::TForm {
public:
    TFormEinstellungen();

    std::unique_ptr<vcl::TLabel> LocatorLabel, FunkLabel, HostLabel, ModellLabel, GeraetLabel, BaudLabel, CivLabel,
        ProgrammLabel, RotorLabel, EinheitLabel, TonLabel, HoerBandLabel, CwTonLabel, AntennenLabel, Vorrang, Fehler;
    std::unique_ptr<vcl::TEdit> Locator, Host, Modell, Geraet, Baud, Civ, Programm, Rotor, Ton, CwTon;
    std::unique_ptr<vcl::TComboBox> Funk, Einheit, HoerBand;
    std::array<std::unique_ptr<vcl::TCheckBox>, 5> Antennen;
    std::unique_ptr<vcl::TCheckBox> Protokoll, Aufnahme;
    std::unique_ptr<vcl::TButton> OK, Abbrechen;

    // Shows the stored settings modally, with a line naming the options (`vorrang`, as typed)
    // that override them for this run. OK stores what passes the checks in `speicher` (when
    // given); a store that cannot write keeps the window open and says where. True, with e
    // changed, when OK took them.
    bool bearbeite(skalmo::Einstellungen& e, const std::string& vorrang = {}, vcl::TSettingsStore* speicher = nullptr);
    void OKClick(vcl::TObject* Sender);
    Felder felder() const;

private:
    void FunkChange();
    skalmo::Einstellungen m_ergebnis;
    vcl::TSettingsStore* m_speicher = nullptr;
};

// The settings the fields describe, or what is wrong with them (empty: nothing), in the user's
// language. Fields that belong to another kind of radio than the one chosen do not count.
std::string pruefe(const Felder& f, skalmo::Einstellungen& ergebnis);
// The same for the locator and the radio's main fields; the others as `ergebnis` has them.
std::string pruefe(const std::string& locator, int funk, const std::string& host, const std::string& modell,
                   const std::string& geraet, skalmo::Einstellungen& ergebnis);
// What the window says when the settings could not be stored at that place.
std::string nichtGespeichert(const std::string& ort);

inline TFormEinstellungen* FormEinstellungen = nullptr;

}  // namespace EinstellungsWindow
