// The one start-up of the program's windows, shared by the program, the trace tool, the
// benchmarks and the tests, so that each of them runs exactly what a user starts.
#pragma once

namespace skalmo {

inline constexpr const char* kDesktopFileName = "io.github.skalmo.Skalmo";

// The readouts in UTC (and the system clock read as UTC) or in local time, the default. Before
// createWindows; the beacon schedule is the same either way.
void setUtc(bool on);

// Creates the clock window (the main window, which builds the scene), then the hidden help
// window, gives both the program's icon and names the desktop entry the windows belong to.
// Application.Initialize must have run.
void createWindows();

}  // namespace skalmo
