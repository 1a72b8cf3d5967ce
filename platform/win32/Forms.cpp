/*
 * Puts the toolkit's forms, buttons, menus, clipboard and screen on Win32 windows. Messages arrive
 * in formProc, which finds the TForm in the window's user data, offers the message to the
 * listeners and then turns it into calls on the form, its menu items or its buttons. Drawing goes
 * into the form's canvas; the rectangles it changes are merged until showDrawing copies them to
 * the screen, while WM_PAINT copies the canvas itself and posts a request for OnPaint. Toolkit
 * geometry is logical and window geometry is in device pixels, with the form's dpr between them,
 * so each method converts at its edge.
 */
#include "Win32Access.h"

#include "DibCanvas.h"
#include "MenuText.h"
#include "NativeControls.h"
#include "Text.h"
#include "platform/toolkit/Console.h"
#include "platform/toolkit/Application.h"

#include "WinApi.h"
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vcl {

TScreen Screen;

namespace {

constexpr const wchar_t* kClassName = L"SkalmoForm";
// Our own messages, above the range the program's windows use for theirs (WM_USER + n).
constexpr UINT kPaintRequest = WM_APP + 1;
// Posted by Release, so the form is destroyed from the message loop and not in the middle of one
// of its own calls.
constexpr UINT kRelease = WM_APP + 2;
// Carries no work: its arrival gets a waiting modal loop to test its end condition again.
constexpr UINT kWake = WM_APP + 3;
// Menu bar items are numbered from here in list order, so the identifier less this value is the
// index into Items(). The popup menu counts from 1 on its own, as its choice comes back as a
// return value and not as a command.
constexpr UINT_PTR kFirstMenuId = 1000;
// Small caption with a close button, no minimise or maximise button, fixed size.
constexpr DWORD kToolWindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_BORDER | WS_CLIPCHILDREN;

// A key in portable text ("Ctrl+Q", "F1") as a virtual key and whether Ctrl must be down.
struct Key {
    // Zero means no key; pressed() skips such an entry.
    UINT vk = 0;
    bool ctrl = false, shift = false, alt = false;
};

// Reads the parts between plus signs: those before the last set modifiers, the last names the key.
// "Ctrl+Shift+F5" sets ctrl, then shift, and ends with VK_F1 + 5 - 1, which is VK_F5. Empty text
// or an unknown key name leaves vk at 0, so the shortcut matches nothing.
Key parseKey(const std::string& text) {
    Key k;
    std::size_t at = 0;
    while (true) {
        const std::size_t plus = text.find('+', at);
        const std::string part = text.substr(at, plus == std::string::npos ? std::string::npos : plus - at);
        if (plus == std::string::npos) {
            // Tested before the function keys, so a lone "F" is the letter and "F1" goes on to the
            // branch below. The virtual key of a letter or digit is its upper-case ASCII code.
            if (part.size() == 1 && std::isalnum(static_cast<unsigned char>(part[0])))
                k.vk = static_cast<UINT>(std::toupper(static_cast<unsigned char>(part[0])));
            else if (part == "Esc")
                k.vk = VK_ESCAPE;
            else if (part.size() >= 2 && part[0] == 'F')
                k.vk = static_cast<UINT>(VK_F1 + std::atoi(part.c_str() + 1) - 1);
            return k;
        }
        if (part == "Ctrl") k.ctrl = true;
        else if (part == "Shift") k.shift = true;
        else if (part == "Alt") k.alt = true;
        at = plus + 1;
    }
}

std::vector<Key> parseKeys(const TMenuItem& item) {
    std::vector<Key> keys{parseKey(item.ShortCut)};
    for (const std::string& k : item.SecondaryShortCuts) keys.push_back(parseKey(k));
    return keys;
}

// The high bit is the key's state as of the message being handled, not at this instant, so a
// modifier let go just after the key still counts.
bool down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// Modifiers must match exactly, those not asked for included: with Shift also down, "Ctrl+Q" does
// not fire.
bool pressed(const std::vector<Key>& keys, UINT vk) {
    for (const Key& k : keys)
        if (k.vk && k.vk == vk && k.ctrl == down(VK_CONTROL) && k.shift == down(VK_SHIFT) && k.alt == down(VK_MENU)) return true;
    return false;
}

// Set by the trace tool: device pixels per logical one, whatever the screen's DPI.
double ratioOverride = 0;

// 96 DPI is a ratio of 1, so 144 DPI gives 1.5. Without a window the system's DPI is taken, and a
// DPI of 0, which a failed query returns, counts as 1.
double dpiScale(::HWND hwnd) {
    if (ratioOverride > 0) return ratioOverride;
    const UINT dpi = hwnd ? GetDpiForWindow(hwnd) : GetDpiForSystem();
    return dpi ? dpi / 96.0 : 1.0;
}

int scaled(int v, double s) { return s == 1.0 ? v : static_cast<int>(std::lround(v * s)); }

LRESULT CALLBACK formProc(::HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// Runs its body once, at the first window. The class gets no background brush, which fits
// WM_ERASEBKGND being answered without erasing, and its redraw styles invalidate the whole client
// area when the size changes.
void registerClass() {
    static bool done = false;
    if (done) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = formProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
    done = true;
}

}  // namespace

// ---- What the back end keeps of each object ----------------------------------------------

struct TMenuItem::Native {
    std::vector<Key> keys;  // ShortCut, then SecondaryShortCuts
};

struct TButton::Native {
    ::HWND hwnd = nullptr;
    bool isDefault = false, isCancel = false;
};

// The window side of a form. The handle is null once the window system has destroyed the window;
// the form lives on and setVisible(true) makes a new one, which is why caption, items and popup
// are kept here as well.
struct TForm::Native {
    ::HWND hwnd = nullptr;
    double dpr = 1.0;  // device pixels per logical one, from the window's DPI
    HFONT buttonFont = nullptr;  // at the DPI and the scale the client area is shown at
    DibCanvas canvas;
    // Belongs to the window while attached and goes with it; it is destroyed by hand only when
    // detached or left without a window.
    HMENU menu = nullptr;
    // Kept as a plain pointer and read at every menu command and key, so the menu must outlive its
    // use here or be taken off with setMenu(nullptr).
    TMainMenu* items = nullptr;
    std::string caption;
    std::string description;
    TMainMenu* popup = nullptr;
    bool modal = false;
    // Tells WM_DESTROY that the form's own destructor is at work, so it is not taken for a window
    // lost from outside.
    bool ownDestroy = false;
    // The union of the changed rectangles in logical pixels, meaningful only while anyNeeded is
    // set.
    RECT shownNeeded{};  // drawn, not yet shown
    bool anyNeeded = false;
    // Returning true ends the message with result 0, so neither clicked() nor the popup menu sees
    // it.
    std::function<bool(unsigned, std::uintptr_t, std::intptr_t)> mouse;  // sees the mouse's messages first
    // Returning true ends the message; the last argument is then what the window procedure
    // returns.
    std::function<bool(unsigned, std::uintptr_t, std::intptr_t, std::intptr_t&)> watch;  // sees every message first
    RECT inset{};  // device pixels around the canvas in the client area (full screen's margins)
};

// Gives the free functions and the window procedure their way to the native part of the objects.
// Nothing is checked for null here.
struct BackEnd {
    static TForm::Native& of(const TForm& f) { return *f.m_native; }
    static TMenuItem::Native& of(const TMenuItem& i) { return *i.m_native; }
    static TButton::Native& of(const TButton& b) { return *b.m_native; }
    static TForm& owner(const TButton& b) { return b.m_owner; }
    static const TRect& bounds(const TButton& b) { return b.m_bounds; }
    static const std::vector<TButton*>& buttons(const TForm& f) { return f.m_buttons; }
};

void* win32Window(const TForm& form) { return BackEnd::of(form).hwnd; }
void* win32Button(const TButton& button) { return BackEnd::of(button).hwnd; }
// Goes through Canvas() and not to the stored member, so a changed size or ratio makes a fresh
// bitmap first. Pixel pointers taken earlier may then be stale.
DibCanvas& dibCanvas(TForm& form) { return static_cast<DibCanvas&>(form.Canvas()); }
double win32Ratio(const TForm& form) { return BackEnd::of(form).dpr; }
void setWin32MouseListener(TForm& form, std::function<bool(unsigned, std::uintptr_t, std::intptr_t)> listener) {
    BackEnd::of(form).mouse = std::move(listener);
}
void setWin32Watch(TForm& form, std::function<bool(unsigned, std::uintptr_t, std::intptr_t, std::intptr_t&)> watch) {
    BackEnd::of(form).watch = std::move(watch);
}
// Shrinks what ClientWidth and ClientHeight report, so the next Canvas() call measures the smaller
// area. Unchanged margins return early and cause no repaint.
void setWin32Inset(TForm& form, int left, int top, int right, int bottom) {
    RECT& r = BackEnd::of(form).inset;
    if (r.left == left && r.top == top && r.right == right && r.bottom == bottom) return;
    r = {left, top, right, bottom};
    if (BackEnd::of(form).hwnd) InvalidateRect(BackEnd::of(form).hwnd, nullptr, FALSE);
}
TPoint win32CanvasOrigin(const TForm& form) { return {BackEnd::of(form).inset.left, BackEnd::of(form).inset.top}; }
void* win32Menu(const TForm& form) { return BackEnd::of(form).menu; }
// A form reads its ratio when it is constructed, so this has to be set before the form is made.
// Zero or less goes back to the DPI.
void setDevicePixelRatio(double ratio) { ratioOverride = ratio; }

namespace {

// The buttons and controls where the form's DPI and scale put them, in a font to match.
void layOutButtons(TForm& form) {
    auto& n = BackEnd::of(form);
    // Both factors multiply: at a ratio of 1.5 and a scale of 0.8 the factor is 1.2, and a button
    // 75 wide becomes 90 device pixels.
    const double f = n.dpr * form.Scale();
    const auto font = static_cast<HFONT>(win32DialogFont(f));
    for (TButton* b : BackEnd::buttons(form)) {
        const ::HWND h = BackEnd::of(*b).hwnd;
        const TRect& r = BackEnd::bounds(*b);
        SetWindowPos(h, nullptr, scaled(r.Left, f), scaled(r.Top, f), scaled(r.Right - r.Left, f), scaled(r.Bottom - r.Top, f),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    layOutControls(n.hwnd, f, font);
    // The old font goes last: WM_SETFONT hands over the handle, not a copy, so deleting it earlier
    // would leave the buttons drawing with a dead font.
    if (n.buttonFont) DeleteObject(n.buttonFont);
    n.buttonFont = font;
}

// The new ratio has to be in place first, because the layout reads it and SetWindowPos sends
// WM_SIZE before it returns, which runs resized(). The rectangle is the one Windows suggests for
// the new DPI. With an override set the ratio stays as it is.
void dpiChanged(TForm& form, UINT dpi, const RECT& r) {
    auto& n = BackEnd::of(form);
    const double before = n.dpr;
    if (ratioOverride <= 0 && dpi) n.dpr = dpi / 96.0;
    layOutButtons(form);
    SetWindowPos(n.hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // The same logical size on a finer screen brings no WM_SIZE worth the name: draw anew.
    if (n.dpr != before) {
        form.resized();
        form.Invalidate();
    }
}

}  // namespace

namespace {

// Climbs from a child, such as a focused button, to its top-level window. That window may not be a
// form, so its user data is first looked up as a bare address among the live forms and yields null
// if it is not there.
TForm* formOf(::HWND hwnd) {
    if (!hwnd) return nullptr;
    const ::HWND root = GetAncestor(hwnd, GA_ROOT);
    auto* f = reinterpret_cast<TForm*>(GetWindowLongPtrW(root ? root : hwnd, GWLP_USERDATA));
    return TForm::live().count(f) ? f : nullptr;
}

void paint(TForm& form, ::HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    DibCanvas& canvas = dibCanvas(form);
    RECT client;
    GetClientRect(hwnd, &client);
    const RECT& in = BackEnd::of(form).inset;
    const int w = canvas.deviceWidth(), h = canvas.deviceHeight();
    if (w > 0 && h > 0) BitBlt(dc, in.left, in.top, w, h, static_cast<HDC>(canvas.deviceContext()), 0, 0, SRCCOPY);
    // Around the canvas, in the window's colour.
    HBRUSH bg = CreateSolidBrush(isSystemColor(form.Color()) ? GetSysColor(static_cast<int>(form.Color() & 0xFF))
                                                             : static_cast<COLORREF>(form.Color() & 0xFFFFFF));
    // Four strips that do not overlap. With a client area of 800 × 600, left and top margins of 10
    // and 20 and a canvas of 780 × 560, they are the top 20 rows, the left 10 columns below them,
    // the columns from 790 and, between those, the rows from 580. Empty strips are skipped.
    const RECT rest[] = {{0, 0, client.right, in.top},
                         {0, in.top, in.left, client.bottom},
                         {in.left + w, in.top, client.right, client.bottom},
                         {in.left, in.top + h, in.left + w, client.bottom}};
    for (const RECT& r : rest)
        if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, bg);
    DeleteObject(bg);
    EndPaint(hwnd, &ps);
    BackEnd::of(form).anyNeeded = false;
}

LRESULT CALLBACK formProc(::HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The last argument of CreateWindowExW arrives here and ties the window to its form. Messages
    // that come even earlier find no form and get the default handling.
    if (msg == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // A pointer is used only while its form is in the live set. During creation the form is
    // already there but its hwnd is still null, so whatever is called from here must cope with
    // that.
    if (!form || !TForm::live().count(form)) return DefWindowProcW(hwnd, msg, wp, lp);
    if (BackEnd::of(*form).watch) {
        std::intptr_t result = 0;
        if (BackEnd::of(*form).watch(msg, wp, lp, result)) return result;
    }
    // The context menu and mouse-leave messages lie outside the system's mouse range and are named
    // one by one.
    if (((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_CONTEXTMENU || msg == WM_MOUSELEAVE) &&
        BackEnd::of(*form).mouse && BackEnd::of(*form).mouse(msg, wp, lp))
        return 0;
    switch (msg) {
    case WM_PAINT:
        paint(*form, hwnd);
        // Paints the window system asks for reach OnPaint, once, after queued work.
        PostMessageW(hwnd, kPaintRequest, 0, 0);
        return 0;
    case WM_ERASEBKGND: return 1;  // the paint covers everything
    case kPaintRequest: form->paintRequested(); return 0;
    // The form is gone after this call; nothing may touch it before the return.
    case kRelease: Application.destroyForm(form); return 0;
    case kWake: return 0;
    case WM_SIZE:
        // A minimised window has no useful client area, so the layout for the normal size is kept.
        if (wp != SIZE_MINIMIZED) form->resized();
        return 0;
    // Not passed on, since the default handling would destroy the window at once; the form
    // decides.
    case WM_CLOSE: form->closeRequested(); return 0;
    case WM_TIMECHANGE: Application.idle(); return 0;
    case WM_DPICHANGED: dpiChanged(*form, LOWORD(wp), *reinterpret_cast<const RECT*>(lp)); return 0;
    case WM_GETMINMAXINFO: {
        // Sizes beyond the screen are asked for too (the trace tool's large frames).
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
        mmi->ptMaxTrackSize = {32767, 32767};
        return 0;
    }
    case WM_LBUTTONUP: form->clicked(); return 0;
    case WM_CTLCOLORSTATIC:
        if (const std::intptr_t brush = controlColor(reinterpret_cast<void*>(wp), reinterpret_cast<void*>(lp))) return brush;
        break;
    case WM_CONTEXTMENU:
        if (TMainMenu* popup = BackEnd::of(*form).popup) {
            HMENU m = CreatePopupMenu();
            // Starts at 1 because TrackPopupMenu returns 0 when the menu is dismissed without a
            // choice. The menu is built anew at each opening, so it shows the items as they are
            // now.
            UINT_PTR id = 1;
            for (const auto& item : popup->Items()) AppendMenuW(m, MF_STRING, id++, wide(menuText(*item)).c_str());
            POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            // Both coordinates are -1 when the menu was asked for from the keyboard; it then opens
            // at the client area's top left corner.
            if (at.x == -1 && at.y == -1) ClientToScreen(hwnd, &(at = POINT{0, 0}));
            const UINT_PTR chosen = static_cast<UINT_PTR>(
                TrackPopupMenu(m, TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0, hwnd, nullptr));
            DestroyMenu(m);
            if (chosen >= 1 && chosen <= popup->Items().size()) popup->Items()[chosen - 1]->Click();
            return 0;
        }
        break;
    case WM_COMMAND:
        // A control's notification carries its handle in lp; zero there and in the high word means
        // a menu choice.
        if (lp == 0 && HIWORD(wp) == 0) {
            TMainMenu* menu = BackEnd::of(*form).items;
            const UINT_PTR id = LOWORD(wp);
            // The lower bound is tested before the subtraction, which is unsigned and would wrap.
            // Identifier 1002 is the item at index 2.
            if (menu && id >= kFirstMenuId && id - kFirstMenuId < menu->Items().size())
                menu->Items()[id - kFirstMenuId]->Click();
            return 0;
        }
        if (HIWORD(wp) == BN_CLICKED)
            for (TButton* b : BackEnd::buttons(*form))
                if (BackEnd::of(*b).hwnd == reinterpret_cast<::HWND>(lp)) {
                    b->Click();
                    // Returns straight away, as the handler may have changed the list of buttons
                    // being walked.
                    return 0;
                }
        controlCommand(reinterpret_cast<void*>(lp), HIWORD(wp));
        return 0;
    case WM_DESTROY:
        // The window was destroyed from outside. The handles are cleared before the form is told,
        // so that it sees itself without a window and its destructor does not destroy the menu a
        // second time.
        if (!BackEnd::of(*form).ownDestroy) {
            BackEnd::of(*form).hwnd = nullptr;
            BackEnd::of(*form).menu = nullptr;  // went with the window
            form->nativeWindowDestroyed();
        }
        return 0;
    default:
        // The program's own messages go to handlers registered by number. The back end's start
        // above WM_APP and were dealt with in the cases above.
        if (msg >= WM_USER && msg < WM_APP) {
            TMessage m{msg, wp, lp, 0};
            form->dispatch(m);
            return 0;
        }
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

::HWND createWindow(TForm* form, TFormBorderStyle border) {
    registerClass();
    // The same styles as in setBorderStyle; the two must agree, or a window made again would
    // differ from the one it replaces. WS_VISIBLE is left out, so the window stays hidden until
    // setVisible shows it.
    const DWORD style = border == TFormBorderStyle::bsToolWindow ? kToolWindowStyle : WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const DWORD exStyle = border == TFormBorderStyle::bsToolWindow ? WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME : 0;
    ::HWND hwnd = CreateWindowExW(exStyle, kClassName, L"", style, CW_USEDEFAULT, CW_USEDEFAULT, 400, 300, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), form);
    if (!hwnd) {
        // Nothing to show the clock in: say so in one line, as without a display on Linux.
        PrintError("skalmo: cannot open a window (no display?), error " + std::to_string(GetLastError()));
        std::exit(1);
    }
    return hwnd;
}

}  // namespace

// ---- Messages ----------------------------------------------------------------------------

bool PostMessage(HWND hWnd, std::uint32_t Msg, std::uintptr_t WParam, std::intptr_t LParam) {
    // HWND here is the toolkit's own type, a pointer to an object with a native part; ::HWND is
    // the system's handle. A null pointer or a lost window gives false. True means queued, not yet
    // handled.
    if (!hWnd || !BackEnd::of(*hWnd).hwnd) return false;
    return PostMessageW(BackEnd::of(*hWnd).hwnd, Msg, WParam, LParam) != 0;
}

// Offers a key press to the main menu, the popup menu, the default and cancel buttons and then the
// controls; the first taker ends the search. True means the key is used up. WM_SYSKEYDOWN is
// included because combinations with Alt arrive that way.
bool takeKey(const void* m) {
    const MSG& msg = *static_cast<const MSG*>(m);
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    TForm* form = formOf(msg.hwnd);
    if (!form) return false;
    auto& n = BackEnd::of(*form);
    const auto vk = static_cast<UINT>(msg.wParam);
    if (n.items)
        for (const auto& item : n.items->Items()) {
            if (pressed(BackEnd::of(*item).keys, vk)) {
                item->Click();
                return true;
            }
        }
    if (n.popup)
        for (const auto& item : n.popup->Items()) {
            if (pressed(BackEnd::of(*item).keys, vk)) {
                item->Click();
                return true;
            }
        }
    // Comes after the shortcuts but before the buttons, so with a list open Return and Esc do not
    // press the default or cancel button.
    if (controlListOpen(m)) return false;
    for (TButton* b : BackEnd::buttons(*form)) {
        const auto& bn = BackEnd::of(*b);
        if ((bn.isDefault && vk == VK_RETURN) || (bn.isCancel && vk == VK_ESCAPE)) {
            b->Click();
            return true;
        }
    }
    return controlKey(m);
}

void showDrawing() {
    for (TForm* form : TForm::live()) {
        auto& n = BackEnd::of(*form);
        if (!n.anyNeeded || !n.hwnd) continue;
        // Cleared for a hidden window too: once shown, it is painted by WM_PAINT from the same
        // canvas.
        n.anyNeeded = false;
        if (!IsWindowVisible(n.hwnd)) continue;
        // Straight to the screen: an invalidated rectangle would come back as a paint, and the
        // window's OnPaint is for the paints the window system asks for.
        HDC dc = GetDC(n.hwnd);
        // Device pixels, with one more around for a rounded edge.
        const TRect d = n.canvas.toDevice({n.shownNeeded.left, n.shownNeeded.top, n.shownNeeded.right, n.shownNeeded.bottom});
        // Widened by one pixel and kept inside the bitmap: {0, 10, 151, 40} on a canvas of 300 ×
        // 200 becomes {0, 9, 152, 41}.
        const RECT r{std::max(0, d.Left - 1), std::max(0, d.Top - 1), std::min(n.canvas.deviceWidth(), d.Right + 1),
                     std::min(n.canvas.deviceHeight(), d.Bottom + 1)};
        // Only the target is moved by the margins; the bitmap starts at the canvas's own origin.
        BitBlt(dc, n.inset.left + r.left, n.inset.top + r.top, r.right - r.left, r.bottom - r.top,
               static_cast<HDC>(n.canvas.deviceContext()), r.left, r.top, SRCCOPY);
        ReleaseDC(n.hwnd, dc);
    }
}

// ---- Menu and button ---------------------------------------------------------------------

TMenuItem::TMenuItem(std::string caption, TNotifyEvent onClick)
    : Caption(std::move(caption)), OnClick(std::move(onClick)), m_native(std::make_unique<Native>()) {}

// Defined here because destroying the unique_ptr needs the complete Native type.
TMenuItem::~TMenuItem() = default;

TButton::TButton(TForm& owner, int left, int top, int width, int height, std::string caption)
    : m_owner(owner), m_bounds{left, top, left + width, top + height}, m_native(std::make_unique<Native>()) {
    m_native->hwnd = CreateWindowExW(0, L"BUTTON", wide(caption).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                     left, top, width, height, BackEnd::of(owner).hwnd, nullptr, GetModuleHandleW(nullptr),
                                     nullptr);
    // The window was made at its logical size; adding it to the form's list lets the layout below
    // find it and give it its scaled place and font. The form must have a window by then, as it is
    // the button's parent.
    owner.addButton(this);
    layOutButtons(owner);
}

// Uses the form, so a button has to be destroyed before its owner. Its window may already have
// gone with the parent's, hence the IsWindow test.
TButton::~TButton() {
    m_owner.removeButton(this);
    if (m_native->hwnd && IsWindow(m_native->hwnd)) DestroyWindow(m_native->hwnd);
}

void TButton::setDefault(bool on) {
    // This flag is what takeKey looks at; the style sent below only changes how the button is
    // drawn. If several buttons are default, the first in the form's list gets Return.
    m_native->isDefault = on;
    if (m_native->hwnd)
        SendMessageW(m_native->hwnd, BM_SETSTYLE, on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::setCancel(bool on) { m_native->isCancel = on; }

// The argument is not used: the form's ratio and scale decide, and all its buttons are laid out
// together.
void TButton::scaleTo(double) { layOutButtons(m_owner); }
void win32LayOut(TForm& form) { layOutButtons(form); }

// The caller owns the font. A negative height stands for the character height and keeps its sign:
// -11 at 1.5 becomes -17.
void* win32DialogFont(double factor) {
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lf.lfHeight = static_cast<LONG>(std::lround(lf.lfHeight * factor));
    return CreateFontIndirectW(&lf);
}

// ---- Form ----------------------------------------------------------------------------------

TForm::TForm() : m_native(std::make_unique<Native>()) {
    // Must come before the window is made: messages already arrive during creation, and formProc
    // leaves those of a form outside the set to the default handling.
    TForm::live().insert(this);
    m_native->hwnd = createWindow(this, m_border);
    m_native->dpr = dpiScale(m_native->hwnd);
    m_native->canvas.onChanged = [this](const TRect& r) {
        Native& n = *m_native;
        const RECT rc{r.Left, r.Top, r.Right, r.Bottom};
        // The first rectangle replaces the stale one, later ones enlarge it: {10, 10, 20, 20} and
        // {50, 40, 60, 45} give {10, 10, 60, 45}.
        if (!n.anyNeeded) n.shownNeeded = rc;
        else UnionRect(&n.shownNeeded, &n.shownNeeded, &rc);
        n.anyNeeded = true;
    };
}

TForm::~TForm() {
    beforeDestroy();
    // The callback holds this form's address, so it is dropped before the parts are taken down.
    m_native->canvas.onChanged = nullptr;
    if (m_native->hwnd) {
        // Set first, because DestroyWindow sends WM_DESTROY before it returns.
        m_native->ownDestroy = true;
        DestroyWindow(m_native->hwnd);  // and the menu attached to it
        m_native->menu = nullptr;
    }
    // Reached with a menu only when there was no window to take it along, as after setMenu on a
    // form whose window is lost.
    if (m_native->menu) DestroyMenu(m_native->menu);
    if (m_native->buttonFont) DeleteObject(m_native->buttonFont);
    TForm::live().erase(this);
}

std::uintptr_t TForm::nativeId() const { return reinterpret_cast<std::uintptr_t>(m_native->hwnd); }

// The main form ends the program and a modal one ends its loop; another form just stays without a
// window until it is shown again.
void TForm::nativeWindowDestroyed() {
    if (m_destroyed) return;
    if (Application.MainForm() == this) {
        // Nothing is left to show the clock in: end as the title bar's close would.
        Application.Terminate();
        return;
    }
    // A modal loop ends as if OK had been pressed; the next Show makes a new window.
    if (m_native->modal) setModalResult(mrOk);
}

namespace {
// A missing window gives an empty rectangle, so the geometry getters answer 0 instead of failing.
RECT windowRect(::HWND h) {
    RECT r{};
    if (h) GetWindowRect(h, &r);
    return r;
}
RECT clientRect(::HWND h) {
    RECT r{};
    if (h) GetClientRect(h, &r);
    return r;
}
}  // namespace

// The toolkit's geometry is in logical pixels; the window's is in the device pixels of its DPI.
int TForm::Left() const { return scaled(windowRect(m_native->hwnd).left, 1 / m_native->dpr); }
int TForm::Top() const { return scaled(windowRect(m_native->hwnd).top, 1 / m_native->dpr); }
int TForm::Width() const {
    const RECT r = windowRect(m_native->hwnd);
    return scaled(r.right - r.left, 1 / m_native->dpr);
}
int TForm::Height() const {
    const RECT r = windowRect(m_native->hwnd);
    return scaled(r.bottom - r.top, 1 / m_native->dpr);
}
int TForm::ClientWidth() const {
    const RECT& in = m_native->inset;
    // A client area 1220 wide with margins of 10 on each side at a ratio of 1.5 gives 1200 / 1.5 =
    // 800. Margins wider than the window count as no width.
    return scaled(std::max<LONG>(0, clientRect(m_native->hwnd).right - in.left - in.right), 1 / m_native->dpr);
}
int TForm::ClientHeight() const {
    const RECT& in = m_native->inset;
    return scaled(std::max<LONG>(0, clientRect(m_native->hwnd).bottom - in.top - in.bottom), 1 / m_native->dpr);
}
TRect TForm::ClientRect() const { return TRect{0, 0, ClientWidth(), ClientHeight()}; }

void TForm::setLeft(int v) {
    // The other coordinate goes back as read, in device pixels, so moving along one axis cannot
    // shift the other by rounding.
    SetWindowPos(m_native->hwnd, nullptr, scaled(v, m_native->dpr), windowRect(m_native->hwnd).top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
void TForm::setTop(int v) {
    SetWindowPos(m_native->hwnd, nullptr, windowRect(m_native->hwnd).left, scaled(v, m_native->dpr), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
void TForm::setWidth(int v) {
    const RECT r = windowRect(m_native->hwnd);
    SetWindowPos(m_native->hwnd, nullptr, 0, 0, scaled(std::max(0, v), m_native->dpr), r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
void TForm::setHeight(int v) {
    const RECT r = windowRect(m_native->hwnd);
    SetWindowPos(m_native->hwnd, nullptr, 0, 0, r.right - r.left, scaled(std::max(0, v), m_native->dpr),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {
// The client area of `w` × `h` device pixels; the frame and the menu as they are now, and a menu
// that wraps at the new width changes the second round's answer.
void fitDeviceClientArea(::HWND hwnd, int w, int h) {
    for (int round = 0; round < 2; ++round) {
        const RECT wr = windowRect(hwnd), cr = clientRect(hwnd);
        // Frame and menu are measured as the window's size less the client's. A window of 816 ×
        // 639 with a client area of 800 × 600 gives 16 and 39, so 400 × 300 asks for 416 × 339. If
        // the menu then wraps and takes 20 more rows, the second round measures 59 and asks for
        // 359.
        const int dx = (wr.right - wr.left) - cr.right, dy = (wr.bottom - wr.top) - cr.bottom;
        SetWindowPos(hwnd, nullptr, 0, 0, w + dx, h + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Windows may refuse a size, for instance one too narrow for the caption, so the loop ends
        // after two rounds whether or not it fits.
        const RECT now = clientRect(hwnd);
        if (now.right == w && now.bottom == h) break;
    }
}
}  // namespace

void TForm::fitClientArea(int w, int h) {
    fitDeviceClientArea(m_native->hwnd, scaled(std::max(0, w), m_native->dpr), scaled(std::max(0, h), m_native->dpr));
}

void TForm::setClientWidth(int v) { fitClientArea(v, ClientHeight()); }
void TForm::setClientHeight(int v) { fitClientArea(ClientWidth(), v); }

void TForm::setCaption(const std::string& caption) {
    // Kept so that a window made again gets the same title.
    m_native->caption = caption;
    SetWindowTextW(m_native->hwnd, wide(caption).c_str());
}

void TForm::setColor(TColor c) {
    m_color = c;
    m_native->canvas.newImage(0, 0, c);  // the next Canvas() starts on the new colour
}

void TForm::setBorderStyle(TFormBorderStyle s) {
    if (s == m_border) return;
    m_border = s;
    const LONG_PTR style = s == TFormBorderStyle::bsToolWindow ? kToolWindowStyle : WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const LONG_PTR exStyle = s == TFormBorderStyle::bsToolWindow ? WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME : 0;
    // Read before the styles change, because the new frame has another thickness; the client area
    // is put back to this size at the end.
    const int w = ClientWidth(), h = ClientHeight();
    SetWindowLongPtrW(m_native->hwnd, GWL_STYLE, style);
    SetWindowLongPtrW(m_native->hwnd, GWL_EXSTYLE, exStyle);
    // Changed styles take effect on the frame only with SWP_FRAMECHANGED, and fitClientArea
    // measures that frame next.
    SetWindowPos(m_native->hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    fitClientArea(w, h);
}

void TForm::setMenu(TMainMenu* menu) {
    Native& n = *m_native;
    // Detached before it is destroyed, so the window does not hold a dead handle. A detached menu
    // no longer goes with the window and has to be destroyed here.
    SetMenu(n.hwnd, nullptr);
    if (n.menu) DestroyMenu(n.menu);
    n.menu = nullptr;
    n.items = menu;
    if (menu) {
        n.menu = CreateMenu();
        UINT_PTR id = kFirstMenuId;
        for (const auto& item : menu->Items()) {
            AppendMenuW(n.menu, MF_STRING, id++, wide(menuText(*item)).c_str());
            // Shortcuts are parsed once, here; an item whose ShortCut changes later, or one added
            // later, needs another setMenu.
            BackEnd::of(*item).keys = parseKeys(*item);
        }
        SetMenu(n.hwnd, n.menu);
    }
    DrawMenuBar(n.hwnd);
}

void TForm::setProgramIcon() {
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    if (!icon) return;
    SendMessageW(m_native->hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(m_native->hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

// Screen readers read the window's title and its controls; the painted text has no place to go
// without an accessibility server of our own, so it is only kept.
void TForm::setAccessibleName(const std::string&) {}
void TForm::setAccessibleDescription(const std::string& description) { m_native->description = description; }
void TForm::setAccessibleDescriptionSource(std::function<std::string()> source) { m_descriptionSource = std::move(source); }
void TForm::announceAccessibleDescription() {}
std::string TForm::accessibleDescription() const { return m_descriptionSource ? m_descriptionSource() : m_native->description; }

void TForm::setPopupMenu(TMainMenu* menu) {
    // No system menu is made yet, as WM_CONTEXTMENU builds it when needed; only the keys are
    // prepared, for takeKey.
    m_native->popup = menu;
    if (menu)
        for (const auto& item : menu->Items()) BackEnd::of(*item).keys = parseKeys(*item);
}

void SetClipboardText(const std::string& text) {
    // Lines end in CR LF on Windows' clipboard; a bare LF loses the blank lines in many programs.
    std::wstring w;
    for (const wchar_t c : wide(text)) {
        // A line feed gets a carriage return only if it has none: "a\nb" gains one, "a\r\nb" stays
        // as it is.
        if (c == L'\n' && (w.empty() || w.back() != L'\r')) w += L'\r';
        w += c;
    }
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    // One character more than the text, for the terminating zero that CF_UNICODETEXT requires.
    if (HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (w.size() + 1) * sizeof(wchar_t))) {
        auto* p = static_cast<wchar_t*>(GlobalLock(h));
        std::copy(w.c_str(), w.c_str() + w.size() + 1, p);
        GlobalUnlock(h);
        // On success the system owns the memory and it must not be freed here; on failure it is
        // still ours.
        if (!SetClipboardData(CF_UNICODETEXT, h)) GlobalFree(h);
    }
    CloseClipboard();
}

TRect TForm::WorkArea() const {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    HMONITOR m = MonitorFromWindow(m_native->hwnd, MONITOR_DEFAULTTOPRIMARY);
    // With no monitor information the result is an empty rectangle, which callers have to expect.
    if (!m || !GetMonitorInfoW(m, &mi)) return {};
    const double s = 1 / m_native->dpr;
    return {scaled(mi.rcWork.left, s), scaled(mi.rcWork.top, s), scaled(mi.rcWork.right, s), scaled(mi.rcWork.bottom, s)};
}

// Whatever lies outside the logical client area counts as frame: borders, caption, menu bar and
// margins.
TSize TForm::frameSize() const { return {Width() - ClientWidth(), Height() - ClientHeight()}; }

// In device pixels throughout; the window opens centred over the other one, as dialogs do on
// Windows, and where it does not fit the work area it is shown smaller as a whole.
void TForm::applyScreenFit() {
    // Needs m_screenFit to be set; it is not tested here.
    ScreenFit& fit = *m_screenFit;
    const ::HWND other = fit.other->m_native->hwnd;
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    HMONITOR m = MonitorFromWindow(other, MONITOR_DEFAULTTOPRIMARY);
    if (!m || !GetMonitorInfoW(m, &mi)) return;
    fit.frame = frameSize();
    const double s = m_native->dpr;
    const RECT wr = windowRect(m_native->hwnd), cr = clientRect(m_native->hwnd);
    const TSize frame{(wr.right - wr.left) - cr.right, (wr.bottom - wr.top) - cr.bottom};  // the menu included
    const TSize client{scaled(fit.client.width, s), scaled(fit.client.height, s)};
    TPoint wanted{mi.rcMonitor.left + scaled(fit.topLeft.X, s), mi.rcMonitor.top + scaled(fit.topLeft.Y, s)};
    if (other && other != m_native->hwnd && IsWindowVisible(other)) {
        const RECT o = windowRect(other);
        // Halving the sum of the edges less the window's own size centres it: over a window from
        // 100 to 900, a client width of 400 with a frame of 16 gives (1000 - 416) / 2 = 292.
        wanted = {(o.left + o.right - client.width - frame.width) / 2, (o.top + o.bottom - client.height - frame.height) / 2};
    }
    const TPlacement place =
        fittingPlacement(wanted, client, {mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom}, 0, frame);
    double scale = 1.0;
    // The smaller ratio wins, so the whole content fits both ways: 800 × 600 placed as 800 × 450
    // gives a scale of 0.75.
    if (place.client != client && client.width > 0 && client.height > 0)
        scale = std::min(double(place.client.width) / client.width, double(place.client.height) / client.height);
    const bool rescaled = scale != m_scale;
    // Stored before the layout, which reads the scale from the form.
    m_scale = scale;
    if (rescaled) layOutButtons(*this);
    fitDeviceClientArea(m_native->hwnd, place.client.width, place.client.height);
    SetWindowPos(m_native->hwnd, nullptr, place.frameTopLeft.X, place.frameTopLeft.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (rescaled) Invalidate();
}

bool TForm::Visible() const { return m_native->hwnd && IsWindowVisible(m_native->hwnd); }

void TForm::setVisible(bool v) {
    m_visible = v;
    // Before the form is created only the wish is recorded.
    if (!m_created) return;
    if (v && !m_native->hwnd) {
        // The window system destroyed the window: a new one, with what the old one had.
        m_native->hwnd = createWindow(this, m_border);
        SetWindowTextW(m_native->hwnd, wide(m_native->caption).c_str());
        setMenu(m_native->items);
    }
    ShowWindow(m_native->hwnd, v ? SW_SHOW : SW_HIDE);
    // Sends the pending WM_PAINT at once, so the window does not stay unpainted until the queue is
    // empty.
    if (v) UpdateWindow(m_native->hwnd);
}

// The canvas has the window's device resolution: logical pixels for the scene, sharp on screen.
// A window shown smaller keeps the logical size it was asked for, at a smaller ratio.
TCanvas& TForm::Canvas() {
    const bool shrunk = m_scale != 1.0 && m_screenFit;
    const int w = shrunk ? m_screenFit->client.width : ClientWidth(), h = shrunk ? m_screenFit->client.height : ClientHeight();
    // Asked for 800 × 600 and shown at 0.75 on a screen with ratio 1.5, the canvas stays 800 × 600
    // logical at a ratio of 1.125.
    const double ratio = m_native->dpr * m_scale;
    DibCanvas& c = m_native->canvas;
    // Any difference starts a new bitmap in the form's colour and loses the drawing. The canvas
    // object itself stays the same, so references to it remain valid.
    if (c.width() != w || c.height() != h || c.ratio() != ratio) c.newImage(w, h, m_color, ratio);
    return c;
}

// Posted, so OnPaint runs later from the message loop and not inside the caller.
void TForm::Invalidate() { PostMessageW(m_native->hwnd, kPaintRequest, 0, 0); }

void TForm::Release() { PostMessageW(m_native->hwnd, kRelease, 0, 0); }

// The modal loop lives with the message loop (Application.cpp).
// Runs the message loop until `over` holds or the program ends.
void runModalLoop(const std::function<bool()>& over);

TModalResult TForm::ShowModal() {
    m_modalResult = mrNone;
    TForm* main = Application.MainForm();
    ::HWND owner = main && main != this ? BackEnd::of(*main).hwnd : nullptr;
    if (owner) {
        // Makes the main window the owner, which keeps this one above it; disabling the owner is
        // what blocks input to it.
        SetWindowLongPtrW(m_native->hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
        EnableWindow(owner, FALSE);
    }
    if (Application.Terminated()) return m_modalResult;
    m_native->modal = true;
    ++m_modalRounds;
    placeOverOwner(m_native->hwnd, owner);
    Show();
    // Without a focus asked for elsewhere, the first button gets it, so the keyboard works at
    // once.
    if (!focusAsked(m_native->hwnd) && !m_buttons.empty()) SetFocus(BackEnd::of(*m_buttons.front()).hwnd);
    runModalLoop([this] { return m_modalResult != mrNone || m_destroyed; });
    m_native->modal = false;
    // Enabled before this window is hidden: with the owner still disabled, Windows would activate
    // some other window, possibly another program's.
    if (owner && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (!m_destroyed) {
        Hide();
        if (owner && IsWindow(owner)) SetActiveWindow(owner);
    }
    return m_modalResult;
}

void TForm::setModalResult(TModalResult r) {
    m_modalResult = r;
    // Wakes the loop, which then sees the result.
    if (r != mrNone && m_native->modal && m_native->hwnd) PostMessageW(m_native->hwnd, kWake, 0, 0);
}

void TForm::dispatch(TMessage& m) {
    // A message without a handler, or with an empty one, is ignored.
    if (auto it = m_handlers.find(m.Msg); it != m_handlers.end() && it->second) it->second(m);
}

bool TForm::nativeShown() const { return Visible(); }
bool TForm::nativeModal() const { return m_native->modal; }
void TForm::nativeShow() { setVisible(true); }

void TForm::nativePainted() {
    // Marks the whole canvas, in logical pixels, for the next showDrawing.
    m_native->anyNeeded = true;
    m_native->shownNeeded = RECT{0, 0, m_native->canvas.width(), m_native->canvas.height()};
}

void TForm::nativeGone() {
    if (!m_native->hwnd) return;
    ShowWindow(m_native->hwnd, SW_HIDE);
    // The modal loop also ends on m_destroyed, but has to be woken to notice it.
    if (m_native->modal) PostMessageW(m_native->hwnd, kWake, 0, 0);
}

// ---- Screen ------------------------------------------------------------------------------

int TScreen::Width() const { return scaled(GetSystemMetrics(SM_CXSCREEN), 1 / dpiScale(nullptr)); }
// The primary screen at the system's DPI: 1440 rows at a ratio of 1.25 are 1152 logical ones.
int TScreen::Height() const { return scaled(GetSystemMetrics(SM_CYSCREEN), 1 / dpiScale(nullptr)); }

}  // namespace vcl
