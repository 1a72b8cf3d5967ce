// The scene's frame on the recording canvas: which operations one evaluation draws, from the
// time and client size before it and after it.
#include "SceneFixture.h"

#include "platform/core/RunTime.h"

namespace skalmo_test {
namespace {

using namespace KonstVar;
using vcl::TraceKind;

vcl::TDateTime fakeNow = 0;

vcl::TDateTime um(int h, int m, int s) {
    return vcl::EncodeDate(2026, 12, 15) +
           vcl::EncodeTime(static_cast<std::uint16_t>(h), static_cast<std::uint16_t>(m), static_cast<std::uint16_t>(s), 0);
}

// One letter per operation: F FillRect, E Ellipse, P Polygon, M MoveTo, L LineTo, T TextOut.
std::string letters(const std::vector<vcl::TraceOp>& ops) {
    std::string out;
    for (const vcl::TraceOp& op : ops) out += "FEPMLT"[static_cast<int>(op.kind)];
    return out;
}

std::string times(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

const std::string kFace = "E" + std::string(18, 'E') + "PPP";  // disc, 18 dots, 3 markers
const std::string kHands = times("MLPT", 5);
const std::string kReadouts = "TTE";  // time, date, hub
// Background, title (2 lines), 49 labels, face, hands, date, time, hub.
const std::string kFull = "F" + std::string(51, 'T') + kFace + kHands + "TTE";

struct Row {
    const char* name;
    int w0, h0;
    vcl::TDateTime t0;
    int w1, h1;
    vcl::TDateTime t1;
    std::string expected;
};

class FrameTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        vcl::SetClockSource([] { return fakeNow; });
    }
    void TearDown() override {
        vcl::SetClockSource(nullptr);
        SceneTest::TearDown();
    }
};

TEST_F(FrameTest, AnEvaluationDrawsWhatTheTimeAndTheSizeChanged) {
    const Row rows[] = {
        // name                         before                 after                  drawn
        {"nothing changed",             800, 550, um(12, 0, 5), 800, 550, um(12, 0, 5), ""},
        {"new second",                  800, 550, um(12, 0, 5), 800, 550, um(12, 0, 6), kReadouts},
        {"new slot: disc, then hands",  800, 550, um(12, 0, 9), 800, 550, um(12, 0, 10), "E" + kHands + kReadouts},
        {"new minute, same slot cycle", 800, 550, um(12, 2, 59), 800, 550, um(12, 3, 0), "E" + kHands + kReadouts},
        {"a day back, same second",     800, 550, um(12, 0, 9), 800, 550, um(12, 0, 9) - 1, ""},
        {"new size, same second",       800, 550, um(12, 0, 5), 1200, 825, um(12, 0, 5), kFull},
        {"new size and new slot",       800, 550, um(12, 0, 9), 1200, 825, um(12, 0, 10), kFull + "E" + kHands + kReadouts},
        // Here the arrowheads reach past the wiping disc: the face is drawn again instead.
        {"small dial, new slot",        300, 206, um(12, 0, 9), 300, 206, um(12, 0, 10), kFace + kHands + kReadouts},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Rechteck = {};
        fakeNow = r.t0;
        auswerten(canvas, {0, 0, r.w0, r.h0});
        canvas.clear();
        fakeNow = r.t1;
        auswerten(canvas, {0, 0, r.w1, r.h1});
        EXPECT_EQ(letters(canvas.operations()), r.expected);
    }
}

TEST_F(FrameTest, WhereArrowheadsReachPastTheDiscTheFaceIsTheWipe) {
    const std::pair<TRect, bool> sizes[] = {
        {{0, 0, 800, 550}, true}, {{0, 0, 300, 206}, false}, {{0, 0, 622, 724}, false}, {{0, 0, 1200, 825}, true}};
    for (const auto& [client, disc] : sizes) {
        SCOPED_TRACE(client.Right);
        zeichneAlles(canvas, client);
        EXPECT_EQ(wischScheibeDecktZeiger(), disc);
    }
}

TEST_F(FrameTest, FullRedrawFillsTheClientRectangleAndHoldsHugeSizesIn16Bits) {
    zeichneAlles(canvas, {0, 0, 40000, 20000});
    EXPECT_EQ(Breite, 32767);
    EXPECT_EQ(Hoehe, 20000);
    ASSERT_FALSE(canvas.operations().empty());
    EXPECT_EQ(canvas.operations().front().coords, (std::vector<int>{0, 0, 40000, 20000}));
}

TEST_F(FrameTest, WithoutASceneTheFullRedrawOnlyStoresTheSize) {
    raeumeSzeneAb();
    zeichneAlles(canvas, {0, 0, 640, 480});
    EXPECT_EQ(Breite, 640);
    EXPECT_EQ(Hoehe, 480);
    EXPECT_TRUE(canvas.operations().empty());
}

}  // namespace
}  // namespace skalmo_test
