#include "Application.h"

#include "Session.h"
#include "WakeUp.h"
#include "platform/core/RunTime.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QProxyStyle>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vcl {

TApplication Application;

namespace {

#ifdef SKALMO_WAKEUP_FALLBACK
constexpr bool kWakeUpFallback = true;
#else
constexpr bool kWakeUpFallback = false;
#endif

// The style of the platform, except for the menu bar's overflow button: Qt's own icon for it
// is a PNG file, and reading that makes Qt load every image format plugin there is (gif, ico,
// jpeg, …) for a button that only shows when the menu does not fit.
class LeanStyle final : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
        if (which == SP_ToolBarHorizontalExtensionButton) return overflowIcon(true);
        if (which == SP_ToolBarVerticalExtensionButton) return overflowIcon(false);
        return QProxyStyle::standardIcon(which, option, widget);
    }

private:
    // "»", or the same turned downward.
    static QIcon overflowIcon(bool horizontal) {
        QIcon icon;
        for (const int size : {16, 32}) {
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.scale(size / 16.0, size / 16.0);
            if (!horizontal) {
                p.translate(16, 0);
                p.rotate(90);
            }
            p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            for (const double x : {4.5, 8.5}) p.drawPolyline(QPolygonF{{x, 4.5}, {x + 3, 8}, {x, 11.5}});
            p.end();
            icon.addPixmap(QPixmap::fromImage(image));
        }
        return icon;
    }
};

// Qt's X11 back end shares the window's image with the server; painting into it again needs a
// round trip first (the server may still be reading it), which adds two wake-ups to each second
// the clock shows. Sent over the connection instead, a second's few changed pixels cost less
// than that round trip. Qt does the same on every remote display. Left alone where set.
bool g_noShmByUs = false;

void preferImagesOverTheConnection() {
    if (qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) return;
    qputenv("QT_XCB_NO_MITSHM", "1");
    g_noShmByUs = true;
}

// Qt has read it once connected; programs started from here (a browser, a radio daemon) keep
// their own choice.
void forgetOurNoShm() {
    if (g_noShmByUs) qunsetenv("QT_XCB_NO_MITSHM");
    g_noShmByUs = false;
}

// Start-up (fonts, translations, the first layout and frame) leaves freed pages that the C
// library keeps; once it is over, they go back to the system. One wake-up in the program's life.
constexpr int kStartUpOver = 3000;  // ms after the event loop starts

void giveBackFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace

struct TApplication::Native {
    std::unique_ptr<QApplication> app;
};

TApplication::TApplication() : m_native(std::make_unique<Native>()) {}

TApplication::~TApplication() {
    // Reached with the Qt application still alive only when something called exit() from inside
    // the event loop (Qt does when the X server goes away): the process is ending, and tearing
    // down Qt from a static destructor would crash on the way out.
    if (m_native->app) {
        (void)m_wakeUp.release();
        (void)m_native->app.release();
    }
}

void TApplication::Initialize(int& argc, char** argv, bool displayChosen) {
    if (m_native->app) return;
    bool platformChosen = false;
    for (int i = 1; i < argc; ++i) platformChosen |= std::string_view(argv[i]) == "-platform";
    prepareSession("skalmo", displayChosen, platformChosen);
    preferImagesOverTheConnection();
    m_native->app = std::make_unique<QApplication>(argc, argv);
    forgetOurNoShm();
    QApplication::setStyle(new LeanStyle);
    QApplication::setQuitOnLastWindowClosed(false);

    // The new second is what woke us: evaluate now rather than after another loop round.
    m_wakeUp = std::make_unique<SecondWakeUp>([this] { idle(); }, kWakeUpFallback);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     [this] { idle(); });
}

void TApplication::setDesktopFileName(const std::string& name) {
    QGuiApplication::setDesktopFileName(QString::fromStdString(name));
}

void TApplication::add(TForm* form) {
    m_forms.push_back(form);
    if (!m_mainForm) {
        m_mainForm = form;
        m_terminated = false;  // a new main window: the program starts afresh (tests do so)
    }
}

void TApplication::idle() {
    if (m_inIdle) return;
    m_inIdle = true;
    bool done = true;
    if (OnIdle) OnIdle(this, done);
    m_inIdle = false;
    if (!m_wakeUp) return;
    // "Again promptly" means: at the next change of the clock's second, or at once when the
    // clock is set; nothing else needs to wake the loop.
    if (done)
        m_wakeUp->disarm();
    else
        m_wakeUp->arm(LastSystemSecond());
}

void TApplication::ProcessMessages() {
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void TApplication::Run() {
    if (m_native->app && m_mainForm && !m_terminated) {
        m_running = true;
        QTimer::singleShot(kStartUpOver, [] { giveBackFreedMemory(); });
        QApplication::exec();
        m_running = false;
    }
    while (!m_forms.empty()) destroyForm(m_forms.back());
}

void TApplication::Terminate() {
    // Once Qt is quitting, every exec() of an event loop returns at once: a modal loop that
    // went round again would spin a core instead of ending.
    m_terminated = true;
    QCoreApplication::exit(0);
}

void TApplication::Finalize() {
    while (!m_forms.empty()) destroyForm(m_forms.back());
    OnIdle = nullptr;
    m_wakeUp.reset();
    m_native->app.reset();
}

}  // namespace vcl
