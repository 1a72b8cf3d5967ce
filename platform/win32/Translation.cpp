// Translations on Win32: the tables built from the same .ts files as Qt's, chosen by Windows'
// display language.
#include "platform/toolkit/Translation.h"

#include "TranslationTable.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace vcl {

namespace {

constexpr std::string_view kSource = "de";

const TranslationFile* loaded = nullptr;

std::vector<std::string>& untranslated() {
    static std::vector<std::string> texts;
    return texts;
}

std::string_view languageAlone(std::string_view l) { return l.substr(0, l.find('_')); }

// "en-GB" → "en_GB"; the language alone as the second choice.
std::vector<std::string> candidates(std::string_view language) {
    std::string l(language);
    std::replace(l.begin(), l.end(), '-', '_');
    std::vector<std::string> r{l};
    if (languageAlone(l) != l) r.emplace_back(languageAlone(l));
    return r;
}

// Exactly this file, as on Qt: en_GB does not quietly become en here, so the language shown is
// named right.
const TranslationFile* find(std::string_view base, std::string_view language) {
    for (std::size_t i = 0; i < kTranslationFileCount; ++i) {
        const TranslationFile& f = kTranslationFiles[i];
        if (base == f.base && language == f.language) return &f;
    }
    return nullptr;
}

// "de-DE", as Windows names the language its menus and dialogs are shown in.
std::string displayLanguage() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) <= 0) return {};
    std::string r;
    for (const wchar_t* c = name; *c; ++c) r += *c < 0x80 ? static_cast<char>(*c) : '?';
    return r;
}

}  // namespace

bool HasTranslation(std::string_view base, std::string_view language) {
    const std::vector<std::string> c = candidates(language);
    if (languageAlone(c.front()) == kSource) return true;
    return std::any_of(c.begin(), c.end(), [&](const std::string& x) { return find(base, x) != nullptr; });
}

std::string LoadTranslation(std::string_view base, std::string_view language) {
    loaded = nullptr;
    untranslated().clear();
    std::vector<std::string> wanted;
    if (!language.empty()) {
        wanted.emplace_back(language);
    } else {
        if (const std::string shown = displayLanguage(); !shown.empty()) wanted.push_back(shown);
        wanted.emplace_back("en");
    }
    for (const std::string& w : wanted)
        for (const std::string& c : candidates(w)) {
            if (languageAlone(c) == kSource) return std::string(kSource);
            if (const TranslationFile* f = find(base, c)) {
                loaded = f;
                return c;
            }
        }
    return std::string(kSource);
}

std::string Translate(const char* context, const char* text) {
    if (!loaded) return text;
    for (std::size_t i = 0; i < loaded->count; ++i) {
        const TranslationEntry& e = loaded->entries[i];
        if (std::strcmp(e.source, text) == 0 && std::strcmp(e.context, context) == 0) return e.translation;
    }
    const std::string key = std::string(context) + '|' + text;
    if (std::find(untranslated().begin(), untranslated().end(), key) == untranslated().end()) untranslated().push_back(key);
    return text;
}

bool LocaleUsesMiles() {
    DWORD mass = 0;
    // 1: the US system; everything else is metric.
    return GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_IMEASURE | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&mass),
                           sizeof mass / sizeof(wchar_t)) > 0 &&
           mass == 1;
}

const std::vector<std::string>& UntranslatedTexts() { return untranslated(); }

}  // namespace vcl
