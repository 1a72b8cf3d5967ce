// The user's settings: the place and the radio. Kept in a settings store (QSettings on Qt);
// the command line overrides them for one run.
#pragma once

#include "platform/core/Settings.h"
#include "radio/Funkgeraet.h"

#include <string>

namespace skalmo {

struct Einstellungen {
    std::string locator;   // empty: no place
    radio::Anschluss funk;  // Art::Aus: no radio
};

// What the store holds; values that do not pass the checks below count as not set.
Einstellungen leseEinstellungen(const vcl::TSettingsStore& speicher);
// False when the store could not write them.
bool schreibeEinstellungen(vcl::TSettingsStore& speicher, const Einstellungen& e);

}  // namespace skalmo
