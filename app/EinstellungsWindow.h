// The settings window: the user's locator and the radio (none, rigctld, or a radio directly).
// OK keeps what passes the checks; anything else is said inline and nothing is kept.
#pragma once

#include "Einstellungen.h"
#include "platform/toolkit/Controls.h"
#include "platform/toolkit/Forms.h"

#include <memory>
#include <string>

namespace EinstellungsWindow {

class TFormEinstellungen : public vcl::TForm {
public:
    TFormEinstellungen();

    std::unique_ptr<vcl::TLabel> LocatorLabel, FunkLabel, HostLabel, ModellLabel, GeraetLabel, Fehler;
    std::unique_ptr<vcl::TEdit> Locator, Host, Modell, Geraet;
    std::unique_ptr<vcl::TComboBox> Funk;
    std::unique_ptr<vcl::TButton> OK, Abbrechen;

    // Shows the settings modally; true, with e changed, when OK took them.
    bool bearbeite(skalmo::Einstellungen& e);
    void OKClick(vcl::TObject* Sender);

private:
    void FunkChange();
    skalmo::Einstellungen m_ergebnis;
};

// The settings the controls' texts describe, or what is wrong with them (empty: nothing).
std::string pruefe(const std::string& locator, int funk, const std::string& host, const std::string& modell,
                   const std::string& geraet, skalmo::Einstellungen& ergebnis);

inline TFormEinstellungen* FormEinstellungen = nullptr;

}  // namespace EinstellungsWindow
