// The radio and rotator links against real daemons (rigctld and rotctld with Hamlib's dummy
// devices, a rigctld the link starts itself) and against small loopback peers that misbehave
// on purpose: each must end in the fault state without holding anything.
#include "radio/Funkgeraet.h"
#include "radio/Rotorbereich.h"
#include "support/Rigctld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using radio::Anschluss;
using radio::Lage;
using radio::Zustand;
using testsupport::bis;

Anschluss rigctldAuf(int port) {
    Anschluss a;
    a.art = Anschluss::Art::Rigctld;
    a.host = "127.0.0.1";
    a.port = port;
    return a;
}

Anschluss direkt(const std::string& programm = {}) {
    Anschluss a;
    a.art = Anschluss::Art::Direkt;
    a.modell = 1;  // Hamlib's dummy radio
    a.geraet = "/dev/null";
    a.rigctld = programm;
    return a;
}

// Waits until no link thread is left from an earlier test, then counts the threads.
int ruhigeFadenZahl() {
    EXPECT_TRUE(bis([] { return testsupport::faedenNamens("skalmo-") == 0; }));
    return testsupport::fadenZahl();
}

// A radio as rigctld shows it, with what the test needs to change: its answers come after
// `verzoegerung`, a tune in CW shows shifted by `cwVersatz` (radios that show the CW pitch),
// and the dial can be turned by the test.
struct FalschesFunkgeraet {
    std::chrono::milliseconds verzoegerung{0};
    std::int64_t cwVersatz = 0;
    std::atomic<std::int64_t> skala{14'100'000};
    std::atomic<int> antworten{0};
    std::mutex mutex;
    std::vector<std::string> befehle;

    void operator()(int c, const std::atomic<bool>& ende) {
        std::string mode = "USB";
        while (const auto zeile = testsupport::leseZeile(c, ende)) {
            {
                const std::lock_guard lock(mutex);
                befehle.push_back(*zeile);
            }
            std::string antwort = "RPRT -11\n";
            if (*zeile == "\\chk_vfo") antwort = "0\n";
            if (*zeile == "f") antwort = std::to_string(skala.load()) + "\n";
            if (*zeile == "m") antwort = mode + "\n500\n";
            if (zeile->rfind("M ", 0) == 0) {
                mode = zeile->substr(2, zeile->find(' ', 2) - 2);
                antwort = "RPRT 0\n";
            }
            if (zeile->rfind("F ", 0) == 0) {
                skala = std::atoll(zeile->c_str() + 2) + (mode == "CW" ? cwVersatz : 0);
                antwort = "RPRT 0\n";
            }
            const auto bis = std::chrono::steady_clock::now() + verzoegerung;
            while (!ende && std::chrono::steady_clock::now() < bis) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (!testsupport::schreibe(c, antwort, ende)) return;
            ++antworten;
        }
    }
    std::vector<std::string> gesendet() {
        const std::lock_guard lock(mutex);
        return befehle;
    }
};

TEST(Funk, HostAndPortTable) {
    struct Fall {
        const char* text;
        bool gut;
        const char* host;
        int port;
    };
    const Fall faelle[] = {
        {"localhost:4532", true, "localhost", 4532}, {"localhost", true, "localhost", 4532},
        {"10.0.0.7:1", true, "10.0.0.7", 1},         {"[::1]:4533", true, "::1", 4533},
        {"[::1]", true, "::1", 4532},                {"rig.example:65535", true, "rig.example", 65535},
        {"", false, "", 0},                          {":4532", false, "", 0},
        {"host:", false, "", 0},                     {"host:0", false, "", 0},
        {"host:65536", false, "", 0},                {"host:45x", false, "", 0},
        {"::1:4532", false, "", 0},                  {"[::1", false, "", 0},
        {"[::1]x", false, "", 0},                    {"a b:4532", false, "", 0},
        {"/dev/ttyUSB0", false, "", 0},              {"host:-1", false, "", 0},
    };
    for (const Fall& f : faelle) {
        std::string host = "unchanged";
        int port = -7;
        EXPECT_EQ(radio::leseHostPort(f.text, host, port), f.gut) << f.text;
        if (f.gut) {
            EXPECT_EQ(host, f.host) << f.text;
            EXPECT_EQ(port, f.port) << f.text;
        } else {
            EXPECT_EQ(host, "unchanged") << f.text;
        }
    }
}

TEST(Funk, ReadsTheFrequencyAndTunesInCw) {
    testsupport::Rigctld rigctld(testsupport::freierPort());
    ASSERT_TRUE(rigctld.laeuft()) << "rigctld (libhamlib-utils) is needed";
    ASSERT_EQ(testsupport::frageRigctld(rigctld.port(), "F 21150000"), "RPRT 0");
    ASSERT_EQ(testsupport::frageRigctld(rigctld.port(), "M USB 2400"), "RPRT 0");
    std::atomic<int> meldungen{0};
    auto link = radio::oeffneFunkgeraet(rigctldAuf(rigctld.port()), [&] { ++meldungen; });
    ASSERT_TRUE(bis([&] { return link->lage().zustand == Zustand::Verbunden; }));
    EXPECT_EQ(link->lage().frequenz, 21'150'000);
    EXPECT_EQ(link->lage().mode, "USB");
    EXPECT_GT(meldungen.load(), 0);

    const std::uint64_t n = link->stimme(28'200'000);
    // On a loaded machine an exchange may miss its deadline and the link reconnect: the reading
    // that counts is a connected one after the tune.
    ASSERT_TRUE(bis([&] {
        const radio::Lage l = link->lage();
        return l.gestimmt >= n && l.zustand == Zustand::Verbunden;
    }));
    EXPECT_EQ(link->lage().frequenz, 28'200'000);
    EXPECT_EQ(link->lage().mode, "CW");
    EXPECT_EQ(testsupport::frageRigctld(rigctld.port(), "f"), "28200000");
    EXPECT_EQ(testsupport::frageRigctld(rigctld.port(), "m"), "CW");
    // The passband the user had stays.
    EXPECT_EQ(testsupport::frageRigctld(rigctld.port(), "m", 2), "2400");

    // The dial turned by hand shows in the next reading, with the tune count unchanged.
    ASSERT_EQ(testsupport::frageRigctld(rigctld.port(), "F 28201500"), "RPRT 0");
    ASSERT_TRUE(bis([&] { return link->lage().frequenz == 28'201'500; }));
    EXPECT_EQ(link->lage().gestimmt, n);
}

// rigctld --vfo wants a VFO on every command; a command without one it waits on forever.
TEST(Funk, ARigctldThatWantsTheVfo) {
    const int port = testsupport::freierPort();
    const std::string p = std::to_string(port);
    const char* argv[] = {"rigctld", "-m", "1", "--vfo", "-T", "127.0.0.1", "-t", p.c_str(), nullptr};
    posix_spawn_file_actions_t aus;
    posix_spawn_file_actions_init(&aus);
    posix_spawn_file_actions_addopen(&aus, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&aus, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawnp(&pid, "rigctld", &aus, nullptr, const_cast<char* const*>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&aus);
    ASSERT_TRUE(bis([&] { return !testsupport::frageRigctld(port, "\\chk_vfo").empty(); }));

    auto link = radio::oeffneFunkgeraet(rigctldAuf(port), nullptr);
    ASSERT_TRUE(bis([&] { return link->lage().zustand == Zustand::Verbunden; }));
    const std::uint64_t n = link->stimme(18'110'000);
    ASSERT_TRUE(bis([&] { return link->lage().gestimmt >= n; }));
    EXPECT_EQ(link->lage().frequenz, 18'110'000);
    EXPECT_EQ(link->lage().mode, "CW");
    EXPECT_EQ(link->lage().zustand, Zustand::Verbunden);
    link.reset();
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

TEST(Funk, RigctldKilledAndStartedAgain) {
    testsupport::Rigctld rigctld(testsupport::freierPort());
    ASSERT_TRUE(rigctld.laeuft());
    auto link = radio::oeffneFunkgeraet(rigctldAuf(rigctld.port()), nullptr);
    ASSERT_TRUE(bis([&] { return link->lage().zustand == Zustand::Verbunden; }));
    rigctld.stoppe();
    ASSERT_TRUE(bis([&] { return link->lage().zustand == Zustand::NichtErreichbar; }));
    EXPECT_EQ(link->lage().frequenz, 0);
    rigctld.starte();
    ASSERT_TRUE(rigctld.laeuft());
    ASSERT_EQ(testsupport::frageRigctld(rigctld.port(), "F 14100000"), "RPRT 0");
    ASSERT_TRUE(bis([&] { return link->lage().zustand == Zustand::Verbunden; }));
    ASSERT_TRUE(bis([&] { return link->lage().frequenz == 14'100'000; }));
}

TEST(Funk, NothingListening) {
    auto link = radio::oeffneFunkgeraet(rigctldAuf(testsupport::freierPort()), nullptr);
    ASSERT_TRUE(bis([&] { return link->lage().zustand == Zustand::NichtErreichbar; }));
}

TEST(Funk, APeerThatNeverAnswersHoldsOnlyTheLinksThread) {
    testsupport::StummerPartner stumm;
    auto link = radio::oeffneFunkgeraet(rigctldAuf(stumm.port()), nullptr);
    ASSERT_TRUE(bis([&] { return stumm.angenommen(); }));
    // The link's thread now waits for an answer; the caller's side still answers at once.
    EXPECT_NE(link->lage().zustand, Zustand::Verbunden);
    EXPECT_EQ(link->stimme(14'100'000), 1u);
    ASSERT_TRUE(bis([&] { return link->lage().zustand == Zustand::NichtErreichbar; }));
}

// Peers that no deadline-less client survives. Each ends in the fault state, and the link
// never has more than two threads meanwhile.
TEST(Funk, MisbehavingPeers) {
    using Art = testsupport::Partner::Art;
    const auto erste = [](const char* antwortAufF) -> Art {
        return [antwortAufF](int c, const std::atomic<bool>& ende) {
            while (const auto z = testsupport::leseZeile(c, ende)) {
                const std::string antwort = *z == "\\chk_vfo" ? "0\n" : *z == "f" ? std::string(antwortAufF) + "\n" : "CW\n500\n";
                if (!testsupport::schreibe(c, antwort, ende)) return;
            }
        };
    };
    struct Fall {
        const char* name;
        Art art;
    };
    const Fall faelle[] = {
        {"floods without a newline",
         [](int c, const std::atomic<bool>& ende) {
             const std::string flut(4096, 'x');
             while (testsupport::schreibe(c, flut, ende)) {
             }
         }},
        {"answers the first query, then lines without end",
         [](int c, const std::atomic<bool>& ende) {
             if (!testsupport::leseZeile(c, ende) || !testsupport::schreibe(c, "0\n", ende)) return;
             while (testsupport::schreibe(c, "x=y\n0\nRPRT 0\n", ende)) {
             }
         }},
        {"silence", testsupport::schweige},
        {"garbage",
         [](int c, const std::atomic<bool>& ende) {
             while (testsupport::leseZeile(c, ende))
                 if (!testsupport::schreibe(c, "\x01\xffgarbage ~~~\nRPRT x\n", ende)) return;
         }},
        {"closes after accepting", [](int, const std::atomic<bool>&) {}},
        {"frequency 1e30", erste("1e30")},
        {"frequency nan", erste("nan")},
        {"frequency -5", erste("-5")},
        {"frequency inf", erste("inf")},
        {"frequency 0", erste("0")},
        {"frequency 14.1 MHz and words", erste("14100000 Hz")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        testsupport::Partner partner(f.art);
        const int grund = ruhigeFadenZahl();
        int hoechstens = grund;
        {
            auto link = radio::oeffneFunkgeraet(rigctldAuf(partner.port()), nullptr);
            EXPECT_TRUE(bis([&] {
                hoechstens = std::max(hoechstens, testsupport::fadenZahl());
                return link->lage().zustand == Zustand::NichtErreichbar;
            }));
            EXPECT_GE(partner.angenommen(), 1);
        }
        EXPECT_LE(hoechstens, grund + 2);
    }
}

// Opened and closed again and again (a settings window applied over and over) against a peer
// that holds every request unanswered: the closed links' threads do not pile up.
TEST(Funk, ClosedLinksLeaveNoThreadsBehind) {
    testsupport::Partner stumm(testsupport::schweige);
    testsupport::Partner flut([](int c, const std::atomic<bool>& ende) {
        while (testsupport::schreibe(c, std::string(1024, 'x'), ende)) {
        }
    });
    const auto angenommen = [&] { return stumm.angenommen() + flut.angenommen(); };
    const int grund = ruhigeFadenZahl();
    int hoechstens = grund;
    for (int i = 0; i < 30; ++i) {
        const int vorher = angenommen();
        auto link = radio::oeffneFunkgeraet(rigctldAuf(i % 2 ? stumm.port() : flut.port()), nullptr);
        link->stimme(14'100'000);
        hoechstens = std::max(hoechstens, testsupport::fadenZahl());
        // Now and then closed in the middle of an exchange, else before it began.
        if (i % 3 == 0) {
            EXPECT_TRUE(bis([&] { return angenommen() > vorher; }));
        }
        hoechstens = std::max(hoechstens, testsupport::fadenZahl());
    }
    EXPECT_LE(hoechstens, grund + 2);

    // The rotator's links the same.
    for (int i = 0; i < 30; ++i) {
        const int vorher = angenommen();
        auto rotor = radio::oeffneRotor({true, "127.0.0.1", i % 2 ? stumm.port() : flut.port()}, nullptr);
        rotor->drehe(90);
        hoechstens = std::max(hoechstens, testsupport::fadenZahl());
        if (i % 3 == 0) {
            EXPECT_TRUE(bis([&] { return angenommen() > vorher; }));
        }
        hoechstens = std::max(hoechstens, testsupport::fadenZahl());
    }
    EXPECT_LE(hoechstens, grund + 2);
    EXPECT_TRUE(bis([] { return testsupport::faedenNamens("skalmo-") == 0; }));
}

// Closing tells the thread and leaves: it returns while the peer still holds the link's
// request unanswered, and after it nothing more is announced.
TEST(Funk, ClosingDoesNotWaitForTheExchange) {
    std::atomic<bool> gefragt{false};
    std::atomic<bool> zu{false};
    testsupport::Partner partner([&](int c, const std::atomic<bool>& ende) {
        if (!testsupport::leseZeile(c, ende)) return;
        gefragt = true;
        testsupport::schweige(c, ende);
        zu = true;
    });
    std::atomic<int> meldungen{0};
    auto link = radio::oeffneFunkgeraet(rigctldAuf(partner.port()), [&] { ++meldungen; });
    ASSERT_TRUE(bis([&] { return gefragt.load(); }));
    link.reset();
    const int danach = meldungen;
    EXPECT_TRUE(bis([&] { return zu.load(); })) << "the link's thread let go of the peer";
    EXPECT_TRUE(bis([] { return testsupport::faedenNamens("skalmo-funk") == 0; }));
    EXPECT_EQ(meldungen.load(), danach);
}

// A CAT radio behind rigctld answers in a few hundred milliseconds: slow, but within the
// deadline, and the link stays on the same connection throughout.
TEST(Funk, APeerAnsweringIn900MsStaysConnected) {
    FalschesFunkgeraet geraet;
    geraet.verzoegerung = std::chrono::milliseconds(900);
    testsupport::Partner partner([&](int c, const std::atomic<bool>& ende) { geraet(c, ende); });
    auto link = radio::oeffneFunkgeraet(rigctldAuf(partner.port()), nullptr);
    ASSERT_TRUE(bis([&] { return link->lage().zustand == Zustand::Verbunden; }));
    const std::uint64_t n = link->stimme(7'030'000);
    ASSERT_TRUE(bis([&] { return link->lage().gestimmt >= n && link->lage().frequenz == 7'030'000; }));
    const int bisher = geraet.antworten;
    ASSERT_TRUE(bis([&] { return geraet.antworten >= bisher + 4; }));
    EXPECT_EQ(link->lage().zustand, Zustand::Verbunden);
    EXPECT_EQ(partner.angenommen(), 1) << "never dropped and connected again";
}

// A radio that shows the CW pitch reads 700 Hz above every tune: following goes on. Once the
// user turns the dial, the next follow is refused and nothing is tuned.
TEST(Funk, FollowingWithARadioThatShowsTheCwOffset) {
    FalschesFunkgeraet geraet;
    geraet.cwVersatz = 700;
    testsupport::Partner partner([&](int c, const std::atomic<bool>& ende) { geraet(c, ende); });
    auto link = radio::oeffneFunkgeraet(rigctldAuf(partner.port()), nullptr);
    ASSERT_TRUE(bis([&] { return link->lage().zustand == Zustand::Verbunden; }));

    const std::uint64_t n1 = link->stimme(14'100'000);
    ASSERT_TRUE(bis([&] { return link->lage().gestimmt >= n1 && link->lage().frequenz == 14'100'700; }));
    const std::uint64_t n2 = link->folgeStimme(18'110'000);
    ASSERT_TRUE(bis([&] { return link->lage().gestimmt >= n2 && link->lage().frequenz == 18'110'700; }));
    EXPECT_EQ(link->lage().abgelehnt, 0u);
    const std::uint64_t n3 = link->folgeStimme(21'150'000);
    ASSERT_TRUE(bis([&] { return link->lage().gestimmt >= n3 && link->lage().frequenz == 21'150'700; }));
    EXPECT_EQ(link->lage().abgelehnt, 0u);

    geraet.skala = 21'152'000;  // the user turns the dial
    ASSERT_TRUE(bis([&] { return link->lage().frequenz == 21'152'000; }));
    const std::uint64_t n4 = link->folgeStimme(24'930'000);
    ASSERT_TRUE(bis([&] { return link->lage().abgelehnt == n4; }));
    EXPECT_EQ(link->lage().gestimmt, n3);
    EXPECT_EQ(geraet.skala.load(), 21'152'000);
    const auto befehle = geraet.gesendet();
    EXPECT_EQ(std::count(befehle.begin(), befehle.end(), "F 24930000"), 0);
    // The mode goes first, so that the radio's shift is already in what it keeps.
    const auto m = std::find(befehle.begin(), befehle.end(), "M CW -1");
    ASSERT_NE(m, befehle.end());
    EXPECT_EQ(*(m + 1), "F 14100000");

    // A tune the user asks for is carried out whatever the dial shows.
    const std::uint64_t n5 = link->stimme(28'200'000);
    ASSERT_TRUE(bis([&] { return link->lage().gestimmt >= n5 && link->lage().frequenz == 28'200'700; }));
}

// A radio opened by model and device runs through a rigctld the link starts; it is gone once
// the link is.
TEST(Funk, ADirectRadioThroughAChildRigctld) {
    ASSERT_TRUE(testsupport::kinder("rigctld").empty());
    auto link = radio::oeffneFunkgeraet(direkt(), nullptr);
    ASSERT_TRUE(bis([&] { return link->lage().zustand == Zustand::Verbunden; }));
    EXPECT_EQ(link->lage().frequenz, 145'000'000);  // the dummy's own
    const std::uint64_t n = link->stimme(10'140'000);
    ASSERT_TRUE(bis([&] { return link->lage().gestimmt >= n && link->lage().frequenz == 10'140'000; }));
    EXPECT_EQ(link->lage().mode, "CW");
    ASSERT_EQ(testsupport::kinder("rigctld").size(), 1u);

    // A child that dies is a fault, and a new one is started after the back-off.
    const pid_t erstes = testsupport::kinder("rigctld").front();
    ::kill(erstes, SIGKILL);
    ASSERT_TRUE(bis([&] { return link->lage().zustand == Zustand::NichtErreichbar; }));
    ASSERT_TRUE(bis([&] { return link->lage().zustand == Zustand::Verbunden; }));
    const auto jetzt = testsupport::kinder("rigctld");
    ASSERT_EQ(jetzt.size(), 1u);
    EXPECT_NE(jetzt.front(), erstes);

    link.reset();
    EXPECT_TRUE(bis([] { return testsupport::kinder("rigctld").empty(); }));
}

TEST(Funk, ADirectRadioWithoutRigctld) {
    auto link = radio::oeffneFunkgeraet(direkt("/nonexistent/rigctld"), nullptr);
    ASSERT_TRUE(bis([&] { return link->lage().zustand == Zustand::NichtErreichbar; }));
}

// A child that ignores SIGTERM: closing still returns at once, while the link's thread is
// still ending the child, which it then kills.
TEST(Funk, ClosingLeavesEndingTheChildToTheLinksThread) {
    const auto skript = std::filesystem::temp_directory_path() / ("skalmo-taub-" + std::to_string(::getpid()));
    {
        std::ofstream s(skript);
        s << "#!/bin/sh\ntrap '' TERM\nexec sleep 1000\n";
    }
    std::filesystem::permissions(skript, std::filesystem::perms::owner_all);
    auto link = radio::oeffneFunkgeraet(direkt(skript.string()), nullptr);
    ASSERT_TRUE(bis([] { return testsupport::kinder("sleep").size() == 1; }));
    const pid_t kind = testsupport::kinder("sleep").front();
    link.reset();
    EXPECT_EQ(::kill(kind, 0), 0) << "closing waited for the child to end";
    EXPECT_TRUE(bis([] { return testsupport::kinder("sleep").empty(); }));
    std::filesystem::remove(skript);
}

TEST(Rotor, AzimuthWithinTheRotatorsRange) {
    struct Fall {
        double peilung, min, max, jetzt, erwartet;
    };
    const Fall faelle[] = {
        // peilung   min     max   jetzt  erwartet
        {200,       -180,   450,     0,   -160},  // the shorter turn, past north
        {60,        -180,   450,     0,     60},
        {60,        -180,   450,   400,    420},  // already beyond north: stays there
        {350,          0,   360,    10,    350},
        {0,            0,   360,   300,    360},  // north both ways: the nearer end
        {352,          0,   350,   100,    350},  // out of reach: the nearer end
        {5,            0,   350,   100,      5},
        {-90,          0,   360,     0,    270},
        {765,          0,   360,     0,     45},
        {90,           5,     5,     0,     90},  // no range at all: the plain circle
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::to_string(f.peilung) + " in " + std::to_string(f.min) + ".." + std::to_string(f.max));
        EXPECT_DOUBLE_EQ(radio::rotorAzimut(f.peilung, f.min, f.max, f.jetzt), f.erwartet);
    }
}

// The dummy rotator turns at 360° a minute: what it was told is what counts, not where it is.
TEST(Rotor, TurnedToABearingThroughARealRotctld) {
    testsupport::Rotctld rotctld(testsupport::freierPort());
    ASSERT_TRUE(rotctld.laeuft()) << "rotctld (libhamlib-utils) is needed";
    testsupport::Mithoerer mithoerer(rotctld.port());
    auto rotor = radio::oeffneRotor({true, "127.0.0.1", mithoerer.port()}, nullptr);
    ASSERT_TRUE(bis([&] { return rotor->lage().zustand == Zustand::Verbunden && rotor->lage().bekannt; }));
    EXPECT_EQ(rotor->lage().azimut, 0);

    const auto gesagt = [&] {
        std::vector<std::string> p;
        for (const std::string& z : mithoerer.zeilen())
            if (z.rfind("P ", 0) == 0) p.push_back(z);
        return p;
    };
    // From north, 200° is shorter the other way round, which the dummy's −180…450 allows.
    const std::uint64_t n1 = rotor->drehe(200);
    ASSERT_TRUE(bis([&] { return rotor->lage().gedreht >= n1; }));
    EXPECT_EQ(gesagt(), std::vector<std::string>{"P -160.00 0"});
    ASSERT_TRUE(bis([&] { return rotor->lage().azimut < -1; }));
    const std::uint64_t n2 = rotor->drehe(350);
    ASSERT_TRUE(bis([&] { return rotor->lage().gedreht >= n2; }));
    const std::uint64_t n3 = rotor->drehe(60);
    ASSERT_TRUE(bis([&] { return rotor->lage().gedreht >= n3; }));
    EXPECT_EQ(gesagt(), (std::vector<std::string>{"P -160.00 0", "P -10.00 0", "P 60.00 0"}));
    EXPECT_EQ(rotor->lage().zustand, Zustand::Verbunden);
}

TEST(Rotor, NothingListeningAndGarbage) {
    auto nichts = radio::oeffneRotor({true, "127.0.0.1", testsupport::freierPort()}, nullptr);
    testsupport::Partner unsinn([](int c, const std::atomic<bool>& ende) {
        while (testsupport::leseZeile(c, ende))
            if (!testsupport::schreibe(c, "done\nnan\n0\n", ende)) return;
    });
    auto falsch = radio::oeffneRotor({true, "127.0.0.1", unsinn.port()}, nullptr);
    EXPECT_TRUE(bis([&] { return nichts->lage().zustand == Zustand::NichtErreichbar; }));
    EXPECT_TRUE(bis([&] { return falsch->lage().zustand == Zustand::NichtErreichbar; }));
}

}  // namespace
