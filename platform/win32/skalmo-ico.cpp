// Writes the program's icon as a Windows .ico file: the picture the Linux program draws with Qt,
// from the same geometry (platform/core/IconGeometry.h), with 4 × 4 samples a pixel, at each
// size the shell asks for.
//   skalmo-ico FILE
#include "platform/core/IconGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

using namespace SkalmoIcon;

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

// Lays a plain colour over dst, weighting it by coverage here, so r, g and b come in unmultiplied.
// Coverage 1 replaces dst; the callers pass only that, so a sample is either opaque or clear and
// soft edges come from the averaging in image().
void over(Rgba& dst, double r, double g, double b, double coverage) {
    dst.r = r * coverage + dst.r * (1 - coverage);
    dst.g = g * coverage + dst.g * (1 - coverage);
    dst.b = b * coverage + dst.b * (1 - coverage);
    dst.a = coverage + dst.a * (1 - coverage);
}

// Projects the point onto the line from a to b and clamps t to the segment, so points past an end
// are measured to that end and a hand gets round tips. The ends must differ, as the squared length
// is the divisor.
double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

double channel(std::uint8_t v) { return v / 255.0; }

// Within the disc and its rim: the rim first, the fill over its inner half.
void disc(Rgba& c, const Disc& d, double x, double y) {
    const double r = std::hypot(x - d.x, y - d.y);
    if (r <= d.radius + d.rim / 2) over(c, channel(d.rimColor.r), channel(d.rimColor.g), channel(d.rimColor.b), 1);
    if (r <= d.radius) over(c, channel(d.fill.r), channel(d.fill.g), channel(d.fill.b), 1);
}

// One sample of the picture on its grid, composited back to front.
Rgba sample(double x, double y) {
    Rgba c;
    disc(c, kFace, x, y);
    for (const Hand& h : kHands) {
        const double rad = h.angle * std::numbers::pi / 180;
        // Angle 0 points up and angles grow clockwise: y runs downwards, hence the minus, and 90
        // degrees ends to the right of the hub.
        if (segmentDistance(x, y, kHub.x, kHub.y, kHub.x + std::sin(rad) * h.length, kHub.y - std::cos(rad) * h.length) <=
            kHandWidth / 2)
            over(c, channel(h.color.r), channel(h.color.g), channel(h.color.b), 1);
    }
    disc(c, kHub, x, y);
    return c;
}

// BGRA rows, bottom row first, as an icon's bitmap has them.
std::vector<std::uint8_t> image(int size) {
    std::vector<std::uint8_t> px;
    constexpr int kSamples = 4;
    for (int row = size - 1; row >= 0; --row)
        for (int col = 0; col < size; ++col) {
            // Premultiplied samples can be summed as they are, since clear ones add nothing to the
            // colour.
            Rgba sum;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double scale = kGrid / size;
                    // Samples sit at the centres of a 4 × 4 division of the pixel, at 0.125,
                    // 0.375, 0.625 and 0.875, scaled to the drawing's grid.
                    const Rgba s = sample((col + (sx + 0.5) / kSamples) * scale, (row + (sy + 0.5) / kSamples) * scale);
                    sum.r += s.r, sum.g += s.g, sum.b += s.b, sum.a += s.a;
                }
            const double n = kSamples * kSamples;
            const double a = sum.a / n;
            // Divides the alpha back out, as the file stores straight colour. With 4 of 16 samples
            // white, v / n is 0.25 and a is 0.25, so the channel is 255 and the alpha byte 64;
            // undivided, edges would darken. A clear pixel has no colour to recover and gets 0.
            const auto channel = [&](double v) { return static_cast<std::uint8_t>(std::lround(a > 0 ? v / n / a * 255 : 0)); };
            px.push_back(channel(sum.b));
            px.push_back(channel(sum.g));
            px.push_back(channel(sum.r));
            px.push_back(static_cast<std::uint8_t>(std::lround(a * 255)));
        }
    return px;
}

// Appends the low bytes of x, lowest first, as the format's fields are little-endian: 256 in 2
// bytes becomes 0, 1.
void put(std::vector<std::uint8_t>& v, std::uint32_t x, int bytes) {
    for (int i = 0; i < bytes; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: skalmo-ico FILE\n");
        return 2;
    }
    constexpr std::array<int, 6> kSizes{16, 24, 32, 48, 64, 256};
    std::vector<std::vector<std::uint8_t>> entries;
    for (const int size : kSizes) {
        std::vector<std::uint8_t> e;
        // BITMAPINFOHEADER: the height counts the colour rows and the (empty) mask rows.
        put(e, 40, 4);
        put(e, static_cast<std::uint32_t>(size), 4);
        put(e, static_cast<std::uint32_t>(2 * size), 4);
        put(e, 1, 2);
        put(e, 32, 2);
        // The first of these is the compression, 0 for plain pixels; the other five fields may
        // stay 0 then.
        for (int i = 0; i < 6; ++i) put(e, 0, 4);
        const std::vector<std::uint8_t> px = image(size);
        e.insert(e.end(), px.begin(), px.end());
        // The mask has one bit a pixel, each row padded to 4 bytes: 6 bytes of bits become 8 at
        // size 48. Its zeros mask nothing out, leaving transparency to the alpha bytes.
        const int maskRow = ((size + 31) / 32) * 4;
        e.insert(e.end(), static_cast<std::size_t>(maskRow * size), 0);
        entries.push_back(std::move(e));
    }
    std::vector<std::uint8_t> ico;
    put(ico, 0, 2);
    put(ico, 1, 2);
    put(ico, static_cast<std::uint32_t>(kSizes.size()), 2);
    // Images start after the 6-byte header and one 16-byte entry for each size, so the first is at
    // 102. The offsets hold only while the images are appended in the order of the entries.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * kSizes.size());
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        const int size = kSizes[i];
        // Width and height have one byte each, where 256 does not fit and is written as 0.
        ico.push_back(static_cast<std::uint8_t>(size == 256 ? 0 : size));
        ico.push_back(static_cast<std::uint8_t>(size == 256 ? 0 : size));
        put(ico, 0, 2);
        put(ico, 1, 2);
        put(ico, 32, 2);
        put(ico, static_cast<std::uint32_t>(entries[i].size()), 4);
        put(ico, offset, 4);
        offset += static_cast<std::uint32_t>(entries[i].size());
    }
    for (const auto& e : entries) ico.insert(ico.end(), e.begin(), e.end());
    std::FILE* f = std::fopen(argv[1], "wb");
    // fclose counts too, because buffered bytes may reach the disk, and fail, only there.
    if (!f || std::fwrite(ico.data(), 1, ico.size(), f) != ico.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "skalmo-ico: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
