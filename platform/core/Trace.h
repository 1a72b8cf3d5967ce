// The trace of a canvas: every drawing operation as a plain record with the state it was drawn
// in, one formatter that writes a record as a line of the trace format, and a scoped recorder.
#pragma once

#include "Canvas.h"

#include <string>
#include <vector>

namespace vcl {

enum class TraceKind { FillRect, Ellipse, Polygon, MoveTo, LineTo, TextOut };

struct TraceOp {
    TraceKind kind = TraceKind::FillRect;
    // FillRect: L T R B; Ellipse: X1 Y1 X2 Y2; Polygon: x1 y1 x2 y2 …; MoveTo, LineTo, TextOut: X Y.
    std::vector<int> coords;
    TPen pen;            // Ellipse, Polygon, LineTo
    TBrush brush;        // FillRect, Ellipse, Polygon, TextOut
    // TextOut only.
    int textWidth = 0;
    TFont::Unit unit = TFont::Unit::Height;
    int fontValue = 0;   // the height or the size, whichever was set last
    TColor fontColor = 0;
    std::string text;

    bool is(TraceKind k) const { return kind == k; }
};

// One line of the trace format; colours as `$` and six upper-case hex digits.
std::string formatTrace(const TraceOp& op);
std::vector<std::string> formatTrace(const std::vector<TraceOp>& ops);
std::string colorText(TColor c);

// Records what is drawn on a canvas while it lives; the sink it found is put back at the end.
class TraceRecorder {
public:
    explicit TraceRecorder(TCanvas& canvas);
    ~TraceRecorder();
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    const std::vector<TraceOp>& ops() const { return m_ops; }
    std::vector<std::string> lines() const { return formatTrace(m_ops); }

private:
    TCanvas& m_canvas;
    TraceSink m_previous;
    std::vector<TraceOp> m_ops;
};

}  // namespace vcl
