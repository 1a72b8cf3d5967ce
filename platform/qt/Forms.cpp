#include "Forms.h"

#include <QAction>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QEventLoop>
#include <QIcon>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QWindow>

#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace vcl {

TApplication Application;
TScreen Screen;

namespace {

const QEvent::Type kNachrichtTyp = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kFreigabeTyp = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kPaintTyp = static_cast<QEvent::Type>(QEvent::registerEventType());

struct NachrichtEvent final : QEvent {
    explicit NachrichtEvent(const TMessage& m) : QEvent(kNachrichtTyp), nachricht(m) {}
    TMessage nachricht;
};

struct FreigabeEvent final : QEvent {
    explicit FreigabeEvent(TForm* f) : QEvent(kFreigabeTyp), form(f) {}
    TForm* form;
};

class FreigabeBote final : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == kFreigabeTyp) {
            Application.zerstoere(static_cast<FreigabeEvent*>(e)->form);
            return true;
        }
        return QObject::event(e);
    }
};

FreigabeBote* freigabeBote() {
    static FreigabeBote* bote = new FreigabeBote;  // lives as long as the Qt application
    return bote;
}

}  // namespace

// ---- The Qt side of a form ---------------------------------------------------------------

class ClientFlaeche final : public QWidget {
public:
    ClientFlaeche(TForm& form, QWidget* parent) : QWidget(parent), m_form(form) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        ImageCanvas& canvas = m_form.Canvas();
        const QImage& bild = canvas.ansicht();
        canvas.gezeigt();
        const QSize rest = size();
        if (!bild.isNull()) p.drawImage(0, 0, bild);
        const QSize gemalt = bild.isNull() ? QSize(0, 0) : (QSizeF(bild.size()) / bild.devicePixelRatio()).toSize();
        const QColor grund = qtFarbe(m_form.Color());
        if (gemalt.width() < rest.width()) p.fillRect(gemalt.width(), 0, rest.width() - gemalt.width(), rest.height(), grund);
        if (gemalt.height() < rest.height()) p.fillRect(0, gemalt.height(), rest.width(), rest.height() - gemalt.height(), grund);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) m_form.klick();
    }

private:
    TForm& m_form;
};

class FormFenster final : public QMainWindow {
public:
    explicit FormFenster(TForm& form) : m_form(form) {
        m_client = new ClientFlaeche(form, this);
        setCentralWidget(m_client);
    }
    ClientFlaeche* client() const { return m_client; }

    // Height of the menu bar at the given window width (it wraps when the window is narrow).
    // Asked on every evaluation of the clock; laying out the menu costs more than the rest.
    int menueHoehe(int breite) const {
        if (breite == m_menueBreite) return m_menueHoehe;
        const QWidget* menue = menuWidget();
        int h = 0;
        if (menue && !menue->isHidden() && !menuBar()->isNativeMenuBar()) {
            h = menue->hasHeightForWidth() ? menue->heightForWidth(breite) : -1;
            if (h <= 0) h = menue->sizeHint().height();
        }
        m_menueBreite = breite;
        m_menueHoehe = h;
        return h;
    }
    void menueGeaendert() { m_menueBreite = -1; }

protected:
    // The client area is what lies below the menu; it follows the window at once, also when it
    // becomes empty (the layout does not shrink the central widget to nothing).
    void resizeEvent(QResizeEvent* e) override {
        QMainWindow::resizeEvent(e);
        m_form.groesseGeaendert();
    }
    bool event(QEvent* e) override {
        if (e->type() == kNachrichtTyp) {
            m_form.nachricht(static_cast<NachrichtEvent*>(e)->nachricht);
            return true;
        }
        if (e->type() == kPaintTyp) {
            m_form.paintAngefordert();
            return true;
        }
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange || e->type() == QEvent::Show)
            menueGeaendert();
        if (e->type() == QEvent::Show && windowHandle() && !m_filterGesetzt) {
            windowHandle()->installEventFilter(this);
            m_filterGesetzt = true;
        }
        return QMainWindow::event(e);
    }
    bool eventFilter(QObject* obj, QEvent* e) override {
        // Paints that the window system asks for (show, expose, uncover) reach the form's
        // OnPaint; showing our own drawing does not.
        if (e->type() == QEvent::Expose && obj == windowHandle() && windowHandle()->isExposed())
            QCoreApplication::postEvent(this, new QEvent(kPaintTyp));
        return QMainWindow::eventFilter(obj, e);
    }
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        m_form.schliessenAngefordert();
    }

private:
    TForm& m_form;
    ClientFlaeche* m_client;
    bool m_filterGesetzt = false;
    mutable int m_menueBreite = -1;
    mutable int m_menueHoehe = 0;
};

// ---- Messages ----------------------------------------------------------------------------

bool PostMessage(HWND hWnd, std::uint32_t Msg, std::uintptr_t WParam, std::intptr_t LParam) {
    if (!hWnd || !hWnd->fenster()) return false;
    QCoreApplication::postEvent(hWnd->fenster(), new NachrichtEvent(TMessage{Msg, WParam, LParam, 0}));
    return true;
}

// ---- Menu and button ---------------------------------------------------------------------

TMenuItem::TMenuItem(std::string caption, TNotifyEvent onClick) : Caption(std::move(caption)), OnClick(std::move(onClick)) {}

void TMenuItem::Click() {
    if (OnClick) OnClick(this);
}

TMenuItem* TMainMenu::Add(std::string caption, TNotifyEvent onClick) {
    m_items.push_back(std::make_unique<TMenuItem>(std::move(caption), std::move(onClick)));
    return m_items.back().get();
}

TButton::TButton(TForm& owner, int left, int top, int width, int height, std::string caption) : m_owner(owner) {
    m_knopf = new QPushButton(QString::fromStdString(caption), owner.clientWidget());
    m_knopf->setGeometry(left, top, width, height);
    QObject::connect(m_knopf.data(), &QPushButton::clicked, [this] { Click(); });
}

TButton::~TButton() { delete m_knopf.data(); }

void TButton::Click() {
    if (ModalResult != mrNone) m_owner.setModalResult(ModalResult);
    if (OnClick) OnClick(this);
}

// ---- Form ----------------------------------------------------------------------------------

TForm::TForm() : m_fenster(std::make_unique<FormFenster>(*this)) {
    m_canvas.beimZeichnen = [this](const QRect& r) {
        if (m_fenster) m_fenster->client()->update(r);
    };
}

TForm::~TForm() {
    vorZerstoerung();
    m_canvas.beimZeichnen = nullptr;
}

QMainWindow* TForm::fenster() const { return m_fenster.get(); }
QWidget* TForm::clientWidget() const { return m_fenster->client(); }

int TForm::Left() const { return m_fenster->frameGeometry().left(); }
int TForm::Top() const { return m_fenster->frameGeometry().top(); }
int TForm::Width() const { return m_fenster->frameGeometry().width(); }
int TForm::Height() const { return m_fenster->frameGeometry().height(); }
int TForm::ClientWidth() const { return m_fenster->width(); }
int TForm::ClientHeight() const { return qMax(0, m_fenster->height() - m_fenster->menueHoehe(m_fenster->width())); }
TRect TForm::ClientRect() const { return TRect{0, 0, ClientWidth(), ClientHeight()}; }

void TForm::setLeft(int v) { m_fenster->move(v, Top()); }
void TForm::setTop(int v) { m_fenster->move(Left(), v); }

void TForm::setWidth(int v) {
    const int rahmen = m_fenster->frameGeometry().width() - m_fenster->width();
    m_fenster->resize(qMax(0, v - rahmen), m_fenster->height());
}

void TForm::setHeight(int v) {
    const int rahmen = m_fenster->frameGeometry().height() - m_fenster->height();
    m_fenster->resize(m_fenster->width(), qMax(0, v - rahmen));
}

void TForm::passeClientAn(int w, int h) {
    const QSize ziel(qMax(0, w), qMax(0, h) + m_fenster->menueHoehe(qMax(0, w)));
    if (m_rahmen == TFormBorderStyle::bsToolWindow) m_fenster->setFixedSize(ziel);
    else m_fenster->resize(ziel);
    // Lay out now, so that the client size is right even before the window is shown.
    if (m_fenster->layout()) m_fenster->layout()->activate();
}

void TForm::setClientWidth(int v) { passeClientAn(v, ClientHeight()); }
void TForm::setClientHeight(int v) { passeClientAn(ClientWidth(), v); }

void TForm::setCaption(const std::string& caption) { m_fenster->setWindowTitle(QString::fromStdString(caption)); }

void TForm::setColor(TColor c) {
    m_farbe = c;
    m_canvas.neuesBild(QSize(), 1, qtFarbe(c));  // the next Canvas() starts on the new colour
}

void TForm::setBorderStyle(TFormBorderStyle s) {
    m_rahmen = s;
    if (s == TFormBorderStyle::bsToolWindow) {
        // Small caption, no system menu, no minimise, maximise or close button, fixed size.
        m_fenster->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        m_fenster->setFixedSize(m_fenster->size());
    }
}

void TForm::setMenu(TMainMenu* menu) {
    QMenuBar* leiste = m_fenster->menuBar();
    m_fenster->menueGeaendert();
    leiste->clear();
    if (!menu) return;
    for (const auto& item : menu->Items()) {
        TMenuItem* it = item.get();
        it->aktion = leiste->addAction(QString::fromStdString(it->Caption));
        QObject::connect(it->aktion, &QAction::triggered, [it] { it->Click(); });
    }
}

void TForm::setIcon(const QIcon& icon) { m_fenster->setWindowIcon(icon); }

bool TForm::Visible() const { return m_fenster->isVisible(); }

void TForm::setVisible(bool v) {
    m_visible = v;
    if (m_erzeugt) m_fenster->setVisible(v);
}

ImageCanvas& TForm::Canvas() {
    const QSize groesse(ClientWidth(), ClientHeight());
    const qreal dpr = m_fenster->client()->devicePixelRatioF();
    const QImage& bild = m_canvas.ansicht();
    if (m_canvas.logischeGroesse() != groesse || (!bild.isNull() && bild.devicePixelRatio() != dpr))
        m_canvas.neuesBild(groesse, dpr, qtFarbe(m_farbe));
    return m_canvas;
}

void TForm::Invalidate() { QCoreApplication::postEvent(m_fenster.get(), new QEvent(kPaintTyp)); }

void TForm::Release() { QCoreApplication::postEvent(freigabeBote(), new FreigabeEvent(this)); }

TModalResult TForm::ShowModal() {
    m_modalResult = mrNone;
    m_fenster->setWindowModality(Qt::ApplicationModal);
    Show();
    QEventLoop schleife;
    m_modalSchleife = &schleife;
    while (m_modalResult == mrNone && !m_zerstoert) schleife.exec();
    m_modalSchleife = nullptr;
    if (!m_zerstoert) {
        Hide();
        m_fenster->setWindowModality(Qt::NonModal);
    }
    return m_modalResult;
}

void TForm::setModalResult(TModalResult r) {
    m_modalResult = r;
    if (r != mrNone && m_modalSchleife) m_modalSchleife->quit();
}

void TForm::nachricht(TMessage& m) {
    if (auto it = m_handler.find(m.Msg); it != m_handler.end() && it->second) it->second(m);
}

void TForm::paintAngefordert() {
    Canvas();  // a changed device pixel ratio means a new image first
    if (OnPaint) OnPaint(this);
    m_fenster->client()->update();
}

void TForm::groesseGeaendert() {
    Canvas();
    if (OnResize) OnResize(this);
}

void TForm::schliessenAngefordert() {
    if (m_modalSchleife) setModalResult(mrCancel);
    else if (Application.MainForm() == this) Application.Terminate();
    else Hide();
}

void TForm::erzeugt() {
    if (OnCreate) OnCreate(this);
    m_erzeugt = true;
    if (m_visible) m_fenster->show();
}

void TForm::vorZerstoerung() {
    if (m_zerstoert) return;
    m_zerstoert = true;
    if (m_modalSchleife) m_modalSchleife->quit();
    if (OnDestroy) OnDestroy(this);
    m_fenster->hide();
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

// ---- Application -------------------------------------------------------------------------

namespace {

void qtMeldung(QtMsgType typ, const QMessageLogContext&, const QString& text) {
    if (typ == QtFatalMsg) {
        // Qt would abort; one clear line and a plain exit serve the user better.
        std::fprintf(stderr, "skalmo: %s\n", qPrintable(text.section(QLatin1Char('\n'), 0, 0)));
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (typ == QtDebugMsg || typ == QtInfoMsg) return;
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

bool leer(const char* v) { return !v || !*v; }

}  // namespace

void TApplication::Initialize(int& argc, char** argv) {
    if (m_app) return;
    if (leer(std::getenv("QT_QPA_PLATFORM")) && leer(std::getenv("DISPLAY")) && leer(std::getenv("WAYLAND_DISPLAY"))) {
        std::fprintf(stderr, "skalmo: no display found: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
        std::exit(1);
    }
    qInstallMessageHandler(qtMeldung);
    m_app = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    // The loop wakes about once a second: the default 50 µs of timer slack would only make each
    // new second later without saving any wake-ups.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    m_weckerFd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_weckerFd >= 0) {
        m_weckerMelder = std::make_unique<QSocketNotifier>(m_weckerFd, QSocketNotifier::Read);
        QObject::connect(m_weckerMelder.get(), &QSocketNotifier::activated, [this] {
            std::uint64_t abgelaufen = 0;
            // ECANCELED means the clock was set: the wake-up itself is what matters.
            while (::read(m_weckerFd, &abgelaufen, sizeof abgelaufen) > 0) {
            }
            m_gestellt = false;
            // The new second is what woke us: evaluate now rather than after another loop round.
            leerlauf();
        });
    }
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     [this] { leerlauf(); });
}

void TApplication::aufnehmen(TForm* form) {
    m_formen.push_back(form);
    if (!m_hauptform) m_hauptform = form;
}

void TApplication::leerlauf() {
    if (m_imLeerlauf) return;
    m_imLeerlauf = true;
    bool done = true;
    if (OnIdle) OnIdle(this, done);
    m_imLeerlauf = false;
    stelleWecker(!done);
}

void TApplication::stelleWecker(bool an) {
    if (m_weckerFd < 0) return;
    itimerspec zeit{};
    if (an) {
        // "Again promptly" means: at the next change of the clock's second, or at once when the
        // clock is set; nothing else needs to wake the loop.
        timespec jetzt{};
        clock_gettime(CLOCK_REALTIME, &jetzt);
        zeit.it_value.tv_sec = jetzt.tv_sec + 1;
        zeit.it_value.tv_nsec = 0;
        timerfd_settime(m_weckerFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &zeit, nullptr);
    } else if (m_gestellt) {
        timerfd_settime(m_weckerFd, 0, &zeit, nullptr);
    }
    m_gestellt = an;
}

void TApplication::Run() {
    if (m_app && m_hauptform) {
        m_laeuft = true;
        QApplication::exec();
        m_laeuft = false;
    }
    while (!m_formen.empty()) zerstoere(m_formen.back());
}

void TApplication::Terminate() { QCoreApplication::exit(0); }

void TApplication::zerstoere(TForm* form) {
    auto it = std::find(m_formen.begin(), m_formen.end(), form);
    if (it == m_formen.end()) return;
    m_formen.erase(it);
    const bool haupt = form == m_hauptform;
    if (haupt) {
        // The program ends with its main window: nothing may call the window's idle handler now.
        m_hauptform = nullptr;
        OnIdle = nullptr;
    }
    form->vorZerstoerung();
    delete form;
    if (haupt && m_laeuft) Terminate();
}

void TApplication::Finalize() {
    while (!m_formen.empty()) zerstoere(m_formen.back());
    OnIdle = nullptr;
    m_weckerMelder.reset();
    if (m_weckerFd >= 0) ::close(m_weckerFd);
    m_weckerFd = -1;
    m_app.reset();
}

}  // namespace vcl
