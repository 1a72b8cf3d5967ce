// The log: skalmo-hear's columns and the locator, a file a UTC day with its header, rows that
// survive a killed program, and a folder that cannot be written as a state, not a crash. The
// reader takes logs and skalmo-hear's own output.
#include "gehoert/Csv.h"
#include "gehoert/Protokoll.h"
#include "scene/Baken.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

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
    EXPECT_EQ(Gehoert::leseDatei(datei, gelesen), 3u);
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
    EXPECT_EQ(Gehoert::leseDatei(datei, wieder), 4u);
    EXPECT_EQ(zeilen(datei).back(), Gehoert::csvZeile(befund(kMittag + 40, 1, true, 4)) + ",");
}

TEST_F(ProtokollTest, AFolderThatCannotBeWrittenIsAStateNotACrash) {
    // A file where the folder should be: no user, root included, can create it.
    fs::create_directories(ordner);
    std::ofstream(ordner / "datei") << "x";
    Protokoll p(ordner / "datei" / "skalmo");
    EXPECT_FALSE(p.schreibe(befund(kMittag, 0, true)));
    EXPECT_EQ(p.zustand(), Protokoll::Zustand::Fehler);
    EXPECT_NE(p.fehler().find("cannot create"), std::string::npos) << p.fehler();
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
    EXPECT_EQ(Gehoert::lese(text, g), 3u);
    EXPECT_TRUE(g.letzte(befund(kMittag, 4, true).bake, 4)->gehoert());
    EXPECT_FALSE(g.letzte(befund(kMittag + 10, 4, true).bake, 4)->gehoert());
    EXPECT_FLOAT_EQ(g.letzte(befund(kMittag + 50, 3, true).bake, 3)->snr, -7.0f);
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
