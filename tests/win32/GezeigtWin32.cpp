// The Win32 side of the tests that run on both back ends: what the windows show, read through
// the window system, and the tests' start-up.
#include "support/Gezeigt.h"

#include "platform/toolkit/Application.h"
#include "platform/toolkit/ClockState.h"
#include "platform/win32/Win32Access.h"
#include "scene/KonstVar.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

namespace gezeigt {

namespace {

// The time the program's clock reads during a test. It stands still until starteFenster sets it
// again.
vcl::TDateTime uhr = 0;

// The first call only measures the UTF-8 length, the second fills the string. An empty string
// returns early because WideCharToMultiByte takes a length of 0 as an error.
std::string utf8(const std::wstring& w) {
    if (w.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string r(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), r.data(), n, nullptr, nullptr);
    return r;
}

// Text beyond 511 characters is cut off; the zeroed buffer makes a failed read an empty string.
std::string fensterText(void* fenster) {
    wchar_t text[512] = {};
    GetWindowTextW(static_cast<::HWND>(fenster), text, 512);
    return utf8(text);
}

}  // namespace

void starteFenster(vcl::TDateTime zeit) {
    // The scene's state is global and outlives the windows, so it is reset before each start. The
    // clock is set before the windows are created, so that they already read zeit.
    KonstVar::berechneTabellen();
    KonstVar::Sekunde = KonstVar::AlteSekunde = 0;
    KonstVar::AltesRechteck = {};
    uhr = zeit;
    skalmo::createWindows();
    vcl::Application.ProcessMessages();
}

// Each form is checked before and set to null after, so a form that was never created, or a second
// call, does no harm.
void schliesseFenster() {
    if (EinstellungsWindow::FormEinstellungen) vcl::Application.destroyForm(EinstellungsWindow::FormEinstellungen);
    EinstellungsWindow::FormEinstellungen = nullptr;
    if (SyncWindow::FormSync) vcl::Application.destroyForm(SyncWindow::FormSync);
    SyncWindow::FormSync = nullptr;
    if (SkalmoWindow::FormSkalmo) vcl::Application.destroyForm(SkalmoWindow::FormSkalmo);
    SkalmoWindow::FormSkalmo = nullptr;
}

const bool kMenuZeigtTasten = true;

std::vector<std::string> menu(const vcl::TForm& form) {
    std::vector<std::string> r;
    HMENU m = GetMenu(static_cast<::HWND>(vcl::win32Window(form)));
    // A window without a menu gives an empty list. Only the menu bar's own entries are read, by
    // position, since an entry that opens a submenu has no command id.
    for (int i = 0; m && i < GetMenuItemCount(m); ++i) {
        wchar_t text[256] = {};
        GetMenuStringW(m, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        r.push_back(utf8(text));
    }
    return r;
}

std::string titel(const vcl::TForm& form) { return fensterText(vcl::win32Window(form)); }
std::string knopf(const vcl::TButton& knopf) { return fensterText(vcl::win32Button(knopf)); }

}  // namespace gezeigt

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Reads uhr at each call, so a later starteFenster needs no new registration.
    vcl::SetClockSource([] { return gezeigt::uhr; });
    vcl::SetClockStateSource([] { return vcl::TClockState{}; });
    vcl::Application.Initialize(argc, argv);
    const int status = RUN_ALL_TESTS();
    vcl::Application.Finalize();
    return status;
}
