// The one start-up of the program's windows, shared by the program, the trace tool, the
// benchmarks and the tests, so that each of them runs exactly what a user starts.
#pragma once

#include <string>
#include <string_view>

namespace skalmo {

inline constexpr const char* kDesktopFileName = "io.github.skalmo.Skalmo";

// The readouts in UTC (and the system clock read as UTC) or in local time, the default. Before
// createWindows; the beacon schedule is the same either way.
void setUtc(bool on);

// The program's words in `language` ("en", "de"), or in the desktop's language when empty (see
// vcl::LoadTranslation). After Application.Initialize, before createWindows. Returns the
// language shown.
std::string setLanguage(std::string_view language);
// Whether the program has `language`'s words.
bool hasLanguage(std::string_view language);

// Creates the clock window (the main window, which builds the scene), then the hidden help
// window, gives both the program's icon and names the desktop entry the windows belong to.
// Application.Initialize must have run.
void createWindows();

}  // namespace skalmo
