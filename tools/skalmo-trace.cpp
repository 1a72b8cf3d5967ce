// skalmo-trace: one or more evaluations of the real clock window at a chosen size and local
// time, as an operation trace and as a PNG, on the offscreen platform.
//
//   skalmo-trace --size WxH --time YYYY-MM-DDTHH:MM:SS [--time …] [--ops FILE] [--png FILE]
//                [--sync-png FILE]   (also a picture of the help window)
#include "app/SkalmoWindow.h"
#include "app/Startup.h"
#include "help/SyncWindow.h"
#include "platform/core/RunTime.h"
#include "platform/core/Trace.h"
#include "platform/qt/Application.h"

#include <QImage>
#include <QMainWindow>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

int fehler(const std::string& text) {
    std::fprintf(stderr, "skalmo-trace: %s\n", text.c_str());
    std::fprintf(stderr, "usage: skalmo-trace --size WxH --time YYYY-MM-DDTHH:MM:SS [--time ...] [--ops FILE] [--png FILE] [--sync-png FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int breite = -1, hoehe = -1;
    std::vector<std::pair<std::string, vcl::TDateTime>> zeiten;
    std::string opsDatei, pngDatei, syncDatei;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return fehler("missing value after " + arg);
        const char* wert = argv[++i];
        if (arg == "--size") {
            char x = 0;
            if (std::sscanf(wert, "%d%c%d", &breite, &x, &hoehe) != 3 || x != 'x' || breite < 0 || hoehe < 0 ||
                breite > 16384 || hoehe > 16384)
                return fehler(std::string("bad size '") + wert + "' (expected WxH, e.g. 800x550)");
        } else if (arg == "--time") {
            vcl::TDateTime t = 0;
            if (!vcl::ParseIsoDateTime(wert, t))
                return fehler(std::string("bad time '") + wert + "' (expected YYYY-MM-DDTHH:MM:SS)");
            zeiten.emplace_back(wert, t);
        } else if (arg == "--ops") {
            opsDatei = wert;
        } else if (arg == "--png") {
            pngDatei = wert;
        } else if (arg == "--sync-png") {
            syncDatei = wert;
        } else {
            return fehler("unknown option " + arg);
        }
    }
    if (breite < 0) return fehler("--size is required");
    if (zeiten.empty()) return fehler("at least one --time is required");

    static vcl::TDateTime uhr = zeiten.front().second;
    vcl::SetClockSource([] { return uhr; });
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    using SkalmoWindow::FormSkalmo;
    vcl::Application.Initialize(argc, argv);
    skalmo::createWindows();
    // Only queued work runs here: the loop never waits, so no idle evaluation sneaks in.
    vcl::Application.ProcessMessages();
    FormSkalmo->setClientWidth(breite);
    FormSkalmo->setClientHeight(hoehe);
    vcl::Application.ProcessMessages();

    std::vector<std::string> zeilen;
    for (const auto& [text, zeit] : zeiten) {
        uhr = zeit;
        zeilen.push_back("# evaluation " + text);
        const vcl::TraceRecorder recorder(FormSkalmo->Canvas());
        bool done = false;
        FormSkalmo->FormIdle(nullptr, done);
        for (std::string& z : recorder.lines()) zeilen.push_back(std::move(z));
    }

    int status = 0;
    if (!opsDatei.empty()) {
        std::ofstream aus(opsDatei, std::ios::binary);
        for (const std::string& z : zeilen) aus << z << '\n';
        if (!aus) {
            std::fprintf(stderr, "skalmo-trace: cannot write %s\n", opsDatei.c_str());
            status = 1;
        }
    }
    if (!pngDatei.empty() && !FormSkalmo->Canvas().image().save(QString::fromStdString(pngDatei), "PNG")) {
        std::fprintf(stderr, "skalmo-trace: cannot write %s\n", pngDatei.c_str());
        status = 1;
    }
    if (!syncDatei.empty()) {
        SyncWindow::FormSync->Show();
        vcl::Application.ProcessMessages();
        if (!SyncWindow::FormSync->qtWindow()->grab().save(QString::fromStdString(syncDatei), "PNG")) {
            std::fprintf(stderr, "skalmo-trace: cannot write %s\n", syncDatei.c_str());
            status = 1;
        }
    }
    vcl::Application.Finalize();
    return status;
}
