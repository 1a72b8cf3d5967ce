#include "Canvas.h"

#include <cstdio>

namespace vcl {

std::string farbeText(TColor c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%06X", static_cast<unsigned>(c));
    return buf;
}

std::string quoteText(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    out += '"';
    return out;
}

namespace {
std::string stiftText(const TPen& pen) {
    return " pen=" + farbeText(pen.Color) + " width=" + std::to_string(pen.Width);
}
}  // namespace

void TCanvas::FillRect(const TRect& r) {
    if (m_sink)
        trace("FillRect " + std::to_string(r.Left) + ' ' + std::to_string(r.Top) + ' ' +
              std::to_string(r.Right) + ' ' + std::to_string(r.Bottom) +
              " brush=" + farbeText(Brush.Color));
    doFillRect(r);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    if (m_sink)
        trace("Ellipse " + std::to_string(X1) + ' ' + std::to_string(Y1) + ' ' + std::to_string(X2) +
              ' ' + std::to_string(Y2) + stiftText(Pen) + " brush=" + farbeText(Brush.Color));
    doEllipse(X1, Y1, X2, Y2);
}

void TCanvas::Polygon(std::span<const TPoint> points) {
    if (m_sink) {
        std::string line = "Polygon";
        for (const TPoint& p : points) line += ' ' + std::to_string(p.X) + ' ' + std::to_string(p.Y);
        trace(line + stiftText(Pen) + " brush=" + farbeText(Brush.Color));
    }
    doPolygon(points);
}

void TCanvas::MoveTo(int X, int Y) {
    if (m_sink) trace("MoveTo " + std::to_string(X) + ' ' + std::to_string(Y));
    m_penPos = {X, Y};
}

void TCanvas::LineTo(int X, int Y) {
    if (m_sink) trace("LineTo " + std::to_string(X) + ' ' + std::to_string(Y) + stiftText(Pen));
    doLine(m_penPos, {X, Y});
    m_penPos = {X, Y};
}

void TCanvas::TextOut(int X, int Y, std::string_view text) {
    if (m_sink) {
        const std::string groesse = Font.mass() == TFont::Mass::Height
                                        ? "height=" + std::to_string(Font.Height())
                                        : "size=" + std::to_string(Font.Size());
        trace("TextOut " + std::to_string(X) + ' ' + std::to_string(Y) +
              " textwidth=" + std::to_string(doTextWidth(text)) + ' ' + groesse +
              " color=" + farbeText(Font.Color) + " brush=" + farbeText(Brush.Color) + ' ' +
              quoteText(text));
    }
    doTextOut(X, Y, text);
}

}  // namespace vcl
