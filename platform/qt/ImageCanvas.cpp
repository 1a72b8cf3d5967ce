#include "ImageCanvas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QPolygon>

#include <map>

namespace vcl {

QColor qtFarbe(TColor c) {
    if (istSystemfarbe(c)) {
        const QPalette pal = QGuiApplication::palette();
        switch (c) {
        case clBtnFace: return pal.color(QPalette::Window);
        case clWindowText: return pal.color(QPalette::WindowText);
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

QString schriftFamilie(const std::string& name) {
    static std::map<std::string, QString> gefunden;
    if (auto it = gefunden.find(name); it != gefunden.end()) return it->second;

    const QStringList vorhanden = QFontDatabase::families();
    auto erste = [&](std::initializer_list<const char*> kandidaten) -> QString {
        for (const char* k : kandidaten)
            if (vorhanden.contains(QString::fromLatin1(k), Qt::CaseInsensitive)) return QString::fromLatin1(k);
        return {};
    };
    QString familie;
    const QString qname = QString::fromStdString(name);
    if (qname.startsWith(QLatin1String("Courier"), Qt::CaseInsensitive)) {
        familie = erste({"Liberation Mono", "Courier New", "Courier", "Nimbus Mono PS", "Nimbus Mono L",
                         "FreeMono", "DejaVu Sans Mono"});
        if (familie.isEmpty()) familie = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    } else if (vorhanden.contains(qname, Qt::CaseInsensitive)) {
        familie = qname;
    } else {
        familie = QGuiApplication::font().family();
    }
    gefunden.emplace(name, familie);
    return familie;
}

namespace {

// Largest pixel size whose cell (ascent + descent) is not taller than asked.
int pixelGroesseFuerZelle(const QFont& basis, int zelle) {
    static std::map<std::pair<QString, int>, int> cache;
    const auto key = std::make_pair(basis.family() + QString::number(basis.weight()) +
                                        (basis.italic() ? QLatin1String("i") : QLatin1String("")),
                                    zelle);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    int px = zelle;
    for (; px > 1; --px) {
        QFont f = basis;
        f.setPixelSize(px);
        if (QFontMetrics(f).height() <= zelle) break;
    }
    cache.emplace(key, px);
    return px;
}

}  // namespace

ImageCanvas::ImageCanvas(qreal logicalDpi) : m_dpi(logicalDpi) {}

ImageCanvas::~ImageCanvas() { m_maler.reset(); }

void ImageCanvas::neuesBild(QSize logisch, qreal devicePixelRatio, QColor fuellung) {
    m_maler.reset();
    m_geaendert = QRect();
    m_logisch = logisch;
    if (logisch.isEmpty()) {
        m_bild = QImage();
        return;
    }
    m_bild = QImage((QSizeF(logisch) * devicePixelRatio).toSize(), QImage::Format_RGB32);
    m_bild.setDevicePixelRatio(devicePixelRatio);
    const int dpm = qRound(m_dpi / 0.0254);
    m_bild.setDotsPerMeterX(dpm);
    m_bild.setDotsPerMeterY(dpm);
    m_bild.fill(fuellung);
}

const QImage& ImageCanvas::bild() {
    m_maler.reset();
    return m_bild;
}

void ImageCanvas::geaendert(const QRect& r) {
    if (m_geaendert.contains(r)) return;  // e.g. everything after the full redraw's fill
    // The bounding rectangle, not the single pieces: whatever it covers was reported as a whole.
    m_geaendert |= r;
    if (beimZeichnen) beimZeichnen(m_geaendert);
}

// How far an outline reaches beyond the points it joins: half the pen, round caps, plus the
// pixel that aliased rounding may add.
int ImageCanvas::stiftRand() const { return Pen.Style == TPenStyle::psClear ? 1 : qMax(1, Pen.Width) / 2 + 2; }

QPainter* ImageCanvas::maler() {
    if (m_bild.isNull()) return nullptr;
    if (!m_maler) {
        m_maler = std::make_unique<QPainter>(&m_bild);
        m_maler->setRenderHint(QPainter::Antialiasing, false);
        m_maler->setRenderHint(QPainter::TextAntialiasing, true);
    }
    return m_maler.get();
}

void ImageCanvas::setzeStift(QPainter& p) const {
    if (Pen.Style == TPenStyle::psClear) {
        p.setPen(Qt::NoPen);
        return;
    }
    QPen stift(qtFarbe(Pen.Color));
    stift.setWidth(Pen.Width < 1 ? 1 : Pen.Width);
    stift.setCapStyle(Qt::RoundCap);
    stift.setJoinStyle(Qt::RoundJoin);
    p.setPen(stift);
}

void ImageCanvas::setzePinsel(QPainter& p) const {
    if (Brush.Style == TBrushStyle::bsClear)
        p.setBrush(Qt::NoBrush);
    else
        p.setBrush(qtFarbe(Brush.Color));
}

void ImageCanvas::doFillRect(const TRect& r) {
    QPainter* p = maler();
    if (!p || r.Right <= r.Left || r.Bottom <= r.Top) return;
    const QRect rechteck(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    p->fillRect(rechteck, qtFarbe(Brush.Color));
    geaendert(rechteck);
}

void ImageCanvas::doEllipse(int X1, int Y1, int X2, int Y2) {
    QPainter* p = maler();
    if (!p) return;
    setzeStift(*p);
    setzePinsel(*p);
    // Right and bottom edges lie outside the box: the outline's centre runs half a pixel inside.
    p->drawEllipse(QRectF(X1 + 0.5, Y1 + 0.5, X2 - X1 - 1, Y2 - Y1 - 1));
    const int rand = stiftRand();
    geaendert(QRect(QPoint(X1, Y1), QPoint(X2, Y2)).normalized().adjusted(-rand, -rand, rand, rand));
}

void ImageCanvas::doPolygon(std::span<const TPoint> points) {
    QPainter* p = maler();
    if (!p || points.empty()) return;
    setzeStift(*p);
    setzePinsel(*p);
    QPolygon poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const TPoint& pt : points) poly << QPoint(pt.X, pt.Y);
    p->drawPolygon(poly);
    const int rand = stiftRand();
    geaendert(poly.boundingRect().adjusted(-rand, -rand, rand, rand));
}

void ImageCanvas::doLine(TPoint from, TPoint to) {
    QPainter* p = maler();
    if (!p) return;
    setzeStift(*p);
    p->drawLine(QPoint(from.X, from.Y), QPoint(to.X, to.Y));
    const int rand = stiftRand();
    geaendert(QRect(QPoint(from.X, from.Y), QPoint(to.X, to.Y)).normalized().adjusted(-rand, -rand, rand, rand));
}

QFont ImageCanvas::qtSchrift(const TFont& f) {
    const Schluessel s{f.Name, f.mass(), f.mass() == TFont::Mass::Height ? f.Height() : f.Size(), f.Style};
    if (m_schriftGueltig && s == m_schluessel) return m_schrift;
    QFont q(schriftFamilie(f.Name));
    q.setStyleHint(QFont::Monospace);
    q.setBold(f.Style & static_cast<TFontStyles>(TFontStyle::fsBold));
    q.setItalic(f.Style & static_cast<TFontStyles>(TFontStyle::fsItalic));
    q.setUnderline(f.Style & static_cast<TFontStyles>(TFontStyle::fsUnderline));
    q.setStrikeOut(f.Style & static_cast<TFontStyles>(TFontStyle::fsStrikeOut));
    if (s.mass == TFont::Mass::Size) {
        // Points at the screen's logical resolution.
        q.setPixelSize(qMax(1, qRound(s.wert * m_dpi / 72.0)));
    } else if (s.wert > 0) {
        q.setPixelSize(pixelGroesseFuerZelle(q, s.wert));
    } else {
        // A negative height is the character height without internal leading.
        q.setPixelSize(qMax(1, -s.wert));
    }
    m_schluesselText = s.name + '\x1f' + std::to_string(static_cast<int>(s.mass)) + ' ' + std::to_string(s.wert) +
                       ' ' + std::to_string(s.stil) + '\x1f';
    m_schluessel = s;
    m_schrift = q;
    m_schriftGueltig = true;
    // Measured once per font change: the readouts are drawn every second in the same font.
    const QFontMetrics fm(q);
    m_metrik = {fm.ascent(), fm.height(), qMax(0, -fm.minLeftBearing()) + 1, qMax(0, -fm.minRightBearing()) + 1};
    return q;
}

void ImageCanvas::doTextOut(int X, int Y, std::string_view text) {
    const QFont schrift = qtSchrift(Font);
    const QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QPainter* p = maler();
    if (!p) return;
    const QRect zelle(X, Y, textBreite(text), m_metrik.hoehe);
    if (Brush.Style == TBrushStyle::bsSolid) p->fillRect(zelle, qtFarbe(Brush.Color));
    // Glyphs may overhang the cell by the font's bearings; one more pixel for antialiasing.
    const int links = m_metrik.links;
    const int rechts = m_metrik.rechts;
    const qreal dpr = m_bild.devicePixelRatio();
    if (schrift.pixelSize() * dpr > kGrosseSchrift) {
        // Qt keeps no glyph cache for large text and would rasterise every outline on every
        // redraw: keep the rendered text instead, and blend it over the cell like the glyphs.
        const std::string schluessel = m_schluesselText + farbeText(Font.Color) + '\x1f' + std::string(text);
        auto it = m_grossTexte.find(schluessel);
        if (it == m_grossTexte.end()) {
            const QSize logisch(zelle.width() + links + rechts, zelle.height() + 2);
            const auto bytes = static_cast<std::size_t>(logisch.width() * logisch.height() * dpr * dpr * 4);
            if (m_grossBytes + bytes > kGrossBytesMax) {
                m_grossTexte.clear();
                m_grossBytes = 0;
            }
            m_grossBytes += bytes;
            QImage glyphen((QSizeF(logisch) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            glyphen.setDevicePixelRatio(dpr);
            glyphen.setDotsPerMeterX(m_bild.dotsPerMeterX());
            glyphen.setDotsPerMeterY(m_bild.dotsPerMeterY());
            glyphen.fill(Qt::transparent);
            QPainter gp(&glyphen);
            gp.setRenderHint(QPainter::TextAntialiasing, true);
            gp.setFont(schrift);
            gp.setPen(qtFarbe(Font.Color));
            gp.drawText(QPoint(links, 1 + m_metrik.ascent), qtext);
            gp.end();
            it = m_grossTexte.emplace(schluessel, std::move(glyphen)).first;
        }
        p->drawImage(QPoint(X - links, Y - 1), it->second);
    } else {
        p->setFont(schrift);
        p->setPen(qtFarbe(Font.Color));
        p->drawText(QPoint(X, Y + m_metrik.ascent), qtext);
    }
    geaendert(zelle.adjusted(-links, -1, rechts, 1));
}

int ImageCanvas::textBreite(std::string_view text) {
    // m_schluesselText names the font just resolved for this text.
    std::string schluessel = m_schluesselText;
    schluessel.append(text);
    if (auto it = m_breiten.find(schluessel); it != m_breiten.end()) return it->second;
    const int breite = QFontMetrics(m_schrift).horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    if (m_breiten.size() >= kBreitenMax) m_breiten.clear();
    m_breiten.emplace(std::move(schluessel), breite);
    return breite;
}

int ImageCanvas::doTextWidth(std::string_view text) {
    qtSchrift(Font);
    return textBreite(text);
}

}  // namespace vcl
