#include "ProgramIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace SkalmoIcon {

QImage image(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / 32.0, size / 32.0);  // drawn on a 32 × 32 grid

    p.setPen(QPen(Qt::white, 1));
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    p.drawEllipse(QRectF(1, 1, 30, 30));

    // Hub low in the disc, hands fanning upward: -60° … +60° from straight up.
    const QPointF hub(16, 21);
    struct Hand { double angle; double length; QColor color; };
    const std::array<Hand, 5> hands{{
        {-60, 12, QColor(0xFF, 0, 0)},
        {-30, 10, QColor(0xFF, 0xFF, 0)},
        {0, 15, QColor(0xFF, 0, 0)},
        {30, 10, QColor(0xFF, 0xFF, 0)},
        {60, 12, QColor(0xFF, 0, 0)},
    }};
    for (const Hand& h : hands) {
        const double rad = h.angle * std::numbers::pi / 180.0;
        const QPointF end = hub + QPointF(std::sin(rad), -std::cos(rad)) * h.length;
        p.setPen(QPen(h.color, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(hub, end);
    }
    p.setPen(QPen(Qt::white, 0.8));
    p.setBrush(QColor(0x80, 0x80, 0x80));
    p.drawEllipse(hub, 3.2, 3.2);
    return img;
}

namespace {

constexpr std::array<int, 7> kSizes{16, 24, 32, 48, 64, 128, 256};

// Draws each size when asked rather than keeping all of them: the window system takes the icon
// once per window, and the large sizes alone would stay resident at some 330 kB.
class DrawnIcon final : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        painter->drawImage(rect, image(std::min(rect.width(), rect.height())));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        return QPixmap::fromImage(image(std::max(1, std::min(size.width(), size.height()))));
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int size : kSizes) sizes.append(QSize(size, size));
        return sizes;
    }
    QIconEngine* clone() const override { return new DrawnIcon; }
    QString key() const override { return QStringLiteral("SkalmoIcon"); }
};

}  // namespace

QIcon icon() { return QIcon(new DrawnIcon); }

}  // namespace SkalmoIcon

namespace vcl {

const QIcon& programIcon() {
    static const QIcon* icon = new QIcon(SkalmoIcon::icon());
    return *icon;
}

}  // namespace vcl
