/*
 * Paints a disc with five fanned hands in code at a requested pixel size, and bundles seven such
 * drawings into one QIcon, each rendered afresh rather than scaled from another.
 */
#include "Icon.h"

#include <QPainter>
#include <QPixmap>

#include <array>
#include <cmath>
#include <numbers>

namespace vcl {

QImage skalmoIconBild(int groesse) {
    QImage bild(groesse, groesse, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with uninitialised pixels, and nothing below paints the corners outside
    // the disc.
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(groesse / 32.0, groesse / 32.0);  // drawn on a 32 × 32 grid

    p.setPen(QPen(Qt::white, 1));
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    p.drawEllipse(QRectF(1, 1, 30, 30));

    // Hub low in the disc, hands fanning upward: -60° … +60° from straight up.
    const QPointF nabe(16, 21);
    struct Hand { double winkel; double laenge; QColor farbe; };
    const std::array<Hand, 5> haende{{
        {-60, 12, QColor(0xFF, 0, 0)},
        {-30, 10, QColor(0xFF, 0xFF, 0)},
        {0, 15, QColor(0xFF, 0, 0)},
        {30, 10, QColor(0xFF, 0xFF, 0)},
        {60, 12, QColor(0xFF, 0, 0)},
    }};
    for (const Hand& h : haende) {
        const double rad = h.winkel * std::numbers::pi / 180.0;
        // Image y grows downward, hence the minus: -60° at length 12 gives about (-10.4, -6), so
        // that hand ends near (5.6, 15).
        const QPointF ende = nabe + QPointF(std::sin(rad), -std::cos(rad)) * h.laenge;
        p.setPen(QPen(h.farbe, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(nabe, ende);
    }
    // Drawn last so that the hub covers the hands' common start.
    p.setPen(QPen(Qt::white, 0.8));
    p.setBrush(QColor(0x80, 0x80, 0x80));
    p.drawEllipse(nabe, 3.2, 3.2);
    return bild;
}

// QPixmap needs an existing QGuiApplication, so call this only after creating one.
QIcon skalmoIcon() {
    QIcon icon;
    for (int groesse : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(skalmoIconBild(groesse)));
    return icon;
}

}  // namespace vcl
