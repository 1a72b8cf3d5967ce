// Skalmo: which NCDXF beacon is on the air on each band, second by second.
#include "CommandLine.h"
#include "FullScreen.h"
#include "SkalmoWindow.h"
#include "Startup.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Audio.h"
#include "platform/toolkit/Console.h"
#include "platform/toolkit/UserSettings.h"
#include "radio/Kind.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    skalmo::CommandLine cl = skalmo::parseCommandLine(std::vector<std::string>(argv, argv + argc));
    // A radio opened directly needs Hamlib's rigctld (from the settings, else on PATH): said now,
    // rather than as a radio that never answers.
    if (cl.action == skalmo::CommandLine::Action::Run && cl.funk && cl.funk->art == radio::Anschluss::Art::Direkt &&
        radio::findeRigctld(skalmo::leseEinstellungen(*vcl::OpenUserSettings()).funk.rigctld).empty()) {
        cl.action = skalmo::CommandLine::Action::Error;
#ifdef _WIN32
        cl.message = "skalmo: --rig-model needs Hamlib's rigctld.exe, which was not found (install Hamlib for Windows and "
                     "name its bin\\rigctld.exe in the settings, Ctrl+E, or put it on PATH)";
#else
        cl.message = "skalmo: --rig-model needs Hamlib's rigctld, which was not found (Debian: libhamlib-utils)";
#endif
    }
    switch (cl.action) {
    case skalmo::CommandLine::Action::Help: vcl::PrintText(skalmo::usageText()); return 0;
    case skalmo::CommandLine::Action::Version: vcl::PrintText(skalmo::versionText()); return 0;
    case skalmo::CommandLine::Action::ListAudio: {
        const vcl::TAudioDevices d = vcl::ListAudioDevices();
        if (!d.error.empty()) {
            vcl::PrintError("skalmo: " + d.error);
            return 2;
        }
        vcl::PrintText(skalmo::audioListText(d.devices));
        return 0;
    }
    case skalmo::CommandLine::Action::Error: vcl::PrintError(cl.message); return 2;
    case skalmo::CommandLine::Action::Run: break;
    }
    // Qt sees only the program name and its own options; it keeps pointers into these.
    static std::vector<std::string> qtArgs = cl.qtArgs;
    static std::vector<char*> qtArgv;
    for (std::string& a : qtArgs) qtArgv.push_back(a.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArgs.size());

    // The user's settings, under what the command line says for this run.
    SkalmoWindow::StartVorgaben = {};
    SkalmoWindow::StartVorgaben.speicher = vcl::OpenUserSettings;
    SkalmoWindow::StartVorgaben.locator = cl.locator;
    SkalmoWindow::StartVorgaben.funk = cl.funk;
    SkalmoWindow::StartVorgaben.rotor = cl.rotor;
    SkalmoWindow::StartVorgaben.folge = cl.folge;
    SkalmoWindow::StartVorgaben.ton = cl.ton;
    SkalmoWindow::StartVorgaben.band = cl.band;
    vcl::Application.RestartArguments = cl.restartArgs;
    vcl::Application.Initialize(qtArgc, qtArgv.data(), cl.displayChosen);
    skalmo::setUtc(cl.utc);
    skalmo::setLanguage({});  // the desktop's
    skalmo::createWindows();
    if (cl.fullscreen) skalmo::toggleFullScreen(*SkalmoWindow::FormSkalmo);
    vcl::Application.Run();
    vcl::Application.Finalize();
    return 0;
}
