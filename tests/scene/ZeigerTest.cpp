// Band hands: which position each hand points at, the exact points of line, arrowhead and
// label, and the canvas state a hand leaves.
#include "SceneFixture.h"

#include <map>
#include <optional>

namespace skalmo_test {
namespace {

using namespace KonstVar;

// Trace of one hand: MoveTo, LineTo, Polygon, TextOut.
std::vector<std::string> zeichneZeiger(vcl::RecordingCanvas& c, std::int16_t slot, int band) {
    Slot = slot;
    c.clear();
    Zeiger[static_cast<std::size_t>(band)]->zeichne(c);
    return c.ops();
}

TEST_F(SceneTest, EveryHandPointsAtTheBeaconOfItsBand) {
    // With every hand as long as the radius, a line ends on the centre of a beacon dot.
    ZeigerLang = ZeigerKurz = Radius;
    std::map<std::pair<int, int>, int> positionAn;
    zeichne(*Zifferblatt);
    const std::vector<vcl::TraceOp> face = canvas.operations();
    for (int pos = 1; pos <= 18; ++pos) {
        const std::vector<int> box = face.at(static_cast<std::size_t>(pos)).coords;
        positionAn[{(box[0] + box[2]) / 2, (box[1] + box[3]) / 2}] = pos;
    }

    struct Fall {
        std::int16_t slot;
        std::array<int, 5> positionen;  // 20, 17, 15, 12, 10 m
    };
    const Fall faelle[] = {
        {1, {1, 18, 17, 16, 15}},
        {5, {5, 4, 3, 2, 1}},  // no wrap: only values below 1 wrap
        {10, {10, 9, 8, 7, 6}},
        {18, {18, 17, 16, 15, 14}},
        {0, {18, 17, 16, 15, 14}},  // before the first clock reading: as slot 18
    };
    for (const Fall& f : faelle) {
        for (int band = 0; band < 5; ++band) {
            SCOPED_TRACE(::testing::Message() << "Slot " << f.slot << ", band " << band);
            zeichneZeiger(canvas, f.slot, band);
            const std::vector<int> ende = canvas.operations().at(1).coords;
            const int position = positionAn[std::make_pair(ende.at(0), ende.at(1))];
            EXPECT_EQ(position, f.positionen[static_cast<std::size_t>(band)]);
        }
    }
}

struct ZeigerFall {
    const char* name;
    std::int16_t slot;
    int band;
    std::vector<std::string> ops;
};
void PrintTo(const ZeigerFall& f, std::ostream* os) { *os << f.name; }

class ZeigerAtTheDesignSize : public SceneTest, public ::testing::WithParamInterface<ZeigerFall> {};

TEST_P(ZeigerAtTheDesignSize, LineTipAndLabel) {
    const ZeigerFall& f = GetParam();
    EXPECT_EQ(zeichneZeiger(canvas, f.slot, f.band), f.ops);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZeigerAtTheDesignSize,
    ::testing::Values(
        ZeigerFall{"Slot1_20m", 1, 0, {
            "MoveTo 490 300",
            "LineTo 490 127 pen=$0000FF width=4",
            "Polygon 480 127 490 109 500 127 pen=$0000FF width=1 brush=$0000FF",
            R"(TextOut 480 138 textwidth=20 height=32 color=$0000FF brush=$C0C0C0 "20")"}},
        // short hand at position 18; label centre (452, 197)
        ZeigerFall{"Slot1_17m", 1, 1, {
            "MoveTo 490 300",
            "LineTo 443 170 pen=$00FFFF width=4",
            "Polygon 434 173 437 153 452 167 pen=$00FFFF width=1 brush=$00FFFF",
            R"(TextOut 442 181 textwidth=20 height=32 color=$00FFFF brush=$C0C0C0 "17")"}},
        // straight down; label centre (490, 446)
        ZeigerFall{"Slot10_20m", 10, 0, {
            "MoveTo 490 300",
            "LineTo 490 473 pen=$0000FF width=4",
            "Polygon 500 473 490 491 480 473 pen=$0000FF width=1 brush=$0000FF",
            R"(TextOut 480 430 textwidth=20 height=32 color=$0000FF brush=$C0C0C0 "20")"}},
        // 173 × CosTab[4] = −86.500023 is no tie: y 213, not 214; label centre (616, 227)
        ZeigerFall{"Slot4_20m", 4, 0, {
            "MoveTo 490 300",
            "LineTo 640 213 pen=$0000FF width=4",
            "Polygon 635 204 655 204 645 222 pen=$0000FF width=1 brush=$0000FF",
            R"(TextOut 606 211 textwidth=20 height=32 color=$0000FF brush=$C0C0C0 "20")"}}),
    [](const ::testing::TestParamInfo<ZeigerFall>& p) { return std::string(p.param.name); });

TEST_F(SceneTest, AHandLeavesPenWidthOneAndItsColours) {
    canvas.Pen.Width = 3;
    zeichneZeiger(canvas, 7, 1);
    EXPECT_EQ(canvas.Pen.Color, 0x00FFFFu);
    EXPECT_EQ(canvas.Pen.Width, 1);
    EXPECT_EQ(canvas.Brush.Color, ZeigerTextGrund);
    EXPECT_EQ(canvas.Font.Color, 0x00FFFFu);
    EXPECT_EQ(canvas.Font.Height(), ZeigerSchrift);
}

TEST_F(SceneTest, ALongHandStaysInsideTheWipingDisc) {
    // The idle update wipes this disc before the hands move; at the design size it is the one
    // just inside the minute markers.
    const int wischRadius = Radius - Rand - 1;
    EXPECT_TRUE(KonstVar::wischScheibeDecktZeiger());
    for (std::int16_t slot = 1; slot <= 18; ++slot) {
        zeichneZeiger(canvas, slot, 0);
        const std::vector<int> pfeil = canvas.operations().at(2).coords;
        for (std::size_t i = 0; i < pfeil.size(); i += 2) {
            const int dx = pfeil[i] - MitteX, dy = pfeil[i + 1] - MitteY;
            EXPECT_LT(dx * dx + dy * dy, wischRadius * wischRadius) << "Slot " << slot;
        }
    }
}

TEST_F(SceneTest, TheHeardBandsHandDiffersOnlyInItsLabelsColours) {
    // Each hand alone, unmarked and marked: the same operations at the same places, the label
    // black on the hand's colour instead of the hand's colour on silver.
    for (int band = 0; band < 5; ++band) {
        SCOPED_TRACE(band);
        GehoertesBand = -1;
        std::vector<std::string> erwartet = zeichneZeiger(canvas, 7, band);
        const std::string farbe = band % 2 == 0 ? "$0000FF" : "$00FFFF";
        std::string& text = erwartet.back();
        text.replace(text.find("color=" + farbe), 13, "color=$000000");
        text.replace(text.find("brush=$C0C0C0"), 13, "brush=" + farbe);
        GehoertesBand = band;
        EXPECT_EQ(zeichneZeiger(canvas, 7, band), erwartet);
        // The other hands stay as they are.
        GehoertesBand = (band + 1) % 5;
        const std::vector<std::string> anders = zeichneZeiger(canvas, 7, band);
        GehoertesBand = -1;
        EXPECT_EQ(anders, zeichneZeiger(canvas, 7, band));
    }
}

TEST_F(SceneTest, RedrawingTheHandsForANewMarkWipesThenDrawsAllFive) {
    Slot = 3;
    GehoertesBand = 2;
    canvas.clear();
    zeichneZeigerNeu(canvas);
    const std::vector<std::string> ops = canvas.ops();
    ASSERT_EQ(ops.size(), 1u + 5u * 4u);
    EXPECT_EQ(ops.front(), "Ellipse 297 107 683 493 pen=$C0C0C0 width=1 brush=$C0C0C0");
    EXPECT_NE(ops[1 + 2 * 4 + 3].find("color=$000000 brush=$0000FF \"15\""), std::string::npos) << ops[1 + 2 * 4 + 3];
}

TEST_F(SceneTest, WhichBeaconLiesUnderAPoint) {
    // Call sign labels (10 px a character on the recording canvas, Schrift high) and the dots.
    struct Fall {
        int x, y;
        std::optional<int> bake;
    };
    const Fall faelle[] = {
        {447, 61, 0},             // 4U1UN's top left corner
        {447 + 5 * 10 - 1, 61 + 30 - 1, 0},  // its last pixel: 5 characters, SchriftGross
        {447 + 5 * 10, 61, std::nullopt},
        {300 - 1, 399, 12},       // 4X6TU ends at BX 300
        {300, 399, std::nullopt},
        {300 - 50, 399, 12},
        {300 - 51, 399, std::nullopt},
        {490, 100, 0},            // the dot at position 1, on the rim above the centre
        {490 + 6, 100, 0},        // a dot's radius and a little slack
        {490 + 7, 100, std::nullopt},
        {490, 300, std::nullopt}, // the hub
    };
    canvas.Font.setSize(9);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(::testing::Message() << f.x << "," << f.y);
        EXPECT_EQ(bakeBei(canvas, f.x, f.y), f.bake);
    }
    EXPECT_EQ(canvas.Font.unit(), vcl::TFont::Unit::Size) << "the font is left as found";
    EXPECT_EQ(canvas.Font.Size(), 9);
}

TEST_F(SceneTest, CallSignsTooSmallToDrawCannotBeHit) {
    groesse(200, 137);  // a quarter: Mittel 6 px, below MinSchrift
    ASSERT_LT(label(*Liste, 32).Schrift, MinSchrift);
    EXPECT_EQ(bakeBei(canvas, label(*Liste, 32).X + 1, label(*Liste, 32).Y + 1), std::nullopt);
}

}  // namespace
}  // namespace skalmo_test
