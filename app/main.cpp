// Skalmo: which NCDXF beacon is on the air on each band, second by second.
#include "SkalmoWindow.h"
#include "help/SyncWindow.h"

int main(int argc, char** argv) {
    vcl::Application.Initialize(argc, argv);
    vcl::Application.CreateForm(SkalmoWindow::FormSkalmo);
    // Second: its creation reads the design size that the clock window's scene sets.
    vcl::Application.CreateForm(SyncWindow::FormSync);
    vcl::Application.Run();
    vcl::Application.Finalize();
    return 0;
}
