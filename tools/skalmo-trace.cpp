// skalmo-trace: one or more evaluations of the real clock window at a chosen size and local
// time, as an operation trace and as a PNG, on the offscreen platform.
//
//   skalmo-trace --size WxH --time YYYY-MM-DDTHH:MM:SS [--time …] [--ops FILE] [--png FILE]
//                [--sync-png FILE]   (also a picture of the help window)
//                [--clock-state synced:3ms|synced:400us|unsynced|unknown]
//                                    (the system clock's state; unknown unless given, so that
//                                    nothing depends on the machine's clock)
//                [--utc]             (the --time values are UTC, drawn as skalmo --utc draws them)
//                [--lang de|en]      (the menu's and the help window's language; the design's
//                                    German unless given, whatever the machine's locale)
#include "app/SkalmoWindow.h"
#include "app/Startup.h"
#include "help/SyncWindow.h"
#include "platform/core/RunTime.h"
#include "platform/core/Trace.h"
#include "platform/qt/Application.h"
#include "platform/qt/ClockState.h"

#include <QImage>
#include <QMainWindow>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

int usageError(const std::string& text) {
    std::fprintf(stderr, "skalmo-trace: %s\n", text.c_str());
    std::fprintf(stderr, "usage: skalmo-trace --size WxH --time YYYY-MM-DDTHH:MM:SS [--time ...] [--ops FILE] [--png FILE] [--sync-png FILE]\n"
                         "                    [--clock-state synced:Nms|synced:Nus|unsynced|unknown] [--utc] [--lang de|en]\n");
    return 2;
}

// "synced:3ms", "synced:400us", "unsynced" or "unknown".
bool parseClockState(const std::string& text, vcl::TClockState& out) {
    if (text == "unsynced") out = {vcl::TClockSync::Unsynchronised, 0};
    else if (text == "unknown") out = {};
    else {
        long long n = -1;
        char unit[3] = {};
        int used = 0;
        if (std::sscanf(text.c_str(), "synced:%lld%2[mus]%n", &n, unit, &used) != 2 || used != static_cast<int>(text.size()) ||
            n < 0 || n > 1'000'000'000)
            return false;
        const std::string u = unit;
        if (u != "ms" && u != "us") return false;
        out = {vcl::TClockSync::Synchronised, u == "ms" ? n * 1000 : n};
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int width = -1, height = -1;
    std::vector<std::pair<std::string, vcl::TDateTime>> times;
    std::string opsFile, pngFile, syncFile;
    static vcl::TClockState clockState;
    bool utc = false;
    std::string lang = "de";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--utc") {
            utc = true;
            continue;
        }
        constexpr const char* kOptions[] = {"--size", "--time", "--ops", "--png", "--sync-png", "--clock-state", "--lang"};
        if (std::find(std::begin(kOptions), std::end(kOptions), arg) == std::end(kOptions))
            return usageError("unknown option " + arg);
        if (i + 1 >= argc) return usageError("missing value after " + arg);
        const char* value = argv[++i];
        if (arg == "--size") {
            char x = 0;
            if (std::sscanf(value, "%d%c%d", &width, &x, &height) != 3 || x != 'x' || width < 0 || height < 0 ||
                width > 16384 || height > 16384)
                return usageError(std::string("bad size '") + value + "' (expected WxH, e.g. 800x550)");
        } else if (arg == "--time") {
            vcl::TDateTime t = 0;
            if (!vcl::ParseIsoDateTime(value, t))
                return usageError(std::string("bad time '") + value + "' (expected YYYY-MM-DDTHH:MM:SS)");
            times.emplace_back(value, t);
        } else if (arg == "--ops") {
            opsFile = value;
        } else if (arg == "--png") {
            pngFile = value;
        } else if (arg == "--sync-png") {
            syncFile = value;
        } else if (arg == "--lang") {
            lang = value;
        } else if (arg == "--clock-state") {
            if (!parseClockState(value, clockState))
                return usageError(std::string("bad clock state '") + value + "' (expected synced:3ms, synced:400us, unsynced or unknown)");
        }
    }
    if (width < 0) return usageError("--size is required");
    if (times.empty()) return usageError("at least one --time is required");
    if (!skalmo::hasLanguage(lang)) return usageError("no language '" + lang + "' (de or en)");

    static vcl::TDateTime heldTime = times.front().second;
    vcl::SetClockSource([] { return heldTime; });
    vcl::SetClockStateSource([] { return clockState; });
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    using SkalmoWindow::FormSkalmo;
    vcl::Application.Initialize(argc, argv);
    // The held times stand for UTC then: the clock source gives them as they are.
    skalmo::setUtc(utc);
    skalmo::setLanguage(lang);
    skalmo::createWindows();
    // Only queued work runs here: the loop never waits, so no idle evaluation sneaks in.
    vcl::Application.ProcessMessages();
    FormSkalmo->setClientWidth(width);
    FormSkalmo->setClientHeight(height);
    vcl::Application.ProcessMessages();

    std::vector<std::string> lines;
    for (const auto& [text, moment] : times) {
        heldTime = moment;
        lines.push_back("# evaluation " + text);
        const vcl::TraceRecorder recorder(FormSkalmo->Canvas());
        bool done = false;
        FormSkalmo->FormIdle(nullptr, done);
        for (std::string& line : recorder.lines()) lines.push_back(std::move(line));
    }

    int status = 0;
    if (!opsFile.empty()) {
        std::ofstream out(opsFile, std::ios::binary);
        for (const std::string& line : lines) out << line << '\n';
        if (!out) {
            std::fprintf(stderr, "skalmo-trace: cannot write %s\n", opsFile.c_str());
            status = 1;
        }
    }
    if (!pngFile.empty() && !FormSkalmo->Canvas().image().save(QString::fromStdString(pngFile), "PNG")) {
        std::fprintf(stderr, "skalmo-trace: cannot write %s\n", pngFile.c_str());
        status = 1;
    }
    if (!syncFile.empty()) {
        SyncWindow::FormSync->Show();
        vcl::Application.ProcessMessages();
        if (!SyncWindow::FormSync->qtWindow()->grab().save(QString::fromStdString(syncFile), "PNG")) {
            std::fprintf(stderr, "skalmo-trace: cannot write %s\n", syncFile.c_str());
            status = 1;
        }
    }
    vcl::Application.Finalize();
    return status;
}
