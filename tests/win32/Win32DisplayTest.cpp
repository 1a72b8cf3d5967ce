// The Win32 windows at the screen's DPI, on a small screen and with the mouse, under Wine or
// Windows. The DPI is the Wine prefix's (SKALMO_DPI says which one the test was started for);
// a small screen is the display's (SKALMO_SMALL_SCREEN=1).
#include "app/FullScreen.h"
#include "app/SkalmoWindow.h"
#include "app/Startup.h"
#include "help/SyncWindow.h"
#include "platform/core/RunTime.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Controls.h"
#include "platform/toolkit/Picture.h"
#include "platform/win32/WakeUp.h"
#include "platform/win32/Win32Access.h"
#include "scene/Baken.h"
#include "scene/KonstVar.h"
#include "scene/Szene.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// The toolkit's names, not Windows' macros.
#undef TextOut
#undef PostMessage

#include <gtest/gtest.h>

#include <cmath>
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

int erwarteteDpi() {
    const char* dpi = std::getenv("SKALMO_DPI");
    return dpi ? std::atoi(dpi) : 96;
}

int geraet(int logisch, double r) { return static_cast<int>(std::lround(logisch * r)); }

RECT client(::HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    return r;
}

RECT rahmen(::HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

RECT arbeitsflaeche(::HWND w) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromWindow(w, MONITOR_DEFAULTTOPRIMARY), &mi);
    return mi.rcWork;
}

class Win32Display : public ::testing::Test {
protected:
    void SetUp() override {
        KonstVar::berechneTabellen();
        KonstVar::Sekunde = KonstVar::AlteSekunde = 0;
        KonstVar::AltesRechteck = {};
        uhr = zeit(12, 0, 5);
        skalmo::createWindows();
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
    static void designGroesse() {
        FormSkalmo->setClientWidth(800);
        FormSkalmo->setClientHeight(550);
        vcl::Application.ProcessMessages();
    }
};

// The scene keeps its logical 800 × 550; the window and its canvas have the DPI's pixels.
TEST_F(Win32Display, TheClockOpensAtTheDesignSizeInTheScreensPixels) {
    const ::HWND w = hwnd(*FormSkalmo);
    ASSERT_EQ(static_cast<int>(GetDpiForWindow(w)), erwarteteDpi());
    const double r = erwarteteDpi() / 96.0;
    EXPECT_EQ(vcl::win32Ratio(*FormSkalmo), r);
    const RECT c = client(w), a = arbeitsflaeche(w), f = rahmen(w);
    if (geraet(800, r) + 40 < a.right - a.left && geraet(550, r) + 80 < a.bottom - a.top) {
        EXPECT_EQ(FormSkalmo->ClientWidth(), 800);
        EXPECT_EQ(FormSkalmo->ClientHeight(), 550);
    } else {
        // Too large for the screen at this DPI: smaller, whole on the work area.
        EXPECT_LT(FormSkalmo->ClientWidth(), 800);
        EXPECT_TRUE(f.left >= a.left && f.top >= a.top && f.right <= a.right && f.bottom <= a.bottom);
    }
    EXPECT_EQ(c.right, geraet(FormSkalmo->ClientWidth(), r));
    EXPECT_EQ(c.bottom, geraet(FormSkalmo->ClientHeight(), r));
    auswerten();
    const vcl::DibCanvas& canvas = vcl::dibCanvas(*FormSkalmo);
    EXPECT_EQ(canvas.width(), FormSkalmo->ClientWidth());
    EXPECT_EQ(canvas.deviceWidth(), c.right);
    EXPECT_EQ(canvas.deviceHeight(), c.bottom);
    // For the comparison with the trace tool's picture at the same scale (see CMakeLists).
    if (const char* png = std::getenv("SKALMO_WINDOW_PNG")) {
        designGroesse();
        auswerten();
        EXPECT_TRUE(vcl::saveWindowPng(*FormSkalmo, png));
    }
}

// Moved to a screen of another DPI, both windows are laid out anew at the rectangle Windows
// suggests, and draw at the new DPI; back again, as before.
TEST_F(Win32Display, ANewDpiLaysBothWindowsOutAtTheSuggestedRectangle) {
    designGroesse();
    auswerten();
    const double vorher = vcl::win32Ratio(*FormSkalmo);
    // To DPIs whose windows fit a 1280 × 1024 screen, and back.
    for (const UINT dpi : {UINT{120}, UINT{96}, static_cast<UINT>(erwarteteDpi())}) {
        SCOPED_TRACE(dpi);
        const double r = dpi / 96.0;
        for (vcl::TForm* form : {static_cast<vcl::TForm*>(FormSkalmo), static_cast<vcl::TForm*>(FormSync)}) {
            const ::HWND w = hwnd(*form);
            const RECT f = rahmen(w), c = client(w);
            // The frame stays as it is; the client area keeps its logical size.
            const RECT vorschlag{f.left, f.top, f.right + geraet(form->ClientWidth(), r) - c.right,
                                 f.bottom + geraet(form->ClientHeight(), r) - c.bottom};
            SendMessageW(w, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&vorschlag));
            vcl::Application.ProcessMessages();
            EXPECT_EQ(vcl::win32Ratio(*form), r);
            const RECT neu = rahmen(w);
            EXPECT_EQ(neu.left, vorschlag.left);
            EXPECT_EQ(neu.right, vorschlag.right);
            EXPECT_EQ(neu.bottom, vorschlag.bottom);
        }
        EXPECT_EQ(FormSkalmo->ClientWidth(), 800);
        EXPECT_EQ(FormSkalmo->ClientHeight(), 550);
        auswerten();
        EXPECT_EQ(vcl::dibCanvas(*FormSkalmo).deviceWidth(), geraet(800, r));
        // The help window's button sits where its design puts it, at the new DPI.
        RECT ok{};
        GetWindowRect(static_cast<::HWND>(vcl::win32Button(*FormSync->OK)), &ok);
        MapWindowPoints(nullptr, hwnd(*FormSync), reinterpret_cast<POINT*>(&ok), 2);
        EXPECT_NEAR(ok.right - ok.left, vcl::win32Ratio(*FormSync) * FormSync->Scale() * 75, 1.5);
    }
    EXPECT_EQ(vcl::win32Ratio(*FormSkalmo), vorher);
}

// The help window opens centred over the clock, whole on the work area, with a close button; on
// a screen too small for it, smaller as a whole: its canvas keeps the design's size.
TEST_F(Win32Display, TheHelpWindowOpensOverTheClockAndFitsTheScreen) {
    const bool klein = std::getenv("SKALMO_SMALL_SCREEN") != nullptr;
    if (klein) {
        // Wine learns the display's size from its desktop process, which on a busy machine may
        // come up after the program: wait for it (only a display that never shrinks reaches the end).
        for (int i = 0; i < 600 && GetSystemMetrics(SM_CYSCREEN) > 480; ++i) {
            vcl::Application.ProcessMessages();
            Sleep(100);
        }
        ASSERT_LE(GetSystemMetrics(SM_CYSCREEN), 480);
    }
    auswerten();
    FormSync->einpassen(*FormSkalmo);
    FormSync->Show();
    vcl::Application.ProcessMessages();
    const ::HWND h = hwnd(*FormSync), u = hwnd(*FormSkalmo);
    EXPECT_NE(GetWindowLongPtrW(h, GWL_STYLE) & WS_SYSMENU, 0);
    const RECT f = rahmen(h), a = arbeitsflaeche(h), uf = rahmen(u);
    EXPECT_TRUE(f.left >= a.left && f.top >= a.top && f.right <= a.right && f.bottom <= a.bottom)
        << f.left << ',' << f.top << ',' << f.right << ',' << f.bottom;
    if (klein) {
        EXPECT_LT(FormSync->Scale(), 1.0) << "work area " << a.left << ',' << a.top << ',' << a.right << ',' << a.bottom;
    } else if (erwarteteDpi() <= 144) {
        EXPECT_EQ(FormSync->Scale(), 1.0);
    }
    if (!klein && FormSync->Scale() == 1.0) {
        EXPECT_NEAR((f.left + f.right) / 2.0, (uf.left + uf.right) / 2.0, 1.0);
        EXPECT_NEAR((f.top + f.bottom) / 2.0, (uf.top + uf.bottom) / 2.0, 1.0);
    }
    // Whatever the scale, the canvas is the design's, shown in the whole client area.
    const vcl::DibCanvas& c = vcl::dibCanvas(*FormSync);
    EXPECT_EQ(c.width(), 610);
    EXPECT_EQ(c.height(), 550);
    EXPECT_EQ(c.deviceWidth(), client(h).right);
    EXPECT_NEAR(c.deviceHeight(), client(h).bottom, 1);
    // The OK button is scaled alike and stays inside the client area.
    RECT ok{};
    GetWindowRect(static_cast<::HWND>(vcl::win32Button(*FormSync->OK)), &ok);
    MapWindowPoints(nullptr, h, reinterpret_cast<POINT*>(&ok), 2);
    EXPECT_LE(ok.bottom, client(h).bottom);
    EXPECT_LE(ok.right, client(h).right);
    // The close button ends the modal loop as Cancel.
    PostMessageW(h, WM_CLOSE, 0, 0);
    EXPECT_EQ(FormSync->ShowModal(), vcl::mrCancel);
}

TEST_F(Win32Display, CopiedTextHasWindowsLineEnds) {
    vcl::SetClipboardText("Zeile 1\n\nZeile 3\n");
    ASSERT_TRUE(OpenClipboard(nullptr));
    std::wstring text;
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(h));
        GlobalUnlock(h);
    }
    CloseClipboard();
    EXPECT_EQ(text, L"Zeile 1\r\n\r\nZeile 3\r\n");
}

// The pointer resting on a call sign shows the beacon's tooltip in a window of its own; off it,
// the tooltip goes.
TEST_F(Win32Display, TheTooltipOnACallSignTellsTheBeacon) {
    designGroesse();
    auswerten();
    const int bake = *KonstVar::bakeMitRufzeichen("4X6TU");
    const KonstVar::TZStringObj& label = KonstVar::Liste->Items(31 + bake);
    const int x = label.Rechtsbuendig == 0 ? label.X + 4 : label.X - 4, y = label.Y + label.Schrift / 2;
    const double r = vcl::win32Ratio(*FormSkalmo);
    SendMessageW(hwnd(*FormSkalmo), WM_MOUSEMOVE, 0, MAKELPARAM(geraet(x, r), geraet(y, r)));
    const std::string text = FormSkalmo->hinweisText(bake);
    EXPECT_NE(text.find("4X6TU"), std::string::npos);
    EXPECT_EQ(FormSkalmo->maus()->Hint(), text);
    const ::HWND tip = FindWindowW(L"SkalmoHint", nullptr);
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(IsWindowVisible(tip));
    wchar_t gezeigt[512] = {};
    GetWindowTextW(tip, gezeigt, 512);
    std::wstring erwartet(text.size(), L'\0');
    erwartet.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), erwartet.data(), static_cast<int>(erwartet.size()))));
    EXPECT_EQ(std::wstring(gezeigt), erwartet);
    SendMessageW(hwnd(*FormSkalmo), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(FormSkalmo->maus()->Hint(), "");
    EXPECT_FALSE(IsWindowVisible(tip));
}

// F11 fills the monitor with the picture in its margins and hides the menu; the menu's keys still
// work, the top edge and F10 bring the menu back; Escape gives the window back as it was.
TEST_F(Win32Display, FullScreenComesAndGoesByItsKeys) {
    // A window that fits the screen at every DPI of the tests, so leaving full screen keeps it.
    FormSkalmo->setClientWidth(600);
    FormSkalmo->setClientHeight(412);
    vcl::Application.ProcessMessages();
    auswerten();
    const ::HWND h = hwnd(*FormSkalmo);
    const RECT vorher = rahmen(h);
    const HMENU menu = GetMenu(h);
    ASSERT_NE(menu, nullptr);
    PostMessageW(h, WM_KEYDOWN, VK_F11, 0);
    vcl::Application.ProcessMessages();
    ASSERT_TRUE(skalmo::isFullScreen(*FormSkalmo));
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromWindow(h, MONITOR_DEFAULTTOPRIMARY), &mi);
    const RECT f = rahmen(h), c = client(h);
    EXPECT_TRUE(EqualRect(&f, &mi.rcMonitor));
    EXPECT_EQ(GetMenu(h), nullptr);
    EXPECT_EQ(GetWindowLongPtrW(h, GWL_STYLE) & WS_CAPTION, 0);
    // The picture: the design's proportion, centred, in logical pixels of the whole area.
    const double r = vcl::win32Ratio(*FormSkalmo);
    const int w = geraet(c.right, 1 / r), hoehe = geraet(c.bottom, 1 / r);
    const skalmo::Margins m = skalmo::pictureMargins({800, 550}, {w, hoehe}, 0);
    EXPECT_EQ(FormSkalmo->ClientWidth(), w - m.left - m.right);
    EXPECT_NEAR(FormSkalmo->ClientHeight(), hoehe - m.top - m.bottom, 1);
    EXPECT_EQ(vcl::win32CanvasOrigin(*FormSkalmo).X, geraet(m.left, r));
    auswerten();
    EXPECT_EQ(vcl::dibCanvas(*FormSkalmo).width(), FormSkalmo->ClientWidth());

    // The menu's keys: F1 opens the help window, whose Escape closes it.
    bool geoeffnet = false;
    const vcl::TNotifyEvent ok = FormSync->OK->OnClick;
    FormSync->OK->OnClick = [&](vcl::TObject* s) {
        geoeffnet = FormSync->Visible();
        ok(s);
    };
    PostMessageW(h, WM_KEYDOWN, VK_F1, 0);
    PostMessageW(hwnd(*FormSync), WM_KEYDOWN, VK_ESCAPE, 0);
    vcl::Application.ProcessMessages();
    FormSync->OK->OnClick = ok;
    EXPECT_TRUE(geoeffnet);
    EXPECT_TRUE(skalmo::isFullScreen(*FormSkalmo));  // that Escape was the help window's

    // The top edge and F10 bring the menu; the pointer below takes it away again.
    SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(300, 0));
    EXPECT_EQ(GetMenu(h), menu);
    SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(300, 300));
    EXPECT_EQ(GetMenu(h), nullptr);
    SendMessageW(h, WM_SYSKEYDOWN, VK_F10, 0);
    EXPECT_EQ(GetMenu(h), menu);
    SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(300, 300));

    PostMessageW(h, WM_KEYDOWN, VK_ESCAPE, 0);
    vcl::Application.ProcessMessages();
    EXPECT_FALSE(skalmo::isFullScreen(*FormSkalmo));
    const RECT danach = rahmen(h);
    EXPECT_TRUE(EqualRect(&vorher, &danach));
    EXPECT_EQ(GetMenu(h), menu);
    EXPECT_NE(GetWindowLongPtrW(h, GWL_STYLE) & WS_CAPTION, 0);
    EXPECT_EQ(FormSkalmo->ClientWidth(), 600);
    EXPECT_EQ(FormSkalmo->ClientHeight(), 412);
    EXPECT_EQ(vcl::win32CanvasOrigin(*FormSkalmo).X, 0);
}

// The context menu asked for on the client area reaches the program in logical pixels; while
// its menu is open, the clock goes on.
TEST_F(Win32Display, TheContextMenuKeepsTheClockGoing) {
    designGroesse();
    auswerten();
    const ::HWND h = hwnd(*FormSkalmo);
    const double r = vcl::win32Ratio(*FormSkalmo);
    static int runden = 0;
    runden = 0;
    const vcl::TIdleEvent idle = vcl::Application.OnIdle;
    vcl::Application.OnIdle = [idle](vcl::TObject* s, bool& done) {
        ++runden;
        idle(s, done);
    };
    POINT gefragt{-1, -1};
    bool gewaehlt = false;
    FormSkalmo->maus()->OnContextMenu = [&](int x, int y) {
        gefragt = {x, y};
        // Closed once the clock has gone on a few rounds (or, where it stands, at last anyway);
        // nothing chosen.
        SetTimer(nullptr, 0, 50, [](::HWND, UINT, UINT_PTR id, DWORD) {
            static int warten = 0;
            if (runden < 3 && ++warten < 400) return;
            KillTimer(nullptr, id);
            EndMenu();
        });
        FormSkalmo->maus()->PopupMenu(x, y, {{"kurzer Weg", [&] { gewaehlt = true; }}});
    };
    POINT bildschirm{geraet(300, r), geraet(200, r)};
    ClientToScreen(h, &bildschirm);
    SendMessageW(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(bildschirm.x, bildschirm.y));
    vcl::Application.OnIdle = idle;
    EXPECT_EQ(gefragt.x, 300);
    EXPECT_EQ(gefragt.y, 200);
    EXPECT_GE(runden, 3);
    EXPECT_FALSE(gewaehlt);
}

// A window resized by hand through many sizes keeps a bounded number of fonts, and what it
// draws afterwards is what a fresh canvas draws.
TEST(Win32Canvas, TheFontCacheIsBoundedAndDrawsAsAFreshOne) {
    const auto zeichne = [](vcl::DibCanvas& c, int hoehe) {
        c.Font.Name = "Courier";
        c.Font.setHeight(hoehe);
        c.Brush.Color = vcl::clBlack;
        c.Font.Color = vcl::clYellow;
        c.TextOut(3, 4, "VE8AT JA2IGY");
    };
    vcl::DibCanvas viel, frisch;
    viel.newImage(300, 80, vcl::clBlack);
    frisch.newImage(300, 80, vcl::clBlack);
    for (int h = 4; h < 400; ++h) zeichne(viel, h);
    EXPECT_LE(viel.cachedFonts(), 24u);
    viel.newImage(300, 80, vcl::clBlack);
    zeichne(viel, 17);
    zeichne(frisch, 17);
    EXPECT_TRUE(std::equal(viel.pixels(), viel.pixels() + 300 * 80, frisch.pixels()));
}

// Small call signs are drawn from the face's own outlines, antialiased: GDI's hinting at these
// sizes draws them aliased and moves each glyph in its cell, so that some gaps look wider.
TEST(Win32Canvas, SmallTextIsAntialiasedAndKeepsTheFacesSpacing) {
    vcl::DibCanvas c;
    c.newImage(120, 30, vcl::clBlack);
    c.Font.Name = "Courier";
    c.Font.setHeight(19);
    c.Font.Color = vcl::clLime;
    c.Brush.Color = vcl::clBlack;
    c.TextOut(2, 2, "VE8AT");
    int halb = 0;  // pixels between the green and the black
    for (int i = 0; i < 120 * 30; ++i) {
        const std::uint32_t g = (c.pixels()[i] >> 8) & 0xFF;
        if (g > 0 && g < 0xFF) ++halb;
    }
    EXPECT_GT(halb, 20);
    // The same glyph at each of its places in a run looks the same but for a shift below a pixel:
    // its ink's centre lies where the run's unrounded advance puts it.
    c.newImage(200, 30, vcl::clBlack);
    c.TextOut(0, 2, "IIIIIIIIII");
    const double vorschub = c.TextWidth("IIIIIIIIII") / 10.0;
    std::vector<double> mitte;
    double summe = 0, gewicht = 0;
    bool drin = false;
    for (int x = 0; x < 200; ++x) {
        double spalte = 0;
        for (int y = 0; y < 30; ++y) spalte += (c.pixels()[y * 200 + x] >> 8) & 0xFF;
        if (spalte > 0) {
            summe += spalte * x;
            gewicht += spalte;
            drin = true;
        } else if (drin) {
            mitte.push_back(summe / gewicht);
            summe = gewicht = 0;
            drin = false;
        }
    }
    ASSERT_EQ(mitte.size(), 10u);
    for (std::size_t i = 1; i < mitte.size(); ++i) EXPECT_NEAR(mitte[i] - mitte[0], static_cast<double>(i) * vorschub, 0.75) << i;
}

// After the clock is set back (an hour here: the reading the wake-up was armed with is an hour
// ahead of the system clock), the wake-up still comes within a second, without WM_TIMECHANGE.
TEST(Win32WakeUp, AClockSetBackStillWakesAtTheNextSecond) {
    const auto system = [] {
        FILETIME ft{};
        GetSystemTimePreciseAsFileTime(&ft);
        return ((static_cast<std::int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) - 116'444'736'000'000'000LL;
    };
    const std::int64_t stunde = 3600LL * 10'000'000;
    vcl::SecondWakeUp wecker({}, [&] { return system() + stunde; });
    const std::int64_t gezeigt = (system() + stunde) / 10'000'000;
    wecker.arm(gezeigt);
    ASSERT_NE(wecker.handle(), nullptr);
    // Only a bound for a broken timer, which would wait the hour: a working one wakes in a second.
    EXPECT_EQ(WaitForSingleObject(static_cast<HANDLE>(wecker.handle()), 120'000), WAIT_OBJECT_0);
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
