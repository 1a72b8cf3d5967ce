/*
 * Records by setting a trace sink on itself, which leaves the text width as the one hook that
 * needs an answer.
 */
#include "RecordingCanvas.h"

namespace vcl {

int codePointCount(std::string_view utf8) {
    int n = 0;
    for (char ch : utf8)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;  // skip continuation bytes
    return n;
}

RecordingCanvas::RecordingCanvas() {
    setTraceSink([this](const TraceOp& op) { m_ops.push_back(op); });
}

int RecordingCanvas::doTextWidth(std::string_view text) { return kCharWidth * codePointCount(text); }

}  // namespace vcl
