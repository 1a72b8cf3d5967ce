// The clock set to another time, and the system clock's conversion to local time where local
// time itself jumps: daylight saving in both directions and a leap second.
#include "UhrPruefung.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include <unistd.h>

using namespace pruefung;
using std::chrono::seconds;

namespace {

// ---- Jumps of the local clock -----------------------------------------------------------

struct Sprung {
    const char* name;
    sys_seconds basis;
    long sekunden;  // by how much the clock is set forward (> 0) or back
    int slot;       // after the jump
    bool haende;    // the hands are redrawn
    bool anzeigen;  // the readouts are redrawn
};

const sys_seconds kMittag = lokal(2026, 12, 31, 12, 34, 29);     // slot 9
const sys_seconds kSilvester = lokal(2026, 12, 31, 23, 59, 55);  // slot 18, five seconds before the new year

constexpr long kMin = 60, kStd = 3'600, kTag = 86'400;

// A jump by whole minutes keeps the second, so the readouts wait for the next second; one by
// a multiple of three minutes keeps the slot as well.
const Sprung kSpruenge[] = {
    // name                    base        jump    slot hands  readouts
    {"Noon_plus_1s",           kMittag,      +1,    10, true,  true },
    {"Noon_minus_1s",          kMittag,      -1,     9, false, true },
    {"Noon_plus_9s",           kMittag,      +9,    10, true,  true },
    {"Noon_minus_9s",          kMittag,      -9,     9, false, true },
    {"Noon_plus_10s",          kMittag,     +10,    10, true,  true },
    {"Noon_minus_10s",         kMittag,     -10,     8, true,  true },
    {"Noon_plus_1min",         kMittag,   +kMin,    15, true,  false},
    {"Noon_minus_1min",        kMittag,   -kMin,     3, true,  false},
    {"Noon_plus_2min",         kMittag, +2*kMin,     3, true,  false},
    {"Noon_minus_2min",        kMittag, -2*kMin,    15, true,  false},
    {"Noon_plus_3min",         kMittag, +3*kMin,     9, false, false},
    {"Noon_minus_3min",        kMittag, -3*kMin,     9, false, false},
    {"Noon_plus_1h",           kMittag,   +kStd,     9, false, false},
    {"Noon_minus_1h",          kMittag,   -kStd,     9, false, false},
    {"Noon_plus_1day",         kMittag,   +kTag,     9, false, false},
    {"Noon_minus_1day",        kMittag,   -kTag,     9, false, false},
    {"NewYearsEve_plus_1s",    kSilvester,   +1,    18, false, true },
    {"NewYearsEve_minus_1s",   kSilvester,   -1,    18, false, true },
    {"NewYearsEve_plus_9s",    kSilvester,   +9,     1, true,  true },
    {"NewYearsEve_minus_9s",   kSilvester,   -9,    17, true,  true },
    {"NewYearsEve_plus_10s",   kSilvester,  +10,     1, true,  true },
    {"NewYearsEve_minus_10s",  kSilvester,  -10,    17, true,  true },
    {"NewYearsEve_plus_1min",  kSilvester, +kMin,    6, true,  false},
    {"NewYearsEve_minus_1min", kSilvester, -kMin,   12, true,  false},
    {"NewYearsEve_plus_2min",  kSilvester, +2*kMin, 12, true,  false},
    {"NewYearsEve_minus_2min", kSilvester, -2*kMin,  6, true,  false},
    {"NewYearsEve_plus_3min",  kSilvester, +3*kMin, 18, false, false},
    {"NewYearsEve_minus_3min", kSilvester, -3*kMin, 18, false, false},
    {"NewYearsEve_plus_1h",    kSilvester, +kStd,   18, false, false},
    {"NewYearsEve_minus_1h",   kSilvester, -kStd,   18, false, false},
    {"NewYearsEve_plus_1day",  kSilvester, +kTag,   18, false, false},
    {"NewYearsEve_minus_1day", kSilvester, -kTag,   18, false, false},
};

void PrintTo(const Sprung& s, std::ostream* os) { *os << s.name; }

class ClockJump : public ClockWindow, public ::testing::WithParamInterface<Sprung> {};

TEST_P(ClockJump, TheNextEvaluationFollowsAndRedrawsExactlyWhatChanged) {
    const Sprung& s = GetParam();
    const Moment vorher{s.basis};
    const Moment nachher{s.basis + seconds(s.sekunden)};
    Pruefer p;
    p.einstellen(vorher);
    p.auswerten(vorher);
    const long haende = p.handZeichnungen(), anzeigen = p.anzeigeZeichnungen();

    // The checker compares the drawing with the new time: hands at the new slot's positions
    // when the slot changed, readouts with the new text when the second changed, else nothing.
    p.auswerten(nachher);
    EXPECT_EQ(K::Slot, s.slot);
    EXPECT_EQ(p.handZeichnungen() - haende, s.haende ? 1 : 0);
    EXPECT_EQ(p.anzeigeZeichnungen() - anzeigen, s.anzeigen ? 1 : 0);
    // The scene holds the new time at once, even where the readouts wait for the next second.
    EXPECT_EQ(K::TZZeitObj::text(), zeitText(felder(nachher.t)));
    EXPECT_EQ(K::TZDatumObj::text(), datumText(felder(nachher.t)));

    // The next second shows the new time on the readouts in any case.
    p.auswerten({nachher.t + seconds(1)});
    EXPECT_EQ(p.fehler(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ClockJump, ::testing::ValuesIn(kSpruenge),
                         [](const ::testing::TestParamInfo<Sprung>& fall) { return std::string(fall.param.name); });

// ---- The system clock as local time ----------------------------------------------------

// Sets TZ for the test and restores it afterwards. Deliberately no tzset here: the clock must
// notice a change of zone by itself, as it must when the system's zone changes under it.
class Zeitzone {
public:
    explicit Zeitzone(const char* tz) {
        if (const char* alt = std::getenv("TZ")) m_alt = alt;
        setenv("TZ", tz, 1);
    }
    ~Zeitzone() {
        if (m_alt) setenv("TZ", m_alt->c_str(), 1);
        else unsetenv("TZ");
    }
    Zeitzone(const Zeitzone&) = delete;
    Zeitzone& operator=(const Zeitzone&) = delete;

private:
    std::optional<std::string> m_alt;
};

bool zoneVorhanden(const char* name) { return std::filesystem::exists(std::filesystem::path("/usr/share/zoneinfo") / name); }

std::int64_t unixZeit(sys_seconds utc) { return utc.time_since_epoch().count(); }

// One second of the system clock across a change of local time, as the window shows it.
struct Umstellung {
    const char* name;
    sys_seconds utc;  // the first second after the change
    sys_seconds letzteVorher, ersteNachher;  // local wall times
};

class SystemClock : public ClockWindow {};

TEST_F(SystemClock, DaylightSavingChangesInBerlinAreDecodedAsTheWallClockShowsThem) {
    if (!zoneVorhanden("Europe/Berlin")) GTEST_SKIP() << "no Europe/Berlin in /usr/share/zoneinfo";
    const Zeitzone berlin("Europe/Berlin");
    const Umstellung faelle[] = {
        // name                  UTC of the change                   last local second before     first one after
        {"spring forward", lokal(2026, 3, 29, 1, 0, 0), lokal(2026, 3, 29, 1, 59, 59), lokal(2026, 3, 29, 3, 0, 0)},
        {"fall back", lokal(2026, 10, 25, 1, 0, 0), lokal(2026, 10, 25, 2, 59, 59), lokal(2026, 10, 25, 2, 0, 0)},
    };
    for (const Umstellung& f : faelle) {
        SCOPED_TRACE(f.name);
        Pruefer p;
        const std::int64_t t = unixZeit(f.utc);
        p.einstellen({f.letzteVorher}, vcl::LocalFromUnix(t - 1, 0));
        EXPECT_EQ(K::Slot, 18);
        // The checker wants the wall time after the change: new slot 1, both readouts redrawn.
        p.auswerten({f.ersteNachher}, vcl::LocalFromUnix(t, 0));
        EXPECT_EQ(K::Slot, 1);
        p.auswerten({f.ersteNachher + seconds(1), 250}, vcl::LocalFromUnix(t + 1, 250'000'000));
        EXPECT_EQ(p.fehler(), 0);
        EXPECT_EQ(p.anzeigeZeichnungen(), 2);
    }
}

TEST_F(SystemClock, ALeapSecondIsHeldAtFiftyNine) {
    if (!zoneVorhanden("right/UTC")) GTEST_SKIP() << "no right/UTC in /usr/share/zoneinfo";
    const Zeitzone rechts("right/UTC");
    // In a "right/" zone the time_t count includes leap seconds: find the one after 23:59:59.
    std::tm tm{};
    tm.tm_year = 2016 - 1900;
    tm.tm_mon = 11;
    tm.tm_mday = 31;
    tm.tm_hour = 23;
    tm.tm_min = 59;
    tm.tm_sec = 59;
    const std::time_t vorher = std::mktime(&tm);
    std::tm schalt{};
    const std::time_t t = vorher + 1;
    localtime_r(&t, &schalt);
    ASSERT_EQ(schalt.tm_sec, 60) << "the zone should know the leap second at the end of 2016";

    Pruefer p;
    const sys_seconds letzte = lokal(2016, 12, 31, 23, 59, 59);
    p.einstellen({letzte - seconds(1)}, vcl::LocalFromUnix(vorher - 1, 0));
    p.auswerten({letzte}, vcl::LocalFromUnix(vorher, 0));
    // The leap second reads as the same second again: nothing to redraw, no second 60.
    p.auswerten({letzte, 999}, vcl::LocalFromUnix(vorher + 1, 0));
    EXPECT_EQ(K::Sekunde, 59);
    EXPECT_EQ(K::Slot, 18);
    p.auswerten({letzte, 999}, vcl::LocalFromUnix(vorher + 1, 999'999'999));
    p.auswerten({letzte + seconds(1)}, vcl::LocalFromUnix(vorher + 2, 0));
    EXPECT_EQ(K::Slot, 1);
    EXPECT_EQ(p.fehler(), 0);
    EXPECT_EQ(p.anzeigeZeichnungen(), 2);  // 23:59:59 and 00:00:00, not the leap second
}

TEST_F(SystemClock, AChangeOfTimeZoneShowsAtTheNextEvaluation) {
    if (!zoneVorhanden("Asia/Kolkata")) GTEST_SKIP() << "no Asia/Kolkata in /usr/share/zoneinfo";
    // A second passes between the changes: the zone is looked at once a second.
    static std::int64_t moment = unixZeit(lokal(2026, 12, 16, 0, 24, 7));
    vcl::SetClockSource([] { return vcl::LocalFromUnix(moment, 0); });
    struct Fall { const char* zone; int stunde, minute; };
    const Fall faelle[] = {{"UTC", 0, 24}, {"Asia/Kolkata", 5, 54}, {"UTC", 0, 24}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zone);
        const Zeitzone zone(f.zone);
        ++moment;
        bool done = true;
        FormSkalmo->FormIdle(nullptr, done);
        EXPECT_EQ(K::Stunde, f.stunde);
        EXPECT_EQ(K::Minute, f.minute);
    }
    vcl::SetClockSource([] { return testsupport::fakeClock; });
}

// TZ=:/etc/localtime names a file; another file in its place (a bind mount, a package update
// that renames over it) must show as a change of /etc/localtime does.
TEST_F(SystemClock, AChangedZoneFileThatTzNamesShowsAtTheNextEvaluation) {
    const std::filesystem::path zonen("/usr/share/zoneinfo");
    if (!zoneVorhanden("Europe/Berlin") || !zoneVorhanden("Asia/Tokyo")) GTEST_SKIP() << "no zone files";
    const std::filesystem::path datei = std::filesystem::temp_directory_path() / ("skalmo-zone-" + std::to_string(::getpid()));
    const auto legen = [&](const char* zone) {
        const std::filesystem::path neu = datei.string() + ".neu";
        std::filesystem::copy_file(zonen / zone, neu, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::rename(neu, datei);  // a new file under the old name
    };
    legen("Europe/Berlin");
    const std::string tz = ":" + datei.string();
    static std::int64_t moment = unixZeit(lokal(2026, 12, 16, 12, 0, 0));
    vcl::SetClockSource([] { return vcl::LocalFromUnix(moment, 0); });
    const Zeitzone zone(tz.c_str());
    struct Fall { const char* zone; int stunde; };
    const Fall faelle[] = {{"Europe/Berlin", 13}, {"Asia/Tokyo", 21}, {"Europe/Berlin", 13}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zone);
        legen(f.zone);
        ++moment;
        bool done = true;
        FormSkalmo->FormIdle(nullptr, done);
        EXPECT_EQ(K::Stunde, f.stunde);
    }
    vcl::SetClockSource([] { return testsupport::fakeClock; });
    std::filesystem::remove(datei);
}

TEST(LocalTime, TheLastInstantOfADayIsNeverHourTwentyFour) {
    const Zeitzone utc("UTC");
    const std::int64_t mitternacht = unixZeit(lokal(2027, 1, 1, 0, 0, 0));
    struct Fall {
        const char* name;
        vcl::TDateTime wert;
        int tag;  // the day it still belongs to
    };
    const Fall faelle[] = {
        {"a nanosecond before midnight",     vcl::LocalFromUnix(mitternacht - 1, 999'999'999),    31},
        {"a fraction of a day just below 1", std::nextafter(1.0, 0.0),                            30},
        {"just below the next day",          std::nextafter(vcl::EncodeDate(2027, 1, 1), 0.0),    31},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        std::uint16_t h = 0, m = 0, s = 0, ms = 0;
        vcl::DecodeTime(f.wert, h, m, s, ms);
        EXPECT_EQ(h, 23);
        EXPECT_EQ(m, 59);
        EXPECT_EQ(s, 59);
        testsupport::fakeClock = f.wert;
        EXPECT_EQ(K::leseZeit(), 18);
        EXPECT_EQ(K::Tag, f.tag);
        EXPECT_EQ(K::Stunde, 23);
    }
}

}  // namespace
