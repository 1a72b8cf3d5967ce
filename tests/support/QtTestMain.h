// Shared start-up of the tests that create real windows: the offscreen platform, one Qt
// application per process, a fake clock, and helpers to record what the clock window draws.
#pragma once

#include "app/SkalmoWindow.h"
#include "help/SyncWindow.h"
#include "scene/KonstVar.h"
#include "platform/core/RunTime.h"

#include <QCoreApplication>

#include <functional>
#include <string>
#include <vector>

namespace testhilfe {

// The time the fake clock shows; every test sets it.
inline vcl::TDateTime uhr = 0;

inline vcl::TDateTime zeit(int h, int m, int s, int tag = 15, int monat = 12, int jahr = 2026) {
    return vcl::EncodeDate(static_cast<std::uint16_t>(jahr), static_cast<std::uint16_t>(monat),
                           static_cast<std::uint16_t>(tag)) +
           vcl::EncodeTime(static_cast<std::uint16_t>(h), static_cast<std::uint16_t>(m),
                           static_cast<std::uint16_t>(s), 0);
}

// Runs queued events without ever blocking, so no idle evaluation runs by itself.
inline void ereignisse() {
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Starts the clock window (and, if asked, the help window) as the program does, with the scene
// unit as fresh as at program start; the fake clock shows `beginn`.
inline void starteFenster(vcl::TDateTime beginn, bool mitHilfefenster = false) {
    KonstVar::berechneTabellen();
    KonstVar::Sekunde = KonstVar::AlteSekunde = 0;
    KonstVar::AltesRechteck = {};
    uhr = beginn;
    vcl::Application.CreateForm(SkalmoWindow::FormSkalmo);
    if (mitHilfefenster) vcl::Application.CreateForm(SyncWindow::FormSync);
    ereignisse();
}

// Frees what starteFenster created and is still there, the help window first.
inline void schliesseFenster() {
    if (SyncWindow::FormSync) vcl::Application.zerstoere(SyncWindow::FormSync);
    SyncWindow::FormSync = nullptr;
    if (SkalmoWindow::FormSkalmo) vcl::Application.zerstoere(SkalmoWindow::FormSkalmo);
    SkalmoWindow::FormSkalmo = nullptr;
}

// The trace lines of everything drawn on the clock window's canvas while f runs.
inline std::vector<std::string> aufzeichnen(const std::function<void()>& f) {
    std::vector<std::string> ops;
    vcl::TCanvas& c = SkalmoWindow::FormSkalmo->Canvas();
    c.setTraceSink([&ops](const std::string& z) { ops.push_back(z); });
    f();
    c.setTraceSink(nullptr);
    return ops;
}

// The first word of each trace line: what kind of operation it is.
inline std::vector<std::string> arten(const std::vector<std::string>& ops) {
    std::vector<std::string> r;
    for (const std::string& z : ops) r.push_back(z.substr(0, z.find(' ')));
    return r;
}

}  // namespace testhilfe
