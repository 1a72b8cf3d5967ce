// What was heard: the store's last values, ages and bounded day; the dial's rings on the recording
// canvas (none: not one operation more); the "gehört" grid's cells where they belong.
#include "SceneFixture.h"

#include "platform/core/RunTime.h"
#include "scene/GehoertTafel.h"
#include "scene/Gehoert.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace skalmo_test {
namespace {

using namespace KonstVar;
using vcl::TraceKind;
using vcl::TraceOp;

// 2026-12-15 12:00:00 UTC: slot 1 of a cycle (12:00 is divisible by 3 minutes).
constexpr std::int64_t kMittag = 1'797'336'000;
static_assert(kMittag % kZyklus == 0);

vcl::TDateTime fakeNow = 0;

vcl::TDateTime um(int h, int m, int s) {
    return vcl::EncodeDate(2026, 12, 15) +
           vcl::EncodeTime(static_cast<std::uint16_t>(h), static_cast<std::uint16_t>(m), static_cast<std::uint16_t>(s), 0);
}

// The beacon the schedule puts on the band in the slot starting `sekunde` after noon.
int bakeUm(int sekunde, int band) { return bakeAufBand(zyklusSekunde(kMittag + sekunde), band); }

// ---- The store ------------------------------------------------------------------------------

TEST(GehoertStore, KeepsTheLastResultAndTheLastHeardPerBeaconAndBand) {
    TGehoert g;
    const int oa4b = *bakeMitRufzeichen("OA4B");
    // OA4B is on 15 m in slot 1 of each cycle: heard, heard, then listened but not heard.
    g.eintragen(kMittag, 2, oa4b, true, -14.2);
    g.eintragen(kMittag + 180, 2, oa4b, true, 3.4);
    g.eintragen(kMittag + 360, 2, oa4b, false, NAN);
    ASSERT_TRUE(g.letzte(oa4b, 2));
    EXPECT_EQ(g.letzte(oa4b, 2)->slot, kMittag + 360);
    EXPECT_FALSE(g.letzte(oa4b, 2)->gehoert());
    ASSERT_TRUE(g.zuletztGehoert(oa4b, 2));
    EXPECT_EQ(g.zuletztGehoert(oa4b, 2)->slot, kMittag + 180);
    EXPECT_FLOAT_EQ(g.zuletztGehoert(oa4b, 2)->snr, 3.4f);
    EXPECT_FALSE(g.letzte(oa4b, 0)) << "another band, never listened to";
    EXPECT_EQ(g.verlauf(2).size(), 3u);

    // The same slot again (a log read after the live slots) replaces, never doubles.
    g.eintragen(kMittag + 180, 2, oa4b, true, 3.4);
    g.eintragen(kMittag, 2, oa4b, true, -14.2);
    EXPECT_EQ(g.verlauf(2).size(), 3u);
    EXPECT_EQ(g.letzte(oa4b, 2)->slot, kMittag + 360) << "an older slot read later is not the last";

    // Ages in the grid's words.
    struct Fall { std::int64_t jetzt; const char* text; };
    const Fall faelle[] = {
        {kMittag + 180 + 59, "+3 dB 0 min"},
        {kMittag + 180 + 3 * 60 + 10, "+3 dB 3 min"},
        {kMittag + 180 + 5 * 3600, "+3 dB 5 h"},
        {kMittag + 180 + TGehoert::kDauer, "\u2013"},  // listened to, but not heard within the day
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(TZGehoertTafel::zellenText(g, oa4b, 2, f.jetzt), f.text);
    }
    EXPECT_EQ(TZGehoertTafel::zellenText(g, oa4b, 0, kMittag), "");
}

TEST(GehoertStore, HoldsOneValuePerSlotForADayAndDropsOlderOnes) {
    TGehoert g;
    // Two days of every slot on every band, fed as a live listener would.
    constexpr std::int64_t kSlots = 2 * TGehoert::kDauer / kSlotDauer;
    for (std::int64_t i = 0; i < kSlots; ++i)
        for (int band = 0; band < 5; ++band) {
            const std::int64_t slot = kMittag + i * kSlotDauer;
            g.eintragen(slot, band, bakeAufBand(zyklusSekunde(slot), band), i % 2 == 0, -20.0 + static_cast<double>(i % 40));
        }
    const std::int64_t neuester = kMittag + (kSlots - 1) * kSlotDauer;
    EXPECT_EQ(g.neuester(), neuester);
    for (int band = 0; band < 5; ++band) {
        SCOPED_TRACE(band);
        const auto& v = g.verlauf(band);
        EXPECT_EQ(v.size(), static_cast<std::size_t>(TGehoert::kDauer / kSlotDauer)) << "8640 slots a band, no more";
        EXPECT_GT(v.front().slot, neuester - TGehoert::kDauer);
        EXPECT_TRUE(std::is_sorted(v.begin(), v.end(), [](const Hoerung& a, const Hoerung& b) { return a.slot < b.slot; }));
    }
    // Nonsense is not taken.
    const std::uint64_t stand = g.stand();
    g.eintragen(neuester, 5, 0, true, 1);
    g.eintragen(neuester, 0, 18, true, 1);
    g.eintragen(neuester, 0, 0, true, NAN);
    EXPECT_EQ(g.stand(), stand);
}

// Rows stamped by a wrong clock (a log from 2096, a clock an hour ahead since put right) never
// push the day away: the live clock bounds it.
TEST(GehoertStore, TheLiveClockNotTheNewestSlotBoundsTheDay) {
    TGehoert g;
    const std::int64_t jetzt = kMittag + 1000;
    g.setJetzt(jetzt);
    const auto fuettere = [&g](std::int64_t von, int n) {
        for (int i = 0; i < n; ++i) {
            const std::int64_t slot = von + 10 * i;
            g.eintragen(slot, 2, bakeAufBand(zyklusSekunde(slot), 2), true, -10);
        }
    };
    fuettere(jetzt - 600, 6);
    const std::int64_t jahr2096 = kMittag + 70LL * 365 * 86400;
    const int oa4b = *bakeMitRufzeichen("OA4B");
    g.eintragen(jahr2096, 2, oa4b, true, 5);
    EXPECT_EQ(g.verlauf(2).size(), 6u);
    EXPECT_EQ(g.neuester(), jetzt - 550);

    // An hour ahead, then put right: what was fed meanwhile goes, the last heard is real again.
    g.setJetzt(jetzt + 3600);
    fuettere(jetzt + 3590, 2);
    EXPECT_EQ(g.verlauf(2).size(), 8u);
    g.setJetzt(jetzt + 10);
    EXPECT_EQ(g.verlauf(2).size(), 6u);
    EXPECT_EQ(g.neuester(), jetzt - 550);
    for (int bake = 0; bake < 18; ++bake) {
        if (const auto h = g.zuletztGehoert(bake, 2)) {
            EXPECT_LE(h->slot, jetzt) << kBaken[static_cast<std::size_t>(bake)].rufzeichen;
        }
    }

    // Live slots from now on stay.
    fuettere(jetzt + 10, 6);
    EXPECT_EQ(g.verlauf(2).size(), 12u);
    // And a day later, the day before that clock is what is kept.
    g.setJetzt(jetzt + TGehoert::kDauer);
    EXPECT_EQ(g.verlauf(2).size(), 6u);
}

// ---- The dial's rings -----------------------------------------------------------------------

class GehoertDial : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        vcl::SetClockSource([] { return fakeNow; });
        Weltzeit = true;  // the fake clock is UTC: no dependence on the machine's zone
        Gehoertes = &daten;
        Marken = {};
    }
    void TearDown() override {
        Gehoertes = nullptr;
        Marken = {};
        Weltzeit = false;
        vcl::SetClockSource(nullptr);
        SceneTest::TearDown();
    }
    // The ops of a first evaluation at `vorher` (the full redraw) and the next at `t`.
    std::vector<TraceOp> auswertung(vcl::TDateTime vorher, vcl::TDateTime t) {
        Rechteck = {};
        canvas.clear();
        fakeNow = vorher;
        auswerten(canvas, {0, 0, 800, 550});
        fakeNow = t;
        auswerten(canvas, {0, 0, 800, 550});
        return canvas.operations();
    }
    static std::vector<TraceOp> ringe(const std::vector<TraceOp>& ops) {
        std::vector<TraceOp> r;
        for (const TraceOp& op : ops)
            if (op.is(TraceKind::Ellipse) && op.brush.Style == vcl::TBrushStyle::bsClear) r.push_back(op);
        return r;
    }
    TGehoert daten;
};

TEST_F(GehoertDial, NothingHeardOnTheBandDrawsExactlyWhatItDrewBefore) {
    GehoertesBand = 2;
    Gehoertes = nullptr;
    // The full redraw and a new slot, as drawn without anything heard.
    const std::vector<std::string> zeilen = vcl::formatTrace(auswertung(um(12, 0, 9), um(12, 0, 10)));
    struct Fall { const char* name; std::function<void()> fuettern; };
    const Fall faelle[] = {
        {"an empty store", [] {}},
        {"heard on another band", [&] { daten.eintragen(kMittag - 10, 0, bakeUm(-10, 0), true, 5); }},
        {"not heard on the band", [&] { daten.eintragen(kMittag - 10, 2, bakeUm(-10, 2), false, NAN); }},
        {"heard on the band a day ago", [&] { daten.eintragen(kMittag - 86400, 2, bakeUm(0, 2), true, 5); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        f.fuettern();
        Gehoertes = &daten;
        EXPECT_EQ(vcl::formatTrace(auswertung(um(12, 0, 9), um(12, 0, 10))), zeilen);
    }
}

TEST_F(GehoertDial, AHeardBeaconIsRingedInTheBandsColourAsWideAsItsStep) {
    GehoertesBand = 2;  // 15 m, a red hand
    struct Fall { double snr; int stufe; };
    const Fall faelle[] = {{-22, 1}, {-15.1, 1}, {-15, 2}, {-0.1, 2}, {0, 3}, {20, 3}};
    // The slot before 12:00:10 on 15 m, and its dot.
    const int bake = bakeUm(0, 2);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.snr);
        daten.leeren();
        Marken = {};
        daten.eintragen(kMittag, 2, bake, true, f.snr);
        // The full redraw draws it (and the hands' redraw after a new slot, the same again).
        const std::vector<TraceOp> r = ringe(auswertung(um(12, 0, 15), um(12, 0, 16)));
        ASSERT_FALSE(r.empty());
        EXPECT_EQ(vcl::formatTrace(r.front()), vcl::formatTrace(r.back()));
        EXPECT_EQ(r[0].pen.Color, kRot);
        EXPECT_EQ(r[0].pen.Width, f.stufe * (Punkt / 2));
        // Centred on the beacon's dot.
        const int mx = (r[0].coords[0] + r[0].coords[2]) / 2, my = (r[0].coords[1] + r[0].coords[3]) / 2;
        const double winkel = bake * 20 * 0.01745329;
        EXPECT_NEAR(mx, MitteX + Radius * std::sin(winkel), 1);
        EXPECT_NEAR(my, MitteY - Radius * std::cos(winkel), 1);
        EXPECT_EQ(Marken[static_cast<std::size_t>(bake + 1)], f.stufe);
    }
}

TEST_F(GehoertDial, RingsFollowTheSlotsAndAGoneRingTakesTheFullRedraw) {
    GehoertesBand = 0;
    const int bake = bakeUm(0, 0);
    daten.eintragen(kMittag, 0, bake, true, -10);
    fakeNow = um(12, 0, 15);
    auswerten(canvas, {0, 0, 800, 550});
    canvas.clear();

    // At each new slot of the next cycle the wipe takes the rings' inner edge: drawn again.
    fakeNow = um(12, 0, 20);
    auswerten(canvas, {0, 0, 800, 550});
    EXPECT_EQ(ringe(canvas.operations()).size(), 1u);
    EXPECT_NE(canvas.operations().front().kind, TraceKind::FillRect) << "no full redraw while the ring stays";

    // Kept through its cycle and the slot its next result needs to arrive…
    canvas.clear();
    fakeNow = um(12, 3, 10);
    auswerten(canvas, {0, 0, 800, 550});
    EXPECT_EQ(ringe(canvas.operations()).size(), 1u);
    // …then gone: the background is drawn anew, without a ring.
    canvas.clear();
    fakeNow = um(12, 3, 20);
    auswerten(canvas, {0, 0, 800, 550});
    ASSERT_FALSE(canvas.operations().empty());
    EXPECT_EQ(canvas.operations().front().kind, TraceKind::FillRect);
    EXPECT_TRUE(ringe(canvas.operations()).empty());
    EXPECT_EQ(Marken, (std::array<std::uint8_t, 19>{}));

    // A new result mid-slot: the ring, then the hands, readouts and hub over it; nothing else.
    canvas.clear();
    daten.eintragen(kMittag + 190, 0, bakeUm(190, 0), true, 12);
    zeigeMarken(canvas);
    EXPECT_EQ(ringe(canvas.operations()).size(), 1u);
    EXPECT_EQ(canvas.operations().back().kind, TraceKind::Ellipse);  // the hub
    canvas.clear();
    zeigeMarken(canvas);
    EXPECT_TRUE(canvas.operations().empty()) << "nothing changed, nothing drawn";
}

// ---- The "gehört" window's picture ----------------------------------------------------------

TEST(GehoertTafel, EachCellShowsItsBeaconsLastSnrOnItsBand) {
    TGehoert g;
    const int w6wx = *bakeMitRufzeichen("W6WX"), zs6dn = *bakeMitRufzeichen("ZS6DN");
    g.eintragen(kMittag, 4, w6wx, true, -14.4);
    g.eintragen(kMittag + 60, 1, zs6dn, true, 7.6);
    g.eintragen(kMittag + 70, 3, zs6dn, false, NAN);
    vcl::RecordingCanvas canvas;
    TZGehoertTafel tafel;
    const TRect client{0, 0, TZGehoertTafel::kBreite, TZGehoertTafel::kHoehe};
    tafel.zeichne(canvas, client, g, kMittag + 240);

    // Cells by text: where they stand tells the row (beacon) and the column (band).
    const auto wo = [&canvas](const std::string& text) -> std::optional<vcl::TPoint> {
        for (const TraceOp& op : canvas.operations())
            if (op.is(TraceKind::TextOut) && op.text == text) return vcl::TPoint{op.coords[0], op.coords[1]};
        return std::nullopt;
    };
    const auto kopf = [&](const char* text) { return wo(text).value_or(vcl::TPoint{-1, -1}); };
    const vcl::TPoint w = kopf("W6WX"), z = kopf("ZS6DN"), b10 = kopf("10 m"), b17 = kopf("17 m"), b12 = kopf("12 m");
    struct Fall { const char* text; vcl::TPoint zeile, spalte; };
    const Fall faelle[] = {
        {"\u221214 dB 4 min", w, b10},
        {"+8 dB 3 min", z, b17},
        {"\u2013", z, b12},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        const auto p = wo(f.text);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Y, f.zeile.Y);
        EXPECT_EQ(p->X, f.spalte.X);
    }
    // Nothing in the cells of what was never listened to: 3 texts besides the heads, the
    // chart's title, hours and axis labels.
    EXPECT_EQ(TZGehoertTafel::text(g, kMittag + 240), "W6WX: 10 m \u221214 dB 4 min\nZS6DN: 17 m +8 dB 3 min\n");

    // A click on a head chooses the chart; on the hours, the span.
    EXPECT_TRUE(tafel.klick(canvas, client, z.X + 2, z.Y + 2));
    EXPECT_EQ(tafel.Wahl, (TafelWahl{true, zs6dn}));
    EXPECT_TRUE(tafel.klick(canvas, client, b12.X + 2, b12.Y + 2));
    EXPECT_EQ(tafel.Wahl, (TafelWahl{false, 3}));
    EXPECT_FALSE(tafel.klick(canvas, client, b12.X + 2, b12.Y + 2)) << "already chosen";
    const vcl::TPoint h24 = kopf("24 h");
    EXPECT_TRUE(tafel.klick(canvas, client, h24.X + 1, h24.Y + 1));
    EXPECT_EQ(tafel.Stunden, 24);
}

TEST(GehoertTafel, TheChartShowsTheChosenBeaconsSlotsInTheirHandsColoursAndTheirBandsShapes) {
    TGehoert g;
    const int oa4b = *bakeMitRufzeichen("OA4B");
    g.eintragen(kMittag, 2, oa4b, true, 0);          // 15 m: red, as its hand
    g.eintragen(kMittag + 10, 3, oa4b, true, -20);   // 12 m: yellow
    g.eintragen(kMittag + 20, 4, oa4b, false, NAN);  // 10 m: listened, not heard
    g.eintragen(kMittag + 30, 0, oa4b, true, -5);    // 20 m: red as 15 m, another shape
    g.eintragen(kMittag - 7 * 3600, 2, oa4b, true, 5);  // beyond 6 hours
    vcl::RecordingCanvas canvas;
    TZGehoertTafel tafel;
    tafel.Wahl = {true, oa4b};
    tafel.zeichne(canvas, {0, 0, TZGehoertTafel::kBreite, TZGehoertTafel::kHoehe}, g, kMittag + 600);
    const auto& ops = canvas.operations();
    const auto legende = std::find_if(ops.begin(), ops.end(), [](const TraceOp& op) { return op.text == "nicht gehört"; });
    ASSERT_NE(legende, ops.end()) << "the legend names the grey tick";
    // The chart's marks above the legend; the legend's in its line, one per band shown.
    struct Marke {
        TColor farbe;
        std::size_t ecken;  // 0: a square
        bool operator==(const Marke&) const = default;
    };
    std::vector<Marke> chart, erklaert;
    int striche = 0;
    for (const TraceOp& op : ops) {
        const bool imChart = op.coords.size() > 1 && op.coords[1] < legende->coords[1] - 4;
        std::optional<Marke> m;
        if (op.is(TraceKind::FillRect) && op.coords[2] - op.coords[0] == 5) m = Marke{op.brush.Color, 0};
        if (op.is(TraceKind::Polygon)) m = Marke{op.brush.Color, op.coords.size() / 2};
        if (m) (imChart ? chart : erklaert).push_back(*m);
        if (op.is(TraceKind::FillRect) && op.coords[2] - op.coords[0] == 1 && imChart) ++striche;
    }
    const Marke quadratRot{kRot, 0}, dreieckRot{kRot, 3}, dreieckGelb{kGelb, 3};
    EXPECT_EQ(chart, (std::vector<Marke>{quadratRot, dreieckRot, dreieckGelb}));
    EXPECT_EQ(erklaert, chart) << "the legend shows the marks the chart shows";
    EXPECT_EQ(striche, 1);
    // Ten minutes of data fill the chart, not a sliver at its edge: times read to the minute.
    EXPECT_TRUE(std::any_of(ops.begin(), ops.end(), [](const TraceOp& op) { return op.text == "12:05"; }));
    EXPECT_FALSE(std::any_of(ops.begin(), ops.end(), [](const TraceOp& op) { return op.text == "08"; }));
}

// The span and the time axis follow the data: from the whole step the oldest slot shown lies in.
TEST(GehoertTafel, TheTimeAxisSpansTheSlotsItHas) {
    struct Fall {
        const char* name;
        std::int64_t daten;  // seconds of data before jetzt
        int stunden;
        std::vector<std::string> marken;  // the axis's labels, left to right
    };
    const std::int64_t jetzt = kMittag + 3 * 3600 + 600;  // 15:10 UTC
    const Fall faelle[] = {
        {"40 minutes at 6 h", 40 * 60, 6, {"14:40", "14:50", "15:00", "15:10"}},
        {"5 hours at 6 h", 5 * 3600, 6, {"11", "12", "13", "14", "15"}},
        {"20 hours at 6 h", 20 * 3600, 6, {"10", "11", "12", "13", "14", "15"}},
        {"20 hours at 24 h", 20 * 3600, 24, {"21", "00", "03", "06", "09", "12", "15"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TGehoert g;
        for (std::int64_t t = jetzt - f.daten; t <= jetzt; t += kZyklus) g.eintragen(t, 2, 0, true, -10);
        vcl::RecordingCanvas canvas;
        TZGehoertTafel tafel;
        tafel.Wahl = {false, 2};
        tafel.Stunden = f.stunden;
        tafel.zeichne(canvas, {0, 0, TZGehoertTafel::kBreite, TZGehoertTafel::kHoehe}, g, jetzt);
        // The axis's labels: grey text on the line below the chart, after the S/N labels.
        std::vector<std::string> marken;
        std::optional<int> zeile;
        for (const TraceOp& op : canvas.operations()) {
            if (!op.is(TraceKind::TextOut) || op.fontColor != kGrau || op.text.find("dB") != std::string::npos) continue;
            if (op.text.find_first_not_of("0123456789:") != std::string::npos) continue;
            if (!zeile || op.coords[1] > *zeile) {
                zeile = op.coords[1];
                marken.clear();
            }
            if (op.coords[1] == *zeile) marken.push_back(op.text);
        }
        EXPECT_EQ(marken, f.marken);
    }
}

}  // namespace
}  // namespace skalmo_test
