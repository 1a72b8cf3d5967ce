// The clock on whatever platform the environment names, closed by its menu from inside the
// process: for a compositor that takes no input from outside (headless weston). Exit status 0
// when the clock drew at least two seconds, "schließen" ended the loop and freed the scene.
#include "app/SkalmoWindow.h"
#include "app/Startup.h"
#include "platform/qt/Application.h"
#include "scene/Szene.h"

#include <QAction>
#include <QTimer>

#include <cstdio>
#include <set>

int main(int argc, char** argv) {
    vcl::Application.Initialize(argc, argv);
    skalmo::createWindows();
    std::set<int> seconds;
    const vcl::TIdleEvent clock = vcl::Application.OnIdle;
    vcl::Application.OnIdle = [&](vcl::TObject* sender, bool& done) {
        clock(sender, done);
        seconds.insert(KonstVar::Sekunde);
    };
    // As a click on the menu item does: its action is triggered.
    QTimer::singleShot(2500, [] { vcl::qtAction(*SkalmoWindow::FormSkalmo->schlieen1)->trigger(); });
    QTimer::singleShot(10'000, [] {
        std::fprintf(stderr, "FAIL: still running 10 s after start\n");
        std::_Exit(1);
    });
    vcl::Application.Run();
    const bool freed = KonstVar::Zifferblatt == nullptr;
    vcl::Application.Finalize();
    if (seconds.size() < 2 || !freed) {
        std::fprintf(stderr, "FAIL: %zu seconds seen, scene %s\n", seconds.size(), freed ? "freed" : "still there");
        return 1;
    }
    std::printf("ok: %zu seconds drawn, closed by its menu\n", seconds.size());
    return 0;
}
