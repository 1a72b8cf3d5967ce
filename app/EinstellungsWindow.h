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
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vcl {
struct TAudioDevices;
}

namespace EinstellungsWindow {

// The fields' texts and choices, as the user left them.
struct Felder {
    std::string locator;
    int funk = 0;  // by radio::Anschluss::Art
    std::string host, modell, geraet, baud, civ, rigctld;
    std::string rotor;  // empty: no rotator
    int einheit = 0;    // by skalmo::Einheit
    std::string ton;    // the sound device's name; empty: no listening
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
    ~TFormEinstellungen() override;

    std::unique_ptr<vcl::TLabel> LocatorLabel, FunkLabel, HostLabel, ModellLabel, GeraetLabel, BaudLabel, CivLabel,
        ProgrammLabel, RotorLabel, EinheitLabel, TonLabel, HoerBandLabel, CwTonLabel, AntennenLabel, Vorrang, Fehler;
    std::unique_ptr<vcl::TEdit> Locator, Host, Modell, Geraet, Baud, Civ, Programm, Rotor, CwTon;
    // Ton: "keines", then the sound system's devices (and the one set, should it be missing).
    std::unique_ptr<vcl::TComboBox> Funk, Einheit, Ton, HoerBand;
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

    // The devices listed last, by name and description; empty until the sound system answered.
    const std::vector<std::pair<std::string, std::string>>& tonGeraete() const { return m_tonGeraete; }

private:
    void FunkChange();
    // Lists the sound devices off the GUI thread; the list arrives as a message.
    void listeTon();
    void tonGelistet();
    void fuelleTon(const std::string& gewaehlt);
    // The name of the device in the row chosen; empty for "keines".
    std::string gewaehlterTon() const;

    skalmo::Einstellungen m_ergebnis;
    vcl::TSettingsStore* m_speicher = nullptr;
    std::vector<std::pair<std::string, std::string>> m_tonGeraete;  // name, description
    std::vector<std::string> m_tonNamen;                            // per row of Ton
    std::mutex m_listeMutex;
    std::optional<std::vector<std::pair<std::string, std::string>>> m_liste;  // from the lister
    std::atomic<bool> m_listet{false};
    std::thread m_lister;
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
