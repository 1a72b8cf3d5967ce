// skalmo-icon: writes the program's icon at one size as PNG, for the desktop's icon theme.
// Runs at build time, so the installed bitmaps come from the same drawing as the window icon.
//
//   skalmo-icon SIZE FILE
#include "platform/qt/ProgramIcon.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: skalmo-icon SIZE FILE\n");
        return 2;
    }
    char* ende = nullptr;
    const long groesse = std::strtol(argv[1], &ende, 10);
    if (*ende != '\0' || groesse < 1 || groesse > 1024) {
        std::fprintf(stderr, "skalmo-icon: bad size '%s' (expected 1 to 1024)\n", argv[1]);
        return 2;
    }
    // Shapes only, no text: painting into an image needs no application object or display.
    if (!SkalmoIcon::image(static_cast<int>(groesse)).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "skalmo-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
