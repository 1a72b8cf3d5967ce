// A canvas that draws nothing and records every operation. TextWidth is a fixed width per
// character, so that centring and right alignment can be checked exactly.
#pragma once

#include "Canvas.h"
#include "Trace.h"

#include <string>
#include <vector>

namespace vcl {

class RecordingCanvas final : public TCanvas {
public:
    static constexpr int kCharWidth = 10;  // pixels per character, whatever the font

    RecordingCanvas();

    // The operations as recorded, and as lines of the trace format.
    const std::vector<TraceOp>& operations() const { return m_ops; }
    std::vector<std::string> ops() const { return formatTrace(m_ops); }
    void clear() { m_ops.clear(); }

protected:
    void doFillRect(const TRect&) override {}
    void doEllipse(int, int, int, int) override {}
    void doPolygon(std::span<const TPoint>) override {}
    void doLine(TPoint, TPoint) override {}
    void doTextOut(int, int, std::string_view) override {}
    int doTextWidth(std::string_view text) override;

private:
    std::vector<TraceOp> m_ops;
};

// Number of characters (UTF-8 code points) in the text.
int codePointCount(std::string_view utf8);

}  // namespace vcl
