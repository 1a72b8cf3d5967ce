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
//                [--locator LOC]     (the user's place: bearings and distances)
//                [--rig-frequency HZ] (a radio tuned there: the hand of its band is marked)
//                [--hint CALL]       (prints the tooltip of the beacon CALL after the last
//                                    evaluation)
//                [--hint-png FILE]   (with --hint: the window's image with that tooltip shown
//                                    at the call sign)
//                [--scale F]         (the pictures at F device pixels to a logical one, as on a
//                                    screen of that scale: 1.5 at 144 dpi; the operations stay)
//                [--heard FILE.csv]  (what was heard, from a log or skalmo-hear --csv: the dial
//                                    rings the beacons heard on the radio's band)
//                [--heard-png FILE]  (a picture of the "gehört" window)
//   skalmo-trace --help               (this usage, on standard output)
//   The user's settings are never read: with none of these, nothing is configured.
#include "app/SkalmoWindow.h"
#include "app/GehoertWindow.h"
#include "app/Startup.h"
#include "gehoert/Csv.h"
#include "help/SyncWindow.h"
#include "platform/core/RunTime.h"
#include "platform/core/Trace.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/ClockState.h"
#include "platform/toolkit/Picture.h"
#include "scene/Baken.h"
#include "scene/Szene.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Without a text: the usage asked for by --help, on standard output, and success.
int usageError(const std::string& text) {
    if (!text.empty()) std::fprintf(stderr, "skalmo-trace: %s\n", text.c_str());
    std::fprintf(text.empty() ? stdout : stderr, "usage: skalmo-trace --size WxH --time YYYY-MM-DDTHH:MM:SS [--time ...] [--ops FILE] [--png FILE] [--sync-png FILE]\n"
                         "                    [--clock-state synced:Nms|synced:Nus|unsynced|unknown] [--utc] [--lang de|en]\n"
                         "                    [--locator LOC] [--rig-frequency HZ] [--hint CALL [--hint-png FILE]] [--scale F]\n"
                         "                    [--heard FILE.csv] [--heard-png FILE]\n");
    return text.empty() ? 0 : 2;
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

// The window's image with the beacon's tooltip as the mouse on its call sign would show it.
bool saveHintPicture(int beacon, const std::string& file) {
    using SkalmoWindow::FormSkalmo;
    const KonstVar::TZStringObj& label = KonstVar::Liste->Items(31 + beacon);  // the call signs close the list
    const int x = label.Rechtsbuendig == 0 ? label.X + 4 : label.X - 4;
    const int y = label.Y + label.Schrift / 2;
    FormSkalmo->maus()->ShowHint(x, y, FormSkalmo->hinweisText(beacon));
    vcl::Application.ProcessMessages();
    return vcl::saveCanvasWithHintPng(*FormSkalmo, file);
}

}  // namespace

int main(int argc, char** argv) {
    int width = -1, height = -1;
    std::vector<std::pair<std::string, vcl::TDateTime>> times;
    std::string opsFile, pngFile, syncFile, hintFile, heardFile, heardPng;
    static vcl::TClockState clockState;
    bool utc = false;
    std::string lang = "de";
    std::optional<std::int64_t> rigFrequency;
    std::optional<int> hintBeacon;
    double scale = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--utc") {
            utc = true;
            continue;
        }
        if (arg == "--help") return usageError({});
        constexpr const char* kOptions[] = {"--size",    "--time",          "--ops",  "--png",     "--sync-png", "--lang",
                                            "--clock-state", "--locator", "--rig-frequency", "--hint", "--hint-png", "--scale",
                                            "--heard", "--heard-png"};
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
        } else if (arg == "--locator") {
            std::string locator;
            skalmo::Befund befund = skalmo::pruefeLocator(value, locator);
            if (befund && locator.empty()) befund.fehler = skalmo::Befund::Fehler::LocatorLaenge;  // a place is asked for
            if (!befund) return usageError(skalmo::englisch(befund, "locator"));
            SkalmoWindow::StartVorgaben.locator = locator;
        } else if (arg == "--rig-frequency") {
            long long hz = -1;
            int used = 0;
            if (std::sscanf(value, "%lld%n", &hz, &used) != 1 || used != static_cast<int>(std::strlen(value)) || hz < 0 ||
                hz > 100'000'000'000LL)
                return usageError(std::string("bad frequency '") + value + "' (expected Hz, e.g. 21150000)");
            rigFrequency = hz;
        } else if (arg == "--scale") {
            double f = 0;
            int used = 0;
            if (std::sscanf(value, "%lf%n", &f, &used) != 1 || used != static_cast<int>(std::strlen(value)) || !(f >= 0.25 && f <= 8))
                return usageError(std::string("bad scale '") + value + "' (expected a factor from 0.25 to 8, e.g. 1.5)");
            scale = f;
        } else if (arg == "--heard") {
            heardFile = value;
        } else if (arg == "--heard-png") {
            heardPng = value;
        } else if (arg == "--hint-png") {
            hintFile = value;
        } else if (arg == "--hint") {
            hintBeacon = KonstVar::bakeMitRufzeichen(value);
            if (!hintBeacon) return usageError(std::string("unknown beacon '") + value + "'");
        }
    }
    if (width < 0) return usageError("--size is required");
    if (!hintFile.empty() && !hintBeacon) return usageError("--hint-png needs --hint CALL");
    if (times.empty()) return usageError("at least one --time is required");
    if (!skalmo::hasLanguage(lang)) return usageError("no language '" + lang + "' (de or en)");

    static vcl::TDateTime heldTime = times.front().second;
    vcl::SetClockSource([] { return heldTime; });
    vcl::SetClockStateSource([] { return clockState; });
    vcl::useOffscreenDisplay();
    vcl::setDevicePixelRatio(scale);  // never the screen's: the same picture on every machine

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
    if (!heardFile.empty()) {
        std::ifstream in(heardFile, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "skalmo-trace: cannot read %s\n", heardFile.c_str());
            vcl::Application.Finalize();
            return 2;
        }
        // What the window shows at the last time given: the day before it, as at start-up.
        Gehoert::lese(in, FormSkalmo->gehoert(), KonstVar::unixZeit(times.back().second));
    }
    if (rigFrequency) {
        radio::Lage lage;
        lage.zustand = radio::Zustand::Verbunden;
        lage.frequenz = *rigFrequency;
        lage.mode = "CW";
        FormSkalmo->zeigeFunk(lage);
    }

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
    if (hintBeacon) std::fputs((FormSkalmo->hinweisText(*hintBeacon) + "\n").c_str(), stdout);
    if (!hintFile.empty() && !saveHintPicture(*hintBeacon, hintFile)) {
        std::fprintf(stderr, "skalmo-trace: cannot write %s\n", hintFile.c_str());
        status = 1;
    }
    if (!opsFile.empty()) {
        std::ofstream out(opsFile, std::ios::binary);
        for (const std::string& line : lines) out << line << '\n';
        if (!out) {
            std::fprintf(stderr, "skalmo-trace: cannot write %s\n", opsFile.c_str());
            status = 1;
        }
    }
    if (!pngFile.empty() && !vcl::saveCanvasPng(*FormSkalmo, pngFile)) {
        std::fprintf(stderr, "skalmo-trace: cannot write %s\n", pngFile.c_str());
        status = 1;
    }
    if (!syncFile.empty()) {
        SyncWindow::FormSync->Show();
        vcl::Application.ProcessMessages();
        if (!vcl::saveWindowPng(*SyncWindow::FormSync, syncFile)) {
            std::fprintf(stderr, "skalmo-trace: cannot write %s\n", syncFile.c_str());
            status = 1;
        }
    }
    if (!heardPng.empty()) {
        FormSkalmo->gehoert1Click(nullptr);
        vcl::Application.ProcessMessages();
        if (!vcl::saveWindowPng(*GehoertWindow::FormGehoert, heardPng)) {
            std::fprintf(stderr, "skalmo-trace: cannot write %s\n", heardPng.c_str());
            status = 1;
        }
    }
    vcl::Application.Finalize();
    return status;
}
