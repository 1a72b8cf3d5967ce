/*
 * Passes drawing calls on to the back end's hooks after describing them to the trace sink, if one
 * is set. The TraceOp is a snapshot of the pen, brush or font state that the operation uses, and
 * it is built only when there is a sink. MoveTo and LineTo share the pen position, which is kept
 * here.
 */
#include "Canvas.h"

#include "Trace.h"

#include <utility>

namespace vcl {

namespace {
TraceOp traceOp(TraceKind kind, std::vector<int> coords) {
    TraceOp op;
    op.kind = kind;
    op.coords = std::move(coords);
    return op;
}
}  // namespace

void TCanvas::FillRect(const TRect& r) {
    if (m_sink) {
        TraceOp op = traceOp(TraceKind::FillRect, {r.Left, r.Top, r.Right, r.Bottom});
        op.brush = Brush;
        m_sink(op);
    }
    doFillRect(r);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    if (m_sink) {
        TraceOp op = traceOp(TraceKind::Ellipse, {X1, Y1, X2, Y2});
        op.pen = Pen;
        op.brush = Brush;
        m_sink(op);
    }
    doEllipse(X1, Y1, X2, Y2);
}

void TCanvas::Polygon(std::span<const TPoint> points) {
    if (m_sink) {
        TraceOp op = traceOp(TraceKind::Polygon, {});
        for (const TPoint& p : points) {
            op.coords.push_back(p.X);
            op.coords.push_back(p.Y);
        }
        op.pen = Pen;
        op.brush = Brush;
        m_sink(op);
    }
    doPolygon(points);
}

void TCanvas::MoveTo(int X, int Y) {
    if (m_sink) m_sink(traceOp(TraceKind::MoveTo, {X, Y}));
    // No hook is called: a back end learns the position as the start of the next doLine.
    m_penPos = {X, Y};
}

void TCanvas::LineTo(int X, int Y) {
    if (m_sink) {
        TraceOp op = traceOp(TraceKind::LineTo, {X, Y});
        op.pen = Pen;
        m_sink(op);
    }
    doLine(m_penPos, {X, Y});
    // Moved only after doLine, which still needs the old position as its start.
    m_penPos = {X, Y};
}

void TCanvas::TextOut(int X, int Y, std::string_view text) {
    if (m_sink) {
        TraceOp op = traceOp(TraceKind::TextOut, {X, Y});
        op.brush = Brush;
        op.textWidth = doTextWidth(text);
        op.unit = Font.unit();
        // Only the measure set last is recorded; after setSize(10) that is 10, whatever Height()
        // still holds.
        op.fontValue = Font.unit() == TFont::Unit::Height ? Font.Height() : Font.Size();
        op.fontColor = Font.Color;
        op.text = std::string(text);
        m_sink(op);
    }
    doTextOut(X, Y, text);
}

}  // namespace vcl
