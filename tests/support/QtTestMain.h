// Shared start-up of the tests that create real windows: the offscreen platform, one Qt
// application per process, a fake clock, and helpers to record what the clock window draws.
#pragma once

#include "app/EinstellungsWindow.h"
#include "app/SkalmoWindow.h"
#include "app/Startup.h"
#include "help/SyncWindow.h"
#include "platform/core/RunTime.h"
#include "platform/core/Trace.h"
#include "platform/qt/Application.h"
#include "scene/KonstVar.h"
#include "scene/Szene.h"

#include <QColor>
#include <QImage>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// The lowest row of a picture with a pixel other than the background; -1: none.
inline int letzteZeile(const QImage& bild, QRgb grund) {
    int letzte = -1;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            if (bild.pixel(x, y) != grund) letzte = y;
    return letzte;
}

// The time the fake clock shows; every test sets it.
inline vcl::TDateTime fakeClock = 0;

inline vcl::TDateTime at(int h, int m, int s, int day = 15, int month = 12, int year = 2026) {
    return vcl::EncodeDate(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                           static_cast<std::uint16_t>(day)) +
           vcl::EncodeTime(static_cast<std::uint16_t>(h), static_cast<std::uint16_t>(m),
                           static_cast<std::uint16_t>(s), 0);
}

// Runs queued events without ever blocking, so no idle evaluation runs by itself.
inline void processEvents() { vcl::Application.ProcessMessages(); }

// Starts both windows as the program does, with the scene unit as fresh as at program start;
// the fake clock shows `start`.
inline void startWindows(vcl::TDateTime start) {
    KonstVar::berechneTabellen();
    KonstVar::Sekunde = KonstVar::AlteSekunde = 0;
    KonstVar::AltesRechteck = {};
    fakeClock = start;
    skalmo::createWindows();
    processEvents();
}

// Frees what startWindows created and is still there, the help window first.
inline void closeWindows() {
    if (EinstellungsWindow::FormEinstellungen) vcl::Application.destroyForm(EinstellungsWindow::FormEinstellungen);
    EinstellungsWindow::FormEinstellungen = nullptr;
    if (SyncWindow::FormSync) vcl::Application.destroyForm(SyncWindow::FormSync);
    SyncWindow::FormSync = nullptr;
    if (SkalmoWindow::FormSkalmo) vcl::Application.destroyForm(SkalmoWindow::FormSkalmo);
    SkalmoWindow::FormSkalmo = nullptr;
}

// The trace lines of everything drawn on the clock window's canvas while f runs.
inline std::vector<std::string> record(const std::function<void()>& f) {
    const vcl::TraceRecorder recorder(SkalmoWindow::FormSkalmo->Canvas());
    f();
    return recorder.lines();
}

// What kind of operation each line is.
inline std::vector<std::string> kinds(const std::vector<std::string>& ops) {
    std::vector<std::string> r;
    for (const std::string& z : ops) r.push_back(z.substr(0, z.find(' ')));
    return r;
}

}  // namespace testsupport
