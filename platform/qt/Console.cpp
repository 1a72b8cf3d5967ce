/*
 * Writes text to the standard streams, flushing after every call; errors and notices both go to
 * stderr with a newline added, plain text without.
 */
#include "platform/toolkit/Console.h"

#include <cstdio>

namespace vcl {

namespace {
void write(std::FILE* to, std::string_view text, bool line) {
    std::fwrite(text.data(), 1, text.size(), to);
    if (line) std::fputc('\n', to);
    std::fflush(to);
}
}  // namespace

void PrintText(std::string_view text) { write(stdout, text, false); }
void PrintError(std::string_view line) { write(stderr, line, true); }
void PrintNotice(std::string_view line) { write(stderr, line, true); }

}  // namespace vcl
