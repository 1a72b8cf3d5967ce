// The controls beyond the button on Win32: the system's own STATIC, EDIT and COMBOBOX windows on
// the form's client area, so that the keyboard, screen readers and the theme treat them as in
// any other program.
#include "platform/toolkit/Controls.h"
#include "Text.h"

#include "NativeControls.h"
#include "Win32Access.h"

#include "WinApi.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <map>
#include <optional>

namespace vcl {

namespace {

std::string fensterText(::HWND h) {
    if (!h) return {};
    std::wstring w(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
    w.resize(static_cast<std::size_t>(GetWindowTextW(h, w.data(), static_cast<int>(w.size()))));
    return narrow(w);
}

// Each control's rectangle in the form's logical pixels: the window lays it out again at its
// DPI and scale (win32LayOut), as it does its buttons.
std::map<::HWND, RECT>& lagen() {
    static std::map<::HWND, RECT> l;
    return l;
}

::HWND kind(TForm& owner, const wchar_t* klasse, DWORD stil, DWORD exStil, int left, int top, int width, int height) {
    const auto eltern = static_cast<::HWND>(win32Window(owner));
    ::HWND h = CreateWindowExW(exStil, klasse, L"", WS_CHILD | WS_VISIBLE | stil, left, top, width, height, eltern, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    lagen()[h] = RECT{left, top, left + width, top + height};
    win32LayOut(owner);
    return h;
}

// What the form's window and the loop need to find from a control's handle.
struct Eintrag {
    std::function<void(unsigned)> befehl;  // WM_COMMAND's notification code
    std::optional<COLORREF> farbe;         // a label's own text colour
    wchar_t taste = 0;                     // a label's marked letter, upper case
    ::HWND ziel = nullptr;                 // a label's field
};
std::map<::HWND, Eintrag>& eintraege() {
    static std::map<::HWND, Eintrag> e;
    return e;
}
// The field a hidden window is to open with.
std::map<::HWND, ::HWND>& fokusWunsch() {
    static std::map<::HWND, ::HWND> f;
    return f;
}

void zerstoere(::HWND h) {
    eintraege().erase(h);
    lagen().erase(h);
    std::erase_if(fokusWunsch(), [h](const auto& w) { return w.second == h; });
    if (h && IsWindow(h)) DestroyWindow(h);
}

bool istEdit(::HWND h) {
    wchar_t klasse[16] = {};
    GetClassNameW(h, klasse, 16);
    return lstrcmpiW(klasse, L"Edit") == 0;
}

// As the dialog manager does on Tab: an edit field's text starts selected, so typing replaces it.
void fokussiere(::HWND h) {
    SetFocus(h);
    if (istEdit(h)) SendMessageW(h, EM_SETSEL, 0, -1);
}

void fokusWennSichtbar(::HWND h) {
    if (!h) return;
    ::HWND fenster = GetAncestor(h, GA_ROOT);
    if (IsWindowVisible(fenster)) fokussiere(h);
    else fokusWunsch()[fenster] = h;
}

// The letter after the single '&' of a caption ("&&" is a plain '&').
wchar_t markierteTaste(const std::wstring& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&') continue;
        if (text[i + 1] != L'&') return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(text[i + 1])));
        ++i;
    }
    return 0;
}

}  // namespace

struct TLabel::Impl {
    ::HWND hwnd = nullptr;
};
struct TEdit::Impl {
    ::HWND hwnd = nullptr;
};
struct TComboBox::Impl {
    ::HWND hwnd = nullptr;
};
struct TCheckBox::Impl {
    ::HWND hwnd = nullptr;
};

// ---- Label -------------------------------------------------------------------------------------

TLabel::TLabel(TForm& owner, int left, int top, int width, int height, const std::string& caption)
    : m_impl(std::make_unique<Impl>()) {
    // SS_LEFT wraps long messages onto the next line, as the Qt label does.
    m_impl->hwnd = kind(owner, L"STATIC", SS_LEFT, 0, left, top, width, height);
    eintraege()[m_impl->hwnd] = {};
    setCaption(caption);
}
TLabel::~TLabel() { zerstoere(m_impl->hwnd); }
std::string TLabel::Caption() const { return fensterText(m_impl->hwnd); }
void TLabel::setCaption(const std::string& caption) {
    const std::wstring w = wide(caption);
    SetWindowTextW(m_impl->hwnd, w.c_str());
    eintraege()[m_impl->hwnd].taste = markierteTaste(w);
}
void TLabel::setFontColor(TColor c) {
    eintraege()[m_impl->hwnd].farbe = static_cast<COLORREF>(c & 0xFFFFFF);
    InvalidateRect(m_impl->hwnd, nullptr, TRUE);
}
void TLabel::setFocusControl(TObject& control) {
    ::HWND ziel = nullptr;
    if (auto* e = dynamic_cast<TEdit*>(&control)) ziel = e->impl().hwnd;
    else if (auto* c = dynamic_cast<TComboBox*>(&control)) ziel = c->impl().hwnd;
    if (!ziel) return;
    eintraege()[m_impl->hwnd].ziel = ziel;
    // Screen readers name a field by the text just before it in the window's order.
    ::HWND davor = GetWindow(ziel, GW_HWNDPREV);
    if (davor != m_impl->hwnd)  // null: the top (HWND_TOP)
        SetWindowPos(m_impl->hwnd, davor, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// ---- Edit field ----------------------------------------------------------------------------
TEdit::TEdit(TForm& owner, int left, int top, int width, int height) : m_impl(std::make_unique<Impl>()) {
    m_impl->hwnd = kind(owner, L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, left, top, width, height);
    eintraege()[m_impl->hwnd].befehl = [this](unsigned code) {
        if (code == EN_CHANGE && OnChange) OnChange(this);
    };
}
TEdit::~TEdit() { zerstoere(m_impl->hwnd); }
std::string TEdit::Text() const { return fensterText(m_impl->hwnd); }
void TEdit::setText(const std::string& text) { SetWindowTextW(m_impl->hwnd, wide(text).c_str()); }
bool TEdit::Enabled() const { return m_impl->hwnd && IsWindowEnabled(m_impl->hwnd); }
void TEdit::setEnabled(bool on) { EnableWindow(m_impl->hwnd, on ? TRUE : FALSE); }
void TEdit::SetFocus() { fokusWennSichtbar(m_impl->hwnd); }

// ---- Choice list -----------------------------------------------------------------------------
TComboBox::TComboBox(TForm& owner, int left, int top, int width, int height) : m_impl(std::make_unique<Impl>()) {
    // A combo box's height is that of its open list; the closed one takes the font's.
    m_impl->hwnd = kind(owner, L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, left, top, width, height * 8);
    eintraege()[m_impl->hwnd].befehl = [this](unsigned code) {
        if (code == CBN_SELCHANGE && OnChange) OnChange(this);
    };
}
TComboBox::~TComboBox() { zerstoere(m_impl->hwnd); }
void TComboBox::Add(const std::string& item) {
    SendMessageW(m_impl->hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(item).c_str()));
}
void TComboBox::Clear() {
    const bool gewaehlt = ItemIndex() >= 0;
    SendMessageW(m_impl->hwnd, CB_RESETCONTENT, 0, 0);
    if (gewaehlt && OnChange) OnChange(this);  // as setItemIndex(-1) would
}
int TComboBox::ItemIndex() const { return static_cast<int>(SendMessageW(m_impl->hwnd, CB_GETCURSEL, 0, 0)); }
void TComboBox::setItemIndex(int i) {
    const int count = static_cast<int>(SendMessageW(m_impl->hwnd, CB_GETCOUNT, 0, 0));
    const int neu = i >= 0 && i < count ? i : -1;
    if (neu == ItemIndex()) return;
    SendMessageW(m_impl->hwnd, CB_SETCURSEL, static_cast<WPARAM>(neu), 0);
    // Windows tells only the user's choices; a choice made here counts as well.
    if (OnChange) OnChange(this);
}
void TComboBox::SetFocus() { fokusWennSichtbar(m_impl->hwnd); }

// ---- Box to tick --------------------------------------------------------------------------------
TCheckBox::TCheckBox(TForm& owner, int left, int top, int width, int height, const std::string& caption)
    : m_impl(std::make_unique<Impl>()) {
    m_impl->hwnd = kind(owner, L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0, left, top, width, height);
    const std::wstring w = wide(caption);
    SetWindowTextW(m_impl->hwnd, w.c_str());
    Eintrag& e = eintraege()[m_impl->hwnd];
    // Alt and its letter ticks it, as the dialog manager does.
    e.taste = markierteTaste(w);
    e.ziel = m_impl->hwnd;
    e.befehl = [this](unsigned code) {
        if (code == BN_CLICKED && OnChange) OnChange(this);
    };
}
TCheckBox::~TCheckBox() { zerstoere(m_impl->hwnd); }
bool TCheckBox::Checked() const { return SendMessageW(m_impl->hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void TCheckBox::setChecked(bool on) {
    if (on == Checked()) return;
    SendMessageW(m_impl->hwnd, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    if (OnChange) OnChange(this);
}
bool TCheckBox::Enabled() const { return m_impl->hwnd && IsWindowEnabled(m_impl->hwnd); }
void TCheckBox::setEnabled(bool on) { EnableWindow(m_impl->hwnd, on ? TRUE : FALSE); }
void TCheckBox::SetFocus() { fokusWennSichtbar(m_impl->hwnd); }

// ---- For the form's window and the message loop ---------------------------------------------
std::intptr_t controlColor(void* dc, void* control) {
    const auto it = eintraege().find(static_cast<::HWND>(control));
    if (it == eintraege().end() || !it->second.farbe) return 0;
    SetTextColor(static_cast<HDC>(dc), *it->second.farbe);
    SetBkColor(static_cast<HDC>(dc), GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<std::intptr_t>(GetSysColorBrush(COLOR_BTNFACE));
}

void controlCommand(void* control, unsigned code) {
    const auto it = eintraege().find(static_cast<::HWND>(control));
    if (it == eintraege().end() || !it->second.befehl) return;
    const auto befehl = it->second.befehl;  // the handler may destroy the control
    befehl(code);
}

bool controlListOpen(const void* m) {
    const MSG& msg = *static_cast<const MSG*>(m);
    if (msg.message != WM_KEYDOWN || (msg.wParam != VK_RETURN && msg.wParam != VK_ESCAPE)) return false;
    ::HWND fokus = GetFocus();
    wchar_t klasse[16] = {};
    if (fokus) GetClassNameW(fokus, klasse, 16);
    return lstrcmpiW(klasse, L"ComboBox") == 0 && SendMessageW(fokus, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

bool controlKey(const void* m) {
    const MSG& msg = *static_cast<const MSG*>(m);
    ::HWND fenster = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (!fenster) return false;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000) == 0) {
        if (!GetWindow(fenster, GW_CHILD)) return false;
        ::HWND fokus = GetFocus();
        const bool zurueck = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        ::HWND naechstes = GetNextDlgTabItem(fenster, fokus && IsChild(fenster, fokus) ? fokus : nullptr, zurueck);
        if (naechstes) fokussiere(naechstes);
        return naechstes != nullptr;
    }
    if (msg.message == WM_SYSKEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000) == 0) {
        // Alt and a letter: the label's field, when it takes input now.
        const auto taste = static_cast<wchar_t>(msg.wParam);
        if (!(taste >= L'A' && taste <= L'Z') && !(taste >= L'0' && taste <= L'9')) return false;
        for (const auto& [h, e] : eintraege())
            if (e.taste == taste && e.ziel && GetAncestor(h, GA_ROOT) == fenster && IsWindowEnabled(e.ziel) &&
                IsWindowVisible(e.ziel)) {
                fokussiere(e.ziel);
                if (e.ziel == h) SendMessageW(h, BM_CLICK, 0, 0);  // a box to tick: its own letter ticks it
                return true;
            }
    }
    return false;
}

void placeOverOwner(void* window, void* owner) {
    const auto w = static_cast<::HWND>(window);
    const auto o = static_cast<::HWND>(owner);
    if (!w || !o) return;
    const bool mitFeldern = std::any_of(eintraege().begin(), eintraege().end(),
                                        [w](const auto& e) { return GetAncestor(e.first, GA_ROOT) == w; });
    if (!mitFeldern) return;
    RECT r{}, uebr{};
    GetWindowRect(w, &r);
    GetWindowRect(o, &uebr);
    const LONG breite = r.right - r.left, hoehe = r.bottom - r.top;
    LONG x = uebr.left + (uebr.right - uebr.left - breite) / 2, y = uebr.top + (uebr.bottom - uebr.top - hoehe) / 2;
    // Whole on the owner's screen, its title bar first.
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (GetMonitorInfoW(MonitorFromWindow(o, MONITOR_DEFAULTTOPRIMARY), &mi)) {
        x = std::max(mi.rcWork.left, std::min(x, mi.rcWork.right - breite));
        y = std::max(mi.rcWork.top, std::min(y, mi.rcWork.bottom - hoehe));
    }
    SetWindowPos(w, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void layOutControls(void* window, double factor, void* font) {
    const auto fenster = static_cast<::HWND>(window);
    for (const auto& [h, r] : lagen()) {
        if (GetParent(h) != fenster) continue;
        const auto skaliert = [factor](LONG v) { return static_cast<int>(std::lround(v * factor)); };
        SetWindowPos(h, nullptr, skaliert(r.left), skaliert(r.top), skaliert(r.right - r.left), skaliert(r.bottom - r.top),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
}

bool focusAsked(void* window) {
    const auto it = fokusWunsch().find(static_cast<::HWND>(window));
    if (it == fokusWunsch().end()) return false;
    ::HWND ziel = it->second;
    fokusWunsch().erase(it);
    fokussiere(ziel);
    return true;
}

}  // namespace vcl
