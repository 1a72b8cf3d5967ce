// The program's icon as geometry on a 32 × 32 grid: a silver disc with a white rim, five hands
// (red, yellow, red, yellow, red from left to right) fanning upward from a grey hub. Qt's
// painter draws it for the windows and the desktop's bitmaps, a small rasteriser for the .ico of
// the Windows program; both from this one table.
#pragma once

#include <array>
#include <cstdint>

namespace SkalmoIcon {

struct Rgb {
    std::uint8_t r, g, b;
};

// A disc: filled up to `radius`, its rim a line of width `rim` centred on that circle.
struct Disc {
    double x, y, radius, rim;
    Rgb fill, rimColor;
};

// A hand from the hub, `angle` degrees clockwise from straight up, with round ends.
struct Hand {
    double angle, length;
    Rgb color;
};

inline constexpr double kGrid = 32;
inline constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};
inline constexpr Rgb kRed{0xFF, 0, 0};
inline constexpr Rgb kYellow{0xFF, 0xFF, 0};

inline constexpr Disc kFace{16, 16, 15, 1, {0xC0, 0xC0, 0xC0}, kWhite};
// Low in the disc, so that the hands have room above it; drawn over them.
inline constexpr Disc kHub{16, 21, 3.2, 0.8, {0x80, 0x80, 0x80}, kWhite};
inline constexpr double kHandWidth = 2.2;
inline constexpr std::array<Hand, 5> kHands{{
    {-60, 12, kRed},
    {-30, 10, kYellow},
    {0, 15, kRed},
    {30, 10, kYellow},
    {60, 12, kRed},
}};

}  // namespace SkalmoIcon
