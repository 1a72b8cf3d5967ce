#include "ImageCanvas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QPolygon>

#include <algorithm>
#include <cstring>
#include <map>

namespace vcl {

QColor qtColor(TColor c) {
    if (isSystemColor(c)) {
        const QPalette pal = QGuiApplication::palette();
        switch (c) {
        case clBtnFace: return pal.color(QPalette::Window);
        case clWindowText: return pal.color(QPalette::WindowText);
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

QString fontFamily(const std::string& name) {
    static std::map<std::string, QString> found;
    if (auto it = found.find(name); it != found.end()) return it->second;

    const QStringList available = QFontDatabase::families();
    auto first = [&](std::initializer_list<const char*> candidates) -> QString {
        for (const char* k : candidates)
            if (available.contains(QString::fromLatin1(k), Qt::CaseInsensitive)) return QString::fromLatin1(k);
        return {};
    };
    QString family;
    const QString qname = QString::fromStdString(name);
    if (qname.startsWith(QLatin1String("Courier"), Qt::CaseInsensitive)) {
        family = first({"Liberation Mono", "Courier New", "Courier", "Nimbus Mono PS", "Nimbus Mono L",
                         "FreeMono", "DejaVu Sans Mono"});
        if (family.isEmpty()) family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    } else if (available.contains(qname, Qt::CaseInsensitive)) {
        family = qname;
    } else {
        family = QGuiApplication::font().family();
    }
    found.emplace(name, family);
    return family;
}

namespace {

// Largest pixel size whose cell (ascent + descent) is not taller than asked.
int pixelSizeForCell(const QFont& base, int cell) {
    static std::map<std::pair<QString, int>, int> cache;
    const auto key = std::make_pair(base.family() + QString::number(base.weight()) +
                                        (base.italic() ? QLatin1String("i") : QLatin1String("")),
                                    cell);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    int px = cell;
    for (; px > 1; --px) {
        QFont f = base;
        f.setPixelSize(px);
        if (QFontMetrics(f).height() <= cell) break;
    }
    cache.emplace(key, px);
    return px;
}

}  // namespace

ImageCanvas::ImageCanvas(qreal logicalDpi) : m_dpi(logicalDpi) {}

ImageCanvas::~ImageCanvas() { m_painter.reset(); }

void ImageCanvas::newImage(QSize logical, qreal devicePixelRatio, QColor fill) {
    m_painter.reset();
    m_changed = QRegion();
    m_unchanged.clear();
    m_logical = logical;
    if (devicePixelRatio != m_image.devicePixelRatio()) {
        // Texts rendered for the old ratio are of no more use.
        m_largeTexts.clear();
        m_largeBytes = 0;
    }
    if (logical.isEmpty()) {
        m_image = QImage();
        return;
    }
    m_image = QImage((QSizeF(logical) * devicePixelRatio).toSize(), QImage::Format_RGB32);
    m_image.setDevicePixelRatio(devicePixelRatio);
    const int dpm = qRound(m_dpi / 0.0254);
    m_image.setDotsPerMeterX(dpm);
    m_image.setDotsPerMeterY(dpm);
    m_image.fill(fill);
}

const QImage& ImageCanvas::image() {
    m_painter.reset();
    return m_image;
}

ImageCanvas::Snapshot ImageCanvas::snapshot(const QRect& logical) const {
    Snapshot before;
    const qreal dpr = m_image.devicePixelRatio();
    before.device = QRectF(QPointF(logical.topLeft()) * dpr, QSizeF(logical.size()) * dpr).toAlignedRect() &
                    m_image.rect();
    // Only small pieces are compared: the readouts and the hub of a new second. Not what lies
    // where the window repaints anyway, as after the full redraw's fill.
    if (!before.device.isEmpty() && before.device.width() * before.device.height() <= kCompareMax &&
        !m_changed.contains(logical))
        before.pixels = m_image.copy(before.device);
    return before;
}

void ImageCanvas::changed(const QRect& logical, const Snapshot& before) {
    if (before.pixels.isNull()) {
        changed(logical);
        return;
    }
    // What really changed: the date readout and the hub come out the same every second, and
    // the time readout differs in a digit or two. Less to repaint, less to send to the screen.
    const QRect& d = before.device;
    int top = d.height(), bottom = -1, left = d.width(), right = -1;
    const auto rowBytes = static_cast<std::size_t>(d.width()) * sizeof(QRgb);
    for (int y = 0; y < d.height(); ++y) {
        const auto* old = reinterpret_cast<const QRgb*>(before.pixels.constScanLine(y));
        const auto* now = reinterpret_cast<const QRgb*>(m_image.constScanLine(d.top() + y)) + d.left();
        if (std::memcmp(old, now, rowBytes) == 0) continue;
        int x = 0;
        while (x < d.width() && old[x] == now[x]) ++x;
        if (x == d.width()) continue;
        int last = d.width() - 1;
        while (old[last] == now[last]) --last;
        top = qMin(top, y);
        bottom = y;
        left = qMin(left, x);
        right = qMax(right, last);
    }
    if (bottom < 0) return;  // drawn again as it was
    const qreal dpr = m_image.devicePixelRatio();
    const QRectF device(d.left() + left, d.top() + top, right - left + 1, bottom - top + 1);
    changed(QRectF(device.topLeft() / dpr, device.size() / dpr).toAlignedRect());
}

void ImageCanvas::changed(const QRect& r) {
    std::erase_if(m_unchanged, [&r](const Remembered& piece) { return piece.reach.intersects(r); });
    if (QRegion(r).subtracted(m_changed).isEmpty()) return;  // e.g. all after the full redraw's fill
    // Each piece on its own: the hub and the time readout, drawn every second, lie apart, and
    // their bounding rectangle would repaint and send everything between them too.
    m_changed += r;
    if (onChanged) onChanged(r);
}

bool ImageCanvas::stillThere(const std::string& key) const {
    return std::any_of(m_unchanged.begin(), m_unchanged.end(), [&key](const Remembered& p) { return p.key == key; });
}

void ImageCanvas::remember(std::string key, const QRect& reach) {
    if (m_unchanged.size() >= kRememberedMax) m_unchanged.erase(m_unchanged.begin());
    m_unchanged.push_back({std::move(key), reach});
}

// How far an outline reaches beyond the points it joins: half the pen, round caps, plus the
// pixel that aliased rounding may add.
int ImageCanvas::penMargin() const { return Pen.Style == TPenStyle::psClear ? 1 : qMax(1, Pen.Width) / 2 + 2; }

QPainter* ImageCanvas::painter() {
    if (m_image.isNull()) return nullptr;
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(&m_image);
        // QPainter scales by an image's pixel ratio only from 1 up; a window shown smaller than
        // asked has one below 1.
        if (const qreal applied = m_painter->deviceTransform().m11(); applied != m_image.devicePixelRatio())
            m_painter->scale(m_image.devicePixelRatio() / applied, m_image.devicePixelRatio() / applied);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    }
    return m_painter.get();
}

void ImageCanvas::applyPen(QPainter& p) const {
    if (Pen.Style == TPenStyle::psClear) {
        p.setPen(Qt::NoPen);
        return;
    }
    QPen pen(qtColor(Pen.Color));
    pen.setWidth(Pen.Width < 1 ? 1 : Pen.Width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
}

void ImageCanvas::applyBrush(QPainter& p) const {
    if (Brush.Style == TBrushStyle::bsClear)
        p.setBrush(Qt::NoBrush);
    else
        p.setBrush(qtColor(Brush.Color));
}

void ImageCanvas::doFillRect(const TRect& r) {
    QPainter* p = painter();
    if (!p || r.Right <= r.Left || r.Bottom <= r.Top) return;
    const QRect rect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    const Snapshot before = snapshot(rect);
    p->fillRect(rect, qtColor(Brush.Color));
    changed(rect, before);
}

void ImageCanvas::doEllipse(int X1, int Y1, int X2, int Y2) {
    QPainter* p = painter();
    if (!p) return;
    // The hub comes again every second, on the same pixels: drawing it again changes nothing.
    std::string key = "E " + std::to_string(X1) + ' ' + std::to_string(Y1) + ' ' + std::to_string(X2) + ' ' +
                      std::to_string(Y2) + ' ' + std::to_string(static_cast<int>(Pen.Style)) + ' ' +
                      std::to_string(Pen.Width) + ' ' + colorText(Pen.Color) + ' ' +
                      std::to_string(static_cast<int>(Brush.Style)) + ' ' + colorText(Brush.Color);
    if (stillThere(key)) return;
    applyPen(*p);
    applyBrush(*p);
    const int margin = penMargin();
    const QRect rect = QRect(QPoint(X1, Y1), QPoint(X2, Y2)).normalized().adjusted(-margin, -margin, margin, margin);
    const Snapshot before = snapshot(rect);
    // Right and bottom edges lie outside the box: the outline's centre runs half a pixel inside.
    p->drawEllipse(QRectF(X1 + 0.5, Y1 + 0.5, X2 - X1 - 1, Y2 - Y1 - 1));
    changed(rect, before);
    remember(std::move(key), rect);
}

void ImageCanvas::doPolygon(std::span<const TPoint> points) {
    QPainter* p = painter();
    if (!p || points.empty()) return;
    applyPen(*p);
    applyBrush(*p);
    QPolygon poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const TPoint& pt : points) poly << QPoint(pt.X, pt.Y);
    const int margin = penMargin();
    const QRect rect = poly.boundingRect().adjusted(-margin, -margin, margin, margin);
    const Snapshot before = snapshot(rect);
    p->drawPolygon(poly);
    changed(rect, before);
}

void ImageCanvas::doLine(TPoint from, TPoint to) {
    QPainter* p = painter();
    if (!p) return;
    applyPen(*p);
    const int margin = penMargin();
    const QRect rect = QRect(QPoint(from.X, from.Y), QPoint(to.X, to.Y)).normalized().adjusted(-margin, -margin, margin, margin);
    const Snapshot before = snapshot(rect);
    p->drawLine(QPoint(from.X, from.Y), QPoint(to.X, to.Y));
    changed(rect, before);
}

QFont ImageCanvas::qtFont(const TFont& f) {
    const FontKey s{f.Name, f.unit(), f.unit() == TFont::Unit::Height ? f.Height() : f.Size(), f.Style};
    if (m_fontValid && s == m_fontKey) return m_font;
    QFont q(fontFamily(f.Name));
    q.setStyleHint(QFont::Monospace);
    q.setBold(f.Style & static_cast<TFontStyles>(TFontStyle::fsBold));
    q.setItalic(f.Style & static_cast<TFontStyles>(TFontStyle::fsItalic));
    q.setUnderline(f.Style & static_cast<TFontStyles>(TFontStyle::fsUnderline));
    q.setStrikeOut(f.Style & static_cast<TFontStyles>(TFontStyle::fsStrikeOut));
    if (s.unit == TFont::Unit::Size) {
        // Points at the screen's logical resolution.
        q.setPixelSize(qMax(1, qRound(s.value * m_dpi / 72.0)));
    } else if (s.value > 0) {
        q.setPixelSize(pixelSizeForCell(q, s.value));
    } else {
        // A negative height is the character height without internal leading.
        q.setPixelSize(qMax(1, -s.value));
    }
    m_fontKeyText = s.name + '\x1f' + std::to_string(static_cast<int>(s.unit)) + ' ' + std::to_string(s.value) +
                       ' ' + std::to_string(s.style) + '\x1f';
    m_fontKey = s;
    m_font = q;
    m_fontValid = true;
    // Measured once per font change: the readouts are drawn every second in the same font.
    const QFontMetrics fm(q);
    m_metrics = {fm.ascent(), fm.height(), qMax(0, -fm.minLeftBearing()) + 1, qMax(0, -fm.minRightBearing()) + 1};
    return q;
}

void ImageCanvas::doTextOut(int X, int Y, std::string_view text) {
    const QFont font = qtFont(Font);
    const QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QPainter* p = painter();
    if (!p) return;
    const QRect cell(X, Y, textWidthOf(text), m_metrics.height);
    // Glyphs may overhang the cell by the font's bearings; one more pixel for antialiasing.
    const int left = m_metrics.left;
    const int right = m_metrics.right;
    const QRect reach = cell.adjusted(-left, -1, right, 1);
    // A filled cell with the same text where nothing drew since (the date readout, every
    // second) would come out pixel for pixel as it is.
    std::string key;
    if (Brush.Style == TBrushStyle::bsSolid) {
        key = "T " + std::to_string(X) + ' ' + std::to_string(Y) + ' ' + m_fontKeyText + colorText(Font.Color) + ' ' +
              colorText(Brush.Color) + '\x1f' + std::string(text);
        if (stillThere(key)) return;
    }
    const Snapshot before = snapshot(reach);
    if (Brush.Style == TBrushStyle::bsSolid) p->fillRect(cell, qtColor(Brush.Color));
    const qreal dpr = m_image.devicePixelRatio();
    if (font.pixelSize() * dpr > kLargeText) {
        // Qt keeps no glyph cache for large text and would rasterise every outline on every
        // redraw: keep the rendered text instead, and blend it over the cell like the glyphs.
        // Rendered for one pixel ratio: at another it would be stretched.
        const std::string glyphKey = std::to_string(dpr) + ' ' + m_fontKeyText + colorText(Font.Color) + '\x1f' + std::string(text);
        auto it = m_largeTexts.find(glyphKey);
        if (it == m_largeTexts.end()) {
            const QSize logical(cell.width() + left + right, cell.height() + 2);
            const auto bytes = static_cast<std::size_t>(logical.width() * logical.height() * dpr * dpr * 4);
            if (m_largeBytes + bytes > kLargeBytesMax) {
                m_largeTexts.clear();
                m_largeBytes = 0;
            }
            m_largeBytes += bytes;
            QImage glyphs((QSizeF(logical) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            glyphs.setDevicePixelRatio(dpr);
            glyphs.setDotsPerMeterX(m_image.dotsPerMeterX());
            glyphs.setDotsPerMeterY(m_image.dotsPerMeterY());
            glyphs.fill(Qt::transparent);
            QPainter gp(&glyphs);
            gp.setRenderHint(QPainter::TextAntialiasing, true);
            gp.setFont(font);
            gp.setPen(qtColor(Font.Color));
            gp.drawText(QPoint(left, 1 + m_metrics.ascent), qtext);
            gp.end();
            it = m_largeTexts.emplace(glyphKey, std::move(glyphs)).first;
        }
        p->drawImage(QPoint(X - left, Y - 1), it->second);
    } else {
        p->setFont(font);
        p->setPen(qtColor(Font.Color));
        p->drawText(QPoint(X, Y + m_metrics.ascent), qtext);
    }
    changed(reach, before);
    if (!key.empty()) remember(std::move(key), reach);
}

int ImageCanvas::textWidthOf(std::string_view text) {
    // m_fontKeyText names the font just resolved for this text.
    std::string key = m_fontKeyText;
    key.append(text);
    if (auto it = m_widths.find(key); it != m_widths.end()) return it->second;
    const int width = QFontMetrics(m_font).horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    if (m_widths.size() >= kWidthsMax) m_widths.clear();
    m_widths.emplace(std::move(key), width);
    return width;
}

int ImageCanvas::doTextWidth(std::string_view text) {
    qtFont(Font);
    return textWidthOf(text);
}

}  // namespace vcl
