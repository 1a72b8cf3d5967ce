// The program's command line, as Linux programs take one: --help and --version answer without
// any display, Qt's -platform and -display choose the window system, and nothing else is taken,
// so that no option can change what the clock shows.
#pragma once

#include <string>
#include <vector>

namespace skalmo {

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    std::string message;             // the error line for Error
    std::vector<std::string> qtArgs;  // what Qt gets: the program name and Qt's own options
    bool displayChosen = false;       // -platform or -display was given
};

CommandLine parseCommandLine(const std::vector<std::string>& args);

std::string usageText();
std::string versionText();

}  // namespace skalmo
