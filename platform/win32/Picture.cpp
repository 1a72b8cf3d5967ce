#include "platform/toolkit/Picture.h"

#include "Win32Access.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <vector>

namespace vcl {

void useOffscreenDisplay() {}

bool saveCanvasPng(TForm& form, const std::string& path) { return dibCanvas(form).savePng(path); }

bool saveWindowPng(TForm& form, const std::string& path) {
    const auto hwnd = static_cast<::HWND>(win32Window(form));
    RECT r{};
    if (!hwnd || !GetClientRect(hwnd, &r) || r.right <= 0 || r.bottom <= 0) return false;
    const int w = r.right, h = r.bottom;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(hwnd);
    HDC mem = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (bmp) {
        const HGDIOBJ old = SelectObject(mem, bmp);
        BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY);
        GdiFlush();
        ok = writePng(path, static_cast<const std::uint32_t*>(bits), w, h);
        SelectObject(mem, old);
        DeleteObject(bmp);
    }
    DeleteDC(mem);
    ReleaseDC(hwnd, screen);
    return ok;
}

// No tooltips on Win32 yet (the radio's pointer is not in the Windows program): the canvas alone.
bool saveCanvasWithHintPng(TForm& form, const std::string& path) { return saveCanvasPng(form, path); }

}  // namespace vcl
