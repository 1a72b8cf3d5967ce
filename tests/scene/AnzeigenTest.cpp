// Date and time readouts: their texts and their placement at several scales.
#include "SceneFixture.h"

namespace skalmo_test {
namespace {

using namespace KonstVar;

// Writes the six clock globals directly. The readouts' text() takes no arguments and reads these
// globals, so a test must set them before it asks for a text or draws. Nothing here puts them back
// afterwards.
void setzeUhr(std::uint16_t jahr, std::uint16_t monat, std::uint16_t tag, std::uint16_t stunde,
              std::uint16_t minute, std::uint16_t sekunde) {
    Jahr = jahr;
    Monat = monat;
    Tag = tag;
    Stunde = stunde;
    Minute = minute;
    Sekunde = sekunde;
}

TEST(ReadoutTexts, DateWithMonthNameAndTwoDigitDay) {
    struct Fall {
        std::uint16_t jahr, monat, tag;
        const char* text;
    };
    const Fall faelle[] = {
        {2006, 1, 5, " Jan 05, 2006 "},
        {2006, 12, 31, " Dec 31, 2006 "},
        {2007, 3, 1, " Mar 01, 2007 "},
        {987, 6, 10, " Jun 10, 987 "},  // the year has no minimum width
    };
    for (const Fall& f : faelle) {
        setzeUhr(f.jahr, f.monat, f.tag, 0, 0, 0);
        // text() is called on the class, so this test needs neither a scene nor a canvas.
        EXPECT_EQ(TZDatumObj::text(), f.text);
    }
}

TEST(ReadoutTexts, TimeWithLeadingZeros) {
    struct Fall {
        std::uint16_t stunde, minute, sekunde;
        const char* text;
    };
    const Fall faelle[] = {
        {9, 5, 7, " 09:05:07 "},
        {0, 0, 0, " 00:00:00 "},
        {23, 59, 59, " 23:59:59 "},
        {10, 10, 10, " 10:10:10 "},
    };
    for (const Fall& f : faelle) {
        // The date is only filler here: the time text does not depend on it.
        setzeUhr(2006, 1, 1, f.stunde, f.minute, f.sekunde);
        EXPECT_EQ(TZZeitObj::text(), f.text);
    }
}

// Weltzeit for the test's life.
struct InWeltzeit {
    InWeltzeit() { Weltzeit = true; }
    // Sets the flag to false instead of restoring its earlier value, so two of these must not be
    // nested: the inner one would end UTC for the outer one too.
    ~InWeltzeit() { Weltzeit = false; }
    // A copy's destructor would switch UTC off while the original is still alive.
    InWeltzeit(const InWeltzeit&) = delete;
    InWeltzeit& operator=(const InWeltzeit&) = delete;
};

TEST(ReadoutTexts, InUtcTheTimeIsMarkedAndTheDateIsNot) {
    const InWeltzeit utc;
    struct Fall {
        std::uint16_t jahr, monat, tag, stunde, minute, sekunde;
        const char* datum;
        const char* zeit;
    };
    const Fall faelle[] = {
        {2006, 1, 5, 9, 5, 7, " Jan 05, 2006 ", " 09:05:07 UTC "},
        {2026, 12, 31, 23, 59, 59, " Dec 31, 2026 ", " 23:59:59 UTC "},
        {2027, 1, 1, 0, 0, 0, " Jan 01, 2027 ", " 00:00:00 UTC "},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zeit);
        setzeUhr(f.jahr, f.monat, f.tag, f.stunde, f.minute, f.sekunde);
        EXPECT_EQ(TZDatumObj::text(), f.datum);
        EXPECT_EQ(TZZeitObj::text(), f.zeit);
    }
}

// The marked time takes the box the design gives the date below the hub: no wider than the date
// readout, and inside the disc that wipes the inner face at a slot change, so no old text is left
// beside it.
TEST_F(SceneTest, TheMarkedTimeFitsTheDatesBoxInsideTheWipedDisc) {
    const InWeltzeit utc;
    setzeUhr(2026, 12, 31, 23, 59, 59);
    zeichne(*DatumAnzeige);
    // Guards the index below: with an empty list, operations()[0] would be out of range.
    ASSERT_EQ(canvas.operations().size(), 1u);
    // Taken by value, because the next zeichne replaces the canvas's list: it holds one operation
    // again afterwards, not two.
    const vcl::TraceOp datum = canvas.operations()[0];
    zeichne(*ZeitAnzeige);
    ASSERT_EQ(canvas.operations().size(), 1u);
    const vcl::TraceOp zeit = canvas.operations()[0];
    EXPECT_EQ(vcl::formatTrace(zeit),
              R"(TextOut 420 328 textwidth=140 height=24 color=$FFFFFF brush=$000000 " 23:59:59 UTC ")");
    // Both texts have 14 characters and come out 140 wide, so a longer time mark would fail here.
    EXPECT_LE(zeit.textWidth, datum.textWidth);
    const long r = Radius - Rand - 1;
    // A disc is convex, so if the four corners are inside, the whole box is. Around the centre
    // (490, 300) the lower corners are farthest out, at dx = ±70 and dy = 352 - 300 = 52.
    for (const int x : {zeit.coords[0], zeit.coords[0] + zeit.textWidth})
        for (const int y : {zeit.coords[1], zeit.coords[1] + zeit.fontValue}) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            const long dx = x - MitteX, dy = y - MitteY;
            // Compares squares, which keeps the check in whole numbers without a root.
            EXPECT_LE(dx * dx + dy * dy, r * r);
        }
}

// Sets no time itself, so it needs all clock globals at zero when it starts. Month 0 must then
// give "Jan" rather than index outside the month names. The date has 11 characters, so it is 110
// wide and starts at 490 - 55 = 435.
TEST_F(SceneTest, BeforeTheFirstReadingJanuaryAndMidnight) {
    EXPECT_EQ(zeichne(*DatumAnzeige).at(0), R"(TextOut 435 248 textwidth=110 height=24 color=$FFFFFF brush=$000000 " Jan 00, 0 ")");
    EXPECT_EQ(zeichne(*ZeitAnzeige).at(0), R"(TextOut 440 328 textwidth=100 height=24 color=$FFFFFF brush=$000000 " 00:00:00 ")");
}

struct PlatzFall {
    const char* name;
    std::int16_t breite, hoehe;
    std::int32_t abstand;  // of the time readout; the date's is its negative
    std::int16_t schrift;
    const char* datum;
    const char* zeit;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const PlatzFall& f, std::ostream* os) { *os << f.name; }

class ReadoutPlacement : public SceneTest, public ::testing::WithParamInterface<PlatzFall> {};

TEST_P(ReadoutPlacement, CentredAboveAndBelowTheHub) {
    const PlatzFall& f = GetParam();
    groesse(f.breite, f.hoehe);
    setzeUhr(2006, 1, 5, 9, 5, 7);
    // Offsets and font height are checked before anything is drawn, so the resize alone must have
    // set them.
    EXPECT_EQ(DatumAnzeige->Abstand, -f.abstand);
    EXPECT_EQ(ZeitAnzeige->Abstand, f.abstand);
    EXPECT_EQ(DatumAnzeige->Schrift, f.schrift);
    EXPECT_EQ(ZeitAnzeige->Schrift, f.schrift);
    // Comparing the whole list also proves that a readout draws exactly one operation.
    EXPECT_EQ(zeichne(*DatumAnzeige), std::vector<std::string>{f.datum});
    EXPECT_EQ(zeichne(*ZeitAnzeige), std::vector<std::string>{f.zeit});
}

// In these rows the scale is width / 800, applied to an offset of 40 and a font height of 24. For
// F075 that gives 30 and 18, so the date's top is 225 - 30 - 9 = 186 and the time's is 225 + 30 -
// 9 = 246. The recorded text width stays at 10 per character at each scale, so the left edge is
// the centre minus 70 or 50.
INSTANTIATE_TEST_SUITE_P(
    Factors, ReadoutPlacement,
    ::testing::Values(
        // centre (490, 300): cells start 24 / 2 above 260 and 340
        PlatzFall{"F1", 800, 550, 40, 24,
                  R"(TextOut 420 248 textwidth=140 height=24 color=$FFFFFF brush=$000000 " Jan 05, 2006 ")",
                  R"(TextOut 440 328 textwidth=100 height=24 color=$FFFFFF brush=$000000 " 09:05:07 ")"},
        // centre (153, 94); ±12.5 and 7.5 go to the even neighbours; drawn however small
        PlatzFall{"F03125", 250, 250, 12, 8,
                  R"(TextOut 83 78 textwidth=140 height=8 color=$FFFFFF brush=$000000 " Jan 05, 2006 ")",
                  R"(TextOut 103 102 textwidth=100 height=8 color=$FFFFFF brush=$000000 " 09:05:07 ")"},
        // centre (368, 225), half-height 9
        PlatzFall{"F075", 600, 600, 30, 18,
                  R"(TextOut 298 186 textwidth=140 height=18 color=$FFFFFF brush=$000000 " Jan 05, 2006 ")",
                  R"(TextOut 318 246 textwidth=100 height=18 color=$FFFFFF brush=$000000 " 09:05:07 ")"},
        // centre (306, 188), half-height 15 / 2 = 7
        PlatzFall{"F0625", 500, 500, 25, 15,
                  R"(TextOut 236 156 textwidth=140 height=15 color=$FFFFFF brush=$000000 " Jan 05, 2006 ")",
                  R"(TextOut 256 206 textwidth=100 height=15 color=$FFFFFF brush=$000000 " 09:05:07 ")"}),
    [](const ::testing::TestParamInfo<PlatzFall>& p) { return std::string(p.param.name); });

TEST_F(SceneTest, AReadoutSetsItsTypefaceAndKeepsItsSettings) {
    // Starts from another typeface, so that the check fails if the readout merely uses what it
    // finds on the canvas.
    canvas.Font.Name = "Arial";
    zeichne(*ZeitAnzeige);
    EXPECT_EQ(canvas.Font.Name, "Courier");
    EXPECT_EQ(canvas.Font.Height(), 24);
    EXPECT_EQ(canvas.Font.Color, 0xFFFFFFu);
    EXPECT_EQ(canvas.Brush.Color, 0x000000u);
}

}  // namespace
}  // namespace skalmo_test
