// The "gehört" window's picture: the grid of last results and the chart of the last hours.
#include "GehoertTafel.h"

#include "Baken.h"
#include "Tabellen.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

namespace KonstVar {

namespace {

// Layout, logical pixels.
constexpr int kSchrift = 14;  // cell height of every text
constexpr int kZeile = 16;    // grid row pitch
constexpr int kRand = 8;      // margin around everything
constexpr int kPunkt = 5;     // a heard slot's mark in the chart: odd, so it has a centre
// The chart's S/N axis: from below the detector's threshold (about −24 dB) to a strong signal;
// values beyond it are drawn at its edge.
constexpr int kSnrVon = -30;
constexpr int kSnrBis = 30;

constexpr TColor kLinie = 0x404040;  // grid lines: dark grey, calm on black

constexpr bool wieDieZeiger() {
    for (std::size_t b = 0; b < 5; ++b)
        if (kBandMarken[b].farbe != kZeigerFarben[b + 1]) return false;
    return true;
}
static_assert(wieDieZeiger(), "each band's marks in its hand's colour");

// The time axis's steps, seconds: the chart goes back to a whole step before its oldest slot,
// with at most kSchritteMax steps, each labelled.
constexpr std::array<std::int64_t, 9> kSchritte{{300, 600, 900, 1800, 3600, 2 * 3600, 3 * 3600, 4 * 3600, 6 * 3600}};
constexpr std::int64_t kSchritteMax = 8;

// A heard slot's mark, centred on (x, y), kPunkt across. Leaves pen and brush in its colour.
void marke(TCanvas& Canvas, int x, int y, const BandMarke& m) {
    constexpr int r = kPunkt / 2;
    Canvas.Brush.Color = m.farbe;
    Canvas.Pen.Color = m.farbe;
    switch (m.form) {
    case MarkenForm::Quadrat: Canvas.FillRect({x - r, y - r, x + r + 1, y + r + 1}); break;
    case MarkenForm::Dreieck: {
        const std::array<vcl::TPoint, 3> ecken{{{x, y - r - 1}, {x + r + 1, y + r}, {x - r - 1, y + r}}};
        Canvas.Polygon(ecken);
        break;
    }
    case MarkenForm::Raute: {
        const std::array<vcl::TPoint, 4> ecken{{{x, y - r - 1}, {x + r + 1, y}, {x, y + r + 1}, {x - r - 1, y}}};
        Canvas.Polygon(ecken);
        break;
    }
    }
}

std::string ersetze(std::string text, std::string_view marke, std::string_view wert) {
    if (const auto i = text.find(marke); i != std::string::npos) text.replace(i, marke.size(), wert);
    return text;
}

std::string bandName(int band) { return std::string(kBaender[static_cast<std::size_t>(band)].name); }

// Draws the text with its cell filled: inverted (black on the colour) when chosen.
void zelle(TCanvas& Canvas, int x, int y, const std::string& text, TColor farbe, bool gewaehlt) {
    Canvas.Font.Color = gewaehlt ? kSchwarz : farbe;
    Canvas.Brush.Color = gewaehlt ? farbe : kSchwarz;
    Canvas.TextOut(x, y, text);
}

}  // namespace

std::string dezibelText(double snr) {
    const long d = std::lround(snr);
    // Appended piece by piece: a literal + a temporary wakes g++ 12's false -Wrestrict alarm.
    std::string text = d < 0 ? "\u2212" : d > 0 ? "+" : "";
    text += std::to_string(d < 0 ? -d : d);
    return text;
}

std::string alterText(std::int64_t sekunden) {
    const std::int64_t s = std::max<std::int64_t>(0, sekunden);
    if (s < 3600) return std::to_string(s / 60) + " min";
    if (s < 48 * 3600) return std::to_string(s / 3600) + " h";
    return std::to_string(s / 86400) + " d";
}

struct TZGehoertTafel::Lage {
    int rufBreite = 0;   // the call sign column
    int bandBreite = 0;  // each band's column
    int titelY = 0;      // the chart's title line
    TRect stunden6, stunden24;
    TRect plot;          // the chart's area
    int legendeY = 0;    // the marks' legend
    int zustandY = 0;    // the log's line
    int bandX(int band) const { return kRand + rufBreite + band * bandBreite; }
};

TZGehoertTafel::Lage TZGehoertTafel::lage(TCanvas& Canvas, const TRect& Client) {
    Lage l;
    const int w = Client.Right - Client.Left, h = Client.Bottom - Client.Top;
    Canvas.Font.setHeight(kSchrift);
    l.rufBreite = Canvas.TextWidth("VK6RBP") + 2 * kRand;
    l.bandBreite = std::max(1, (w - 2 * kRand - l.rufBreite) / 5);
    l.titelY = kRand + 19 * kZeile + kRand;
    const int w24 = Canvas.TextWidth("24 h"), w6 = Canvas.TextWidth("6 h");
    l.stunden24 = {w - kRand - w24, l.titelY, w - kRand, l.titelY + kSchrift};
    l.stunden6 = {l.stunden24.Left - kRand - w6, l.titelY, l.stunden24.Left - kRand, l.titelY + kSchrift};
    l.zustandY = h - kRand - kSchrift;
    l.legendeY = l.zustandY - kZeile - 2;
    const int links = kRand + Canvas.TextWidth("\u221230") + kRand;
    const int oben = l.titelY + kZeile + kRand;
    const int unten = std::max(oben + 2 * kSchrift, l.legendeY - kRand - kSchrift - 2);
    l.plot = {links, oben, std::max(links + 1, w - kRand - Canvas.TextWidth("00:00") / 2), unten};
    return l;
}

std::string TZGehoertTafel::zellenText(const TGehoert& daten, int bake, int band, std::int64_t jetzt) {
    const std::optional<Hoerung> g = daten.zuletztGehoert(bake, band);
    if (g && jetzt - g->slot < TGehoert::kDauer) return dezibelText(g->snr) + " dB " + alterText(jetzt - g->slot);
    return daten.letzte(bake, band) ? "\u2013" : "";
}

std::string TZGehoertTafel::text(const TGehoert& daten, std::int64_t jetzt) {
    std::string t;
    for (int bake = 0; bake < 18; ++bake) {
        std::string zeile;
        for (int band = 0; band < 5; ++band) {
            const std::string z = zellenText(daten, bake, band, jetzt);
            if (z.empty() || z == "\u2013") continue;
            zeile += zeile.empty() ? ": " : ", ";
            zeile += bandName(band) + " " + z;
        }
        if (!zeile.empty()) t += std::string(kBaken[static_cast<std::size_t>(bake)].rufzeichen) + zeile + "\n";
    }
    return t;
}

// Leaves a solid brush and pen width 1; font and colours as the last text left them.
void TZGehoertTafel::zeichne(TCanvas& Canvas, const TRect& Client, const TGehoert& daten, std::int64_t jetzt) const {
    const Lage l = lage(Canvas, Client);
    Canvas.Brush.Style = vcl::TBrushStyle::bsSolid;
    Canvas.Pen.Width = 1;
    Canvas.Brush.Color = kSchwarz;
    Canvas.FillRect(Client);

    // ---- The grid: band heads, then a row per beacon -----------------------------------------
    for (int band = 0; band < 5; ++band)
        zelle(Canvas, l.bandX(band) + 2, kRand, bandName(band), kBandMarken[static_cast<std::size_t>(band)].farbe,
              !Wahl.bake && Wahl.index == band);
    Canvas.Pen.Color = kLinie;
    Canvas.MoveTo(kRand, kRand + kZeile + 1);
    Canvas.LineTo(l.bandX(5), kRand + kZeile + 1);
    for (int bake = 0; bake < 18; ++bake) {
        const int y = kRand + (bake + 1) * kZeile + 3;
        zelle(Canvas, kRand, y, std::string(kBaken[static_cast<std::size_t>(bake)].rufzeichen), kLimone,
              Wahl.bake && Wahl.index == bake);
        for (int band = 0; band < 5; ++band) {
            const std::string z = zellenText(daten, bake, band, jetzt);
            if (z.empty()) continue;
            // Bright while its ring is on the dial, dimmer within the hour, grey after that.
            const std::optional<Hoerung> g = daten.zuletztGehoert(bake, band);
            const std::int64_t a = g ? jetzt - g->slot : TGehoert::kDauer;
            zelle(Canvas, l.bandX(band) + 2, y, z, a < kMarkenDauer ? kWeiss : a < 3600 ? kSilber : kGrau, false);
        }
    }

    // ---- The chart's title and the choice of hours -------------------------------------------
    const std::string name = Wahl.bake ? std::string(kBaken[static_cast<std::size_t>(Wahl.index)].rufzeichen) : bandName(Wahl.index);
    zelle(Canvas, kRand, l.titelY, ersetze(ersetze(Texte.verlauf, "%1", name), "%2", std::to_string(Stunden)), kSilber, false);
    zelle(Canvas, l.stunden6.Left, l.titelY, "6 h", kSilber, Stunden == 6);
    zelle(Canvas, l.stunden24.Left, l.titelY, "24 h", kSilber, Stunden == 24);

    // ---- The chart: S/N lines every 10 dB, time lines, then the slots ---------------------------
    const TRect& p = l.plot;
    const auto gezeigt = [this](int band, const Hoerung& h) { return (Wahl.bake ? h.bake == Wahl.index : Wahl.index == band); };
    const std::int64_t gewaehlt = static_cast<std::int64_t>(Stunden) * 3600;
    // Nothing to show: the hours chosen, empty.
    std::int64_t aeltester = jetzt - gewaehlt + 1;
    bool gefunden = false;
    for (int band = 0; band < 5; ++band)
        for (const Hoerung& h : daten.verlauf(band))
            if (h.slot > jetzt - gewaehlt && h.slot <= jetzt && (!gefunden || h.slot < aeltester) && gezeigt(band, h)) {
                aeltester = h.slot;
                gefunden = true;
            }
    // The smallest step that spans the data in few enough steps, and the chart from the whole
    // step its oldest slot lies in; never more than the hours chosen.
    std::int64_t schritt = kSchritte.back();
    for (std::int64_t s : kSchritte)
        if ((jetzt - aeltester) / s < kSchritteMax) {
            schritt = s;
            break;
        }
    const auto abgerundet = [schritt](std::int64_t t) { return (t >= 0 ? t : t - schritt + 1) / schritt * schritt; };
    const std::int64_t von = std::max(jetzt - gewaehlt + 1, abgerundet(aeltester));
    const std::int64_t spanne = std::max<std::int64_t>(1, jetzt - von);
    const auto yBei = [&p](double snr) {
        const double s = std::clamp(snr, static_cast<double>(kSnrVon), static_cast<double>(kSnrBis));
        return p.Top + static_cast<int>(std::lround((kSnrBis - s) * (p.Bottom - 1 - p.Top) / (kSnrBis - kSnrVon)));
    };
    const auto xBei = [&p, von, spanne](std::int64_t t) {
        return p.Left + static_cast<int>((t - von) * (p.Right - 1 - p.Left) / spanne);
    };
    for (int snr = kSnrVon; snr <= kSnrBis; snr += 10) {
        const int y = yBei(snr);
        Canvas.Pen.Color = kLinie;
        Canvas.MoveTo(p.Left, y);
        Canvas.LineTo(p.Right, y);
        const std::string t = dezibelText(snr);
        zelle(Canvas, p.Left - kRand / 2 - Canvas.TextWidth(t), y - kSchrift / 2, t, kGrau, false);
    }
    // Appended piece by piece: a literal + a temporary wakes g++ 12's false -Wrestrict alarm.
    const auto zweistellig = [](std::string& text, std::int64_t n) {
        if (n < 10) text += '0';
        text += std::to_string(n);
    };
    // None at the left edge, where its label would run into the S/N's.
    for (std::int64_t t = abgerundet(von) + schritt; t <= jetzt; t += schritt) {
        const int x = xBei(t);
        Canvas.Pen.Color = kLinie;
        Canvas.MoveTo(x, p.Top);
        Canvas.LineTo(x, p.Bottom);
        // The hour, UTC; with steps under an hour its minutes too.
        const std::int64_t tag = (t % 86400 + 86400) % 86400;
        std::string s;
        zweistellig(s, tag / 3600);
        if (schritt < 3600) {
            s += ':';
            zweistellig(s, tag % 3600 / 60);
        }
        zelle(Canvas, x - Canvas.TextWidth(s) / 2, p.Bottom + 2, s, kGrau, false);
    }
    // Not heard: a grey tick along the bottom, so the hours listened to show; heard: its band's
    // mark at its S/N.
    std::array<bool, 5> gezeigteBaender{};
    for (int band = 0; band < 5; ++band) {
        if (!Wahl.bake && Wahl.index != band) continue;
        const BandMarke& m = kBandMarken[static_cast<std::size_t>(band)];
        for (const Hoerung& h : daten.verlauf(band)) {
            if (h.slot < von || h.slot > jetzt || !gezeigt(band, h)) continue;
            const int x = xBei(h.slot);
            if (h.gehoert()) {
                marke(Canvas, x, yBei(h.snr), m);
                gezeigteBaender[static_cast<std::size_t>(band)] = true;
            } else {
                Canvas.Brush.Color = kGrau;
                Canvas.FillRect({x, p.Bottom - 3, x + 1, p.Bottom});
            }
        }
    }
    Canvas.Pen.Color = kLinie;

    // ---- The legend: the marks of the bands in the chart, and the tick ---------------------------
    int x = p.Left;
    const int y = l.legendeY + kSchrift / 2;
    for (int band = 0; band < 5; ++band) {
        // A band's chart names its band even before anything was heard.
        if (!gezeigteBaender[static_cast<std::size_t>(band)] && (Wahl.bake || Wahl.index != band)) continue;
        marke(Canvas, x + kPunkt / 2, y, kBandMarken[static_cast<std::size_t>(band)]);
        zelle(Canvas, x + kPunkt + kRand / 2, l.legendeY, bandName(band), kSilber, false);
        x += kPunkt + kRand / 2 + Canvas.TextWidth(bandName(band)) + 2 * kRand;
    }
    Canvas.Brush.Color = kGrau;
    Canvas.FillRect({x + kPunkt / 2, y - 1, x + kPunkt / 2 + 1, y + 2});
    zelle(Canvas, x + kPunkt + kRand / 2, l.legendeY, Texte.nichtGehoert, kSilber, false);
    Canvas.Pen.Color = kLinie;

    if (!Texte.zustand.empty()) zelle(Canvas, kRand, l.zustandY, Texte.zustand, kGrau, false);
}

bool TZGehoertTafel::klick(TCanvas& Canvas, const TRect& Client, int x, int y) {
    const vcl::TFont vorher = Canvas.Font;
    const Lage l = lage(Canvas, Client);
    Canvas.Font = vorher;
    const auto in = [x, y](const TRect& r) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; };
    const auto waehle = [this](TafelWahl w) {
        const bool neu = !(w == Wahl);
        Wahl = w;
        return neu;
    };
    if (in(l.stunden6) || in(l.stunden24)) {
        const int s = in(l.stunden6) ? 6 : 24;
        return std::exchange(Stunden, s) != s;
    }
    if (y >= kRand && y < kRand + kZeile + 2 && x >= l.bandX(0) && x < l.bandX(5)) return waehle({false, (x - l.bandX(0)) / l.bandBreite});
    const int zeile = (y - kRand - 3) / kZeile;
    if (y >= kRand + kZeile + 3 && zeile >= 1 && zeile <= 18 && x >= kRand && x < l.bandX(0)) return waehle({true, zeile - 1});
    return false;
}

}  // namespace KonstVar
