// The abstract canvas: pen, brush and font state plus the drawing operations the scene uses.
// Every operation can also be handed to a trace sink as a TraceOp (Trace.h); back ends
// implement only the do… hooks.
#pragma once

#include "Types.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace vcl {

enum class TPenStyle { psSolid, psClear };
enum class TBrushStyle { bsSolid, bsClear };

struct TPen {
    TPenStyle Style = TPenStyle::psSolid;
    int Width = 1;
    TColor Color = clBlack;
};

struct TBrush {
    TBrushStyle Style = TBrushStyle::bsSolid;
    TColor Color = clWhite;
};

enum class TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;  // bit set of TFontStyle

// Height > 0 asks for a character cell height in pixels, Size for points; the font remembers
// which of the two was set last, and reading either back gives the value set.
class TFont {
public:
    enum class Unit { Height, Size };

    std::string Name = "Courier";
    TColor Color = clWindowText;
    TFontStyles Style = 0;

    int Height() const { return m_height; }
    int Size() const { return m_size; }
    void setHeight(int h) { m_height = h; m_unit = Unit::Height; }
    void setSize(int pt) { m_size = pt; m_unit = Unit::Size; }
    Unit unit() const { return m_unit; }

private:
    int m_height = 13;
    int m_size = 10;
    Unit m_unit = Unit::Height;
};

struct TraceOp;
// Receives every drawing operation with the state it was drawn in.
using TraceSink = std::function<void(const TraceOp&)>;

class TCanvas {
public:
    virtual ~TCanvas() = default;

    TPen Pen;
    TBrush Brush;
    TFont Font;

    // Fills the rectangle (right and bottom edges excluded) with the brush colour.
    void FillRect(const TRect& r);
    // Ellipse inscribed in the box; right and bottom edges lie outside. Pen outline, brush fill.
    void Ellipse(int X1, int Y1, int X2, int Y2);
    // Closed polygon through the points, outlined with the pen and filled with the brush.
    void Polygon(std::span<const TPoint> points);
    // Moves the pen position; draws nothing.
    void MoveTo(int X, int Y);
    // Line from the pen position in the pen's colour and width; the pen position moves to (X, Y).
    void LineTo(int X, int Y);
    // Text cell (TextWidth × cell height) with its top-left at (X, Y), filled with the brush first.
    void TextOut(int X, int Y, std::string_view text);
    // Advance width of the text in the current font, in pixels.
    int TextWidth(std::string_view text) { return doTextWidth(text); }

    TPoint PenPos() const { return m_penPos; }

    // While a sink is set, every drawing operation is also handed to it. Returns the sink it
    // replaces, so that a scoped recorder can put it back.
    TraceSink setTraceSink(TraceSink sink) { return std::exchange(m_sink, std::move(sink)); }

protected:
    virtual void doFillRect(const TRect& r) = 0;
    virtual void doEllipse(int X1, int Y1, int X2, int Y2) = 0;
    virtual void doPolygon(std::span<const TPoint> points) = 0;
    virtual void doLine(TPoint from, TPoint to) = 0;
    virtual void doTextOut(int X, int Y, std::string_view text) = 0;
    virtual int doTextWidth(std::string_view text) = 0;

private:
    TPoint m_penPos;
    TraceSink m_sink;
};

}  // namespace vcl
