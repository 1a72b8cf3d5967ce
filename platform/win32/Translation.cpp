// Translations on Win32: not built yet; the Windows program shows the source language, German.
#include "platform/toolkit/Translation.h"

namespace vcl {

std::string LoadTranslation(std::string_view, std::string_view) { return "de"; }
bool HasTranslation(std::string_view, std::string_view language) { return language == "de"; }
std::string Translate(const char*, const char* text) { return text; }

const std::vector<std::string>& UntranslatedTexts() {
    static const std::vector<std::string> none;
    return none;
}

}  // namespace vcl
