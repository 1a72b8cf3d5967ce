/*
 * Turns recorded drawing operations into text lines and captures them from a canvas. The recorder
 * installs a sink that appends each operation to its own list, and the formatter later builds a
 * line from the kind, the coordinates and the state that kind uses. The helpers for pen and brush
 * start with a space, so pieces simply append.
 */
#include "Trace.h"

#include <cstdio>

namespace vcl {

namespace {

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        // Escaping keeps the closing quote unambiguous: a"b is written as "a\"b".
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    out += '"';
    return out;
}

std::string penText(const TPen& pen) { return " pen=" + colorText(pen.Color) + " width=" + std::to_string(pen.Width); }

std::string brushText(const TBrush& brush) {
    return brush.Style == TBrushStyle::bsClear ? " brush=none" : " brush=" + colorText(brush.Color);
}

const char* kindName(TraceKind k) {
    switch (k) {
    case TraceKind::FillRect: return "FillRect";
    case TraceKind::Ellipse: return "Ellipse";
    case TraceKind::Polygon: return "Polygon";
    case TraceKind::MoveTo: return "MoveTo";
    case TraceKind::LineTo: return "LineTo";
    case TraceKind::TextOut: return "TextOut";
    }
    return "?";
}

}  // namespace

std::string colorText(TColor c) {
    char buf[16];
    // Six digits is a minimum: clRed gives $0000FF, while the system colour clBtnFace gives
    // $FF00000F, which still fits the buffer.
    std::snprintf(buf, sizeof buf, "$%06X", static_cast<unsigned>(c));
    return buf;
}

std::string formatTrace(const TraceOp& op) {
    std::string line = kindName(op.kind);
    for (int v : op.coords) line += ' ' + std::to_string(v);
    switch (op.kind) {
    case TraceKind::FillRect: line += " brush=" + colorText(op.brush.Color); break;
    case TraceKind::Ellipse:
    case TraceKind::Polygon: line += penText(op.pen) + brushText(op.brush); break;
    case TraceKind::MoveTo: break;
    case TraceKind::LineTo: line += penText(op.pen); break;
    case TraceKind::TextOut:
        line += " textwidth=" + std::to_string(op.textWidth) +
                (op.unit == TFont::Unit::Height ? " height=" : " size=") + std::to_string(op.fontValue) +
                " color=" + colorText(op.fontColor) + brushText(op.brush) + ' ' + quoted(op.text);
        break;
    }
    return line;
}

std::vector<std::string> formatTrace(const std::vector<TraceOp>& ops) {
    std::vector<std::string> lines;
    lines.reserve(ops.size());
    for (const TraceOp& op : ops) lines.push_back(formatTrace(op));
    return lines;
}

TraceRecorder::TraceRecorder(TCanvas& canvas) : m_canvas(canvas) {
    // The sink captures this and does not forward to the previous one, so nested recorders must
    // end in reverse order, before their canvas does.
    m_previous = m_canvas.setTraceSink([this](const TraceOp& op) { m_ops.push_back(op); });
}

TraceRecorder::~TraceRecorder() { m_canvas.setTraceSink(std::move(m_previous)); }

}  // namespace vcl
