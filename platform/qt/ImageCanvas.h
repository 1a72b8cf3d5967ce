// The canvas of a window: draws into a retained QImage at device resolution. Shapes are
// aliased so that drawing the same shape again changes no pixel; text is antialiased on a
// filled cell, which is idempotent too.
#pragma once

#include "platform/core/Canvas.h"
#include "platform/core/Trace.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vcl {

QColor qtColor(TColor c);

// The face that answers to a font name: "Courier" becomes Liberation Mono first, then other
// Courier faces, then any monospace face, so the look does not depend on which clone happens
// to be installed.
QString fontFamily(const std::string& name);

class ImageCanvas final : public TCanvas {
public:
    explicit ImageCanvas(qreal logicalDpi = 96);
    ~ImageCanvas() override;

    // New image of the given logical size, filled with the colour; drawing made so far is lost.
    void newImage(QSize logical, qreal devicePixelRatio, QColor fill);
    // Ends the open painter so the image can be shown or copied.
    const QImage& image();
    // The image as drawn so far, for reading or showing at once while the painter stays open:
    // the painter writes straight into it, and beginning a new one each second costs more than
    // the readouts themselves.
    const QImage& view() const { return m_image; }
    // The window has shown everything drawn so far.
    void shown() { m_changed = QRegion(); }
    QSize logicalSize() const { return m_logical; }

    // The QFont that a TFont stands for on this canvas (cached by height/size).
    QFont qtFont(const TFont& f);

    // Called with each logical rectangle that drawing since the image was last shown may have
    // changed and that was not reported yet, so the window repaints only those: a new second then
    // copies the readouts and the hub to the screen, not the whole image.
    std::function<void(const QRect&)> onChanged;

protected:
    void doFillRect(const TRect& r) override;
    void doEllipse(int X1, int Y1, int X2, int Y2) override;
    void doPolygon(std::span<const TPoint> points) override;
    void doLine(TPoint from, TPoint to) override;
    void doTextOut(int X, int Y, std::string_view text) override;
    int doTextWidth(std::string_view text) override;

private:
    QPainter* painter();
    // The pixels under a piece before it is drawn, to report only what drawing it changed.
    struct Snapshot {
        QRect device;   // in image pixels, clipped to the image
        QImage pixels;  // null where the piece is too large to compare
    };
    Snapshot snapshot(const QRect& logical) const;
    void changed(const QRect& logical, const Snapshot& before);
    void changed(const QRect& r);
    int penMargin() const;
    void applyPen(QPainter& p) const;
    void applyBrush(QPainter& p) const;

    QImage m_image;
    QSize m_logical;
    qreal m_dpi;
    std::unique_ptr<QPainter> m_painter;
    QRegion m_changed;  // changed since the image was last shown

    // Last resolved font; the scene switches between very few fonts.
    struct FontKey {
        std::string name;
        TFont::Unit unit;
        int value;
        TFontStyles style;
        bool operator==(const FontKey&) const = default;
    };
    FontKey m_fontKey{};
    QFont m_font;
    bool m_fontValid = false;
    std::string m_fontKeyText;
    struct Metrics {
        int ascent = 0, height = 0;
        int left = 0, right = 0;  // how far glyphs may reach outside the cell, plus a pixel
    } m_metrics;  // m_fontKey as the prefix of a width key

    // Text widths by font and text: the scene measures most texts before drawing them, and a
    // redraw draws the same texts again; measuring shapes the text, which costs as much as
    // drawing it. Bounded: every new second adds its readout.
    static constexpr std::size_t kWidthsMax = 512;
    // Device pixels up to which a piece's pixels are compared before and after drawing it.
    static constexpr int kCompareMax = 32 * 1024;

    // Pieces drawn since the image was made whose pixels nothing has changed since: drawing one
    // of them again in the same state would change nothing, so it is left out. Any drawing that
    // changes pixels under a piece forgets it.
    struct Remembered {
        std::string key;  // the operation with every state it depends on
        QRect reach;      // logical pixels it may touch
    };
    static constexpr std::size_t kRememberedMax = 16;
    std::vector<Remembered> m_unchanged;
    bool stillThere(const std::string& key) const;
    void remember(std::string key, const QRect& reach);
    // Text above this size in device pixels is kept rendered (see doTextOut); bounded in bytes,
    // since every new second brings a new readout.
    static constexpr int kLargeText = 60;
    static constexpr std::size_t kLargeBytesMax = 8u << 20;
    std::unordered_map<std::string, QImage> m_largeTexts;
    std::size_t m_largeBytes = 0;
    std::unordered_map<std::string, int> m_widths;
    int textWidthOf(std::string_view text);  // in the font qtFont resolved last
};

}  // namespace vcl
