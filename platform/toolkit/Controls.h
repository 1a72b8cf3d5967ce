// Stand-in controls beyond the button: a label, an edit field, a choice list and a box to tick on a form's
// client area, and the mouse over the client area with its tooltip. No Qt type in this header:
// another back end implements the same declarations.
#pragma once

#include "platform/core/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vcl {

class TForm;

using TControlEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(int X, int Y)>;

class TEdit;

// One line of text. An '&' in the caption marks the key that, with Alt, moves to FocusControl.
class TLabel final : public TObject {
public:
    TLabel(TForm& owner, int left, int top, int width, int height, const std::string& caption);
    ~TLabel() override;
    TLabel(const TLabel&) = delete;
    TLabel& operator=(const TLabel&) = delete;
    std::string Caption() const;
    void setCaption(const std::string& caption);
    void setFontColor(TColor c);
    void setFocusControl(TObject& control);  // a TEdit or a TComboBox

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// A one-line edit field.
class TEdit final : public TObject {
public:
    TEdit(TForm& owner, int left, int top, int width, int height);
    ~TEdit() override;
    TEdit(const TEdit&) = delete;
    TEdit& operator=(const TEdit&) = delete;
    std::string Text() const;
    void setText(const std::string& text);
    bool Enabled() const;
    void setEnabled(bool on);
    void SetFocus();
    TControlEvent OnChange;

    struct Impl;
    Impl& impl() { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

// A drop-down list of fixed choices, one of them chosen.
class TComboBox final : public TObject {
public:
    TComboBox(TForm& owner, int left, int top, int width, int height);
    ~TComboBox() override;
    TComboBox(const TComboBox&) = delete;
    TComboBox& operator=(const TComboBox&) = delete;
    void Add(const std::string& item);
    void Clear();
    int ItemIndex() const;  // -1: none
    void setItemIndex(int i);
    void SetFocus();
    TControlEvent OnChange;

    struct Impl;
    Impl& impl() { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

// A box to tick, with its caption beside it; an '&' in the caption marks its Alt key.
class TCheckBox final : public TObject {
public:
    TCheckBox(TForm& owner, int left, int top, int width, int height, const std::string& caption);
    ~TCheckBox() override;
    TCheckBox(const TCheckBox&) = delete;
    TCheckBox& operator=(const TCheckBox&) = delete;

    bool Checked() const;
    void setChecked(bool on);  // raises OnChange when it changes, as a click does
    bool Enabled() const;
    void setEnabled(bool on);
    void SetFocus();
    TControlEvent OnChange;

    struct Impl;
    Impl& impl() { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

// The mouse over a form's client area, in its logical pixels, and a tooltip there.
class TClientMouse final : public TObject {
public:
    explicit TClientMouse(TForm& form);
    ~TClientMouse() override;
    TClientMouse(const TClientMouse&) = delete;
    TClientMouse& operator=(const TClientMouse&) = delete;
    TMouseEvent OnMouseDown;  // left button
    TMouseEvent OnDblClick;   // left button
    TMouseEvent OnMouseMove;  // with or without a button
    // The context menu asked for (right button, the menu key, Shift+F10) at a point; only on
    // back ends that can show PopupMenu.
    TMouseEvent OnContextMenu;
    // Whether Shift was held at the latest button press.
    bool ShiftDown() const;
    // Shows the text as a tooltip at the point; an empty text hides it.
    void ShowHint(int X, int Y, const std::string& text);
    // A new text for the tooltip while it is shown; nothing when none is.
    void RenewHint(const std::string& text);
    std::string Hint() const;  // the text shown now
    // A menu of commands at a point of the client area, shown without waiting for a choice.
    struct MenuEintrag {
        std::string text;
        std::function<void()> ausfuehren;
    };
    void PopupMenu(int X, int Y, const std::vector<MenuEintrag>& eintraege);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace vcl
