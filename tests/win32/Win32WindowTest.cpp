// The real windows on the Win32 back end, under Wine or Windows: what the clock window shows is
// its canvas; the help window opens and closes by its keys; a destroyed window ends the program.
#include "app/SkalmoWindow.h"
#include "app/Startup.h"
#include "help/SyncWindow.h"
#include "platform/core/RunTime.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Picture.h"
#include "platform/win32/Win32Access.h"
#include "scene/KonstVar.h"
#include "scene/Szene.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using SkalmoWindow::FormSkalmo;
using SyncWindow::FormSync;

vcl::TDateTime uhr = 0;

vcl::TDateTime zeit(std::uint16_t h, std::uint16_t m, std::uint16_t s) {
    return vcl::EncodeDate(2026, 12, 15) + vcl::EncodeTime(h, m, s, 0);
}

::HWND hwnd(const vcl::TForm& f) { return static_cast<::HWND>(vcl::win32Window(f)); }

// The client area as the screen shows it, one 0x00RRGGBB word a pixel.
std::vector<std::uint32_t> screenPixels(::HWND w, int width, int height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(w);
    HDC mem = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* p = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> r(p, p + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::uint32_t& x : r) x &= 0xFFFFFF;
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(w, screen);
    return r;
}

class Win32Window : public ::testing::Test {
protected:
    void SetUp() override {
        KonstVar::berechneTabellen();
        KonstVar::Sekunde = KonstVar::AlteSekunde = 0;
        KonstVar::AltesRechteck = {};
        uhr = zeit(12, 0, 5);
        skalmo::createWindows();
        vcl::Application.ProcessMessages();
        FormSkalmo->setClientWidth(800);
        FormSkalmo->setClientHeight(550);
        vcl::Application.ProcessMessages();
    }
    void TearDown() override {
        if (FormSync) vcl::Application.destroyForm(FormSync);
        FormSync = nullptr;
        if (FormSkalmo) vcl::Application.destroyForm(FormSkalmo);
        FormSkalmo = nullptr;
    }
    static void auswerten() {
        bool done = false;
        FormSkalmo->FormIdle(nullptr, done);
        vcl::Application.ProcessMessages();
    }
};

TEST_F(Win32Window, TheClientAreaShowsTheCanvasEverySecond) {
    ASSERT_EQ(FormSkalmo->ClientWidth(), 800);
    ASSERT_EQ(FormSkalmo->ClientHeight(), 550);
    for (const std::uint16_t s : {std::uint16_t{5}, std::uint16_t{6}, std::uint16_t{10}}) {
        SCOPED_TRACE(s);
        uhr = zeit(12, 0, s);
        auswerten();
        const vcl::DibCanvas& c = vcl::dibCanvas(*FormSkalmo);
        const std::vector<std::uint32_t> canvas(c.pixels(), c.pixels() + 800 * 550);
        EXPECT_TRUE(screenPixels(hwnd(*FormSkalmo), 800, 550) == canvas);
        EXPECT_EQ(KonstVar::Sekunde, s);
    }
    // For the comparison with the trace tool's picture of the same second (see CMakeLists).
    if (const char* png = std::getenv("SKALMO_WINDOW_PNG")) {
        uhr = zeit(12, 0, 5);
        auswerten();
        EXPECT_TRUE(vcl::saveWindowPng(*FormSkalmo, png));
    }
}

TEST_F(Win32Window, TheHelpWindowOpensByF1AndClosesByEscapeAndReturn) {
    auswerten();
    // Escape and Return both click OK, which closes the window with its result.
    for (const UINT taste : {UINT{VK_ESCAPE}, UINT{VK_RETURN}}) {
        SCOPED_TRACE(taste);
        bool offenBeimKlick = false;
        const vcl::TNotifyEvent ok = FormSync->OK->OnClick;
        FormSync->OK->OnClick = [&](vcl::TObject* s) {
            offenBeimKlick = FormSync->Visible();
            ok(s);
        };
        // Queued in order: F1 opens the help window modally, whose loop then takes the key.
        PostMessageW(hwnd(*FormSkalmo), WM_KEYDOWN, VK_F1, 0);
        PostMessageW(hwnd(*FormSync), WM_KEYDOWN, taste, 0);
        vcl::Application.ProcessMessages();
        FormSync->OK->OnClick = ok;
        EXPECT_TRUE(offenBeimKlick);
        EXPECT_EQ(FormSync->ModalResult(), vcl::mrOk);
        EXPECT_FALSE(FormSync->Visible());
        EXPECT_TRUE(IsWindowEnabled(hwnd(*FormSkalmo)));  // the clock window works again
    }
}

TEST_F(Win32Window, ADestroyedClockWindowEndsTheProgram) {
    auswerten();
    ASSERT_NE(KonstVar::Zifferblatt, nullptr);
    // Once the loop runs: the window system takes the window away, as another program could.
    static ::HWND opfer = nullptr;
    opfer = hwnd(*FormSkalmo);
    SetTimer(nullptr, 0, 1, [](::HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        DestroyWindow(opfer);
    });
    vcl::Application.Run();  // returns only when the program ends
    EXPECT_EQ(vcl::Application.MainForm(), nullptr);
    EXPECT_EQ(KonstVar::Zifferblatt, nullptr);  // the scene was freed with the window
    FormSkalmo = nullptr;
    FormSync = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    vcl::SetClockSource([] { return uhr; });
    vcl::SetClockStateSource([] { return vcl::TClockState{}; });
    vcl::Application.Initialize(argc, argv);
    const int status = RUN_ALL_TESTS();
    vcl::Application.Finalize();
    return status;
}
