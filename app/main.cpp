// Skalmo: which NCDXF beacon is on the air on each band, second by second.
#include "Startup.h"
#include "platform/qt/Application.h"

int main(int argc, char** argv) {
    vcl::Application.Initialize(argc, argv);
    skalmo::createWindows();
    vcl::Application.Run();
    vcl::Application.Finalize();
    return 0;
}
