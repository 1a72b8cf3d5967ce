// The Qt-free toolkit core: rounding, date-time coding, and the trace lines of the canvas.
#include "platform/core/RecordingCanvas.h"
#include "platform/core/RunTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using namespace vcl;

TEST(Round, HalvesGoToTheEvenNeighbour) {
    struct Fall { long double x; std::int64_t erwartet; };
    const Fall faelle[] = {
        {2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {-3.5L, -4}, {0.5L, 0}, {1.5L, 2},
        {2.4999999L, 2}, {2.5000001L, 3}, {-86.500023L, -87}, {73.4999999999L, 73},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(static_cast<double>(f.x));
        EXPECT_EQ(Round(f.x), f.erwartet);
    }
}

TEST(Round, SeesTheExtendedProductNotTheDoubleOne) {
    // 120/800 as a double lies just below 0.15: the exact product is below 73.5, while the
    // product rounded to double would be exactly 73.5 and go to 74.
    const double faktor = 120.0 / 800.0;
    EXPECT_EQ(Round(static_cast<long double>(490) * faktor), 73);
    EXPECT_EQ(std::nearbyint(490 * faktor), 74.0);
}

TEST(DateTime, EncodeAndDecodeRoundTrip) {
    struct Fall { std::uint16_t y, m, d; double tage; };
    const Fall faelle[] = {
        {1899, 12, 30, 0}, {1900, 1, 1, 2}, {2000, 2, 29, 36585}, {2006, 1, 5, 38722},
        {2026, 12, 15, 46371}, {2024, 12, 31, 45657}, {2100, 3, 1, 73110},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.tage);
        EXPECT_EQ(EncodeDate(f.y, f.m, f.d), f.tage);
        std::uint16_t y = 0, m = 0, d = 0;
        DecodeDate(f.tage + 0.75, y, m, d);
        EXPECT_EQ(y, f.y);
        EXPECT_EQ(m, f.m);
        EXPECT_EQ(d, f.d);
    }
}

TEST(DateTime, DecodeTimeNeverGivesHour24OrSecond60) {
    std::uint16_t h = 0, mi = 0, s = 0, ms = 0;
    DecodeTime(std::nextafter(1.0, 0.0), h, mi, s, ms);
    EXPECT_EQ(h, 23);
    EXPECT_EQ(mi, 59);
    EXPECT_EQ(s, 59);
    DecodeTime(EncodeTime(23, 59, 59, 999) + 0.0000000049, h, mi, s, ms);
    EXPECT_EQ(h, 23);
    EXPECT_EQ(s, 59);
    DecodeTime(EncodeTime(9, 5, 7, 0), h, mi, s, ms);
    EXPECT_EQ(h, 9);
    EXPECT_EQ(mi, 5);
    EXPECT_EQ(s, 7);
}

TEST(DateTime, ParseIsoAcceptsOnlyRealTimes) {
    TDateTime t = 0;
    EXPECT_TRUE(ParseIsoDateTime("2026-12-15T12:00:05", t));
    EXPECT_DOUBLE_EQ(t, EncodeDate(2026, 12, 15) + EncodeTime(12, 0, 5, 0));
    for (const char* schlecht : {"2026-12-15 12:00:05", "2026-13-01T00:00:00", "2026-02-29T00:00:00",
                                 "2026-12-15T24:00:00", "2026-12-15T12:00:60", "2026-12-15T12:00:05Z", ""}) {
        SCOPED_TRACE(schlecht);
        EXPECT_FALSE(ParseIsoDateTime(schlecht, t));
    }
}

TEST(DateTime, FakeClockSourceReplacesTheSystemClock) {
    SetClockSource([] { return 46371.5; });
    EXPECT_EQ(Now(), 46371.5);
    EXPECT_EQ(Date(), 46371.0);
    EXPECT_EQ(Time(), 0.5);
    SetClockSource(nullptr);
    EXPECT_GT(Now(), 46000.0);  // the real clock again
}

// Sets TZ for the test's life and puts the old value back.
class ZoneGuard {
    static void setZone(const char* zone) {
#ifdef _WIN32
        _putenv_s("TZ", zone ? zone : "");
        _tzset();
#else
        if (zone) setenv("TZ", zone, 1);
        else unsetenv("TZ");
        tzset();
#endif
    }

public:
    explicit ZoneGuard(const char* zone) {
        if (const char* old = std::getenv("TZ")) m_old = old;
        setZone(zone);
    }
    ~ZoneGuard() { setZone(m_old ? m_old->c_str() : nullptr); }
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;

private:
    std::optional<std::string> m_old;
};

TEST(DateTime, UtcIgnoresTheTimeZone) {
    // Half-hour zone, so that hours and minutes both differ; the date changes at New Year.
    const ZoneGuard zone("IST-5:30");
    struct Fall {
        std::int64_t sekunden;
        TDateTime utc, local;
    };
    const Fall faelle[] = {
        {0, EncodeDate(1970, 1, 1), EncodeDate(1970, 1, 1) + EncodeTime(5, 30, 0, 0)},
        {951'825'600, EncodeDate(2000, 2, 29) + EncodeTime(12, 0, 0, 0), EncodeDate(2000, 2, 29) + EncodeTime(17, 30, 0, 0)},
        {1'798'761'599, EncodeDate(2026, 12, 31) + EncodeTime(23, 59, 59, 0), EncodeDate(2027, 1, 1) + EncodeTime(5, 29, 59, 0)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.sekunden);
        EXPECT_EQ(UtcFromUnix(f.sekunden, 0), f.utc);
#ifndef _WIN32
        // Windows' local time is its own zone's, whatever TZ says (the Windows zone test).
        EXPECT_EQ(LocalFromUnix(f.sekunden, 0), f.local);
#endif
    }
    EXPECT_EQ(UtcFromUnix(0, 250'000'000), EncodeDate(1970, 1, 1) + EncodeTime(0, 0, 0, 250));
}

TEST(DateTime, SystemClockReadAsUtcOnlyWhenAsked) {
    const ZoneGuard zone("IST-5:30");
    ASSERT_FALSE(SystemClockUtc());  // local time is the default
    // The reading must lie between the seconds read around it, in the zone asked for. Read from
    // the same clock: time() may come from the coarse clock, up to a tick behind it.
    const auto sekunde = [] {
#ifdef _WIN32
        return static_cast<std::int64_t>(std::time(nullptr));
#else
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        return static_cast<std::int64_t>(ts.tv_sec);
#endif
    };
    const auto between = [&sekunde](TDateTime (*convert)(std::int64_t, long)) {
        const std::int64_t vorher = sekunde();
        const TDateTime jetzt = SystemNow();
        const std::int64_t nachher = sekunde();
        return convert(vorher, 0) <= jetzt && jetzt < convert(nachher + 1, 0);
    };
    EXPECT_TRUE(between(LocalFromUnix));
    SetSystemClockUtc(true);
    EXPECT_TRUE(between(UtcFromUnix));
    SetSystemClockUtc(false);
    EXPECT_TRUE(between(LocalFromUnix));
}

TEST(RecordingCanvas, WritesEachOperationAsOneTraceLine) {
    RecordingCanvas c;
    c.Pen.Color = 0xFFFFFF;
    c.Brush.Color = 0xC0C0C0;
    c.Ellipse(290, 100, 690, 500);
    c.Brush.Color = 0x0000FF;
    const TPoint ecken[] = {{482, 106}, {482, 90}, {498, 90}};
    c.Polygon(ecken);
    c.MoveTo(490, 300);
    c.Pen.Width = 4;
    c.LineTo(490, 127);
    c.FillRect({0, 0, 800, 550});
    c.Font.setHeight(24);
    c.Font.Color = 0xFFFFFF;
    c.TextOut(5, 6, "say \"hi\" \\ Kästchen");
    c.Font.setSize(18);
    c.TextOut(5, 5, "x");
    c.Brush.Style = TBrushStyle::bsClear;
    c.TextOut(7, 8, "Peru");
    const std::vector<std::string> erwartet = {
        "Ellipse 290 100 690 500 pen=$FFFFFF width=1 brush=$C0C0C0",
        "Polygon 482 106 482 90 498 90 pen=$FFFFFF width=1 brush=$0000FF",
        "MoveTo 490 300",
        "LineTo 490 127 pen=$FFFFFF width=4",
        "FillRect 0 0 800 550 brush=$0000FF",
        "TextOut 5 6 textwidth=190 height=24 color=$FFFFFF brush=$0000FF \"say \\\"hi\\\" \\\\ Kästchen\"",
        "TextOut 5 5 textwidth=10 size=18 color=$FFFFFF brush=$0000FF \"x\"",
        "TextOut 7 8 textwidth=40 size=18 color=$FFFFFF brush=none \"Peru\"",
    };
    EXPECT_EQ(c.ops(), erwartet);
    EXPECT_EQ(c.PenPos(), (TPoint{490, 127}));
}

TEST(TraceRecorder, RecordsWhileItLivesAndPutsTheEarlierSinkBack) {
    RecordingCanvas c;
    {
        const TraceRecorder outer(c);
        c.MoveTo(1, 2);
        {
            const TraceRecorder inner(c);
            c.LineTo(3, 4);
            ASSERT_EQ(inner.ops().size(), 1u);
            EXPECT_TRUE(inner.ops()[0].is(TraceKind::LineTo));
            EXPECT_EQ(inner.ops()[0].coords, (std::vector<int>{3, 4}));
        }
        c.MoveTo(5, 6);
        EXPECT_EQ(outer.lines(), (std::vector<std::string>{"MoveTo 1 2", "MoveTo 5 6"}));
    }
    c.MoveTo(7, 8);
    // The canvas's own recording was the sink before the outer recorder: it has the last move.
    EXPECT_EQ(c.ops(), (std::vector<std::string>{"MoveTo 7 8"}));
}
