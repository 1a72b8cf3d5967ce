// skalmo-bare-clock: the least a Qt Widgets clock can do, as the yardstick for the real one.
// One widget holding an image, the local time drawn into it once a second and only that text's
// rectangle repainted; woken like the clock, by a timer aimed at the next whole second.
// Measured from outside (scripts/bench.sh), side by side with skalmo.
//
//   skalmo-bare-clock [--size WxH]     (default 800x550, the clock window's client area)
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QSocketNotifier>
#include <QWidget>

#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

class BareClock final : public QWidget {
public:
    explicit BareClock(QSize groesse) {
        setFixedSize(groesse);
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_font.setPixelSize(24);
        const QFontMetrics fm(m_font);
        m_textRect = QRect(20, 20, fm.horizontalAdvance(QStringLiteral("00:00:00")) + 4, fm.height());

        // Same wake-up as the clock: an absolute real-time timer at the next whole second,
        // cancelled when the clock is set, no timer slack.
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        m_fd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        m_melder = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_melder, &QSocketNotifier::activated, this, [this] {
            std::uint64_t n = 0;
            while (::read(m_fd, &n, sizeof n) > 0) {
            }
            zeichne();
        });
    }
    ~BareClock() override { ::close(m_fd); }

protected:
    void resizeEvent(QResizeEvent*) override {
        m_bild = QImage(size() * devicePixelRatio(), QImage::Format_RGB32);
        m_bild.setDevicePixelRatio(devicePixelRatio());
        m_bild.fill(Qt::lightGray);
        zeichne();
    }
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        for (const QRect& r : e->region()) p.drawImage(r, m_bild, QRectF(r.topLeft() * devicePixelRatio(), r.size() * devicePixelRatio()));
    }

private:
    void zeichne() {
        const std::time_t t = std::time(nullptr);
        std::tm lokal{};
        localtime_r(&t, &lokal);
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", lokal.tm_hour, lokal.tm_min, lokal.tm_sec);
        {
            QPainter p(&m_bild);
            p.fillRect(m_textRect, Qt::lightGray);
            p.setFont(m_font);
            p.setPen(Qt::black);
            p.drawText(m_textRect, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(text));
        }
        update(m_textRect);
        stelleWecker();
    }
    void stelleWecker() {
        timespec jetzt{};
        clock_gettime(CLOCK_REALTIME, &jetzt);
        itimerspec zeit{};
        zeit.it_value.tv_sec = jetzt.tv_sec + 1;
        timerfd_settime(m_fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &zeit, nullptr);
    }

    QImage m_bild;
    QFont m_font;
    QRect m_textRect;
    int m_fd = -1;
    QSocketNotifier* m_melder = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int w = 800;
    int h = 550;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &w, &h) == 2) {
            ++i;
        } else {
            std::fprintf(stderr, "usage: skalmo-bare-clock [--size WxH]\n");
            return 2;
        }
    }
    BareClock uhr(QSize(w, h));
    uhr.setWindowTitle(QStringLiteral("bare clock"));
    uhr.show();
    return app.exec();
}
