// The log: skalmo-hear's columns and the locator, a file a UTC day with its header, rows that
// survive a killed program, and a folder that cannot be written as a state, not a crash. The
// reader takes logs and skalmo-hear's own output.
// The global new and delete below are malloc and free, which GCC takes for a mismatch wherever
// it sees both inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include "gehoert/Csv.h"
#include "gehoert/Protokoll.h"
#include "hoeren/Utc.h"
#include "scene/Baken.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The largest single allocation since the last reset: a reader that held a long line whole would
// show it here.
std::atomic<std::size_t> groessteAnforderung{0};

}  // namespace

void* operator new(std::size_t n) {
    for (std::size_t g = groessteAnforderung.load(); n > g && !groessteAnforderung.compare_exchange_weak(g, n);) {
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;
using Gehoert::Protokoll;

// 2026-12-15 12:00:00 UTC.
constexpr std::int64_t kMittag = 1'797'336'000;

Hoeren::Befund befund(std::int64_t slot, int band, bool gehoert, double snr = -14.26) {
    Hoeren::Befund b;
    b.slot = slot;
    b.band = band;
    b.bake = KonstVar::bakeAufBand(KonstVar::zyklusSekunde(slot), band);
    b.gehoert = gehoert;
    b.evidenz = gehoert ? 9.04 : -3.5;
    if (gehoert) {
        b.snr2500 = snr;
        b.snr500 = snr + 7;
        b.striche = {true, true, false, false};
        b.strichSnr = {snr, snr - 10, Hoeren::kKeinWert, Hoeren::kKeinWert};
        b.ton = 1000.25;
        b.verzugMs = -10;
        b.steuerung = 1;
        b.qsb = 2.1;
    }
    return b;
}

std::vector<std::string> zeilen(const fs::path& datei) {
    std::ifstream in(datei, std::ios::binary);
    std::vector<std::string> r;
    for (std::string z; std::getline(in, z);) r.push_back(z);
    return r;
}

class ProtokollTest : public ::testing::Test {
protected:
    void SetUp() override {
        ordner = fs::temp_directory_path() / (std::string("skalmo-protokoll-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(ordner);
    }
    void TearDown() override { fs::remove_all(ordner); }
    fs::path ordner;
};

TEST(Csv, TheRowIsSkalmoHearsColumnsFormattedOnce) {
    EXPECT_EQ(Gehoert::csvZeile(befund(kMittag, 2, true)),
              "2026-12-15T12:00:00Z,15m,OA4B,1,-14.3,-7.3,12--,-14.3,-24.3,,,1000.2,-10.0,neu,9.0,2.1");
    // Not heard: only the evidence.
    EXPECT_EQ(Gehoert::csvZeile(befund(kMittag + 10, 0, false)), "2026-12-15T12:00:10Z,20m,VE8AT,0,,,,,,,,,,,-3.5,");
    EXPECT_EQ(Gehoert::protokollKopf(), std::string(Gehoert::kCsvKopf) + ",locator");
    EXPECT_EQ(std::string(Gehoert::kCsvKopf).substr(0, 25), "utc,band,call,heard,snr_d");
}

TEST_F(ProtokollTest, EachSlotIsARowOfItsUtcDaysFileUnderAHeader) {
    Protokoll p(ordner);
    p.setLocator("JO62qm");
    const Hoeren::Befund slots[] = {befund(kMittag, 2, true), befund(kMittag + 10, 2, false),
                                    befund(kMittag + 86400 - 10, 2, true, 3), befund(kMittag + 86400, 2, true, -20)};
    for (const Hoeren::Befund& b : slots) {
        EXPECT_TRUE(p.schreibe(b));
        EXPECT_EQ(p.zustand(), Protokoll::Zustand::Schreibt);
    }
    // The third slot, 11:59:50 on the 16th, is the next UTC day's.
    const fs::path tag1 = ordner / "skalmo-2026-12-15.csv", tag2 = ordner / "skalmo-2026-12-16.csv";
    EXPECT_EQ(Gehoert::dateiName(kMittag), tag1.filename().string());
    EXPECT_EQ(zeilen(tag1), (std::vector<std::string>{Gehoert::protokollKopf(), Gehoert::csvZeile(slots[0]) + ",JO62qm",
                                                      Gehoert::csvZeile(slots[1]) + ",JO62qm"}));
    EXPECT_EQ(zeilen(tag2), (std::vector<std::string>{Gehoert::protokollKopf(), Gehoert::csvZeile(slots[2]) + ",JO62qm",
                                                      Gehoert::csvZeile(slots[3]) + ",JO62qm"}));
    EXPECT_EQ(p.datei(), tag2);

    // Off: nothing written; a locator unknown: an empty last column.
    p.setAn(false);
    EXPECT_FALSE(p.schreibe(befund(kMittag + 86400 + 10, 2, true)));
    EXPECT_EQ(zeilen(tag2).size(), 3u);
    p.setAn(true);
    p.setLocator("");
    EXPECT_TRUE(p.schreibe(befund(kMittag + 86400 + 20, 2, true)));
    EXPECT_EQ(zeilen(tag2).back(), Gehoert::csvZeile(befund(kMittag + 86400 + 20, 2, true)) + ",");
}

TEST_F(ProtokollTest, AKilledProgramsRowsReadBackAndTheNextRunGoesOnOnALineOfItsOwn) {
    KonstVar::TGehoert gelesen;
    {
        Protokoll p(ordner);
        for (int i = 0; i < 3; ++i) p.schreibe(befund(kMittag + 10 * i, 1, true, -10 - i));
    }
    const fs::path datei = ordner / Gehoert::dateiName(kMittag);
    // Killed in the middle of a row.
    {
        std::ofstream aus(datei, std::ios::binary | std::ios::app);
        aus << Gehoert::csvZeile(befund(kMittag + 30, 1, true)).substr(0, 30);
    }
    EXPECT_EQ(Gehoert::leseDatei(datei, gelesen, kMittag + 60).zeilen, 3u);
    for (int i = 0; i < 3; ++i) {
        const auto b = befund(kMittag + 10 * i, 1, true);
        const auto h = gelesen.letzte(b.bake, 1);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->slot, b.slot);
        EXPECT_FLOAT_EQ(h->snr, static_cast<float>(-10 - i));
    }
    // The next start appends after the torn line, not onto it.
    Protokoll weiter(ordner);
    ASSERT_TRUE(weiter.schreibe(befund(kMittag + 40, 1, true, 4)));
    KonstVar::TGehoert wieder;
    EXPECT_EQ(Gehoert::leseDatei(datei, wieder, kMittag + 60).zeilen, 4u);
    EXPECT_EQ(zeilen(datei).back(), Gehoert::csvZeile(befund(kMittag + 40, 1, true, 4)) + ",");
}

TEST_F(ProtokollTest, AFolderThatCannotBeWrittenIsAStateNotACrash) {
    // A file where the folder should be: no user, root included, can create it.
    fs::create_directories(ordner);
    std::ofstream(ordner / "datei") << "x";
    Protokoll p(ordner / "datei" / "skalmo");
    EXPECT_FALSE(p.schreibe(befund(kMittag, 0, true)));
    EXPECT_EQ(p.zustand(), Protokoll::Zustand::Fehler);
    EXPECT_EQ(p.fehler().art, Gehoert::Schreibfehler::Art::Anlegen);
    EXPECT_EQ(p.fehler().pfad, ordner / "datei" / "skalmo");
    EXPECT_EQ(p.fehler().grund, Gehoert::Schreibfehler::Grund::DateiImWeg) << p.fehler().code;
    EXPECT_FALSE(p.schreibe(befund(kMittag + 10, 0, true))) << "tried again, failed again";
}

TEST(Csv, TheReaderTakesSkalmoHearsOutputAndLeavesOutWhatDoesNotRead) {
    std::stringstream text;
    text << Gehoert::kCsvKopf << "\n"
         << Gehoert::csvZeile(befund(kMittag, 4, true, 1.5)) << "\n"
         << Gehoert::csvZeile(befund(kMittag + 10, 4, false)) << "\r\n"  // written on Windows
         << "2026-12-15T12:00:20Z,15m,OA4B,1,abc,,,,,,,,,,1.0,\n"          // S/N not a number
         << "2026-12-15T12:00:30Z,15m,OA4B,1,-3.0\n"                      // fields missing
         << "2026-12-15T12:00:40Z,40m,OA4B,1,-3.0,,,,,,,,,,1.0,\n"        // no beacon band
         << Gehoert::protokollKopf() << "\n"                               // another header
         << Gehoert::csvZeile(befund(kMittag + 50, 3, true, -7)) << ",JO62qm\n";
    KonstVar::TGehoert g;
    EXPECT_EQ(Gehoert::lese(text, g, kMittag + 60).zeilen, 3u);
    EXPECT_TRUE(g.letzte(befund(kMittag, 4, true).bake, 4)->gehoert());
    EXPECT_FALSE(g.letzte(befund(kMittag + 10, 4, true).bake, 4)->gehoert());
    EXPECT_FLOAT_EQ(g.letzte(befund(kMittag + 50, 3, true).bake, 3)->snr, -7.0f);
}

// What a log can hold besides its rows; only its good rows come back, and no line is held whole.
TEST(Csv, OnlyTheRowsOfTheDayBeforeTheClockComeBackAndNoLineIsHeldWhole) {
    const std::int64_t jetzt = kMittag + 65;
    struct Fall {
        const char* name;
        std::string zeile;  // with its end, or without where the case is its missing end
        std::optional<int> band;  // the band its slot is kept on; none: left out
        bool ausserhalb;
    };
    const Fall faelle[] = {
        {"a row of the day", Gehoert::csvZeile(befund(kMittag, 0, true)) + ",\n", 0, false},
        {"a row as old as the day", Gehoert::csvZeile(befund(jetzt - 86400 + 5, 1, true)) + ",\n", 1, false},
        {"a row older than the day", Gehoert::csvZeile(befund(jetzt - 86400 - 5, 2, true)) + ",\n", std::nullopt, true},
        {"a row from 1970", Gehoert::csvZeile(befund(0, 3, true)) + ",\n", std::nullopt, true},
        {"a row a minute ahead", Gehoert::csvZeile(befund(kMittag + 120, 4, false)) + ",\n", 4, false},
        {"a row from 2096", Gehoert::csvZeile(befund(kMittag + 70LL * 365 * 86400, 2, true)) + ",\n", std::nullopt, true},
        {"a truncated row", Gehoert::csvZeile(befund(kMittag + 10, 2, true)).substr(0, 40) + "\n", std::nullopt, false},
        {"a line of 2 MB", std::string(2 << 20, '7') + "\n", std::nullopt, false},
        {"the row after it", Gehoert::csvZeile(befund(kMittag + 20, 2, true)) + ",\n", 2, false},
        {"8 MB without an end", std::string(8 << 20, ','), std::nullopt, false},
    };
    std::string text = Gehoert::protokollKopf() + "\n";
    for (const Fall& f : faelle) text += f.zeile;
    std::istringstream in(std::move(text));
    KonstVar::TGehoert g;
    g.setJetzt(jetzt);  // as the start-up's reader has it
    groessteAnforderung = 0;
    const Gehoert::Gelesen n = Gehoert::lese(in, g, jetzt);
    EXPECT_LT(groessteAnforderung.load(), 64u << 10) << "a line held whole";
    EXPECT_EQ(n.zeilen, 4u);
    EXPECT_EQ(n.ausserhalb, 3u);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case's slot, where it has one, is found on its band or nowhere.
        const auto slot = Hoeren::leseUtc(f.zeile.substr(0, 20), "YYYY-MM-DDThh:mm:ssZ");
        if (!slot || f.zeile.size() < 40) continue;
        int gefunden = -1;
        for (int band = 0; band < 5; ++band)
            for (const KonstVar::Hoerung& h : g.verlauf(band))
                if (h.slot == static_cast<std::int64_t>(*slot)) gefunden = band;
        EXPECT_EQ(gefunden, f.band.value_or(-1));
    }
}

// A log that grew huge without line breaks (a disk fault, another program): only its header and
// its end are read, and its last rows still count.
TEST_F(ProtokollTest, OfAHugeBrokenFileOnlyTheEndIsRead) {
    fs::create_directories(ordner);
    const fs::path datei = ordner / Gehoert::dateiName(kMittag);
    {
        std::ofstream aus(datei, std::ios::binary);
        aus << Gehoert::protokollKopf() << "\n" << Gehoert::csvZeile(befund(kMittag, 0, true)) << ",\n";
    }
    // 300 MB of zeros, without a line break: sparse, so the test writes next to nothing.
    const std::uintmax_t gross = 300u << 20;
    fs::resize_file(datei, gross);
    {
        std::ofstream aus(datei, std::ios::binary | std::ios::app);
        aus << "\n" << Gehoert::csvZeile(befund(kMittag + 10, 1, true)) << ",\n";
    }
    KonstVar::TGehoert g;
    groessteAnforderung = 0;
    const Gehoert::Gelesen n = Gehoert::leseProtokolle(ordner, kMittag + 60, g);
    EXPECT_LT(groessteAnforderung.load(), 64u << 10);
    EXPECT_EQ(n.zeilen, 1u) << "the row at the start lies before the end read";
    EXPECT_EQ(g.verlauf(1).size(), 1u);
    // And the same file without its header is no log at all.
    fs::resize_file(datei, 0);
    fs::resize_file(datei, gross);
    EXPECT_EQ(Gehoert::leseProtokolle(ordner, kMittag + 60, g).zeilen, 0u);
}

TEST_F(ProtokollTest, RowsJudgedWhileTheFolderCannotBeWrittenAreWrittenOnceItCan) {
    fs::create_directories(ordner);
    std::ofstream(ordner / "skalmo") << "x";  // a file where the log's folder should be
    Protokoll p(ordner / "skalmo");
    p.setLocator("JO62qm");
    std::vector<Hoeren::Befund> slots;
    const std::size_t zuViele = Protokoll::kOffenMax + 3;
    for (std::size_t i = 0; i < zuViele; ++i) {
        slots.push_back(befund(kMittag + 10 * static_cast<std::int64_t>(i), static_cast<int>(i % 5), i % 2 == 0));
        EXPECT_FALSE(p.schreibe(slots.back()));
    }
    EXPECT_EQ(p.zustand(), Protokoll::Zustand::Fehler);
    EXPECT_EQ(p.offen(), Protokoll::kOffenMax) << "a day of rows kept, the oldest gone";
    fs::remove(ordner / "skalmo");
    const Hoeren::Befund neu = befund(kMittag + 10 * static_cast<std::int64_t>(zuViele), 2, true);
    EXPECT_TRUE(p.schreibe(neu));
    EXPECT_EQ(p.zustand(), Protokoll::Zustand::Schreibt);
    EXPECT_EQ(p.offen(), 0u);
    // In their order, over the day's change, each in its day's file.
    std::vector<std::string> erwartet, gelesen;
    // The new row came in beside a full day of them: the oldest of those went.
    for (std::size_t i = zuViele - Protokoll::kOffenMax + 1; i < zuViele; ++i) erwartet.push_back(Gehoert::csvZeile(slots[i]) + ",JO62qm");
    erwartet.push_back(Gehoert::csvZeile(neu) + ",JO62qm");
    for (const char* tag : {"skalmo-2026-12-15.csv", "skalmo-2026-12-16.csv"}) {
        std::vector<std::string> z = zeilen(ordner / "skalmo" / tag);
        ASSERT_FALSE(z.empty()) << tag;
        EXPECT_EQ(z.front(), Gehoert::protokollKopf());
        gelesen.insert(gelesen.end(), z.begin() + 1, z.end());
    }
    EXPECT_EQ(gelesen, erwartet);
}

TEST(Csv, TheDataFolderFollowsTheEnvironment) {
#ifdef _WIN32
    GTEST_SKIP() << "%LOCALAPPDATA%\\Skalmo: read through Windows' own variable";
#else
    const char* altXdg = std::getenv("XDG_DATA_HOME");
    const char* altHome = std::getenv("HOME");
    const std::string xdg = altXdg ? altXdg : "", home = altHome ? altHome : "";
    setenv("HOME", "/home/op", 1);
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(Gehoert::standardOrdner(), fs::path("/data/skalmo"));
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(Gehoert::standardOrdner(), fs::path("/home/op/.local/share/skalmo"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Gehoert::standardOrdner(), fs::path("/home/op/.local/share/skalmo"));
    if (altXdg) setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    if (altHome) setenv("HOME", home.c_str(), 1);
    else unsetenv("HOME");
#endif
}

}  // namespace
