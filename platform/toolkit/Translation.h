// The program's words in the user's language, through the back end's translations (Qt's on Linux). The source language is
// German, the design's own words; each translation is a .qm file built into the program.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// Installs the translation `<base>_<language>.qm` from the program's resources, language "en" or
// "en_GB"; an empty language means the desktop's (LANGUAGE, LC_ALL, LC_MESSAGES, LANG). German
// and the C locale keep the source texts; a desktop language without a translation gets English,
// which more of the world reads than German. Returns the language now shown ("de" for the
// source). After Application.Initialize, before the windows are made.
std::string LoadTranslation(std::string_view base, std::string_view language);
// Whether `<base>_<language>.qm` is there (or the language is the source language "de").
bool HasTranslation(std::string_view base, std::string_view language);

// The text in the loaded language; the text itself when none is loaded or it has no translation.
std::string Translate(const char* context, const char* text);

// A translated text with %1, %2, … (at most nine) replaced by the values, so that each language
// puts them where its words want them.
std::string Substitute(std::string text, std::initializer_list<std::string_view> values);

// Whether the user's locale measures distances in miles (the US and the UK), else kilometres.
bool LocaleUsesMiles();

// Texts asked for that the loaded translation lacks, "context|text" each; for the tests.
const std::vector<std::string>& UntranslatedTexts();

}  // namespace vcl
