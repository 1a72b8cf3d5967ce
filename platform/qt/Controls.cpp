/*
 * Builds labels, edit fields, combo boxes and check boxes as Qt child widgets of a form's client
 * area, and reports that area's mouse events, hints and popup menus. Calls go from a wrapper to
 * its widget; changes come back through Qt signals that run OnChange. For the mouse, an event
 * filter on the client area records the Shift state and then calls the handlers set on
 * TClientMouse. Signal lambdas and the filter keep the wrapper's address, so a wrapper must stay
 * at one address while its widget lives.
 */
#include "platform/toolkit/Controls.h"

#include "Forms.h"
#include "ImageCanvas.h"
#include "QtAccess.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QToolTip>
#include <QWidget>

namespace vcl {

// The widget is a child of the client area, so Qt may delete it before the wrapper goes. QPointer
// then turns null, which the methods test for, and the destructor's delete does nothing. The
// structs below rely on the same rule.
struct TLabel::Impl {
    QPointer<QLabel> label;
};
struct TEdit::Impl {
    QPointer<QLineEdit> edit;
};
struct TComboBox::Impl {
    QPointer<QComboBox> box;
};
struct TCheckBox::Impl {
    QPointer<QCheckBox> box;
};

TLabel::TLabel(TForm& owner, int left, int top, int width, int height, const std::string& caption)
    : m_impl(std::make_unique<Impl>()) {
    m_impl->label = new QLabel(QString::fromStdString(caption), clientWidget(owner));
    m_impl->label->setGeometry(left, top, width, height);
    m_impl->label->setWordWrap(true);
    // Qt does not show a child by itself when it is added to a parent already on screen.
    m_impl->label->show();
}
TLabel::~TLabel() { delete m_impl->label.data(); }
std::string TLabel::Caption() const { return m_impl->label ? m_impl->label->text().toStdString() : std::string(); }
void TLabel::setCaption(const std::string& caption) {
    if (m_impl->label) m_impl->label->setText(QString::fromStdString(caption));
}
void TLabel::setFontColor(TColor c) {
    if (!m_impl->label) return;
    // Works on a copy of the palette so that the other colour roles survive.
    QPalette p = m_impl->label->palette();
    p.setColor(QPalette::WindowText, qtColor(c));
    m_impl->label->setPalette(p);
}
// Makes the control the label's buddy, so a mnemonic in the caption (&Name) moves the focus there.
// Only edits and combo boxes are recognised; for another control the buddy stays as it was.
void TLabel::setFocusControl(TObject& control) {
    if (!m_impl->label) return;
    if (auto* e = dynamic_cast<TEdit*>(&control)) m_impl->label->setBuddy(e->impl().edit);
    else if (auto* c = dynamic_cast<TComboBox*>(&control)) m_impl->label->setBuddy(c->impl().box);
}

TEdit::TEdit(TForm& owner, int left, int top, int width, int height) : m_impl(std::make_unique<Impl>()) {
    m_impl->edit = new QLineEdit(clientWidget(owner));
    m_impl->edit->setGeometry(left, top, width, height);
    // textChanged also fires for setText from code, so OnChange runs then too, but not when the
    // new text equals the old.
    QObject::connect(m_impl->edit.data(), &QLineEdit::textChanged, [this] {
        if (OnChange) OnChange(this);
    });
    m_impl->edit->show();
}
TEdit::~TEdit() { delete m_impl->edit.data(); }
std::string TEdit::Text() const { return m_impl->edit ? m_impl->edit->text().toStdString() : std::string(); }
void TEdit::setText(const std::string& text) {
    if (m_impl->edit) m_impl->edit->setText(QString::fromStdString(text));
}
// False also while a parent widget is disabled, as Qt reports the effective state.
bool TEdit::Enabled() const { return m_impl->edit && m_impl->edit->isEnabled(); }
void TEdit::setEnabled(bool on) {
    if (m_impl->edit) m_impl->edit->setEnabled(on);
}
void TEdit::SetFocus() {
    if (!m_impl->edit) return;
    m_impl->edit->setFocus(Qt::OtherFocusReason);
    m_impl->edit->selectAll();  // typing replaces the text, as on entering the field by Tab
}

TComboBox::TComboBox(TForm& owner, int left, int top, int width, int height) : m_impl(std::make_unique<Impl>()) {
    m_impl->box = new QComboBox(clientWidget(owner));
    m_impl->box->setGeometry(left, top, width, height);
    // Fires for changes made by code as well: adding the first item to an empty box moves the
    // index from -1 to 0, and Clear on a box with a selection moves it back to -1.
    QObject::connect(m_impl->box.data(), &QComboBox::currentIndexChanged, [this] {
        if (OnChange) OnChange(this);
    });
    m_impl->box->show();
}
TComboBox::~TComboBox() { delete m_impl->box.data(); }
// Null once Qt has deleted the widget.
QComboBox* qtComboBox(TComboBox& box) { return box.impl().box; }
void TComboBox::Add(const std::string& item) {
    if (m_impl->box) m_impl->box->addItem(QString::fromStdString(item));
}
void TComboBox::Clear() {
    if (m_impl->box) m_impl->box->clear();
}
// -1 means that nothing is selected or the widget is gone.
int TComboBox::ItemIndex() const { return m_impl->box ? m_impl->box->currentIndex() : -1; }
void TComboBox::setItemIndex(int i) {
    if (m_impl->box) m_impl->box->setCurrentIndex(i);
}
void TComboBox::SetFocus() {
    if (m_impl->box) m_impl->box->setFocus(Qt::OtherFocusReason);
}

TCheckBox::TCheckBox(TForm& owner, int left, int top, int width, int height, const std::string& caption)
    : m_impl(std::make_unique<Impl>()) {
    m_impl->box = new QCheckBox(QString::fromStdString(caption), clientWidget(owner));
    m_impl->box->setGeometry(left, top, width, height);
    // toggled reports real changes of state, by user or code; setChecked with the present value
    // stays silent.
    QObject::connect(m_impl->box.data(), &QCheckBox::toggled, [this] {
        if (OnChange) OnChange(this);
    });
    m_impl->box->show();
}
TCheckBox::~TCheckBox() { delete m_impl->box.data(); }
bool TCheckBox::Checked() const { return m_impl->box && m_impl->box->isChecked(); }
void TCheckBox::setChecked(bool on) {
    if (m_impl->box) m_impl->box->setChecked(on);
}
bool TCheckBox::Enabled() const { return m_impl->box && m_impl->box->isEnabled(); }
void TCheckBox::setEnabled(bool on) {
    if (m_impl->box) m_impl->box->setEnabled(on);
}
void TCheckBox::SetFocus() {
    if (m_impl->box) m_impl->box->setFocus(Qt::OtherFocusReason);
}

// ---- The mouse over the client area ----------------------------------------------------------
struct TClientMouse::Impl {
    QPointer<QWidget> client;
    std::unique_ptr<QObject> filter;
    std::string hint;
    // Client coordinates of the last ShowHint that changed the text; RenewHint shows its tooltip
    // there.
    QPoint hintPos;
    // Shift as it was at the last press or double click of any button; moves leave it alone.
    bool shift = false;
};

namespace {
class MouseFilter final : public QObject {
public:
    MouseFilter(TClientMouse& mouse, TClientMouse::Impl& impl) : m_mouse(mouse), m_impl(impl) {}

protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        // Qt delivers a double click as press, release, double click, release, so OnMouseDown runs
        // for the first press and OnDblClick for the second.
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const auto* m = static_cast<QMouseEvent*>(e);
            const QPoint p = m->position().toPoint();
            const bool links = m->button() == Qt::LeftButton;
            // Stored before the handlers run, so that they can ask ShiftDown about the click they
            // are handling.
            if (e->type() != QEvent::MouseMove) m_impl.shift = (m->modifiers() & Qt::ShiftModifier) != 0;
            if (e->type() == QEvent::MouseMove && m_mouse.OnMouseMove) m_mouse.OnMouseMove(p.x(), p.y());
            else if (e->type() == QEvent::MouseButtonPress && links && m_mouse.OnMouseDown) m_mouse.OnMouseDown(p.x(), p.y());
            else if (e->type() == QEvent::MouseButtonDblClick && links && m_mouse.OnDblClick) m_mouse.OnDblClick(p.x(), p.y());
            break;
        }
        case QEvent::ContextMenu:
            if (m_mouse.OnContextMenu) {
                const QPoint p = static_cast<QContextMenuEvent*>(e)->pos();
                m_mouse.OnContextMenu(p.x(), p.y());
                // Consumes the event, so the widget's own context menu handling does not run;
                // without a handler it passes on. Mouse events above pass on in either case.
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(obj, e);
    }

private:
    TClientMouse& m_mouse;
    TClientMouse::Impl& m_impl;
};
}  // namespace

TClientMouse::TClientMouse(TForm& form) : m_impl(std::make_unique<Impl>()) {
    m_impl->client = clientWidget(form);
    m_impl->filter = std::make_unique<MouseFilter>(*this, *m_impl);
    m_impl->client->setMouseTracking(true);  // hover without a button
    m_impl->client->installEventFilter(m_impl->filter.get());
}

TClientMouse::~TClientMouse() {
    if (m_impl->client) m_impl->client->removeEventFilter(m_impl->filter.get());
}

bool TClientMouse::ShiftDown() const { return m_impl->shift; }

void TClientMouse::ShowHint(int X, int Y, const std::string& text) {
    // Called with unchanged text, the tooltip stays put: "A" at (10,10) and then "A" at (40,12)
    // keeps hintPos at (10,10). Empty text hides the tooltip.
    if (text == m_impl->hint) return;
    m_impl->hint = text;
    m_impl->hintPos = QPoint(X, Y);
    if (!m_impl->client) return;
    if (text.empty()) QToolTip::hideText();
    else QToolTip::showText(m_impl->client->mapToGlobal(QPoint(X, Y)), QString::fromStdString(text), m_impl->client);
}

void TClientMouse::RenewHint(const std::string& text) {
    // Replaces the text of a current hint without moving it; with no hint set there is nothing to
    // renew.
    if (m_impl->hint.empty() || text == m_impl->hint) return;
    m_impl->hint = text;
    // Qt hides a tooltip after a while by itself; a hidden one is not brought back.
    if (m_impl->client && QToolTip::isVisible())
        QToolTip::showText(m_impl->client->mapToGlobal(m_impl->hintPos), QString::fromStdString(text), m_impl->client);
}

std::string TClientMouse::Hint() const { return m_impl->hint; }

void TClientMouse::PopupMenu(int X, int Y, const std::vector<MenuEintrag>& eintraege) {
    if (!m_impl->client) return;
    auto* menu = new QMenu(m_impl->client);
    // popup() returns at once, so the menu must outlive this call; it deletes itself on closing
    // instead of piling up under the client widget.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const MenuEintrag& e : eintraege) {
        QAction* a = menu->addAction(QString::fromStdString(e.text));
        // The callback is copied, since the caller's list may be gone when the user picks an
        // entry.
        QObject::connect(a, &QAction::triggered, menu, [f = e.ausfuehren] {
            if (f) f();
        });
    }
    menu->popup(m_impl->client->mapToGlobal(QPoint(X, Y)));
}

}  // namespace vcl
