// Translations on Win32: not built yet; the Windows program shows the source language, German.
#include "platform/toolkit/Translation.h"

#include <windows.h>

namespace vcl {

std::string LoadTranslation(std::string_view, std::string_view) { return "de"; }
bool HasTranslation(std::string_view, std::string_view language) { return language == "de"; }
std::string Translate(const char*, const char* text) { return text; }

bool LocaleUsesMiles() {
    DWORD mass = 0;
    // 1: the US system; everything else is metric.
    return GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_IMEASURE | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&mass),
                           sizeof mass / sizeof(wchar_t)) > 0 &&
           mass == 1;
}

const std::vector<std::string>& UntranslatedTexts() {
    static const std::vector<std::string> none;
    return none;
}

}  // namespace vcl
