// The program's command line, as Linux programs take one: --help and --version answer without
// any display, Qt's own options (-platform, -display, -session, ...) go to Qt (the Windows
// program, which has no Qt, takes none of them), --utc shows UTC instead of local time,
// --fullscreen starts in full screen, the place, the radio, the rotator, the beacon to follow,
// the sound device and the band to listen on override the settings for one run, and
// --audio list lists the sound devices. Nothing else is taken.
#pragma once

#include "Einstellungen.h"
#include "platform/toolkit/Audio.h"
#include "radio/Funkgeraet.h"

#include <optional>
#include <string>
#include <vector>

namespace skalmo {

struct CommandLine {
    enum class Action { Run, Help, Version, ListAudio, Error };
    Action action = Action::Run;
    std::string message;              // the error line for Error
    std::vector<std::string> qtArgs;  // what Qt gets: the program name and Qt's own options
    bool displayChosen = false;       // -platform or -display was given
    bool utc = false;                 // --utc: the readouts show UTC
    bool fullscreen = false;          // --fullscreen: start in full screen
    std::optional<std::string> locator;            // --locator, in its usual form
    std::optional<radio::Anschluss> funk;          // --rig, or --rig-model with --rig-device (--rig-speed, --rig-civ)
    std::optional<radio::RotorAnschluss> rotor;    // --rot
    std::optional<int> folge;                      // --follow: the beacon 0..17
    std::optional<std::string> ton;                // --audio: the sound device, by name or description
    std::optional<int> band;                       // --band: the band 0..4 to listen on without a radio
    // What a session manager repeats to start the program again, after the program's name:
    // every argument but -session and its value (the session manager adds its own).
    std::vector<std::string> restartArgs;

    // The values that override the stored settings for this run.
    Vorrang vorrang() const { return {locator, funk, rotor, ton, band}; }
};

CommandLine parseCommandLine(const std::vector<std::string>& args);

std::string usageText();
// --audio list's answer: each device's name, a tab and its description, one a line.
std::string audioListText(const std::vector<vcl::TAudioDevice>& devices);
std::string versionText();

}  // namespace skalmo
