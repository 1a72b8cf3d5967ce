#include "Startup.h"

#include "SkalmoWindow.h"
#include "help/SyncWindow.h"
#include "platform/core/RunTime.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Translation.h"
#include "scene/KonstVar.h"

namespace skalmo {

void setUtc(bool on) {
    vcl::SetSystemClockUtc(on);
    KonstVar::Weltzeit = on;
}

namespace {
constexpr std::string_view kTranslations = "skalmo";  // :/i18n/skalmo_<lang>.qm
}  // namespace

std::string setLanguage(std::string_view language) { return vcl::LoadTranslation(kTranslations, language); }

bool hasLanguage(std::string_view language) { return vcl::HasTranslation(kTranslations, language); }

void createWindows() {
    // Lets docks match the windows to the desktop entry (on Wayland the app id is this name).
    vcl::Application.setDesktopFileName(kDesktopFileName);
    vcl::Application.CreateForm(SkalmoWindow::FormSkalmo);
    vcl::Application.CreateForm(SyncWindow::FormSync);
    SkalmoWindow::FormSkalmo->setProgramIcon();
    SyncWindow::FormSync->setProgramIcon();
}

}  // namespace skalmo
