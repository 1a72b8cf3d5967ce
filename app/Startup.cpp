#include "Startup.h"

#include "SkalmoWindow.h"
#include "help/SyncWindow.h"
#include "platform/toolkit/Application.h"

namespace skalmo {

void createWindows() {
    // Lets docks match the windows to the desktop entry (on Wayland the app id is this name).
    vcl::Application.setDesktopFileName(kDesktopFileName);
    vcl::Application.CreateForm(SkalmoWindow::FormSkalmo);
    vcl::Application.CreateForm(SyncWindow::FormSync);
    SkalmoWindow::FormSkalmo->setProgramIcon();
    SyncWindow::FormSync->setProgramIcon();
}

}  // namespace skalmo
