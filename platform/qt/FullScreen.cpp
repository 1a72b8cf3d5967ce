// Full screen on Qt: a helper object living as a child of the window it serves.
#include "platform/toolkit/FullScreen.h"

#include "Forms.h"

#include <QColor>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace vcl {

namespace {

constexpr const char* kName = "skalmo_full_screen";

// Lives as a child of the window it serves; everything it does follows the window's state, so a
// window manager's own full-screen key works the same.
class FullScreen final : public QObject {
public:
    FullScreen(QMainWindow& window, TPictureMargins margins, std::function<void()> windowed, QColor around)
        : QObject(&window), m_window(window), m_bar(window.menuBar()), m_barObject(m_bar.data()),
          m_margins(std::move(margins)), m_windowed(std::move(windowed)), m_around(around) {
        setObjectName(QString::fromLatin1(kName));
        auto* f11 = new QShortcut(QKeySequence(Qt::Key_F11), &window);
        connect(f11, &QShortcut::activated, this, &FullScreen::toggle);
        m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
        m_escape->setEnabled(false);
        connect(m_escape, &QShortcut::activated, this, [this] {
            if (m_window.isFullScreen()) toggle();
        });
        m_pointerRest.setSingleShot(true);
        m_pointerRest.setInterval(kPointerRestMs);
        connect(&m_pointerRest, &QTimer::timeout, this, [this] {
            // Not while the menu is in use.
            if (m_window.isFullScreen() && !(m_bar && m_bar->activeAction())) m_window.setCursor(Qt::BlankCursor);
        });
        window.installEventFilter(this);
        m_bar->installEventFilter(this);
    }

    void toggle() {
        if (m_window.isFullScreen()) m_window.showNormal();
        else m_window.showFullScreen();
        apply();
    }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        // Never menuBar() here: while the window is torn down it would make a new bar.
        if (obj == &m_window) {
            // Before the window's own handling, which redraws at the new client size.
            if (e->type() == QEvent::Resize) placePicture();
            else if (e->type() == QEvent::WindowStateChange) apply();
            else if (e->type() == QEvent::Show) watchPointer();
            else if (e->type() == QEvent::Paint) paintMargins();
            // The window manager tells a new frame with a move, a resize or the paint after it.
            if (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Paint ||
                e->type() == QEvent::Show)
                frameMayHaveChanged();
        } else if (obj == m_barObject) {
            // While the bar is torn down only a QWidget is left of it: nothing to follow then.
            if (!qobject_cast<QMenuBar*>(obj)) return false;
            // F10 shows the bar (the menu keys do); once the keys leave it, it hides again.
            if (e->type() == QEvent::Show || e->type() == QEvent::Hide) placePicture();
            // Escape in the bar ends its use without taking the focus away.
            else if (e->type() == QEvent::FocusOut || e->type() == QEvent::KeyRelease) hideMenuUnlessUsed();
        } else if (e->type() == QEvent::MouseMove && m_window.isFullScreen()) {
            pointerMoved(static_cast<QMouseEvent*>(e)->position().toPoint());
        }
        return QObject::eventFilter(obj, e);
    }

private:
    // Full screen or not, from the window's state.
    void apply() {
        const bool voll = m_window.isFullScreen();
        if (voll == m_applied) return;
        m_applied = voll;
        m_escape->setEnabled(voll);
        if (m_bar) m_bar->setVisible(!voll);
        if (voll) {
            watchPointer();
            m_pointerRest.start();
        } else {
            m_pointerRest.stop();
            m_window.unsetCursor();
            // Not every window system gives the window back its size from before.
            const QSize vorher = m_window.normalGeometry().size();
            if (vorher.isValid() && vorher != m_window.size()) m_window.resize(vorher);
            m_frame = QSize();  // the window manager may frame it anew
        }
        placePicture();
        frameMayHaveChanged();
    }

    // Once per frame the window has outside full screen; queued, since it may resize the window
    // in the middle of the event that told the frame.
    void frameMayHaveChanged() {
        if (!m_windowed || !m_window.isVisible() || m_window.isFullScreen()) return;
        const QSize frame = m_window.frameGeometry().size() - m_window.size();
        if (m_frame == frame) return;
        m_frame = frame;
        QMetaObject::invokeMethod(this, [this] {
            if (!m_window.isFullScreen()) m_windowed();
        }, Qt::QueuedConnection);
    }

    void placePicture() {
        int menu = 0;
        if (m_bar && !m_bar->isHidden()) {
            menu = m_bar->heightForWidth(m_window.width());
            if (menu <= 0) menu = m_bar->sizeHint().height();
        }
        const TMargins m = m_window.isFullScreen() && m_margins ? m_margins(m_window.width(), m_window.height(), menu) : TMargins{};
        m_window.setContentsMargins(m.left, m.top, m.right, m.bottom);
    }

    // In the window's colour, not the style's: the picture's background goes on to the edges.
    void paintMargins() {
        const QRect innen = m_window.contentsRect();
        if (innen == m_window.rect()) return;
        QPainter p(&m_window);
        const QRegion rand = QRegion(m_window.rect()).subtracted(QRegion(innen));
        for (const QRect& r : rand) p.fillRect(r, m_around);
    }

    // Every move reaches the window system's window, whichever widget it is over and whether or
    // not that widget tracks the mouse.
    void watchPointer() {
        QWindow* handle = m_window.windowHandle();
        if (!handle || handle == m_watched) return;
        handle->installEventFilter(this);
        m_watched = handle;
    }

    void pointerMoved(QPoint at) {
        m_window.unsetCursor();
        m_pointerRest.start();
        if (!m_bar) return;
        if (m_bar->isHidden()) {
            if (at.y() < kTopEdge) m_bar->show();
        } else if (at.y() > m_bar->geometry().bottom()) {
            // The bar learns that the pointer left it only after this filter.
            hideMenuUnlessUsed(false);
        }
    }

    void hideMenuUnlessUsed() { hideMenuUnlessUsed(m_bar && m_bar->underMouse()); }
    void hideMenuUnlessUsed(bool pointerOnBar) {
        if (!m_bar || !m_window.isFullScreen() || m_bar->isHidden() || m_bar->activeAction() || pointerOnBar) return;
        m_bar->hide();
    }

    QMainWindow& m_window;
    QPointer<QMenuBar> m_bar;  // the form's menu (setMenu refills this same bar)
    const QObject* m_barObject;  // the same, only to recognise its events (no cast needed)
    TPictureMargins m_margins;
    std::function<void()> m_windowed;
    QSize m_frame;  // the frame m_windowed last ran for; invalid before it first ran
    QColor m_around;
    QShortcut* m_escape = nullptr;
    QTimer m_pointerRest;
    QWindow* m_watched = nullptr;
    bool m_applied = false;
};

FullScreen* find(const TForm& form) {
    // By name as a QObject: Qt 6.8's findChild takes only classes with their own meta-object.
    return dynamic_cast<FullScreen*>(qtWindow(form)->findChild<QObject*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly));
}

}  // namespace

void AddFullScreen(TForm& form, TPictureMargins margins, std::function<void()> windowed) {
    if (!find(form)) new FullScreen(*qtWindow(form), std::move(margins), std::move(windowed), qtColor(form.Color()));
}

void ToggleFullScreen(TForm& form) {
    if (FullScreen* f = find(form)) f->toggle();
}

bool IsFullScreen(const TForm& form) { return qtWindow(form)->isFullScreen(); }

}  // namespace vcl
