// Dial face and hub: disc, beacon dots, minute markers, hub, and the canvas state they leave.
#include "SceneFixture.h"

namespace skalmo_test {
namespace {

using namespace KonstVar;

// Face trace: [0] disc, [1..18] dots of positions 1..18, [19..21] markers of positions 1, 7, 13.
constexpr std::size_t kScheibe = 0;
constexpr std::size_t kErsteMarke = 19;

// The centre of the box of the i-th operation drawn last.
vcl::TPoint mittelpunkt(const vcl::RecordingCanvas& c, std::size_t i) {
    const std::vector<int>& z = c.operations().at(i).coords;
    return {(z.at(0) + z.at(2)) / 2, (z.at(1) + z.at(3)) / 2};
}

TEST_F(SceneTest, FaceAtTheDesignSize) {
    const auto ops = zeichne(*Zifferblatt);
    ASSERT_EQ(ops.size(), 22u);
    EXPECT_EQ(ops[kScheibe], "Ellipse 290 100 690 500 pen=$FFFFFF width=1 brush=$C0C0C0");
}

TEST_F(SceneTest, BeaconDotsSitOnTheRim) {
    const auto ops = zeichne(*Zifferblatt);
    ASSERT_EQ(ops.size(), 22u);
    EXPECT_EQ(ops[1], "Ellipse 486 96 494 104 pen=$FFFFFF width=1 brush=$00FF00");
    const std::pair<int, vcl::TPoint> mitten[] = {
        {1, {490, 100}}, {2, {558, 112}}, {4, {663, 200}}, {5, {687, 265}},
        {10, {490, 500}}, {13, {317, 400}}, {18, {422, 112}},
    };
    for (const auto& [pos, mitte] : mitten) {
        SCOPED_TRACE(pos);
        EXPECT_EQ(mittelpunkt(canvas, static_cast<std::size_t>(pos)), mitte);
    }
}

TEST_F(SceneTest, MinuteMarkersReachPastTheRim) {
    const auto ops = zeichne(*Zifferblatt);
    ASSERT_EQ(ops.size(), 22u);
    EXPECT_EQ(std::vector(ops.begin() + kErsteMarke, ops.end()), (std::vector<std::string>{
        "Polygon 482 106 482 90 498 90 498 106 pen=$FFFFFF width=1 brush=$0000FF",
        "Polygon 662 390 676 398 668 412 654 404 pen=$FFFFFF width=1 brush=$0000FF",
        "Polygon 326 404 312 412 304 398 318 390 pen=$FFFFFF width=1 brush=$0000FF",
    }));
}

TEST_F(SceneTest, NearTiesAreNotTies) {
    // 201 × CosTab[4] = −100.50003: the dot goes to MitteY − 101, not − 100.
    Radius = 201;
    zeichne(*Zifferblatt);
    EXPECT_EQ(mittelpunkt(canvas, 4).Y, MitteY - 101);

    // −7 × CosTab[7] = −3.4999982: wx is −3, so the first corner lies 3 px right of the base
    // point (658, 397) of the marker at position 7.
    Radius = 200;
    MarkeBreite = 7;
    zeichne(*Zifferblatt);
    const std::vector<int> ecken = canvas.operations().at(kErsteMarke + 1).coords;
    EXPECT_EQ(ecken.at(0), 658 + 3);
    EXPECT_EQ(ecken.at(1), 397 - 6);  // wy = Round(7 × 0.866)
}

TEST_F(SceneTest, Position10LiesStraightBelowTheCentre) {
    // SinTab[10] is not 0, but too small to move the dot at any 16-bit radius.
    const std::int16_t radien[] = {1, 200, 1000, 10000, 32000};
    for (const std::int16_t r : radien) {
        SCOPED_TRACE(r);
        Radius = r;
        zeichne(*Zifferblatt);
        EXPECT_EQ(mittelpunkt(canvas, 10).X, MitteX);
    }
}

TEST_F(SceneTest, HubAtTheDesignSize) {
    EXPECT_EQ(zeichne(*Nabe), std::vector<std::string>{"Ellipse 470 280 510 320 pen=$FFFFFF width=1 brush=$808080"});
}

TEST_F(SceneTest, FaceAndHubLeaveAWhitePenAndTheirBrush) {
    const std::pair<TZObj*, TColor> faelle[] = {{Zifferblatt.get(), 0x0000FF}, {Nabe.get(), 0x808080}};
    for (const auto& [obj, pinsel] : faelle) {
        canvas.Pen.Color = 0x123456;
        canvas.Font.Color = 0x654321;
        zeichne(*obj);
        EXPECT_EQ(canvas.Pen.Color, 0xFFFFFFu);
        EXPECT_EQ(canvas.Pen.Width, 1);
        EXPECT_EQ(canvas.Brush.Color, pinsel);
        EXPECT_EQ(canvas.Font.Color, 0x654321u);
    }
}

TEST_F(SceneTest, FaceScalesWithTheWindow) {
    groesse(400, 550);
    const auto ops = zeichne(*Zifferblatt);
    EXPECT_EQ(ops.at(kScheibe), "Ellipse 145 50 345 250 pen=$FFFFFF width=1 brush=$C0C0C0");
    EXPECT_EQ(zeichne(*Nabe).at(0), "Ellipse 235 140 255 160 pen=$FFFFFF width=1 brush=$808080");
}

}  // namespace
}  // namespace skalmo_test
