// The mouse on a form's client area on Win32: buttons, moves and the context menu in logical
// pixels, and the tooltip as a small window of our own beside the pointer (no common controls
// needed), in the message font at the window's DPI.
#include "platform/toolkit/Controls.h"
#include "Text.h"

#include "Win32Access.h"
#include "platform/toolkit/Application.h"

#include "WinApi.h"
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace vcl {

namespace {

constexpr const wchar_t* kHintClass = L"SkalmoHint";

// The space around the text: a third of the font's height.
int hintMargin(HFONT font) {
    LOGFONTW lf{};
    GetObjectW(font, sizeof lf, &lf);
    return std::max(2L, std::labs(lf.lfHeight) / 3);
}

void paintHint(::HWND hwnd, HDC dc) {
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_INFOBK));
    FrameRect(dc, &r, GetSysColorBrush(COLOR_INFOTEXT));
    const int len = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<std::size_t>(len) + 1, L'\0');
    GetWindowTextW(hwnd, text.data(), len + 1);
    text.resize(static_cast<std::size_t>(len));
    const auto font = reinterpret_cast<HFONT>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    const HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    const int m = hintMargin(font);
    InflateRect(&r, -m, -m);
    DrawTextW(dc, text.c_str(), len, &r, DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
}

LRESULT CALLBACK hintProc(::HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        paintHint(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: paintHint(hwnd, reinterpret_cast<HDC>(wp)); return 0;  // for pictures of the window
    case WM_NCHITTEST: return HTTRANSPARENT;  // the pointer goes on to the clock
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

::HWND makeHintWindow(::HWND owner) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_SAVEBITS | CS_DROPSHADOW;
        wc.lpfnWndProc = hintProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.lpszClassName = kHintClass;
        RegisterClassExW(&wc);
        registered = true;
    }
    return CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kHintClass, L"", WS_POPUP, 0, 0, 0, 0, owner,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

struct TClientMouse::Impl {
    TForm* form = nullptr;
    ::HWND hint = nullptr;
    HFONT font = nullptr;
    std::string text;
    POINT at{};  // logical client pixels
    bool shift = false;

    ~Impl() {
        if (hint) DestroyWindow(hint);
        if (font) DeleteObject(font);
    }

    double ratio() const { return win32Ratio(*form) * form->Scale(); }
    ::HWND window() const { return static_cast<::HWND>(win32Window(*form)); }

    // Client pixels of the window (device) and of the canvas (logical), which may lie inside
    // margins.
    POINT logical(POINT device) const {
        const double r = ratio();
        const TPoint o = win32CanvasOrigin(*form);
        return {static_cast<LONG>(std::floor((device.x - o.X) / r)), static_cast<LONG>(std::floor((device.y - o.Y) / r))};
    }
    POINT logical(LPARAM lp) const { return logical(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}); }
    POINT device(int x, int y) const {
        const double r = ratio();
        const TPoint o = win32CanvasOrigin(*form);
        return {o.X + static_cast<LONG>(std::lround(x * r)), o.Y + static_cast<LONG>(std::lround(y * r))};
    }

    // Below and right of the point, kept on the work area.
    void show() {
        const ::HWND owner = window();
        if (!owner) return;
        if (hint && GetWindow(hint, GW_OWNER) != owner) {
            DestroyWindow(hint);
            hint = nullptr;
        }
        if (!hint) hint = makeHintWindow(owner);
        if (!hint) return;
        if (font) DeleteObject(font);
        font = static_cast<HFONT>(win32DialogFont(win32Ratio(*form)));
        SetWindowLongPtrW(hint, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(font));
        const std::wstring w = wide(text);
        SetWindowTextW(hint, w.c_str());
        HDC dc = GetDC(hint);
        const HGDIOBJ old = SelectObject(dc, font);
        RECT size{0, 0, 0, 0};
        DrawTextW(dc, w.c_str(), static_cast<int>(w.size()), &size, DT_CALCRECT | DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS);
        SelectObject(dc, old);
        ReleaseDC(hint, dc);
        const int m = hintMargin(font);
        const int width = size.right + 2 * m, height = size.bottom + 2 * m;
        POINT p = device(at.x, at.y);
        ClientToScreen(owner, &p);
        p.x += m * 3;
        p.y += m * 4;  // clear of the pointer
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        if (GetMonitorInfoW(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), &mi)) {
            if (p.x + width > mi.rcWork.right) p.x = mi.rcWork.right - width;
            if (p.y + height > mi.rcWork.bottom) p.y -= height + m * 6;
            if (p.x < mi.rcWork.left) p.x = mi.rcWork.left;
            if (p.y < mi.rcWork.top) p.y = mi.rcWork.top;
        }
        SetWindowPos(hint, reinterpret_cast<::HWND>(static_cast<LONG_PTR>(-1)) /* topmost */, p.x, p.y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        InvalidateRect(hint, nullptr, TRUE);
    }

    void hide() {
        if (hint) ShowWindow(hint, SW_HIDE);
    }
};

TClientMouse::TClientMouse(TForm& form) : m_impl(std::make_unique<Impl>()) {
    m_impl->form = &form;
    setWin32MouseListener(form, [this](unsigned msg, std::uintptr_t wp, std::intptr_t lp) {
        Impl& i = *m_impl;
        switch (msg) {
        case WM_MOUSEMOVE: {
            // Told when the pointer leaves, so the tooltip goes with it.
            TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, i.window(), 0};
            TrackMouseEvent(&t);
            const POINT p = i.logical(static_cast<LPARAM>(lp));
            if (OnMouseMove) OnMouseMove(p.x, p.y);
            return false;  // full screen watches the pointer too
        }
        case WM_MOUSELEAVE:
            ShowHint(0, 0, "");
            return false;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            i.shift = (wp & MK_SHIFT) != 0;
            const POINT p = i.logical(static_cast<LPARAM>(lp));
            if (msg == WM_LBUTTONDOWN && OnMouseDown) OnMouseDown(p.x, p.y);
            if (msg == WM_LBUTTONDBLCLK && OnDblClick) OnDblClick(p.x, p.y);
            return false;
        }
        case WM_RBUTTONDOWN: i.shift = (wp & MK_SHIFT) != 0; return false;
        case WM_CONTEXTMENU: {
            if (!OnContextMenu) return false;
            POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            if (p.x == -1 && p.y == -1) {
                // From the keyboard: at the pointer when it is over the window, else at the corner.
                GetCursorPos(&p);
            }
            ScreenToClient(i.window(), &p);
            p = i.logical(p);
            OnContextMenu(p.x, p.y);
            return true;
        }
        default: return false;
        }
    });
}

TClientMouse::~TClientMouse() { setWin32MouseListener(*m_impl->form, {}); }

bool TClientMouse::ShiftDown() const { return m_impl->shift; }

void TClientMouse::ShowHint(int X, int Y, const std::string& text) {
    if (text == m_impl->text) return;
    m_impl->text = text;
    m_impl->at = {X, Y};
    if (text.empty()) m_impl->hide();
    else m_impl->show();
}

void TClientMouse::RenewHint(const std::string& text) {
    if (m_impl->text.empty() || text == m_impl->text) return;
    m_impl->text = text;
    if (m_impl->hint && IsWindowVisible(m_impl->hint)) m_impl->show();
}

std::string TClientMouse::Hint() const { return m_impl->text; }

void TClientMouse::PopupMenu(int X, int Y, const std::vector<MenuEintrag>& eintraege) {
    const ::HWND owner = m_impl->window();
    if (!owner || eintraege.empty()) return;
    HMENU m = CreatePopupMenu();
    UINT_PTR id = 1;
    for (const MenuEintrag& e : eintraege) AppendMenuW(m, MF_STRING, id++, wide(e.text).c_str());
    POINT p = m_impl->device(X, Y);
    ClientToScreen(owner, &p);
    m_impl->hide();
    // The menu's own loop waits for the choice; the clock goes on meanwhile through a timer
    // that loop dispatches, just as often as a second must be met.
    const UINT_PTR uhr = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, [](::HWND, UINT, UINT_PTR, DWORD) { Application.idle(); });
    const auto chosen = static_cast<UINT_PTR>(TrackPopupMenu(m, TPM_RETURNCMD | TPM_NONOTIFY, p.x, p.y, 0, owner, nullptr));
    if (uhr) KillTimer(nullptr, uhr);
    DestroyMenu(m);
    if (chosen >= 1 && chosen <= eintraege.size())
        if (const auto& f = eintraege[chosen - 1].ausfuehren) f();
}

}  // namespace vcl
