/*
 * Paints the program's icon from the shapes in IconGeometry.h and hands it out as a QIcon. The
 * engine keeps no pixels: each request for a size goes through image(), which paints it afresh,
 * and programIcon() shares one QIcon among its callers.
 */
#include "ProgramIcon.h"

#include "platform/core/IconGeometry.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace SkalmoIcon {

namespace {
QColor qColor(Rgb c) { return QColor(c.r, c.g, c.b); }
}  // namespace

QImage image(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // From here on positions, radii and pen widths are in grid units, so they grow with the
    // picture.
    p.scale(size / kGrid, size / kGrid);

    const auto disc = [&p](const Disc& d) {
        p.setPen(QPen(qColor(d.rimColor), d.rim));
        p.setBrush(qColor(d.fill));
        p.drawEllipse(QPointF(d.x, d.y), d.radius, d.radius);
    };
    disc(kFace);
    const QPointF hub(kHub.x, kHub.y);
    for (const Hand& h : kHands) {
        const double rad = h.angle * std::numbers::pi / 180.0;
        // Angles run clockwise from the top, as y grows downwards: 0 gives (0, -1), straight up,
        // and 90 gives (1, 0), to the right.
        const QPointF end = hub + QPointF(std::sin(rad), -std::cos(rad)) * h.length;
        p.setPen(QPen(qColor(h.color), kHandWidth, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(hub, end);
    }
    // Drawn last, to cover the inner ends of the hands.
    disc(kHub);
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
        // At least one pixel, since a painter cannot begin on the null image an empty size would
        // give.
        return QPixmap::fromImage(image(std::max(1, std::min(size.width(), size.height()))));
    }
    // The largest square that fits: 48 × 32 gives 32 × 32.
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
    // Never deleted, so the reference stays valid even while statics are destroyed at exit.
    static const QIcon* icon = new QIcon(SkalmoIcon::icon());
    return *icon;
}

}  // namespace vcl
