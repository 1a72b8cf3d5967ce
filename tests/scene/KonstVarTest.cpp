// Scene state: scaling, canvas defaults and palette, dial tables, module start and end, and
// reading the clock.
#include "SceneFixture.h"

#include "platform/core/RunTime.h"

namespace skalmo_test {
namespace {

using namespace KonstVar;

// ---- skaliert -----------------------------------------------------------------------------

TEST(Skaliert, RoundsTheExactProductOnceHalvesToEven) {
    // wert is 32 bits wide so that a case can carry bits above the 16 that count: 0x18000 keeps
    // 0x8000, which is -32768 as a signed value.
    struct Fall {
        std::int32_t wert;
        double faktor;
        std::int16_t erwartet;
    };
    // Ties of both signs show that halves go to the even neighbour and not away from zero: -2.5
    // gives -2, while -3.5 gives -4.
    const Fall faelle[] = {
        {-40, 0.25, -10},
        {5, 0.5, 2},       // 2.5 → even 2
        {7, 0.5, 4},       // 3.5 → even 4
        {-5, 0.5, -2},
        {-7, 0.5, -4},
        {173, 1.5, 260},   // 259.5 → even 260
        {490, 120.0 / 800, 73},  // the double factor lies below 0.15: just below 73.5, not a tie
        {65536 + 100, 1.0, 100},  // only the low 16 bits count
        {0x18000, 1.0, -32768},   // … sign-extended
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(::testing::Message() << f.wert << " x " << f.faktor);
        // The product must not be rounded to a double before it becomes an integer. 490 times the
        // double nearest 0.15 is 73.5 less about 3e-15; a double product would lift that to
        // exactly 73.5 and then to the even 74.
        EXPECT_EQ(skaliert(f.wert, f.faktor), f.erwartet);
    }
}

// ---- neuSkalieren -------------------------------------------------------------------------

struct GroessenFall {
    const char* name;
    // Client size in pixels. The factor is the smaller of breite / 800 and hoehe / 550, so 200 ×
    // 200 gives min(0.25, 0.36) = 0.25.
    std::int16_t breite, hoehe;
    double faktor;
    std::int16_t radius, zeigerLang, zeigerKurz, textLang, textKurz, rand, mitteX, mitteY, pfeilLaenge,
        pfeilBreite;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
// instead of the bytes of the struct.
void PrintTo(const GroessenFall& f, std::ostream* os) { *os << f.name; }

class NeuSkalieren : public SceneTest, public ::testing::WithParamInterface<GroessenFall> {};

TEST_P(NeuSkalieren, FitsTheTighterSideAndScalesEveryValue) {
    const GroessenFall& f = GetParam();
    groesse(f.breite, f.hoehe);
    EXPECT_EQ(Faktor, f.faktor);
    EXPECT_EQ(Radius, f.radius);
    EXPECT_EQ(ZeigerLang, f.zeigerLang);
    EXPECT_EQ(ZeigerKurz, f.zeigerKurz);
    EXPECT_EQ(TextLang, f.textLang);
    EXPECT_EQ(TextKurz, f.textKurz);
    EXPECT_EQ(Rand, f.rand);
    EXPECT_EQ(MitteX, f.mitteX);
    EXPECT_EQ(MitteY, f.mitteY);
    EXPECT_EQ(PfeilLaenge, f.pfeilLaenge);
    EXPECT_EQ(PfeilBreite, f.pfeilBreite);
}

// Each row is the Entwurf row times its factor, with halves going to the even number: Quadrat has
// mitteX 490 × 0.25 = 122.5 → 122 and textKurz 110 × 0.25 = 27.5 → 28. Breiter is limited by its
// height, so the extra width changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Sizes, NeuSkalieren,
    ::testing::Values(
        //            name        W     H     Faktor      R   ZL   ZK   TL   TK  Rand  MX   MY  PL  PB
        GroessenFall{"Entwurf",   800,  550, 1.0,        200, 173, 138, 146, 110, 6, 490, 300, 18, 10},
        GroessenFall{"Schmaler",  400,  550, 0.5,        100,  86,  69,  73,  55, 3, 245, 150,  9,  5},
        GroessenFall{"Quadrat",   200,  200, 0.25,        50,  43,  34,  36,  28, 2, 122,  75,  4,  2},
        GroessenFall{"Gross",    1200,  825, 1.5,        300, 260, 207, 219, 165, 9, 735, 450, 27, 15},
        GroessenFall{"Breiter",  1600,  550, 1.0,        200, 173, 138, 146, 110, 6, 490, 300, 18, 10},
        // 120/800 as a double lies just below 0.15: 73.5, 16.5 and 1.5 all round down
        GroessenFall{"Winzig",    120,  100, 120.0 / 800, 30,  26,  21,  22,  16, 1,  73,  45,  3,  1}),
    [](const ::testing::TestParamInfo<GroessenFall>& p) { return std::string(p.param.name); });

TEST_F(SceneTest, AtTheDesignSizeEveryScaledValueIsItsBaseValue) {
    EXPECT_EQ(Verhaeltnis, BasisVerhaeltnis);
    // The loop takes its cases from kLayout itself, so an entry added to that table is checked
    // here as well.
    for (const LayoutWert& w : kLayout) EXPECT_EQ(*w.skaliert, w.wert);
}

TEST_F(SceneTest, AnEmptyAreaOnlyResetsTheFactor) {
    const std::int16_t leer[][2] = {{0, 550}, {400, 0}};
    for (const auto& g : leer) {
        SCOPED_TRACE(::testing::Message() << g[0] << " x " << g[1]);
        // Rescaling to 0.5 first leaves values that are neither zero nor the design values, so the
        // checks below can tell that the empty size wrote nothing.
        groesse(400, 550);
        groesse(g[0], g[1]);
        EXPECT_EQ(Faktor, 0.0);
        EXPECT_EQ(Radius, 100);               // what the 400 × 550 rescale left
        EXPECT_EQ(Titel->TitelBreite, 400);
        EXPECT_EQ(label(*Liste, 0).X, 5);
        EXPECT_EQ(DatumAnzeige->Abstand, -20);
    }
}

TEST(NeuSkalierenWithoutScene, OnlyResetsTheFactor) {
    // resetModule clears numbers and texts but does not touch the object pointers, so the next
    // line checks that no scene is left from elsewhere.
    resetModule();
    ASSERT_EQ(Zifferblatt, nullptr);
    // A full rescale to 800 × 550 would write 200 here, so 77 survives only if the function stops
    // early.
    Radius = 77;
    Faktor = 0.5;
    Breite = 800;
    Hoehe = 550;
    neuSkalieren();  // would touch the missing objects if it went on
    EXPECT_EQ(Faktor, 0.0);
    EXPECT_EQ(Radius, 77);
}

// ---- grundeinstellung ---------------------------------------------------------------------

TEST(Grundeinstellung, SetsPenBrushTypefaceAndPalette) {
    vcl::RecordingCanvas c;
    // Start from values that grundeinstellung has to replace, plus a font colour and height that
    // it has to leave alone.
    c.Pen = {vcl::TPenStyle::psClear, 5, 0x123456};
    c.Brush = {vcl::TBrushStyle::bsClear, 0x654321};
    c.Font.Name = "Arial";
    c.Font.Style = static_cast<vcl::TFontStyles>(vcl::TFontStyle::fsBold);
    c.Font.Color = 0x111111;
    c.Font.setHeight(33);

    grundeinstellung(c);

    EXPECT_EQ(c.Pen.Style, vcl::TPenStyle::psSolid);
    EXPECT_EQ(c.Pen.Width, 1);
    EXPECT_EQ(c.Pen.Color, 0x000000u);
    EXPECT_EQ(c.Brush.Style, vcl::TBrushStyle::bsSolid);
    EXPECT_EQ(c.Brush.Color, 0x000000u);
    EXPECT_EQ(c.Font.Name, "Courier");
    EXPECT_EQ(c.Font.Style, 0);
    EXPECT_EQ(c.Font.Color, 0x111111u);  // height and colour belong to each draw operation
    EXPECT_EQ(c.Font.Height(), 33);

    // TColor keeps red in the low byte, so 0x0000FF is red and 0x00FFFF yellow. Entry 0 stays 0;
    // the five bands use entries 1 to 5.
    const std::array<TColor, 6> zeiger{0, 0x0000FF, 0x00FFFF, 0x0000FF, 0x00FFFF, 0x0000FF};
    const std::array<TColor, 6> baender{0, 0x8080FF, 0x00FFFF, 0x8080FF, 0x00FFFF, 0x8080FF};
    EXPECT_EQ(ZeigerFarbe, zeiger);
    EXPECT_EQ(BandFarbe, baender);
    EXPECT_EQ(ScheibenFarbe, 0xC0C0C0u);
    EXPECT_EQ(BakenFarbe, 0x00FF00u);
    EXPECT_EQ(HintergrundFarbe, 0x000000u);
    EXPECT_EQ(ZeigerTextGrund, ScheibenFarbe);
}

// ---- Module start and end -----------------------------------------------------------------

TEST(BerechneTabellen, UsesTheDecimalConstantNotPiOver180) {
    // The expected values fit CosTab[i] = -cos((i - 1) · 20°) with 0.01745329 as the factor from
    // degrees to radians, slightly less than π/180. At entry 10, which is 180°, the error has
    // grown to about 4.54e-7 and shows up as the sine.
    berechneTabellen();
    EXPECT_EQ(SinTab[1], 0.0);
    EXPECT_EQ(CosTab[1], -1.0);
    // The strict comparison fixes the side of the error: the angle for 60° is slightly too small,
    // so its cosine lies just above 0.5 and the negated entry just below -0.5.
    EXPECT_LT(CosTab[4], -0.5);
    EXPECT_NEAR(CosTab[4], -0.5000001309, 1e-10);
    EXPECT_NEAR(CosTab[7], 0.4999997381, 1e-10);
    EXPECT_GT(SinTab[10], 0.0);
    EXPECT_NEAR(SinTab[10], 4.5358e-7, 1e-11);
    EXPECT_LT(CosTab[10], 1.0);
    EXPECT_NEAR(CosTab[10], 0.99999999999990, 1e-14);
}

TEST(BerechneTabellen, SetsTheSceneStartValues) {
    // Stale values make the reset visible. resetModule relies on berechneTabellen for Monat and
    // Rechteck, which it does not assign itself.
    BasisBreite = 800;
    BasisHoehe = 550;
    Monat = 7;
    Rechteck = {1, 2, 3, 4};
    berechneTabellen();
    EXPECT_EQ(BasisBreite, 0);
    EXPECT_EQ(BasisHoehe, 0);
    EXPECT_EQ(Monat, 1);
    EXPECT_EQ(Rechteck, (TRect{0, 0, 0, 0}));
}

TEST(ModulEnde, ReleasesTheCreditTexts) {
    // Without filling the texts first, the check for empty strings could pass even if modulEnde
    // did nothing.
    setzeInfoTexte();
    modulEnde();
    for (std::size_t i = 1; i <= 5; ++i) EXPECT_TRUE(InfoText[i].empty()) << i;
}

// ---- leseZeit -----------------------------------------------------------------------------

class LeseZeit : public ::testing::Test {
protected:
    void SetUp() override { resetModule(); }
    // Removes the test's clock. The lambda of the midnight test refers to local variables of that
    // test, so it must not be called once the test is over.
    void TearDown() override { vcl::SetClockSource({}); }

    // A TDateTime counts days and holds the time as the fraction, so date and time can simply be
    // added.
    static vcl::TDateTime zeitpunkt(std::uint16_t h, std::uint16_t m, std::uint16_t s, std::uint16_t ms = 0) {
        return vcl::EncodeDate(2006, 7, 14) + vcl::EncodeTime(h, m, s, ms);
    }
};

TEST_F(LeseZeit, GivesTheSlotOfTheThreeMinuteCycle) {
    struct Fall {
        std::uint16_t h, m, s;
        std::int16_t slot;
    };
    // The slot is (minute mod 3) × 6 + second / 10 + 1 in whole numbers: 12:02:59 gives 2 × 6 + 5
    // + 1 = 18, and 12:03:00 starts again at 1.
    const Fall faelle[] = {
        {12, 0, 0, 1},  {12, 0, 9, 1},   {12, 0, 10, 2}, {12, 0, 50, 6}, {12, 1, 0, 7},
        {12, 2, 59, 18}, {12, 3, 0, 1},  {23, 59, 55, 18}, {0, 0, 0, 1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(::testing::Message() << f.h << ":" << f.m << ":" << f.s);
        vcl::SetClockSource([t = zeitpunkt(f.h, f.m, f.s)] { return t; });
        EXPECT_EQ(leseZeit(), f.slot);
    }
}

TEST_F(LeseZeit, DecodesDateAndTimeIntoTheClockFields) {
    vcl::SetClockSource([t = zeitpunkt(12, 34, 56, 789)] { return t; });
    EXPECT_EQ(leseZeit(), 12);  // minute 34: second minute of the cycle, seconds 50–59
    EXPECT_EQ(DatumWert, vcl::EncodeDate(2006, 7, 14));
    // The sum also covers the 789 ms, which the whole-number field Sekunde cannot show.
    EXPECT_EQ(DatumWert + ZeitWert, zeitpunkt(12, 34, 56, 789));
    EXPECT_EQ((std::array{Jahr, Monat, Tag, Stunde, Minute, Sekunde}),
              (std::array<std::uint16_t, 6>{2006, 7, 14, 12, 34, 56}));
}

TEST_F(LeseZeit, DateAndTimeComeFromOneReadingAtMidnight) {
    // A clock that has passed midnight by its second reading.
    int ablesungen = 0;
    const vcl::TDateTime vorher = zeitpunkt(23, 59, 59, 999);
    const vcl::TDateTime nachher = vcl::EncodeDate(2006, 7, 15);
    // Only the first call returns the old day, so a function that asked twice would combine the
    // 14th with the time of the 15th.
    vcl::SetClockSource([&] { return ablesungen++ == 0 ? vorher : nachher; });

    const std::int16_t slot = leseZeit();

    // Either the old day at 23:59:59 or the new day at 00:00:00, never the old day at 00:00:00.
    EXPECT_EQ((std::array{Tag, Stunde, Minute, Sekunde}), (std::array<std::uint16_t, 4>{14, 23, 59, 59}));
    EXPECT_EQ(slot, 18);
}

}  // namespace
}  // namespace skalmo_test
