// The program's command line, as Linux programs take one: --help and --version answer without
// any display, Qt's -platform and -display choose the window system, --utc shows UTC instead of
// local time, --fullscreen starts in full screen, and the place, the radio and the beacon to
// follow override the settings for one run. Nothing else is taken.
#pragma once

#include "radio/Funkgeraet.h"

#include <optional>
#include <string>
#include <vector>

namespace skalmo {

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    std::string message;             // the error line for Error
    std::vector<std::string> qtArgs;  // what Qt gets: the program name and Qt's own options
    bool displayChosen = false;       // -platform or -display was given
    bool utc = false;                 // --utc: the readouts show UTC
    bool fullscreen = false;          // --fullscreen: start in full screen
    std::optional<std::string> locator;      // --locator, checked
    std::optional<radio::Anschluss> funk;    // --rig, or --rig-model with --rig-device
    std::optional<int> folge;                // --follow: the beacon 0..17
};

CommandLine parseCommandLine(const std::vector<std::string>& args);

std::string usageText();
std::string versionText();

}  // namespace skalmo
