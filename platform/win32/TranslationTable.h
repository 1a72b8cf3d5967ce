// The translations as the build makes them from i18n/<base>_<language>.ts (cmake/ts-table.cmake):
// the same files as Qt's .qm, one table per file.
#pragma once

#include <cstddef>

namespace vcl {

struct TranslationEntry {
    const char* context;
    const char* source;
    const char* translation;
};

struct TranslationFile {
    const char* base;      // "skalmo"
    const char* language;  // "en", "en_GB"
    const TranslationEntry* entries;
    std::size_t count;
};

extern const TranslationFile kTranslationFiles[];
extern const std::size_t kTranslationFileCount;

}  // namespace vcl
