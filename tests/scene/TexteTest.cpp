// Title and text labels: placement, alignment, the size thresholds, the owning list.
#include "SceneFixture.h"

#include <algorithm>
#include <memory>

namespace skalmo_test {
namespace {

using namespace KonstVar;

// The trace line that writes the given text.
std::string zeileMit(const std::vector<std::string>& ops, const std::string& text) {
    // Both quotes belong to the search text, so "USA" cannot match a longer text that merely ends
    // in it.
    const std::string gesucht = "\"" + text + "\"";
    for (const std::string& z : ops)
        if (z.size() >= gesucht.size() && z.compare(z.size() - gesucht.size(), gesucht.size(), gesucht) == 0)
            return z;
    // A missing text yields a readable string instead of an error, so the failed comparison names
    // it.
    return "(nicht gezeichnet: " + text + ")";
}

struct Zelle {
    int x, y, breite, hoehe;
};
// Works for labels only: their font is set as a height in pixels, which serves as the height of
// the cell. The title sets a point size instead, and the check on the unit reports such an
// operation.
Zelle zelle(const vcl::TraceOp& textOut) {
    EXPECT_TRUE(textOut.is(vcl::TraceKind::TextOut) && textOut.unit == vcl::TFont::Unit::Height)
        << vcl::formatTrace(textOut);
    return {textOut.coords.at(0), textOut.coords.at(1), textOut.textWidth, textOut.fontValue};
}
bool ueberlappen(const Zelle& a, const Zelle& b) {
    // The comparisons are strict, so cells that only touch do not overlap: one at y = 0 with
    // height 18 and another at y = 18 are apart.
    return a.x < b.x + b.breite && b.x < a.x + a.breite && a.y < b.y + b.hoehe && b.y < a.y + a.hoehe;
}

// ---- Labels at the design size ------------------------------------------------------------

TEST_F(SceneTest, LabelsStartAtOrEndAtBX) {
    // SetUp draws nothing, so the trace holds just the labels, in list order.
    Liste->zeichneAlle(canvas);
    const auto& labels = canvas.ops();
    ASSERT_EQ(labels.size(), 49u);
    // The text width is 10 px a character whatever the font height: "UN, N.Y." has 8 characters
    // and therefore textwidth=80.
    const std::pair<const char*, const char*> erwartet[] = {
        {"UN, N.Y.", R"(TextOut 542 70 textwidth=80 height=18 color=$FFC0FF brush=none "UN, N.Y.")"},
        {"Venezuela", R"(TextOut 257 99 textwidth=90 height=18 color=$FFC0FF brush=none "Venezuela")"},
        {"4U1UN", R"(TextOut 447 61 textwidth=50 height=30 color=$00FF00 brush=none "4U1UN")"},
        {"YV5B", R"(TextOut 368 95 textwidth=40 height=24 color=$00FF00 brush=none "YV5B")"},
        {"20 m: 14.100 MHz",
         R"(TextOut 10 228 textwidth=160 height=18 color=$8080FF brush=none "20 m: 14.100 MHz")"},
        {"17 m: 18.110 MHz",
         R"(TextOut 10 247 textwidth=160 height=18 color=$00FFFF brush=none "17 m: 18.110 MHz")"},
        {"Version 4.1", R"(TextOut 10 437 textwidth=110 height=18 color=$C0C0C0 brush=none "Version 4.1")"},
    };
    for (const auto& [text, zeile] : erwartet) EXPECT_EQ(zeileMit(labels, text), zeile);
}

TEST_F(SceneTest, CreditLinesOverlapNoOtherLabel) {
    // The recording canvas gives every character 10 px, more than "Courier" at 18 px needs.
    Liste->zeichneAlle(canvas);
    const auto& ops = canvas.operations();
    ASSERT_EQ(ops.size(), 49u);
    // The five credit lines come first in the list. No label is left out at the design size, so
    // trace index and list index agree. The credit lines are not compared with each other.
    for (std::size_t c = 0; c < 5; ++c)
        for (std::size_t i = 5; i < ops.size(); ++i)
            EXPECT_FALSE(ueberlappen(zelle(ops[c]), zelle(ops[i]))) << ops[c].text << " / " << ops[i].text;
}

// ---- Thresholds ---------------------------------------------------------------------------

struct SchwellenFall {
    const char* name;
    std::int16_t breite, hoehe;
    std::size_t labels;  // how many of the 49 are drawn
    bool zeile1, zeile2;
};
void PrintTo(const SchwellenFall& f, std::ostream* os) { *os << f.name; }

class Thresholds : public SceneTest, public ::testing::WithParamInterface<SchwellenFall> {};

TEST_P(Thresholds, TooSmallTextsAreLeftOut) {
    const SchwellenFall& f = GetParam();
    groesse(f.breite, f.hoehe);
    Liste->zeichneAlle(canvas);
    EXPECT_EQ(canvas.ops().size(), f.labels);
    // At these sizes 31 labels have dropped out and the 18 call signs remain, so the first line
    // drawn is now the first call sign in the list.
    if (f.labels == 18) {
        EXPECT_NE(canvas.ops().front().find("\"4U1UN\""), std::string::npos);  // the call signs stay
    }

    // zeichne clears the canvas, so the labels have to be counted before the title is drawn.
    const auto titel = zeichne(*Titel);
    const bool zeile1 = std::any_of(titel.begin(), titel.end(),
                                    [](const std::string& z) { return z.ends_with("\"NCDXF SKALMO\""); });
    const bool zeile2 = std::any_of(titel.begin(), titel.end(),
                                    [](const std::string& z) { return z.ends_with("\"for HAM RADIO OPERATORS\""); });
    EXPECT_EQ(zeile1, f.zeile1);
    EXPECT_EQ(zeile2, f.zeile2);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Thresholds,
    ::testing::Values(
        //             name         W    H   labels line1  line2
        SchwellenFall{"Entwurf",   800, 550, 49,   true,  true},
        // Faktor 0.75: labels 13.5 → 14 are drawn, title line 2 at 14 points is not
        SchwellenFall{"F0750",     600, 500, 49,   true,  false},
        // Faktor 0.74875: labels 13, call signs 18, "4U1UN" 22
        SchwellenFall{"F074875",   599, 500, 18,   true,  false},
        // Faktor 0.5625: call signs at exactly 13.5 → 14 stay
        SchwellenFall{"F05625",    450, 550, 18,   true,  false},
        SchwellenFall{"F056125",   449, 550,  1,   true,  false},
        // Faktor 0.5: title line 1 at 15 points is the smallest drawn
        SchwellenFall{"F0500",     400, 550,  1,   true,  false},
        // Faktor 0.4825: 14 is enough for a label, not for a title line
        SchwellenFall{"F04825",    386, 550,  1,   false, false}),
    [](const ::testing::TestParamInfo<SchwellenFall>& p) { return std::string(p.param.name); });

TEST_F(SceneTest, AtFactor075LabelsAndTitleStandAtTheirScaledPlaces) {
    // 600 / 800 = 0.75 is less than 500 / 550, so the width decides. "Version 4.1" moves from 10,
    // 437 to 7.5 → 8 and 327.75 → 328.
    groesse(600, 500);
    Liste->zeichneAlle(canvas);
    EXPECT_EQ(zeileMit(canvas.ops(), "Version 4.1"),
              R"(TextOut 8 328 textwidth=110 height=14 color=$C0C0C0 brush=none "Version 4.1")");
    // Half the scaled design width less half the text width gives 300 - 60 = 240. The size 30 ×
    // 0.75 = 22.5 goes to the even 22.
    EXPECT_EQ(zeichne(*Titel).at(0),
              R"(TextOut 240 0 textwidth=120 size=22 color=$00FFFF brush=none "NCDXF SKALMO")");
}

TEST_F(SceneTest, ATooSmallLabelStillSetsBrushAndFont) {
    // One height just below the limit and one exactly on it.
    const std::int16_t hoehen[] = {13, 14};
    for (const std::int16_t hoehe : hoehen) {
        SCOPED_TRACE(hoehe);
        TZStringObj l(10, 20, 0, "klein", 0x123456, hoehe);
        // This label is in no list, so neuSkalieren does not reach it and the test has to scale
        // it.
        l.skaliere(1.0);
        // A colour other than HintergrundFarbe shows that the label sets the brush even when it
        // writes no text.
        canvas.Brush.Color = 0xABCDEF;
        const auto ops = zeichne(l);
        EXPECT_EQ(ops.size(), hoehe < MinSchrift ? 0u : 1u);
        EXPECT_EQ(canvas.Brush.Color, HintergrundFarbe);
        EXPECT_EQ(canvas.Font.Color, 0x123456u);
        EXPECT_EQ(canvas.Font.Height(), hoehe);
    }
}

TEST_F(SceneTest, AnyNonZeroAlignmentIsRightAligned) {
    TZStringObj eins(100, 20, 1, "abc", 0xFFFFFF, 18);
    // The value 2 tells a test for non-zero apart from a comparison with 1. Three characters take
    // 30 px, so the text starts at 100 - 30 = 70 and ends at 100.
    TZStringObj zwei(100, 20, 2, "abc", 0xFFFFFF, 18);
    eins.skaliere(1.0);
    zwei.skaliere(1.0);
    EXPECT_EQ(zeichne(eins), zeichne(zwei));
    EXPECT_EQ(zeichne(eins).at(0).substr(0, 13), "TextOut 70 20");
}

// ---- Title --------------------------------------------------------------------------------

TEST_F(SceneTest, TheTitleIsCentredOnTheScaledDesignWidthNotOnTheWindow) {
    const std::int16_t breiten[] = {800, 1100};
    for (const std::int16_t breite : breiten) {
        SCOPED_TRACE(breite);
        groesse(breite, 550);
        EXPECT_EQ(zeichne(*Titel), (std::vector<std::string>{
            R"(TextOut 340 0 textwidth=120 size=30 color=$00FFFF brush=none "NCDXF SKALMO")",
            R"(TextOut 285 38 textwidth=230 size=18 color=$00FFFF brush=none "for HAM RADIO OPERATORS")",
        }));
    }
}

// A canvas whose every text is a given number of pixels wide.
class BreitenCanvas final : public vcl::TCanvas {
public:
    // The sink captures this, so the canvas must stay at its address for as long as it is drawn
    // on.
    explicit BreitenCanvas(int breite) : m_breite(breite) {
        setTraceSink([this](const vcl::TraceOp& op) { ops.push_back(op); });
    }
    std::vector<vcl::TraceOp> ops;

protected:
    // The overrides paint nothing. The operations still reach ops, because the base class passes
    // them to the sink.
    void doFillRect(const vcl::TRect&) override {}
    void doEllipse(int, int, int, int) override {}
    void doPolygon(std::span<const vcl::TPoint>) override {}
    void doLine(vcl::TPoint, vcl::TPoint) override {}
    void doTextOut(int, int, std::string_view) override {}
    int doTextWidth(std::string_view) override { return m_breite; }

private:
    int m_breite;
};

TEST_F(SceneTest, OddWidthsAreTruncatedWhenHalved) {
    // The test sets the drawn fields directly and does not call skaliere, which lets it choose an
    // odd title width.
    TZTitelObj t;
    t.Zeile1 = "Titel";
    t.Groesse1 = 30;
    t.TitelBreite = 601;
    // Each half is cut by integer division, 601 / 2 = 300 and 201 / 2 = 100. Rounding just one of
    // them up would shift the text by a pixel.
    BreitenCanvas c(201);
    t.zeichne(c);
    ASSERT_EQ(c.ops.size(), 1u);  // line 2 has size 0
    EXPECT_EQ(c.ops[0].coords, (std::vector<int>{200, 0}));  // 300 − 100
}

// ---- The list -----------------------------------------------------------------------------

TEST(TZList, DeleteMovesLaterEntriesDownAndLeerenEmptiesTheList) {
    TZList liste;
    for (const char* name : {"a", "b", "c"}) liste.Add(std::make_unique<TZStringObj>(0, 0, 0, name, 0, 18));
    // Removes "b"; "c" moves from index 2 to 1, so an index kept across Delete may name a
    // different label afterwards.
    liste.Delete(1);
    ASSERT_EQ(liste.Count(), 2);
    EXPECT_EQ(liste.Items(0).Text, "a");
    EXPECT_EQ(liste.Items(1).Text, "c");
    liste.leeren();
    EXPECT_EQ(liste.Count(), 0);
}

TEST_F(SceneTest, LeerenEmptiesTheFullListWhichStaysUsable) {
    ASSERT_EQ(Liste->Count(), 49);
    EXPECT_EQ(label(*Liste, 48).Text, "YV5B");  // freed first
    EXPECT_EQ(label(*Liste, 0).Text, "Version 4.1");  // freed last
    Liste->leeren();
    EXPECT_EQ(Liste->Count(), 0);
    Liste->Add(std::make_unique<TZStringObj>(1, 2, 0, "neu", 0, 18));
    EXPECT_EQ(Liste->Count(), 1);
}

TEST(TZList, AnEmptyListDoesNothing) {
    TZList liste;
    vcl::RecordingCanvas c;
    liste.leeren();
    liste.skaliereAlle(1.0);
    liste.zeichneAlle(c);
    EXPECT_EQ(liste.Count(), 0);
    EXPECT_TRUE(c.ops().empty());
}

// ---- Clear brush --------------------------------------------------------------------------

TEST_F(SceneTest, OnlyTitleAndLabelsAreDrawnWithAClearBrushAndTheBrushIsSolidAgainAfterThem) {
    zeichneAlles(canvas, {0, 0, 800, 550});
    const auto& ops = canvas.operations();
    // One operation comes first, then 2 title lines and 49 labels at indices 1 to 51. The other 45
    // belong to what is drawn after the labels.
    ASSERT_EQ(ops.size(), 1u + 51 + 22 + 20 + 3);
    for (std::size_t i = 0; i < ops.size(); ++i) {
        // Lines are drawn with the pen, so the brush does not matter for them.
        if (ops[i].is(vcl::TraceKind::MoveTo) || ops[i].is(vcl::TraceKind::LineTo)) continue;
        SCOPED_TRACE(vcl::formatTrace(ops[i]));
        const bool titelOderLabel = i >= 1 && i <= 51;
        EXPECT_EQ(ops[i].brush.Style, titelOderLabel ? vcl::TBrushStyle::bsClear : vcl::TBrushStyle::bsSolid);
    }
    // A clear brush left on the canvas would make shapes drawn later come out unfilled.
    EXPECT_EQ(canvas.Brush.Style, vcl::TBrushStyle::bsSolid);
}

// ---- Beacons on the air -------------------------------------------------------------------

TEST(BakenAufSendung, EachBandNamesTheCallSignAndLocationItsHandPointsAt) {
    struct Fall { std::int16_t slot; const char* text; };
    // Within a slot, each further band has the beacon one place earlier in the cycle, and the one
    // before 4U1UN is YV5B. A beacon therefore moves up one band per slot: YV5B is on 20 m in slot
    // 18 and on 17 m in slot 1.
    const Fall faelle[] = {
        // slot 1: as the picture in the README shows at 12:00:05
        {1, "20 m: 4U1UN UN, N.Y., 17 m: YV5B Venezuela, 15 m: OA4B Peru, 12 m: LU4AA Argentina, "
            "10 m: CS3B Madeira"},
        // "New Zealand" from its two label lines
        {7, "20 m: JA2IGY Japan, 17 m: VK6RBP Australia, 15 m: ZL6B New Zealand, 12 m: KH6RS Hawaii, "
            "10 m: W6WX USA"},
        {18, "20 m: YV5B Venezuela, 17 m: OA4B Peru, 15 m: LU4AA Argentina, 12 m: CS3B Madeira, "
             "10 m: OH2B Finnland"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.slot);
        EXPECT_EQ(KonstVar::bakenText(f.slot), f.text);
    }
    // Seen from a place (JO62QM, Berlin), each with bearing and distance.
    const KonstVar::Standort berlin = *KonstVar::leseLocator("JO62QM");
    // Given a place, each entry gains bearing and distance in brackets; the calls above pass none
    // and get the plain text.
    EXPECT_EQ(KonstVar::bakenText(7, &berlin),
              "20 m: JA2IGY Japan (44°, 8904 km), 17 m: VK6RBP Australia (102°, 13602 km), "
              "15 m: ZL6B New Zealand (53°, 18167 km), 12 m: KH6RS Hawaii (350°, 11805 km), "
              "10 m: W6WX USA (326°, 9146 km)");
    const auto baken = KonstVar::bakenAufSendung(7);
    // The entries are in band order from 20 m and count from 0, so 15 m has index 2.
    EXPECT_EQ(baken[2].Band, "15 m");
    EXPECT_EQ(baken[2].Rufzeichen, "ZL6B");
    EXPECT_EQ(baken[2].Standort, "New Zealand");
}

// ---- Builders -----------------------------------------------------------------------------

TEST_F(SceneTest, BuildersCopyMeasuresColoursAndTextsAsTheyAreNow) {
    // SetUp has already built its scene, so only objects built after these assignments can pick up
    // the new values.
    SchriftMittel = 20;
    SchriftGross = 40;
    BakenFarbe = 0x123456;
    BandFarbe[2] = 0x654321;
    ZeigerFarbe[2] = 0x777777;
    InfoText[2] = "Juni 2006";
    const std::unique_ptr<TZTitelObj> titel(baueTitel());
    // The argument counts bands from 0 while the colour arrays use entries 1 to 5, so band 1 takes
    // ZeigerFarbe[2].
    const std::unique_ptr<TZeigerObj> zeiger(baueZeiger(1));
    const std::unique_ptr<TZList> liste = baueListe();

    // Later changes of the variables do not reach objects that exist.
    setzeSchriftMasse();
    grundeinstellung(canvas);
    setzeInfoTexte();

    // The new objects have not been scaled, so the checks on sizes read the base values that the
    // builders stored.
    EXPECT_EQ(titel->BGroesse1, 40);
    EXPECT_EQ(zeiger->Farbe, 0x777777u);
    // The list counts from 0 and the credit texts from 1, so entry 1 shows InfoText[2].
    EXPECT_EQ(label(*liste, 1).Text, "Juni 2006");
    EXPECT_EQ(label(*liste, 8).Farbe, 0x654321u);    // "17 m: 18.110 MHz"
    EXPECT_EQ(label(*liste, 32).BSchrift, 20);       // "VE8AT"
    EXPECT_EQ(label(*liste, 32).Farbe, 0x123456u);
}

}  // namespace
}  // namespace skalmo_test
