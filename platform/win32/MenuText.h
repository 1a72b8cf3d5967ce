// What a menu shows of an item on Windows: the caption with its access key (&), then a tab and
// the item's key in the user's language ("schließen\tStrg+Q"), as Windows' menus show them.
#pragma once

#include "platform/toolkit/Forms.h"

#include <string>

namespace vcl {

std::string menuText(const TMenuItem& item);
// "Ctrl+Shift+Q" as the keyboard names it in the loaded language: "Strg+Umschalt+Q" in German.
std::string keyName(const std::string& shortCut);

}  // namespace vcl
