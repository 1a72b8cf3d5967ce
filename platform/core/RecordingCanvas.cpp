#include "RecordingCanvas.h"

namespace vcl {

int zeichenAnzahl(std::string_view utf8) {
    int n = 0;
    for (char ch : utf8)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;  // skip continuation bytes
    return n;
}

RecordingCanvas::RecordingCanvas() {
    setTraceSink([this](const std::string& line) { m_ops.push_back(line); });
}

int RecordingCanvas::doTextWidth(std::string_view text) { return kZeichenBreite * zeichenAnzahl(text); }

}  // namespace vcl
