#include "Startup.h"

#include "Icon.h"
#include "SkalmoWindow.h"
#include "help/SyncWindow.h"
#include "platform/core/RunTime.h"
#include "platform/qt/Application.h"
#include "scene/KonstVar.h"

#include <QGuiApplication>

namespace skalmo {

void setUtc(bool on) {
    vcl::SetSystemClockUtc(on);
    KonstVar::Weltzeit = on;
}

void createWindows() {
    // Lets docks match the windows to the desktop entry (on Wayland the app id is this name).
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
    vcl::Application.CreateForm(SkalmoWindow::FormSkalmo);
    vcl::Application.CreateForm(SyncWindow::FormSync);
    const QIcon icon = SkalmoIcon::icon();
    SkalmoWindow::FormSkalmo->setIcon(icon);
    SyncWindow::FormSync->setIcon(icon);
}

}  // namespace skalmo
