// The canvas of a window on Win32: GDI draws into a retained device-independent bitmap, which
// the window shows. GDI draws shapes aliased, so drawing the same shape again changes no pixel;
// text is antialiased on a filled cell, which is idempotent too.
#pragma once

#include "platform/core/Canvas.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vcl {

class DibCanvas final : public TCanvas {
public:
    DibCanvas();
    ~DibCanvas() override;
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    // New bitmap of the given logical size at `ratio` device pixels to a logical one, filled
    // with the colour; drawing made so far is lost. Drawing goes on in logical pixels.
    void newImage(int width, int height, TColor fill, double ratio = 1.0);
    int width() const;   // logical
    int height() const;  // logical
    double ratio() const;
    int deviceWidth() const;
    int deviceHeight() const;
    // A logical rectangle as the device pixels that show it.
    TRect toDevice(const TRect& r) const;
    // How many fonts the canvas holds now (bounded, however many sizes are drawn).
    std::size_t cachedFonts() const;
    // The pixels, device size, top row first, one 0x00RRGGBB word each.
    const std::uint32_t* pixels() const;
    // The memory device context the bitmap is selected into (an HDC), for showing it.
    void* deviceContext() const;
    // Writes the bitmap as a PNG file.
    bool savePng(const std::string& path) const;

    // Called with each rectangle that drawing may have changed, so the window shows it.
    std::function<void(const TRect&)> onChanged;

protected:
    void doFillRect(const TRect& r) override;
    void doEllipse(int X1, int Y1, int X2, int Y2) override;
    void doPolygon(std::span<const TPoint> points) override;
    void doLine(TPoint from, TPoint to) override;
    void doTextOut(int X, int Y, std::string_view text) override;
    int doTextWidth(std::string_view text) override;

private:
    struct Gdi;
    std::unique_ptr<Gdi> m_gdi;
};

// PNG of 0x00RRGGBB pixels, top row first (stored, not compressed: small code, no library).
bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height);

}  // namespace vcl
