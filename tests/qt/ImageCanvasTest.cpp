// The Qt canvas: pixel rules of shapes, font choice and cell heights, opaque text, HiDPI.
#include "platform/qt/ImageCanvas.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <vector>

using namespace vcl;

namespace {

QString farbe(const QImage& bild, int x, int y) { return QColor(bild.pixel(x, y)).name(); }

TEST(ImageCanvas, EllipseBoxExcludesItsRightAndBottomEdges) {
    ImageCanvas c;
    c.newImage(QSize(40, 40), 1, Qt::black);
    c.Pen.Color = clRed;
    c.Brush.Color = clRed;
    c.Ellipse(10, 10, 30, 30);
    const QImage& b = c.image();
    struct Probe { int x, y; const char* farbe; };
    const Probe proben[] = {
        {10, 20, "#ff0000"}, {29, 20, "#ff0000"}, {20, 10, "#ff0000"}, {20, 29, "#ff0000"},
        {9, 20, "#000000"},  {30, 20, "#000000"}, {20, 9, "#000000"},  {20, 30, "#000000"},
    };
    for (const Probe& p : proben) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(farbe(b, p.x, p.y).toStdString(), p.farbe);
    }
}

TEST(ImageCanvas, DrawingTheSameShapesAgainChangesNoPixel) {
    // The hub is drawn over itself every second: aliased edges must not darken.
    ImageCanvas c;
    c.newImage(QSize(60, 60), 1, QColor(0xC0, 0xC0, 0xC0));
    auto malen = [&c] {
        c.Pen.Color = clWhite;
        c.Brush.Color = clGray;
        c.Ellipse(10, 10, 50, 50);
        c.Pen.Color = clRed;
        c.Pen.Width = 4;
        c.MoveTo(30, 30);
        c.LineTo(55, 5);
        c.Pen.Width = 1;
        c.Font.setHeight(16);
        c.Font.Color = clWhite;
        c.Brush.Color = clBlack;
        c.TextOut(5, 40, "12:00");
    };
    malen();
    const QImage einmal = c.image().copy();
    malen();
    malen();
    EXPECT_EQ(c.image(), einmal);
}

TEST(ImageCanvas, CourierIsLiberationMonoAndCellsAreNeverTallerThanAsked) {
    EXPECT_EQ(fontFamily("Courier").toStdString(), "Liberation Mono");
    ImageCanvas c;
    for (int hoehe = 6; hoehe <= 64; ++hoehe) {
        SCOPED_TRACE(hoehe);
        c.Font.setHeight(hoehe);
        const QFontMetrics fm(c.qtFont(c.Font));
        EXPECT_LE(fm.height(), hoehe);
        EXPECT_GE(fm.height(), hoehe - 3);  // and not much smaller either
        EXPECT_EQ(c.Font.Height(), hoehe);  // reads back what was set
    }
}

TEST(ImageCanvas, PointSizesFollowTheLogicalResolution) {
    ImageCanvas c(96);
    c.Font.setSize(30);
    EXPECT_EQ(c.qtFont(c.Font).pixelSize(), 40);
    c.Font.setSize(8);
    EXPECT_EQ(c.qtFont(c.Font).pixelSize(), 11);
    EXPECT_EQ(c.Font.Size(), 8);
}

TEST(ImageCanvas, TextCellIsFilledWithTheBrushThenWrittenInTheFontColour) {
    ImageCanvas c;
    c.newImage(QSize(200, 40), 1, Qt::blue);
    c.Font.setHeight(24);
    c.Font.Color = clWhite;
    c.Brush.Color = clBlack;
    const int breite = c.TextWidth(" 12:00:06 ");
    const int zelle = QFontMetrics(c.qtFont(c.Font)).height();
    c.TextOut(10, 5, " 12:00:06 ");
    const QImage& b = c.image();
    EXPECT_EQ(farbe(b, 11, 6).toStdString(), "#000000");                         // leading blank: cell only
    EXPECT_EQ(farbe(b, 10 + breite - 1, 5 + zelle - 1).toStdString(), "#000000"); // last pixel of the cell
    EXPECT_EQ(farbe(b, 11, 5 + zelle).toStdString(), "#0000ff");                  // just below
    EXPECT_EQ(farbe(b, 10 + breite, 6).toStdString(), "#0000ff");          // just outside
    EXPECT_EQ(farbe(b, 9, 6).toStdString(), "#0000ff");
    int weiss = 0;
    for (int x = 10; x < 10 + breite; ++x)
        for (int y = 5; y < 5 + zelle; ++y) weiss += b.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(weiss, 20);  // the glyphs are there
}

TEST(ImageCanvas, HighDensityImagesKeepLogicalCoordinates) {
    ImageCanvas c;
    c.newImage(QSize(40, 40), 2, Qt::black);
    c.Pen.Color = clRed;
    c.Brush.Color = clRed;
    c.Ellipse(10, 10, 30, 30);
    const QImage& b = c.image();
    ASSERT_EQ(b.width(), 80);
    EXPECT_EQ(farbe(b, 20, 40).toStdString(), "#ff0000");  // left edge, in device pixels
    EXPECT_EQ(farbe(b, 59, 40).toStdString(), "#ff0000");
    EXPECT_EQ(farbe(b, 61, 40).toStdString(), "#000000");
    EXPECT_EQ(farbe(b, 18, 40).toStdString(), "#000000");
}

TEST(ImageCanvas, EmptyImageDrawsNothingAndDoesNotCrash) {
    ImageCanvas c;
    c.newImage(QSize(0, 550), 1, Qt::black);
    c.FillRect({0, 0, 0, 550});
    c.Ellipse(0, 0, 10, 10);
    c.Font.setHeight(18);
    EXPECT_GT(c.TextWidth("abc"), 0);
    c.TextOut(0, 0, "abc");
    EXPECT_TRUE(c.image().isNull());
}

}  // namespace

namespace {

TEST(ImageCanvas, LargeTextLooksTheSameWhenKeptRenderedAndIsDrawnAgainAlike) {
    // 58 px is drawn by Qt directly, 80 px from the kept rendering: both must match the
    // directly drawn glyphs of the same size closely, and a second drawing exactly.
    ImageCanvas klein, gross;
    klein.newImage(QSize(400, 100), 1, Qt::black);
    gross.newImage(QSize(400, 100), 1, Qt::black);
    for (ImageCanvas* c : {&klein, &gross}) {
        c->Font.setHeight(c == &klein ? 66 : 92);
        c->Font.Color = clWhite;
        c->Brush.Color = clBlack;
        c->TextOut(5, 2, " 12:00 ");
    }
    const QImage einmal = gross.image().copy();
    gross.TextOut(5, 2, " 12:00 ");
    EXPECT_EQ(gross.image(), einmal);

    // The kept rendering against Qt's own drawing of the same text in the same place.
    QImage direkt(400, 100, QImage::Format_RGB32);
    direkt.fill(Qt::black);
    {
        QPainter p(&direkt);
        const QFont f = gross.qtFont(gross.Font);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QPoint(5, 2 + QFontMetrics(f).ascent()), QStringLiteral(" 12:00 "));
    }
    // Qt 6.8 blends antialiased glyphs over a transparent image a shade differently from over
    // an opaque one: a few edge pixels may differ by some levels, never a glyph's shape.
    int abweichend = 0, weit = 0, weiss = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 400; ++x) {
            const int a = qGray(einmal.pixel(x, y)), b = qGray(direkt.pixel(x, y));
            abweichend += std::abs(a - b) > 2;
            weit += std::abs(a - b) > 24;
            weiss += a > 200;
        }
    EXPECT_GT(weiss, 200);
    EXPECT_LE(abweichend, weiss / 100);
    EXPECT_EQ(weit, 0);
}

}  // namespace

// The window repaints only what the canvas reports: the pixels a piece really changed, nothing
// for a piece drawn again as it was, and never less than what changed.
TEST(ImageCanvas, ReportsOnlyThePixelsADrawingChanged) {
    for (const qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        vcl::ImageCanvas c;
        c.newImage(QSize(300, 100), dpr, Qt::black);
        c.Font.setHeight(24);
        c.Font.Color = vcl::clWhite;
        c.Brush.Color = vcl::clBlack;
        c.TextOut(10, 10, " 12:00:05 ");
        c.Ellipse(200, 20, 240, 60);
        c.shown();
        std::vector<QRect> reported;
        c.onChanged = [&reported](const QRect& r) { reported.push_back(r); };

        c.Ellipse(200, 20, 240, 60);
        c.TextOut(10, 10, " 12:00:05 ");
        EXPECT_TRUE(reported.empty()) << "drawn again as it was";

        const QImage before = c.view().copy();
        c.TextOut(10, 10, " 12:00:06 ");
        const QImage after = c.view().copy();
        ASSERT_EQ(reported.size(), 1u);
        const QRect r = reported.front();
        const int width = c.TextWidth(" 12:00:06 ");
        EXPECT_LT(r.width(), width / 3) << "only the last digit";
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) {
                if (before.pixel(x, y) == after.pixel(x, y)) continue;
                ASSERT_TRUE(r.contains(QPoint(static_cast<int>(x / dpr), static_cast<int>(y / dpr))))
                    << x << "," << y << " changed outside " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
            }
    }
}

// A canvas that moved to a screen of another scale draws its large text as a fresh canvas of
// that scale does: nothing rendered for the old scale is stretched into the new image.
TEST(ImageCanvas, LargeTextAfterAChangeOfScaleIsDrawnAsOnAFreshCanvas) {
    struct Paar { qreal vorher, nachher; };
    const Paar paare[] = {{1, 2}, {2, 1}, {1, 1.5}, {1.25, 1}, {2, 3}};
    for (const Paar& p : paare) {
        SCOPED_TRACE(testing::Message() << p.vorher << " -> " << p.nachher);
        auto malen = [](ImageCanvas& c) {
            c.Font.setHeight(92);  // above the size Qt rasterises directly at any of these scales
            c.Font.Color = clWhite;
            c.Brush.Color = clBlack;
            c.TextOut(5, 2, " Skalmo ");
        };
        ImageCanvas bewegt, frisch;
        bewegt.newImage(QSize(500, 100), p.vorher, Qt::black);
        malen(bewegt);
        bewegt.newImage(QSize(500, 100), p.nachher, Qt::black);
        malen(bewegt);
        frisch.newImage(QSize(500, 100), p.nachher, Qt::black);
        malen(frisch);
        EXPECT_EQ(bewegt.image(), frisch.image());
    }
}
