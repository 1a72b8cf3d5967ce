// Full screen on Win32: the window without frame and menu over its whole monitor, the picture in
// the margins the program gives, the menu back with F10 or the pointer at the top edge, the
// pointer hidden when it rests. Everything follows the window's own messages.
#include "platform/toolkit/FullScreen.h"

#include "Win32Access.h"
#include "platform/toolkit/Forms.h"

#include "WinApi.h"
#include <windowsx.h>

#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace vcl {

namespace {

constexpr UINT_PTR kPointerTimer = 0x5C41;
// Posted rather than called, so toggle() and the message that led to it finish first. The handler
// checks m_on again: if full screen was entered anew in the meantime, the callback is skipped.
constexpr UINT kWindowed = WM_APP + 40;  // runs `windowed` after the message that left full screen

// The full-screen state of one form. toggle() switches it, while message() gets the window's
// messages through the watch set in the constructor and returns true for those it takes, which
// keeps menu, margins and pointer in step between switches.
class FullScreen {
public:
    FullScreen(TForm& form, TPictureMargins margins, std::function<void()> windowed)
        : m_form(form), m_margins(std::move(margins)), m_windowed(std::move(windowed)) {
        setWin32Watch(form, [this](unsigned msg, std::uintptr_t wp, std::intptr_t lp, std::intptr_t& result) {
            return message(msg, static_cast<WPARAM>(wp), static_cast<LPARAM>(lp), result);
        });
    }
    // The watch's lambda holds this object's address, so it must be cleared before the object
    // goes.
    ~FullScreen() { setWin32Watch(m_form, {}); }

    bool on() const { return m_on; }

    void toggle() {
        const ::HWND h = window();
        if (!h) return;
        if (!m_on) {
            MONITORINFO mi{};
            mi.cbSize = sizeof mi;
            if (!GetMonitorInfoW(MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), &mi)) return;
            // Frame included and in screen coordinates, the form in which SetWindowPos takes it
            // back on leaving.
            GetWindowRect(h, &m_before);
            m_style = GetWindowLongPtrW(h, GWL_STYLE);
            // Set before the menu and style change, because these can send WM_SIZE at once and
            // message() places the picture only while m_on is set. Leaving clears it first for the
            // same reason.
            m_on = true;
            SetMenu(h, nullptr);  // kept by the form, shown again by F10 or at the top edge
            // Only the frame bits go; the others, such as WS_VISIBLE, stay as they were.
            SetWindowLongPtrW(h, GWL_STYLE, (m_style & ~WS_OVERLAPPEDWINDOW) | WS_POPUP);
            // rcMonitor includes the taskbar's area. A monitor from left 1920 to right 4480 gives
            // a width of 2560. SWP_FRAMECHANGED makes Windows work out the frame again after the
            // style change.
            SetWindowPos(h, nullptr /* top */, mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right - mi.rcMonitor.left,
                         mi.rcMonitor.bottom - mi.rcMonitor.top, SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
            restPointer();
        } else {
            m_on = false;
            KillTimer(h, kPointerTimer);
            showPointer();
            // Reset here, since placePicture() returns early once m_on is false.
            setWin32Inset(m_form, 0, 0, 0, 0);
            SetWindowLongPtrW(h, GWL_STYLE, m_style);
            SetMenu(h, static_cast<HMENU>(win32Menu(m_form)));
            SetWindowPos(h, nullptr, m_before.left, m_before.top, m_before.right - m_before.left, m_before.bottom - m_before.top,
                         SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOOWNERZORDER);
            if (m_windowed) PostMessageW(h, kWindowed, 0, 0);
        }
        placePicture();
        m_form.resized();
        m_form.Invalidate();
        InvalidateRect(h, nullptr, FALSE);
    }

private:
    ::HWND window() const { return static_cast<::HWND>(win32Window(m_form)); }

    bool message(UINT msg, WPARAM wp, LPARAM lp, std::intptr_t& result) {
        const ::HWND h = window();
        switch (msg) {
        case WM_KEYDOWN:
            if (wp == VK_F11 || (wp == VK_ESCAPE && m_on)) {
                // Bit 30 of lParam is set when the key was already down, so holding F11 switches
                // once. The repeats are still taken.
                if ((lp & (1 << 30)) == 0) toggle();  // not again while the key repeats
                return true;
            }
            return false;
        case WM_SYSKEYDOWN:
            // F10 brings the menu bar back; Windows then opens it for the keys.
            if (wp == VK_F10 && m_on) showMenu();
            return false;
        case WM_SIZE:
            if (m_on) placePicture();
            return false;
        case WM_MOUSEMOVE:
            if (m_on) {
                showPointer();
                restPointer();
                // Client coordinates, which start below the menu bar once it shows. The signed
                // macros matter because positions can be negative.
                const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
                if (p.y < kTopEdge && !GetMenu(h)) showMenu();
                else if (GetMenu(h) && !m_inMenu && p.y >= kTopEdge) hideMenu();
            }
            return false;
        // The menu bar is outside the client area, so moves over it arrive here and not as
        // WM_MOUSEMOVE.
        case WM_NCMOUSEMOVE:
            if (m_on) {
                showPointer();
                restPointer();
            }
            return false;
        case WM_ENTERMENULOOP: m_inMenu = true; return false;
        case WM_EXITMENULOOP:
            m_inMenu = false;
            if (m_on) {
                // Left by a key or a choice: hidden again unless the pointer is on the bar.
                POINT p;
                GetCursorPos(&p);
                RECT w;
                GetWindowRect(h, &w);
                // Screen coordinates this time, so the height of a one-line menu bar is added to
                // match the limit used in WM_MOUSEMOVE.
                if (p.y - w.top >= GetSystemMetrics(SM_CYMENU) + kTopEdge) hideMenu();
            }
            return false;
        case WM_TIMER:
            if (wp != kPointerTimer) return false;
            // A Win32 timer repeats until killed; this one is to fire once per rest.
            KillTimer(h, kPointerTimer);
            if (m_on && !m_inMenu) {
                m_pointerHidden = true;
                SetCursor(nullptr);
            }
            return true;
        case WM_SETCURSOR:
            // Windows asks for the cursor again as the mouse moves, and default handling would
            // bring the arrow back. Outside the client area it is left alone.
            if (m_pointerHidden && LOWORD(lp) == HTCLIENT) {
                SetCursor(nullptr);
                result = TRUE;
                return true;
            }
            return false;
        default:
            if (msg == kWindowed) {
                if (!m_on && m_windowed) m_windowed();
                return true;
            }
            return false;
        }
    }

    void showMenu() {
        if (HMENU m = static_cast<HMENU>(win32Menu(m_form)); m && !GetMenu(window())) SetMenu(window(), m);
    }
    void hideMenu() {
        if (GetMenu(window())) SetMenu(window(), nullptr);
    }

    // Setting a timer with the same id replaces the running one, so each move starts the wait
    // afresh.
    void restPointer() { SetTimer(window(), kPointerTimer, kPointerRestMs, nullptr); }
    void showPointer() {
        if (!m_pointerHidden) return;
        m_pointerHidden = false;
        SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
    }

    // The margins in logical pixels of the whole client area below the menu, as device pixels.
    void placePicture() {
        // At a ratio of 1.5 a client area of 2880 by 1620 is passed to m_margins as 1920 by 1080,
        // and a margin of 10 comes back as 15 device pixels.
        if (!m_on || !m_margins) return;
        RECT c;
        GetClientRect(window(), &c);
        const double r = win32Ratio(m_form);
        const auto logical = [r](LONG v) { return static_cast<int>(std::lround(v / r)); };
        const auto device = [r](int v) { return static_cast<int>(std::lround(v * r)); };
        const TMargins m = m_margins(logical(c.right), logical(c.bottom), 0);
        setWin32Inset(m_form, device(m.left), device(m.top), device(m.right), device(m.bottom));
    }

    TForm& m_form;
    TPictureMargins m_margins;
    std::function<void()> m_windowed;
    bool m_on = false;
    bool m_inMenu = false;
    bool m_pointerHidden = false;
    // This and m_style are filled on entering and hold meaning only while m_on is set.
    RECT m_before{};
    LONG_PTR m_style = 0;
};

std::map<const TForm*, std::unique_ptr<FullScreen>>& all() {
    static std::map<const TForm*, std::unique_ptr<FullScreen>> m;
    return m;
}

}  // namespace

void AddFullScreen(TForm& form, TPictureMargins margins, std::function<void()> windowed) {
    auto& m = all();
    // A second call for the same form changes nothing: the first margins and callback stay.
    if (m.count(&form)) return;
    m.emplace(&form, std::make_unique<FullScreen>(form, std::move(margins), std::move(windowed)));
    // Gone with its form.
    const TNotifyEvent before = form.OnDestroy;
    // The earlier handler runs first, while the entry still exists; erasing it then destroys the
    // FullScreen and clears its watch.
    form.OnDestroy = [before, f = &form](TObject* s) {
        if (before) before(s);
        all().erase(f);
    };
}

void ToggleFullScreen(TForm& form) {
    if (auto it = all().find(&form); it != all().end()) it->second->toggle();
}

bool IsFullScreen(const TForm& form) {
    const auto it = all().find(&form);
    return it != all().end() && it->second->on();
}

}  // namespace vcl
