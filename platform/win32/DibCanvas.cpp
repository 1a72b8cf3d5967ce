#include "DibCanvas.h"

#include "Text.h"

#include "WinApi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vcl {

namespace {

COLORREF gdiColor(TColor c) {
    if (isSystemColor(c)) return GetSysColor(static_cast<int>(c & 0xFF));
    return static_cast<COLORREF>(c & 0xFFFFFF);  // $BBGGRR is what GDI takes
}

// The face that answers to a font name: the "Courier" family is Courier New on Windows.
std::wstring faceFor(const std::string& name) {
    if (name.rfind("Courier", 0) == 0) return L"Courier New";
    return wide(name);
}

}  // namespace

struct DibCanvas::Gdi {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    std::uint32_t* bits = nullptr;
    int width = 0, height = 0;  // logical
    int deviceWidth = 0, deviceHeight = 0;
    double ratio = 1.0;

    // A logical coordinate or length in device pixels.
    int dev(int v) const { return ratio == 1.0 ? v : static_cast<int>(std::lround(v * ratio)); }

    // A face's design metrics: em square, ascent and descent, advances by character; read from
    // GDI once per face and style at the em square's size, where they are exact.
    struct Design {
        HFONT font = nullptr;
        int em = 2048, ascent = 0, descent = 0;
        std::map<wchar_t, int> advances;
    };
    // Fonts by name, unit, value and style; the scene switches between very few, but a window
    // resized by hand passes through many sizes: past this many, the cache starts afresh.
    static constexpr std::size_t kMaxFonts = 24;
    // A glyph's coverage, unhinted, 0 to 64 a pixel, and where its box lies from the pen
    // position on the baseline.
    struct Glyph {
        int width = 0, height = 0, left = 0, top = 0;  // top: pixels above the baseline
        std::vector<std::uint8_t> coverage;
    };
    struct Font {
        HFONT font;
        int px;      // em size in logical pixels
        int ascent, height;
        Design* design;
        int deviceAscent;
        std::map<wchar_t, Glyph> glyphs;
    };
    std::map<std::string, Font> fonts;
    std::map<std::string, Design> designs;
    std::string fontKey;
    const Font* font = nullptr;

    ~Gdi() {
        if (dc) {
            SelectObject(dc, GetStockObject(SYSTEM_FONT));
            if (oldBitmap) SelectObject(dc, oldBitmap);
            DeleteDC(dc);
        }
        if (bitmap) DeleteObject(bitmap);
        for (auto& [k, f] : fonts) DeleteObject(f.font);
        for (auto& [k, d] : designs) DeleteObject(d.font);
    }

    void dropFonts() {
        if (dc) SelectObject(dc, GetStockObject(SYSTEM_FONT));
        for (auto& [k, f] : fonts) DeleteObject(f.font);
        fonts.clear();
        font = nullptr;
        fontKey.clear();
    }

    Design& designOf(const TFont& f) {
        const std::string key = f.Name + '\x1f' + std::to_string(f.Style);
        auto it = designs.find(key);
        if (it != designs.end()) return it->second;
        Design d;
        HFONT probe = create(f, 2048);
        OUTLINETEXTMETRICW otm{};
        otm.otmSize = sizeof otm;
        const HGDIOBJ old = SelectObject(dc, probe);
        if (GetOutlineTextMetricsW(dc, sizeof otm, &otm)) d.em = static_cast<int>(otm.otmEMSquare);
        SelectObject(dc, old);
        DeleteObject(probe);
        d.font = create(f, d.em);
        const TEXTMETRICW tm = metrics(d.font);
        d.ascent = tm.tmAscent;
        d.descent = tm.tmDescent;
        return designs.emplace(key, std::move(d)).first->second;
    }

    // Font units at an em size, as the font engines of the free desktops scale them: a 16.16
    // scale, values rounded to 1/64 pixel, whole pixels rounded from those. Doing the same here
    // gives the same cells and text widths as the Linux program, to the pixel.
    static long long scale1616(const Design& d, int px) { return ((static_cast<long long>(px) * 64 << 16) + d.em / 2) / d.em; }
    static long long to2606(long long v, long long scale) { return (v * scale + 0x8000) >> 16; }
    static int pixels(long long v2606) { return static_cast<int>((v2606 + 32) >> 6); }
    static int ascentAt(const Design& d, int px) { return pixels(to2606(d.ascent, scale1616(d, px))); }
    static int cellAt(const Design& d, int px) {
        const long long s = scale1616(d, px);
        return pixels(to2606(d.ascent, s)) + pixels(to2606(d.descent, s));
    }

    // GDI hints glyphs to the pixel grid at small sizes, each by itself, and draws them aliased
    // where the font's own table says so: in a run of call signs some gaps then look a pixel
    // wider than others. Unhinted outlines, antialiased, keep the face's own spacing, as the
    // free desktops draw it.
    const Glyph& glyph(Font& f, wchar_t c) {
        auto it = f.glyphs.find(c);
        if (it != f.glyphs.end()) return it->second;
        Glyph g;
        GLYPHMETRICS gm{};
        const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
        const HGDIOBJ old = SelectObject(dc, f.font);
        constexpr UINT kFormat = GGO_GRAY8_BITMAP | GGO_UNHINTED;
        const DWORD size = GetGlyphOutlineW(dc, c, kFormat, &gm, 0, nullptr, &identity);
        if (size != GDI_ERROR && size > 0) {
            std::vector<std::uint8_t> raw(size);
            if (GetGlyphOutlineW(dc, c, kFormat, &gm, size, raw.data(), &identity) != GDI_ERROR) {
                g.width = static_cast<int>(gm.gmBlackBoxX);
                g.height = static_cast<int>(gm.gmBlackBoxY);
                g.left = gm.gmptGlyphOrigin.x;
                g.top = gm.gmptGlyphOrigin.y;
                const std::size_t stride = (static_cast<std::size_t>(g.width) + 3) & ~std::size_t{3};  // rows of whole words
                if (stride * static_cast<std::size_t>(g.height) <= raw.size()) {
                    g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
                    for (int y = 0; y < g.height; ++y)
                        std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(y)), g.width,
                                    g.coverage.begin() + static_cast<std::ptrdiff_t>(y) * g.width);
                } else {
                    g.width = g.height = 0;
                }
            }
        }
        SelectObject(dc, old);
        return f.glyphs.emplace(c, std::move(g)).first->second;
    }

    // The glyph's coverage laid over the bitmap in the colour (0x00RRGGBB), pen at (x, baseline).
    void blend(const Glyph& g, int x, int baseline, std::uint32_t color) {
        const int left = x + g.left, top = baseline - g.top;
        for (int y = std::max(0, -top); y < g.height && top + y < deviceHeight; ++y) {
            std::uint32_t* row = bits + static_cast<std::size_t>(top + y) * static_cast<std::size_t>(deviceWidth);
            const std::uint8_t* a = g.coverage.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width);
            for (int i = std::max(0, -left); i < g.width && left + i < deviceWidth; ++i) {
                const std::uint32_t k = a[i] > 64 ? 64 : a[i];
                if (k == 0) continue;
                std::uint32_t& p = row[left + i];
                std::uint32_t out = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    const std::uint32_t under = (p >> shift) & 0xFF, over = (color >> shift) & 0xFF;
                    out |= ((under * (64 - k) + over * k + 32) / 64) << shift;
                }
                p = out;
            }
        }
    }

    int advance(Design& d, wchar_t c) {
        auto it = d.advances.find(c);
        if (it != d.advances.end()) return it->second;
        const HGDIOBJ old = SelectObject(dc, d.font);
        INT w = 0;
        if (!GetCharWidth32W(dc, c, c, &w)) w = 0;
        SelectObject(dc, old);
        return d.advances.emplace(c, w).first->second;
    }

    // Where each character of the text ends, in 1/64 pixel from its start: unhinted advances
    // added up, each position rounded once (pixels()). GDI's own hinted advances, whole pixels
    // per glyph, make a run of Courier New up to a pixel a character wider.
    std::vector<long long> ends(const std::wstring& text) {
        Design& d = *font->design;
        const long long s = scale1616(d, font->px);
        std::vector<long long> e;
        e.reserve(text.size());
        long long sum = 0;
        for (const wchar_t c : text) {
            const long long linear = (advance(d, c) * s + 32) / 64;  // 16.16
            sum += linear >> 10;  // truncated, as FreeType hands it on
            e.push_back(sum);
        }
        return e;
    }
    static int runWidth(const std::vector<long long>& e) { return e.empty() ? 0 : pixels(e.back()); }

    HFONT create(const TFont& f, int px) const {
        const std::wstring face = faceFor(f.Name);
        const auto has = [&](TFontStyle s) { return (f.Style & static_cast<TFontStyles>(s)) != 0; };
        // A negative height asks for the em size, as a pixel size does elsewhere.
        return CreateFontW(-px, 0, 0, 0, has(TFontStyle::fsBold) ? FW_BOLD : FW_NORMAL, has(TFontStyle::fsItalic),
                           has(TFontStyle::fsUnderline), has(TFontStyle::fsStrikeOut), DEFAULT_CHARSET,
                           OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, FIXED_PITCH | FF_MODERN,
                           face.c_str());
    }

    TEXTMETRICW metrics(HFONT f) const {
        const HGDIOBJ old = SelectObject(dc, f);
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        SelectObject(dc, old);
        return tm;
    }

    // Selects the font the TFont stands for: points at 96 dpi, or the largest em size whose cell
    // (ascent + descent) is not taller than the height asked.
    const Font& select(const TFont& f) {
        const int value = f.unit() == TFont::Unit::Height ? f.Height() : f.Size();
        std::string key = f.Name + '\x1f' + std::to_string(static_cast<int>(f.unit())) + ' ' + std::to_string(value) +
                          ' ' + std::to_string(f.Style);
        if (font && key == fontKey) return *font;
        auto it = fonts.find(key);
        if (it == fonts.end()) {
            if (fonts.size() >= kMaxFonts) dropFonts();
            Design& d = designOf(f);
            int px = 1;
            if (f.unit() == TFont::Unit::Size) {
                px = std::max(1, (value * 96 * 2 + 72) / (72 * 2));  // points at 96 dpi, rounded
            } else if (value > 0) {
                // The largest em size whose cell is not taller than asked.
                for (px = value; px > 1 && cellAt(d, px) > value; --px) {}
            } else {
                px = std::max(1, -value);
            }
            HFONT h = create(f, dev(px));
            it = fonts.emplace(key, Font{h, px, ascentAt(d, px), cellAt(d, px), &d, ascentAt(d, dev(px)), {}}).first;
        }
        fontKey = std::move(key);
        font = &it->second;
        SelectObject(dc, font->font);
        return *font;
    }
};

DibCanvas::DibCanvas() : m_gdi(std::make_unique<Gdi>()) {
    m_gdi->dc = CreateCompatibleDC(nullptr);
    SetBkMode(m_gdi->dc, TRANSPARENT);
    SetTextAlign(m_gdi->dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
}

DibCanvas::~DibCanvas() = default;

void DibCanvas::newImage(int width, int height, TColor fill, double ratio) {
    Gdi& g = *m_gdi;
    if (!(ratio > 0)) ratio = 1.0;
    if (ratio != g.ratio) {
        g.dropFonts();  // made for the device pixels of the old ratio
        g.ratio = ratio;
    }
    if (g.oldBitmap) SelectObject(g.dc, g.oldBitmap);
    if (g.bitmap) DeleteObject(g.bitmap);
    g.bitmap = nullptr;
    g.oldBitmap = nullptr;
    g.bits = nullptr;
    g.width = std::max(0, width);
    g.height = std::max(0, height);
    g.deviceWidth = g.dev(g.width);
    g.deviceHeight = g.dev(g.height);
    if (g.deviceWidth == 0 || g.deviceHeight == 0) {
        g.width = g.height = g.deviceWidth = g.deviceHeight = 0;
        return;
    }
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = g.deviceWidth;
    bi.bmiHeader.biHeight = -g.deviceHeight;  // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    g.bitmap = CreateDIBSection(g.dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!g.bitmap) {
        g.width = g.height = g.deviceWidth = g.deviceHeight = 0;
        return;
    }
    g.bits = static_cast<std::uint32_t*>(bits);
    g.oldBitmap = SelectObject(g.dc, g.bitmap);
    const RECT all{0, 0, g.deviceWidth, g.deviceHeight};
    HBRUSH b = CreateSolidBrush(gdiColor(fill));
    ::FillRect(g.dc, &all, b);
    DeleteObject(b);
}

int DibCanvas::width() const { return m_gdi->width; }
int DibCanvas::height() const { return m_gdi->height; }
double DibCanvas::ratio() const { return m_gdi->ratio; }
int DibCanvas::deviceWidth() const { return m_gdi->deviceWidth; }
int DibCanvas::deviceHeight() const { return m_gdi->deviceHeight; }
TRect DibCanvas::toDevice(const TRect& r) const {
    return {m_gdi->dev(r.Left), m_gdi->dev(r.Top), m_gdi->dev(r.Right), m_gdi->dev(r.Bottom)};
}
std::size_t DibCanvas::cachedFonts() const { return m_gdi->fonts.size(); }
const std::uint32_t* DibCanvas::pixels() const {
    GdiFlush();
    return m_gdi->bits;
}
void* DibCanvas::deviceContext() const { return m_gdi->dc; }

bool DibCanvas::savePng(const std::string& path) const {
    GdiFlush();
    return writePng(path, m_gdi->bits, m_gdi->deviceWidth, m_gdi->deviceHeight);
}

namespace {

// Pen and brush selected for one operation, put back when it ends.
class Tools {
public:
    Tools(HDC dc, const TPen& pen, const TBrush& brush, double ratio) : m_dc(dc) {
        if (pen.Style == TPenStyle::psClear) {
            m_oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        } else {
            // Wide pens with round caps and joins, as elsewhere; a 1-pixel pen is a cosmetic one.
            LOGBRUSH lb{BS_SOLID, gdiColor(pen.Color), 0};
            const DWORD width = static_cast<DWORD>(std::max(1L, std::lround(std::max(1, pen.Width) * ratio)));
            m_pen = width > 1 ? ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, width, &lb, 0, nullptr)
                              : CreatePen(PS_SOLID, 1, gdiColor(pen.Color));
            m_oldPen = SelectObject(dc, m_pen);
        }
        if (brush.Style == TBrushStyle::bsClear) {
            m_oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        } else {
            m_brush = CreateSolidBrush(gdiColor(brush.Color));
            m_oldBrush = SelectObject(dc, m_brush);
        }
    }
    ~Tools() {
        SelectObject(m_dc, m_oldPen);
        SelectObject(m_dc, m_oldBrush);
        if (m_pen) DeleteObject(m_pen);
        if (m_brush) DeleteObject(m_brush);
    }
    Tools(const Tools&) = delete;
    Tools& operator=(const Tools&) = delete;

private:
    HDC m_dc;
    HPEN m_pen = nullptr;
    HBRUSH m_brush = nullptr;
    HGDIOBJ m_oldPen = nullptr, m_oldBrush = nullptr;
};

}  // namespace

void DibCanvas::doFillRect(const TRect& r) {
    if (!m_gdi->bitmap) return;
    const TRect d = toDevice(r);
    const RECT rc{d.Left, d.Top, d.Right, d.Bottom};
    HBRUSH b = CreateSolidBrush(gdiColor(Brush.Color));
    ::FillRect(m_gdi->dc, &rc, b);
    DeleteObject(b);
    if (onChanged) onChanged(r);
}

void DibCanvas::doEllipse(int X1, int Y1, int X2, int Y2) {
    if (!m_gdi->bitmap) return;
    {
        const Tools t(m_gdi->dc, Pen, Brush, m_gdi->ratio);
        const Gdi& g = *m_gdi;
        ::Ellipse(g.dc, g.dev(X1), g.dev(Y1), g.dev(X2), g.dev(Y2));  // right and bottom edges outside, as the canvas says
    }
    const int m = Pen.Width / 2 + 1;
    if (onChanged) onChanged({std::min(X1, X2) - m, std::min(Y1, Y2) - m, std::max(X1, X2) + m, std::max(Y1, Y2) + m});
}

void DibCanvas::doPolygon(std::span<const TPoint> points) {
    if (!m_gdi->bitmap || points.empty()) return;
    std::vector<POINT> p;
    p.reserve(points.size());
    TRect reach{points[0].X, points[0].Y, points[0].X, points[0].Y};
    for (const TPoint& q : points) {
        p.push_back({m_gdi->dev(q.X), m_gdi->dev(q.Y)});
        reach = {std::min(reach.Left, q.X), std::min(reach.Top, q.Y), std::max(reach.Right, q.X), std::max(reach.Bottom, q.Y)};
    }
    {
        const Tools t(m_gdi->dc, Pen, Brush, m_gdi->ratio);
        ::Polygon(m_gdi->dc, p.data(), static_cast<int>(p.size()));
    }
    const int m = Pen.Width / 2 + 2;
    if (onChanged) onChanged({reach.Left - m, reach.Top - m, reach.Right + m, reach.Bottom + m});
}

void DibCanvas::doLine(TPoint from, TPoint to) {
    if (!m_gdi->bitmap || Pen.Style == TPenStyle::psClear) return;
    {
        const Tools t(m_gdi->dc, Pen, TBrush{TBrushStyle::bsClear, clBlack}, m_gdi->ratio);
        MoveToEx(m_gdi->dc, m_gdi->dev(from.X), m_gdi->dev(from.Y), nullptr);
        ::LineTo(m_gdi->dc, m_gdi->dev(to.X), m_gdi->dev(to.Y));
    }
    const int m = Pen.Width / 2 + 2;
    if (onChanged)
        onChanged({std::min(from.X, to.X) - m, std::min(from.Y, to.Y) - m, std::max(from.X, to.X) + m, std::max(from.Y, to.Y) + m});
}

void DibCanvas::doTextOut(int X, int Y, std::string_view text) {
    if (!m_gdi->bitmap) return;
    Gdi& g = *m_gdi;
    const Gdi::Font& f = g.select(Font);
    const std::wstring w = wide(text);
    const std::vector<long long> ends = g.ends(w);
    const int width = Gdi::runWidth(ends);
    const TRect d = toDevice({X, Y, X + width, Y + f.height});
    const RECT cell{d.Left, d.Top, d.Right, d.Bottom};
    if (Brush.Style == TBrushStyle::bsSolid) {
        HBRUSH b = CreateSolidBrush(gdiColor(Brush.Color));
        ::FillRect(m_gdi->dc, &cell, b);
        DeleteObject(b);
    }
    // Each glyph where the measured run puts it, so the text fills its cell exactly; on a finer
    // device, where the unrounded run puts it.
    const auto at = [&](std::size_t i) {
        if (i == 0) return 0;
        if (g.ratio == 1.0) return Gdi::pixels(ends[i - 1]);
        return static_cast<int>(std::lround(static_cast<double>(ends[i - 1]) * g.ratio / 64.0));
    };
    GdiFlush();  // the cell's fill is in the bitmap before the glyphs go over it
    const COLORREF c = gdiColor(Font.Color);
    const std::uint32_t rgb = (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
    Gdi::Font& font = *const_cast<Gdi::Font*>(&f);
    for (std::size_t i = 0; i < w.size(); ++i) g.blend(g.glyph(font, w[i]), d.Left + at(i), d.Top + f.deviceAscent, rgb);
    // Glyphs may reach a little outside their cell.
    if (onChanged) onChanged({X - 2, Y, X + width + 2, Y + f.height});
}

int DibCanvas::doTextWidth(std::string_view text) {
    m_gdi->select(Font);
    return Gdi::runWidth(m_gdi->ends(wide(text)));
}

// ---- PNG ---------------------------------------------------------------------------------

namespace {

std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<std::uint8_t>(x >> s));
}

// Sized once and filled in place: GCC 14 takes inserts into a small vector for overflows.
void chunk(std::FILE* f, const char* type, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out(8 + data.size());
    const auto n = static_cast<std::uint32_t>(data.size());
    for (int i = 0; i < 4; ++i) {
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n >> (24 - 8 * i));
        out[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(type[i]);
    }
    std::copy(data.begin(), data.end(), out.begin() + 8);
    put32(out, crc32(out.data() + 4, out.size() - 4));
    std::fwrite(out.data(), 1, out.size(), f);
}

}  // namespace

bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::fwrite(kSignature, 1, sizeof kSignature, f);
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
    chunk(f, "IHDR", header);

    // The rows, each after a filter byte of 0, in stored deflate blocks of at most 65535 bytes.
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            raw.push_back(static_cast<std::uint8_t>(p >> 16));
            raw.push_back(static_cast<std::uint8_t>(p >> 8));
            raw.push_back(static_cast<std::uint8_t>(p));
        }
    }
    std::vector<std::uint8_t> z{0x78, 0x01};
    for (std::size_t at = 0; at < raw.size() || at == 0;) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        if (last) break;
    }
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    chunk(f, "IDAT", z);
    chunk(f, "IEND", {});
    return std::fclose(f) == 0;
}

}  // namespace vcl
