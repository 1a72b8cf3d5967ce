// Windows, menus, buttons and posted messages: the toolkit interface that the program's windows
// are written against. No window system's type appears here; the back end chosen at build time
// (platform/qt or platform/win32) implements it and keeps its own side of each object private.
#pragma once

#include "platform/core/Canvas.h"
#include "platform/core/ScreenFit.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vcl {

class TForm;
using HWND = TForm*;

inline constexpr std::uint32_t WM_USER = 0x400;

struct TMessage {
    std::uint32_t Msg = 0;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};

// Queues the message for the window: first in, first out, never merged, dispatched once.
bool PostMessage(HWND hWnd, std::uint32_t Msg, std::uintptr_t WParam, std::intptr_t LParam);

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
using TMessageHandler = std::function<void(TMessage& Message)>;

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;

enum class TFormBorderStyle { bsSizeable, bsToolWindow };

// What the back end keeps of an object; each back end defines these, and its own accessors.
struct BackEnd;

class TMenuItem final : public TObject {
public:
    TMenuItem(std::string caption, TNotifyEvent onClick);
    ~TMenuItem() override;
    void Click();

    std::string Caption;
    // Key that clicks the item from anywhere in its window, in portable text ("Ctrl+Q", "F1");
    // set before the menu is attached. The caption stays as it is.
    std::string ShortCut;
    // More keys that click it, shown nowhere ("Esc" beside "Ctrl+W"), as a VCL action's
    // SecondaryShortCuts.
    std::vector<std::string> SecondaryShortCuts;
    TNotifyEvent OnClick;

private:
    friend struct BackEnd;
    struct Native;
    std::unique_ptr<Native> m_native;  // set when the menu is attached to a window
};

// Top-level menu items without submenus, in the order added.
class TMainMenu final : public TObject {
public:
    TMenuItem* Add(std::string caption, TNotifyEvent onClick);
    const std::vector<std::unique_ptr<TMenuItem>>& Items() const { return m_items; }

private:
    std::vector<std::unique_ptr<TMenuItem>> m_items;
};

class TButton final : public TObject {
public:
    // A button on the form's client area at (left, top), width × height.
    TButton(TForm& owner, int left, int top, int width, int height, std::string caption);
    ~TButton() override;
    void Click();  // sets the form's ModalResult (if nonzero), then raises OnClick

    // Default: Return and Enter click the button; Cancel: Escape does; anywhere in its window.
    void setDefault(bool on);
    void setCancel(bool on);

    TModalResult ModalResult = mrNone;
    TNotifyEvent OnClick;
    // Internal: the form shows its client area at this scale.
    void scaleTo(double scale);

private:
    friend struct BackEnd;
    struct Native;
    TForm& m_owner;
    TRect m_bounds;  // as designed, at scale 1
    std::unique_ptr<Native> m_native;
};

class TForm : public TObject {
public:
    TForm();
    ~TForm() override;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    HWND Handle() { return this; }

    // Window geometry: Left/Top/Width/Height are the frame's, ClientWidth/ClientHeight the area
    // below the menu that the canvas covers.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    int ClientWidth() const;
    int ClientHeight() const;
    TRect ClientRect() const;
    void setLeft(int v);
    void setTop(int v);
    void setWidth(int v);
    void setHeight(int v);
    void setClientWidth(int v);
    void setClientHeight(int v);
    // The work area (the screen less panels and docks) of the screen the window is on.
    TRect WorkArea() const;

    // Keeps the whole window, frame included, on the work area of `other`'s screen: its frame's
    // top left at (left, top) of that screen when it fits there, else moved onto it, and only
    // where it fits nowhere shown smaller in the client area's proportion, its canvas and
    // buttons scaled alike (the canvas keeps the client size asked for). Applied again when the
    // window system first tells the frame's size.
    void fitOnScreenOf(const TForm& other, int left, int top, int clientWidth, int clientHeight);
    // The scale the client area is shown at (1 unless fitOnScreenOf had to shrink it).
    double Scale() const { return m_scale; }

    void setCaption(const std::string& caption);
    void setColor(TColor c);
    TColor Color() const { return m_color; }
    void setBorderStyle(TFormBorderStyle s);
    void setMenu(TMainMenu* menu);
    // The program's icon, as the back end has it (drawn, or from the program's resources).
    void setProgramIcon();
    // What assistive technology (screen readers) is told about the client area; a changed
    // description is announced.
    void setAccessibleName(const std::string& name);
    void setAccessibleDescription(const std::string& description);
    // A description that changes more often than it should be announced: `source` gives it
    // whenever assistive technology asks; announceAccessibleDescription tells that it changed.
    void setAccessibleDescriptionSource(std::function<std::string()> source);
    void announceAccessibleDescription();
    std::string accessibleDescription() const;
    // Assistive technology sees the window as a dialog.
    void setAccessibleDialog(bool dialog) { m_accessibleDialog = dialog; }
    bool accessibleDialog() const { return m_accessibleDialog; }
    // A menu that opens on the client area (right click, the menu key, Shift+F10); its items'
    // ShortCut keys work anywhere in the window.
    void setPopupMenu(TMainMenu* menu);
    bool Visible() const;
    void setVisible(bool v);
    void Show() { setVisible(true); }
    void Hide() { setVisible(false); }

    // The retained canvas of the client area, sized to it.
    TCanvas& Canvas();

    // Asks for a paint as the window system would (raises OnPaint once, after queued work).
    void Invalidate();
    // Destroys the window once the current event's handling is over.
    void Release();
    // Shows the window modally; returns its ModalResult when a handler has set one.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return m_modalResult; }
    // How often a modal loop of this form was entered: a loop that keeps returning shows here.
    long modalRounds() const { return m_modalRounds; }
    void setModalResult(TModalResult r);

    void setMessageHandler(std::uint32_t msg, TMessageHandler handler) { m_handlers[msg] = std::move(handler); }

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnPaint;
    TNotifyEvent OnResize;
    TNotifyEvent OnClick;

    // Internal: called by the back end.
    void dispatch(TMessage& m);
    void paintRequested();
    void frameMayHaveChanged();
    void resized();
    void clicked() { if (OnClick) OnClick(this); }
    void closeRequested();
    void created();        // after construction: OnCreate, then show if visible
    void beforeDestroy();  // OnDestroy, once
    // The window system's id of the window, 0 while it has none.
    std::uintptr_t nativeId() const;
    // The window system destroyed the window behind the back end's back.
    void nativeWindowDestroyed();

    // The forms that exist, for messages that may arrive for one already gone.
    static std::set<TForm*>& live();

    void addButton(TButton* b) { m_buttons.push_back(b); }
    void removeButton(TButton* b) { std::erase(m_buttons, b); }

private:
    friend struct BackEnd;
    struct Native;
    // The back end's part of the life cycle that Common.cpp runs.
    bool nativeShown() const;  // the window is on the screen
    bool nativeModal() const;  // a modal loop runs on it
    void nativeShow();         // created and visible: onto the screen
    void nativePainted();      // OnPaint drew: the image to the screen
    void nativeGone();         // destroyed: off the screen, and its modal loop ended
    void fitClientArea(int w, int h);
    void applyScreenFit();
    TSize frameSize() const;

    struct ScreenFit {
        const TForm* other = nullptr;
        TPoint topLeft;
        TSize client;
        TSize frame;  // the frame it was fitted with
    };
    std::optional<ScreenFit> m_screenFit;
    double m_scale = 1.0;
    bool m_accessibleDialog = false;
    std::function<std::string()> m_descriptionSource;
    std::vector<TButton*> m_buttons;

    std::unique_ptr<Native> m_native;
    TColor m_color = clBtnFace;
    bool m_visible = false;
    bool m_created = false;
    bool m_destroyed = false;
    TFormBorderStyle m_border = TFormBorderStyle::bsSizeable;
    TModalResult m_modalResult = mrNone;
    long m_modalRounds = 0;
    std::map<std::uint32_t, TMessageHandler> m_handlers;
};

// Puts the text on the system clipboard.
void SetClipboardText(const std::string& text);

class TScreen final : public TObject {
public:
    int Width() const;
    int Height() const;
};

extern TScreen Screen;

}  // namespace vcl
