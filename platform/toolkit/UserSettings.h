// The settings store: on Qt QSettings (on Linux an INI file), on Win32 the registry; each back
// end keeps it where its platform keeps a user's settings.
#pragma once

#include "platform/core/Settings.h"

#include <memory>
#include <string>

namespace vcl {

// Qt: the user's configuration folder ($XDG_CONFIG_HOME or ~/.config): skalmo/skalmo.conf.
// Win32: HKEY_CURRENT_USER\Software\Skalmo, or skalmo.ini beside the program when it is there.
std::unique_ptr<TSettingsStore> OpenUserSettings();
// A settings file of the caller's choosing (tests).
std::unique_ptr<TSettingsStore> OpenSettingsFile(const std::string& path);

}  // namespace vcl
