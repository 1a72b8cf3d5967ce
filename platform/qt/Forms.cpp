#include "Forms.h"

#include "Application.h"
#include "MenuKeys.h"
#include "ProgramIcon.h"

#include <QAbstractNativeEventFilter>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QEventLoop>
#include <QIcon>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <set>

namespace vcl {

TScreen Screen;

namespace {

const QEvent::Type kMessageType = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kReleaseType = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kPaintType = static_cast<QEvent::Type>(QEvent::registerEventType());

struct MessageEvent final : QEvent {
    explicit MessageEvent(const TMessage& m) : QEvent(kMessageType), message(m) {}
    TMessage message;
};

struct ReleaseEvent final : QEvent {
    explicit ReleaseEvent(TForm* f) : QEvent(kReleaseType), form(f) {}
    TForm* form;
};

class ReleaseCourier final : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == kReleaseType) {
            Application.destroyForm(static_cast<ReleaseEvent*>(e)->form);
            return true;
        }
        return QObject::event(e);
    }
};

ReleaseCourier* releaseCourier() {
    static ReleaseCourier* courier = new ReleaseCourier;  // lives as long as the Qt application
    return courier;
}

}  // namespace

// ---- Windows destroyed behind Qt's back ----------------------------------------------------
// On X11 a client may destroy another's window (xdotool windowclose, xkill on the frame): Qt
// then holds a window that is gone, and a modal loop on it would never end. The X server tells
// every client that selected structure events, as Qt does for its windows, with DestroyNotify.

class NativeDestroyWatch final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !message) return false;
        // The leading fields of the X protocol's DestroyNotify event, as XCB lays them out.
        struct DestroyNotify {
            std::uint8_t responseType;
            std::uint8_t pad;
            std::uint16_t sequence;
            std::uint32_t event;
            std::uint32_t window;
        };
        constexpr std::uint8_t kDestroyNotify = 17;
        const auto* ev = static_cast<const DestroyNotify*>(message);
        if ((ev->responseType & 0x7F) != kDestroyNotify) return false;
        for (TForm* form : TForm::live())
            if (form->nativeId() == ev->window) {
                form->nativeWindowDestroyed();
                break;
            }
        return false;
    }
};

void watchNativeDestroys() {
    static bool installed = false;
    if (installed || !QCoreApplication::instance()) return;
    static NativeDestroyWatch watch;
    QCoreApplication::instance()->installNativeEventFilter(&watch);
    installed = true;
}

// ---- The Qt side of a form ---------------------------------------------------------------

class ClientArea final : public QWidget {
public:
    ClientArea(TForm& form, QWidget* parent) : QWidget(parent), m_form(form) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    TForm& form() const { return m_form; }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        ImageCanvas& canvas = imageCanvas(m_form);
        const QImage& image = canvas.view();
        canvas.shown();
        const QSize area = size();
        const double scale = m_form.Scale();
        QSize painted(0, 0);
        if (!image.isNull() && scale == 1.0) {
            // Rectangle by rectangle: under a clip of many rectangles Qt draws row by row and
            // hands long work to helper threads, each a wake-up; under one it copies.
            for (const QRect& r : e->region()) {
                p.setClipRect(r);
                p.drawImage(0, 0, image);
            }
            p.setClipping(false);
            painted = (QSizeF(image.size()) / image.devicePixelRatio()).toSize();
        } else if (!image.isNull()) {
            // The image has the window's device pixels; its logical size is the one asked for.
            const QSizeF shown = QSizeF(image.size()) / image.devicePixelRatio() * scale;
            p.drawImage(QRectF(QPointF(0, 0), shown), image);
            painted = shown.toSize();
        }
        const QColor background = qtColor(m_form.Color());
        if (painted.width() < area.width()) p.fillRect(painted.width(), 0, area.width() - painted.width(), area.height(), background);
        if (painted.height() < area.height()) p.fillRect(0, painted.height(), area.width(), area.height() - painted.height(), background);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) m_form.clicked();
    }

private:
    TForm& m_form;
};

class FormWindow final : public QMainWindow {
public:
    TForm& form() const { return m_form; }
    explicit FormWindow(TForm& form) : m_form(form) {
        m_client = new ClientArea(form, this);
        setCentralWidget(m_client);
    }
    ClientArea* client() const { return m_client; }

    // Height of the menu bar at the given window width (it wraps when the window is narrow).
    // Asked on every evaluation of the clock; laying out the menu costs more than the rest.
    int menuHeight(int width) const {
        const QWidget* menu = menuWidget();
        // A hidden bar (full screen) takes no room; showing it again needs its height anew.
        const bool hidden = !menu || menu->isHidden();
        if (width == m_menuWidth && hidden == m_menuHidden) return m_menuHeight;
        int h = 0;
        if (!hidden && !menuBar()->isNativeMenuBar()) {
            h = menu->hasHeightForWidth() ? menu->heightForWidth(width) : -1;
            if (h <= 0) h = menu->sizeHint().height();
        }
        m_menuWidth = width;
        m_menuHidden = hidden;
        m_menuHeight = h;
        return h;
    }
    void menuChanged() { m_menuWidth = -1; }
    // Lets go of the native window, so that the next show makes a new one.
    void dropNativeWindow() { destroy(); }

protected:
    // The client area is what lies below the menu; it follows the window at once, also when it
    // becomes empty (the layout does not shrink the central widget to nothing).
    void resizeEvent(QResizeEvent* e) override {
        QMainWindow::resizeEvent(e);
        m_form.resized();
    }
    bool event(QEvent* e) override {
        if (e->type() == kMessageType) {
            m_form.dispatch(static_cast<MessageEvent*>(e)->message);
            return true;
        }
        if (e->type() == kPaintType) {
            m_form.paintRequested();
            return true;
        }
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange || e->type() == QEvent::Show)
            menuChanged();
        // The window manager tells the frame when it has put one around the window, often
        // after the first paint.
        if (e->type() == QEvent::Move || e->type() == QEvent::Show) m_form.frameMayHaveChanged();
        if (e->type() == QEvent::Show && windowHandle() && !m_filterInstalled) {
            windowHandle()->installEventFilter(this);
            m_filterInstalled = true;
        }
        return QMainWindow::event(e);
    }
    bool eventFilter(QObject* obj, QEvent* e) override {
        // Paints that the window system asks for (show, expose, uncover) reach the form's
        // OnPaint; showing our own drawing does not.
        if (e->type() == QEvent::Expose && obj == windowHandle() && windowHandle()->isExposed())
            QCoreApplication::postEvent(this, new QEvent(kPaintType));
        return QMainWindow::eventFilter(obj, e);
    }
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        m_form.closeRequested();
    }

private:
    TForm& m_form;
    ClientArea* m_client;
    bool m_filterInstalled = false;
    mutable int m_menuWidth = -1;
    mutable bool m_menuHidden = false;
    mutable int m_menuHeight = 0;
};

// Qt's X11 back end sends each rectangle of a repaint through a copy that it keeps, for good, at
// the largest rectangle's size (the whole window goes without one). A large change therefore goes
// as bands of a few rows, every other band a pixel wider so that the region cannot join them
// again; too wide for that, the whole window goes. Bands much smaller would each wait for the
// server to empty the connection.
void updateInBands(FormWindow& window, const QRect& r) {
    QWidget* client = window.client();
    const QRect area = r & client->rect();
    if (area.isEmpty()) return;
    constexpr qreal kBandBytes = 96 * 1024;
    const qreal dpr = client->devicePixelRatioF();
    const int rows = qMax(1, static_cast<int>(kBandBytes / (area.width() * dpr * dpr * 4)));
    if (area.height() <= rows) {
        client->update(area);
        return;
    }
    // The side where a band can reach one pixel further.
    const int grow = area.right() < client->width() - 1 ? 1 : area.left() > 0 ? -1 : 0;
    if (grow == 0) {
        window.update();
        client->update();
        return;
    }
    bool wider = false;
    for (int y = area.top(); y <= area.bottom(); y += rows, wider = !wider) {
        QRect band(area.left(), y, area.width(), qMin(rows, area.bottom() + 1 - y));
        if (wider && grow > 0) band.setRight(band.right() + 1);
        if (wider && grow < 0) band.setLeft(band.left() - 1);
        client->update(band);
    }
}

// ---- What assistive technology is told ----------------------------------------------------

// The client area's description, asked for when a screen reader reads it.
class ClientAccessible final : public QAccessibleWidget {
public:
    ClientAccessible(ClientArea* area, TForm& form) : QAccessibleWidget(area), m_form(form) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) return QString::fromStdString(m_form.accessibleDescription());
        return QAccessibleWidget::text(t);
    }

private:
    TForm& m_form;
};

QAccessibleInterface* accessibleFor(const QString&, QObject* object) {
    if (auto* window = dynamic_cast<FormWindow*>(object); window && window->form().accessibleDialog())
        return new QAccessibleWidget(window, QAccessible::Dialog);
    if (auto* area = dynamic_cast<ClientArea*>(object)) return new ClientAccessible(area, area->form());
    return nullptr;
}

void installAccessibleFactory() {
    static bool installed = false;
    if (installed) return;
    QAccessible::installFactory(accessibleFor);
    installed = true;
}

// ---- What the back end keeps of each object ----------------------------------------------

struct TMenuItem::Native {
    QPointer<QAction> action;
};

struct TButton::Native {
    QPointer<QPushButton> button;
    std::vector<QPointer<QObject>> defaultKeys, cancelKeys;  // shortcuts, owned by the window
};

struct TForm::Native {
    std::unique_ptr<FormWindow> window;
    ImageCanvas canvas;
    QEventLoop* modalLoop = nullptr;
};

struct BackEnd {
    static FormWindow* window(const TForm& f) { return f.m_native->window.get(); }
    static QPointer<QAction>& action(const TMenuItem& i) { return i.m_native->action; }
    static QPushButton* button(const TButton& b) { return b.m_native->button.data(); }
};

QMainWindow* qtWindow(const TForm& form) { return BackEnd::window(form); }
QWidget* clientWidget(const TForm& form) { return BackEnd::window(form)->client(); }
ImageCanvas& imageCanvas(TForm& form) { return static_cast<ImageCanvas&>(form.Canvas()); }
QPushButton* qtButton(const TButton& button) { return BackEnd::button(button); }
QAction* qtAction(const TMenuItem& item) { return BackEnd::action(item).data(); }

// ---- Messages ----------------------------------------------------------------------------

bool PostMessage(HWND hWnd, std::uint32_t Msg, std::uintptr_t WParam, std::intptr_t LParam) {
    if (!hWnd || !qtWindow(*hWnd)) return false;
    QCoreApplication::postEvent(qtWindow(*hWnd), new MessageEvent(TMessage{Msg, WParam, LParam, 0}));
    return true;
}

// ---- Menu and button ---------------------------------------------------------------------

TMenuItem::TMenuItem(std::string caption, TNotifyEvent onClick)
    : Caption(std::move(caption)), OnClick(std::move(onClick)), m_native(std::make_unique<Native>()) {}

TMenuItem::~TMenuItem() = default;

TButton::TButton(TForm& owner, int left, int top, int width, int height, std::string caption)
    : m_owner(owner), m_bounds{left, top, left + width, top + height}, m_native(std::make_unique<Native>()) {
    m_native->button = new QPushButton(QString::fromStdString(caption), clientWidget(owner));
    m_native->button->setGeometry(left, top, width, height);
    QObject::connect(m_native->button.data(), &QPushButton::clicked, [this] { Click(); });
    owner.addButton(this);
    if (owner.Scale() != 1.0) scaleTo(owner.Scale());
}

TButton::~TButton() {
    m_owner.removeButton(this);
    setDefault(false);
    setCancel(false);
    delete m_native->button.data();
}

namespace {
// Shortcuts on the button's window that click it; an empty list of keys removes them.
void setButtonKeys(std::vector<QPointer<QObject>>& keys, QWidget* window, std::initializer_list<Qt::Key> which,
                   const std::function<void()>& click) {
    for (const QPointer<QObject>& k : keys) delete k.data();
    keys.clear();
    for (const Qt::Key key : which) {
        auto* shortcut = new QShortcut(QKeySequence(key), window);
        QObject::connect(shortcut, &QShortcut::activated, shortcut, click);
        keys.push_back(shortcut);
    }
}
}  // namespace

void TButton::setDefault(bool on) {
    if (m_native->button) m_native->button->setDefault(on);
    if (on) setButtonKeys(m_native->defaultKeys, qtWindow(m_owner), {Qt::Key_Return, Qt::Key_Enter}, [this] { Click(); });
    else setButtonKeys(m_native->defaultKeys, nullptr, {}, {});
}

void TButton::setCancel(bool on) {
    if (on) setButtonKeys(m_native->cancelKeys, qtWindow(m_owner), {Qt::Key_Escape}, [this] { Click(); });
    else setButtonKeys(m_native->cancelKeys, nullptr, {}, {});
}

void TButton::scaleTo(double scale) {
    if (!m_native->button) return;
    const QRectF r(m_bounds.Left * scale, m_bounds.Top * scale, (m_bounds.Right - m_bounds.Left) * scale,
                   (m_bounds.Bottom - m_bounds.Top) * scale);
    m_native->button->setGeometry(r.toRect());
}

// ---- Form ----------------------------------------------------------------------------------

TForm::TForm() : m_native(std::make_unique<Native>()) {
    m_native->window = std::make_unique<FormWindow>(*this);
    m_native->canvas.onChanged = [this](const QRect& r) {
        if (!m_native->window) return;
        if (m_scale == 1.0) updateInBands(*m_native->window, r);
        else updateInBands(*m_native->window, QRectF(QPointF(r.topLeft()) * m_scale, QSizeF(r.size()) * m_scale).toAlignedRect());
    };
    TForm::live().insert(this);
    watchNativeDestroys();
    installAccessibleFactory();
}

TForm::~TForm() {
    TForm::live().erase(this);
    beforeDestroy();
    m_native->canvas.onChanged = nullptr;
}

std::uintptr_t TForm::nativeId() const {
    return m_native->window->testAttribute(Qt::WA_WState_Created) ? static_cast<std::uintptr_t>(m_native->window->winId()) : 0;
}

void TForm::nativeWindowDestroyed() {
    if (m_destroyed) return;
    if (Application.MainForm() == this) {
        // Nothing is left to show the clock in: end as the title bar's close would.
        Application.Terminate();
        return;
    }
    // A modal loop ends as if OK had been pressed, so the main window works again.
    if (m_native->modalLoop) setModalResult(mrOk);
    // Qt still holds the dead window; it makes a new one at the next Show.
    QTimer::singleShot(0, m_native->window.get(), [this] {
        if (m_native->modalLoop) return;
        m_native->window->hide();
        m_native->window->dropNativeWindow();
    });
}


int TForm::Left() const { return m_native->window->frameGeometry().left(); }
int TForm::Top() const { return m_native->window->frameGeometry().top(); }
int TForm::Width() const { return m_native->window->frameGeometry().width(); }
int TForm::Height() const { return m_native->window->frameGeometry().height(); }
// The window's contents margins (full screen puts the picture in the middle) are not client area.
int TForm::ClientWidth() const {
    const QMargins m = m_native->window->contentsMargins();
    return qMax(0, m_native->window->width() - m.left() - m.right());
}
int TForm::ClientHeight() const {
    const QMargins m = m_native->window->contentsMargins();
    return qMax(0, m_native->window->height() - m.top() - m.bottom() - m_native->window->menuHeight(ClientWidth()));
}
TRect TForm::ClientRect() const { return TRect{0, 0, ClientWidth(), ClientHeight()}; }

void TForm::setLeft(int v) { m_native->window->move(v, Top()); }
void TForm::setTop(int v) { m_native->window->move(Left(), v); }

void TForm::setWidth(int v) {
    const int frame = m_native->window->frameGeometry().width() - m_native->window->width();
    m_native->window->resize(qMax(0, v - frame), m_native->window->height());
}

void TForm::setHeight(int v) {
    const int frame = m_native->window->frameGeometry().height() - m_native->window->height();
    m_native->window->resize(m_native->window->width(), qMax(0, v - frame));
}

void TForm::fitClientArea(int w, int h) {
    const QMargins m = m_native->window->contentsMargins();
    const QSize target(qMax(0, w) + m.left() + m.right(), qMax(0, h) + m_native->window->menuHeight(qMax(0, w)) + m.top() + m.bottom());
    if (m_border == TFormBorderStyle::bsToolWindow) m_native->window->setFixedSize(target);
    else m_native->window->resize(target);
    // Lay out now, so that the client size is right even before the window is shown.
    if (m_native->window->layout()) m_native->window->layout()->activate();
}

TRect TForm::WorkArea() const {
    const QScreen* screen = m_native->window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QRect a = screen->availableGeometry();
    return {a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
}

TSize TForm::frameSize() const {
    const QRect frame = m_native->window->frameGeometry();
    return {frame.width() - m_native->window->width(), frame.height() - m_native->window->height()};
}

void TForm::applyScreenFit() {
    ScreenFit& fit = *m_screenFit;
    const QScreen* screen = qtWindow(*fit.other)->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect a = screen->availableGeometry();
    const QPoint origin = screen->geometry().topLeft();
    fit.frame = frameSize();
    // Not shown yet, the window has no frame: the other window's is the best guess, as some
    // window managers move a window that is on screen no more.
    TSize frame = fit.frame;
    if (frame == TSize{} && !m_native->window->isVisible()) frame = fit.other->frameSize();
    const int menu = m_native->window->menuHeight(fit.client.width);
    const TPlacement place = fittingPlacement({origin.x() + fit.topLeft.X, origin.y() + fit.topLeft.Y}, fit.client,
                                              {a.left(), a.top(), a.left() + a.width(), a.top() + a.height()}, menu,
                                              frame);
    double scale = 1.0;
    if (place.client != fit.client && fit.client.width > 0 && fit.client.height > 0)
        scale = std::min(double(place.client.width) / fit.client.width, double(place.client.height) / fit.client.height);
    const bool rescaled = scale != m_scale;
    // On screen already, a window that lies whole on the work area at its size stays where it
    // is: some window managers take a move then as the client's position, not the frame's.
    const QRect now = m_native->window->frameGeometry();
    if (m_native->window->isVisible() && !rescaled && place.client == TSize{ClientWidth(), ClientHeight()} && a.contains(now))
        return;
    m_scale = scale;
    for (TButton* b : m_buttons) b->scaleTo(scale);
    fitClientArea(place.client.width, place.client.height);
    // Window managers differ in where a requested position puts the frame: openbox puts the
    // frame's corner there whatever the gravity, others the client area's corner (the frame
    // then reaches its borders further up and left). The corner goes where both keep the whole
    // window on the work area when there is room for it; where there is none, the second way
    // wins, as most desktops place windows so.
    const QMainWindow* framed = m_native->window->isVisible() || !fit.other->Visible() ? m_native->window.get() : fit.other->m_native->window.get();
    const QPoint margins = framed->geometry().topLeft() - framed->frameGeometry().topLeft();
    const int x = std::max(place.frameTopLeft.X, a.left() + margins.x());
    const int y = std::max(place.frameTopLeft.Y, a.top() + margins.y());
    m_native->window->setGeometry(QRect(QPoint(x, y), m_native->window->size()));
    if (rescaled) Invalidate();
}

void TForm::setClientWidth(int v) { fitClientArea(v, ClientHeight()); }
void TForm::setClientHeight(int v) { fitClientArea(ClientWidth(), v); }

void TForm::setCaption(const std::string& caption) { m_native->window->setWindowTitle(QString::fromStdString(caption)); }

void TForm::setColor(TColor c) {
    m_color = c;
    m_native->canvas.newImage(QSize(), 1, qtColor(c));  // the next Canvas() starts on the new colour
}

void TForm::setBorderStyle(TFormBorderStyle s) {
    m_border = s;
    if (s == TFormBorderStyle::bsToolWindow) {
        // Small caption, no system menu, no minimise, maximise or close button, fixed size.
        m_native->window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        m_native->window->setFixedSize(m_native->window->size());
    }
}

namespace {
void setShortcuts(QAction& action, const TMenuItem& item) {
    QList<QKeySequence> keys;
    if (!item.ShortCut.empty()) keys.append(QKeySequence(QString::fromStdString(item.ShortCut)));
    for (const std::string& k : item.SecondaryShortCuts) keys.append(QKeySequence(QString::fromStdString(k)));
    action.setShortcuts(keys);
}
}  // namespace

void TForm::setMenu(TMainMenu* menu) {
    QMenuBar* bar = m_native->window->menuBar();
    m_native->window->menuChanged();
    // Off the window first: the bar deletes only the items nothing else holds.
    for (QAction* a : bar->actions()) m_native->window->removeAction(a);
    bar->clear();
    if (!menu) return;
    for (const auto& item : menu->Items()) {
        TMenuItem* it = item.get();
        QPointer<QAction>& action = BackEnd::action(*it);
        action = bar->addAction(QString::fromStdString(it->Caption));
        setShortcuts(*action, *it);
        QObject::connect(action.data(), &QAction::triggered, [it] { it->Click(); });
        // A hidden widget's shortcuts are off, and full screen hides the bar: the window holds
        // the item's key as well.
        m_native->window->addAction(action.data());
    }
    addMenuBarKey(*m_native->window);
}

void TForm::setProgramIcon() { m_native->window->setWindowIcon(programIcon()); }

void TForm::setAccessibleName(const std::string& name) {
    m_native->window->client()->setAccessibleName(QString::fromStdString(name));
}

void TForm::setAccessibleDescription(const std::string& description) {
    QWidget* client = m_native->window->client();
    const QString text = QString::fromStdString(description);
    // Qt announces every description it is given, a repeated one too.
    if (client->accessibleDescription() != text) client->setAccessibleDescription(text);
}

void TForm::setAccessibleDescriptionSource(std::function<std::string()> source) { m_descriptionSource = std::move(source); }

std::string TForm::accessibleDescription() const {
    return m_descriptionSource ? m_descriptionSource() : m_native->window->client()->accessibleDescription().toStdString();
}

void TForm::announceAccessibleDescription() {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent event(m_native->window->client(), QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void TForm::setPopupMenu(TMainMenu* menu) {
    QWidget* client = m_native->window->client();
    for (QAction* a : client->actions()) client->removeAction(a);
    client->setContextMenuPolicy(menu ? Qt::ActionsContextMenu : Qt::DefaultContextMenu);
    if (!menu) return;
    for (const auto& item : menu->Items()) {
        TMenuItem* it = item.get();
        QPointer<QAction>& action = BackEnd::action(*it);
        action = new QAction(QString::fromStdString(it->Caption), client);
        setShortcuts(*action, *it);
        QObject::connect(action.data(), &QAction::triggered, [it] { it->Click(); });
        client->addAction(action.data());
    }
}

void SetClipboardText(const std::string& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(QString::fromStdString(text));
}

bool TForm::Visible() const { return m_native->window->isVisible(); }

void TForm::setVisible(bool v) {
    m_visible = v;
    if (m_created) m_native->window->setVisible(v);
}

TCanvas& TForm::Canvas() {
    // Shown smaller, the canvas keeps the size asked for and gets the window's pixels.
    const QSize size = m_scale == 1.0 ? QSize(ClientWidth(), ClientHeight())
                                      : QSize(m_screenFit->client.width, m_screenFit->client.height);
    const qreal dpr = m_native->window->client()->devicePixelRatioF() * m_scale;
    const QImage& image = m_native->canvas.view();
    const bool sameSize = m_native->canvas.logicalSize() == size;
    const bool newRatio = !image.isNull() && image.devicePixelRatio() != dpr;
    if (!sameSize || newRatio) {
        m_native->canvas.newImage(size, dpr, qtColor(m_color));
        // A new size brings a resize, which redraws; a new pixel ratio alone (the window moved
        // to a screen of another scale) brings nothing, and the new image is blank: ask for the
        // paint that redraws it all.
        if (sameSize) Invalidate();
    }
    return m_native->canvas;
}

void TForm::Invalidate() { QCoreApplication::postEvent(m_native->window.get(), new QEvent(kPaintType)); }

void TForm::Release() { QCoreApplication::postEvent(releaseCourier(), new ReleaseEvent(this)); }

TModalResult TForm::ShowModal() {
    m_modalResult = mrNone;
    m_native->window->setWindowModality(Qt::ApplicationModal);
    Show();
    QEventLoop loop;
    m_native->modalLoop = &loop;
    ++m_modalRounds;
    while (m_modalResult == mrNone && !m_destroyed && !Application.Terminated()) {
        loop.exec();
        ++m_modalRounds;
    }
    m_native->modalLoop = nullptr;
    if (!m_destroyed) {
        Hide();
        m_native->window->setWindowModality(Qt::NonModal);
    }
    return m_modalResult;
}

void TForm::setModalResult(TModalResult r) {
    m_modalResult = r;
    if (r != mrNone && m_native->modalLoop) m_native->modalLoop->quit();
}

void TForm::dispatch(TMessage& m) {
    if (auto it = m_handlers.find(m.Msg); it != m_handlers.end() && it->second) it->second(m);
}

bool TForm::nativeShown() const { return m_native->window->isVisible(); }
bool TForm::nativeModal() const { return m_native->modalLoop != nullptr; }
void TForm::nativeShow() { m_native->window->show(); }

void TForm::nativePainted() {
    // The whole window, menu bar too: Qt's X11 back end sends a part of its image through a
    // copy that it keeps at the largest part's size for good, the whole image without one.
    m_native->window->update();
    m_native->window->client()->update();
}

void TForm::nativeGone() {
    if (m_native->modalLoop) m_native->modalLoop->quit();
    m_native->window->hide();
}

// ---- Screen ------------------------------------------------------------------------------

int TScreen::Width() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

int TScreen::Height() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

}  // namespace vcl
