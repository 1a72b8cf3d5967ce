/*
 * Builds the text of a menu item by splitting its shortcut at the plus signs and translating the
 * modifier names; other parts pass unchanged.
 */
#include "MenuText.h"

#include "platform/toolkit/Translation.h"

namespace vcl {

// "Ctrl++" gives "Ctrl" and then "+", joined as "Strg++" when no translation is loaded.
std::string keyName(const std::string& shortCut) {
    std::string r;
    std::size_t at = 0;
    while (at <= shortCut.size()) {
        std::size_t plus = shortCut.find('+', at);
        // "Ctrl++": the last part is the key "+" itself.
        if (plus == at && plus + 1 == shortCut.size()) plus = std::string::npos;
        const std::string part = shortCut.substr(at, plus == std::string::npos ? std::string::npos : plus - at);
        if (!r.empty()) r += '+';
        if (part == "Ctrl") r += Translate("TMenuItem", "Strg");
        else if (part == "Shift") r += Translate("TMenuItem", "Umschalt");
        else r += part;
        if (plus == std::string::npos) break;
        at = plus + 1;
    }
    return r;
}

std::string menuText(const TMenuItem& item) {
    return item.ShortCut.empty() ? item.Caption : item.Caption + '\t' + keyName(item.ShortCut);
}

}  // namespace vcl
