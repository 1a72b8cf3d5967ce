// Skalmo: which NCDXF beacon is on the air on each band, second by second.
#include "SkalmoWindow.h"
#include "help/SyncWindow.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    vcl::Application.Initialize(argc, argv);
    // Lets docks match the window to its desktop entry (on Wayland the app id is this name).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.skalmo.Skalmo"));
    vcl::Application.CreateForm(SkalmoWindow::FormSkalmo);
    // Second: its creation reads the design size that the clock window's scene sets.
    vcl::Application.CreateForm(SyncWindow::FormSync);
    vcl::Application.Run();
    vcl::Application.Finalize();
    return 0;
}
