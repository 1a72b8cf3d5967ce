// Basic value types of the toolkit layer: colours, points, rectangles, date-times.
#pragma once

#include <cstdint>

namespace vcl {

// $00BBGGRR; values with the top byte 0xFF name a system colour (resolved by the back end).
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clGray = 0x808080;
// System colours: the back end maps them to the desktop's palette.
inline constexpr TColor clSystemColor = 0xFF000000;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clWindowText = clSystemColor | 8;

constexpr bool isSystemColor(TColor c) { return (c & 0xFF000000u) == clSystemColor; }

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

// Sender argument of event handlers; never read by this program.
class TObject {
public:
    virtual ~TObject() = default;
};

}  // namespace vcl
