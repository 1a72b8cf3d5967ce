// Text for the user outside the program's windows: --help, --version and error lines.
#pragma once

#include <string_view>

namespace vcl {

// Where a terminal or a pipe takes the program's output, there. A Windows program has none when
// started from cmd or a shortcut: it writes into the console it was started from, and where
// there is none either, shows the text in a message box.
void PrintText(std::string_view text);   // asked for: the standard output
void PrintError(std::string_view line);  // an error that ends the program: the standard error
// An error that the windows show as well: never a message box.
void PrintNotice(std::string_view line);

}  // namespace vcl
