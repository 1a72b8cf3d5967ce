// The "gehört" window's picture: a grid of the 18 beacons × 5 bands with the last S/N heard and
// its age, and below it the S/N of the last hours for one band or one beacon. Drawn on any
// canvas at any client size, so the trace tool and the tests draw it as the window does.
#pragma once

#include "Gehoert.h"
#include "platform/core/Canvas.h"

#include <array>
#include <cstdint>
#include <string>

namespace KonstVar {

using vcl::TCanvas;

// What the chart shows: a band (0..4) with all its beacons, or a beacon (0..17) on all bands.
struct TafelWahl {
    bool bake = false;
    int index = 0;
    bool operator==(const TafelWahl&) const = default;
};

// The words of the picture in the user's language, given by the window.
struct TafelTexte {
    std::string verlauf = "S/N %1, letzte %2 h (UTC)";  // %1 the band or call, %2 the hours
    std::string nichtGehoert = "nicht gehört";           // the legend's word for the grey tick
    std::string zustand;                                 // the log's line at the bottom
};

enum class MarkenForm : std::uint8_t { Quadrat, Dreieck, Raute };
struct BandMarke {
    TColor farbe;
    MarkenForm form;
};
// Each band as the dial draws its hand: red for the long hands (20, 15, 10 m), yellow for the
// short ones (17, 12 m); the mark's shape tells apart the bands of one colour.
inline constexpr std::array<BandMarke, 5> kBandMarken{{
    // colour        shape                 band
    { vcl::clRed,    MarkenForm::Quadrat },  // 20 m
    { vcl::clYellow, MarkenForm::Quadrat },  // 17 m
    { vcl::clRed,    MarkenForm::Dreieck },  // 15 m
    { vcl::clYellow, MarkenForm::Dreieck },  // 12 m
    { vcl::clRed,    MarkenForm::Raute   },  // 10 m
}};

// "−14", "+3", "0": dB rounded, the minus as the typeset sign, the plus so that a sign always reads.
std::string dezibelText(double snr);
// An age: whole minutes up to an hour ("3 min"), whole hours up to two days ("5 h"), then days.
std::string alterText(std::int64_t sekunden);

class TZGehoertTafel {
public:
    static constexpr int kBreite = 640;  // the window's client area, logical pixels
    static constexpr int kHoehe = 560;

    // The whole picture at the client size, from what was heard at Unix second `jetzt`. The
    // chart spans the slots it has of the hours chosen, back to a whole step of its time axis,
    // so that half an hour of data fills it rather than a sliver at its edge.
    void zeichne(TCanvas& Canvas, const TRect& Client, const TGehoert& daten, std::int64_t jetzt) const;
    // A click at a point: a band's column head or a beacon's row head chooses the chart, the
    // hours at the chart's top right switch between 6 and 24. Whether anything changed.
    bool klick(TCanvas& Canvas, const TRect& Client, int x, int y);

    // A cell's text: "−14 dB 3 min" (S/N in 2500 Hz, rounded; age of its slot), "–" when
    // listened to but not heard within the last day, empty when never listened to.
    static std::string zellenText(const TGehoert& daten, int bake, int band, std::int64_t jetzt);
    // The grid as lines of text, for screen readers: "4U1UN: 20 m −14 dB 3 min, …".
    static std::string text(const TGehoert& daten, std::int64_t jetzt);

    TafelWahl Wahl;
    int Stunden = 6;  // 6 or 24
    TafelTexte Texte;

private:
    struct Lage;
    static Lage lage(TCanvas& Canvas, const TRect& Client);
};

}  // namespace KonstVar
