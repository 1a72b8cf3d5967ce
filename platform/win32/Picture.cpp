/*
 * Saves a form as PNG in three ways: its canvas alone, the window's client area as shown, or the
 * canvas with the visible tooltip drawn over it. The last two copy into a 32-bit memory bitmap and
 * pass its pixels to writePng. They return false if the bitmap can't be made.
 */
#include "platform/toolkit/Picture.h"

#include "Win32Access.h"

#include "WinApi.h"

#include <vector>

namespace vcl {

void useOffscreenDisplay() {}

namespace {

// A 32-bit bitmap whose rows run top down, as the PNG writer takes them.
HBITMAP topDownBitmap(HDC dc, int w, int h, void** bits) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    // A negative height is what makes the first row in memory the top one.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(dc, &bi, DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace

bool saveCanvasPng(TForm& form, const std::string& path) { return dibCanvas(form).savePng(path); }

bool saveWindowPng(TForm& form, const std::string& path) {
    const auto hwnd = static_cast<::HWND>(win32Window(form));
    RECT r{};
    if (!hwnd || !GetClientRect(hwnd, &r) || r.right <= 0 || r.bottom <= 0) return false;
    const int w = r.right, h = r.bottom;
    HDC screen = GetDC(hwnd);
    HDC mem = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bmp = topDownBitmap(mem, w, h, &bits);
    bool ok = false;
    if (bmp) {
        const HGDIOBJ old = SelectObject(mem, bmp);
        BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY);
        // GDI may batch its drawing, so it is flushed before the pixels are read directly.
        GdiFlush();
        ok = writePng(path, static_cast<const std::uint32_t*>(bits), w, h);
        // A bitmap still selected into a device context can't be deleted, so the old one goes back
        // first.
        SelectObject(mem, old);
        DeleteObject(bmp);
    }
    DeleteDC(mem);
    ReleaseDC(hwnd, screen);
    return ok;
}

// The tooltip is a window of its own: drawn into a copy of the canvas where it lies over it.
bool saveCanvasWithHintPng(TForm& form, const std::string& path) {
    const auto owner = static_cast<::HWND>(win32Window(form));
    ::HWND hint = nullptr;
    // Each search continues after the last window found. If none belongs to this form and is
    // visible, hint ends null and the plain canvas is saved.
    while ((hint = FindWindowExW(nullptr, hint, L"SkalmoHint", nullptr)))
        if (GetWindow(hint, GW_OWNER) == owner && IsWindowVisible(hint)) break;
    DibCanvas& canvas = dibCanvas(form);
    if (!owner || !hint) return canvas.savePng(path);
    const int w = canvas.deviceWidth(), h = canvas.deviceHeight();
    HDC mem = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bmp = topDownBitmap(mem, w, h, &bits);
    bool ok = false;
    if (bmp) {
        const HGDIOBJ old = SelectObject(mem, bmp);
        BitBlt(mem, 0, 0, w, h, static_cast<HDC>(canvas.deviceContext()), 0, 0, SRCCOPY);
        RECT r;
        GetWindowRect(hint, &r);
        POINT at{r.left, r.top};
        ScreenToClient(owner, &at);
        const TPoint origin = win32CanvasOrigin(form);
        // The tooltip draws from its own 0,0, so the origin is moved: at 300,200 in the client
        // area with the canvas at 20,10, it lands at 280,190.
        SetViewportOrgEx(mem, at.x - origin.X, at.y - origin.Y, nullptr);
        SendMessageW(hint, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
        GdiFlush();
        ok = writePng(path, static_cast<const std::uint32_t*>(bits), w, h);
        SelectObject(mem, old);
        DeleteObject(bmp);
    }
    DeleteDC(mem);
    return ok;
}

}  // namespace vcl
