// The Hamlib link against a real rigctld: reading, tuning, a rigctld that dies and comes back,
// a peer that refuses, one that never answers, one that falls silent and one that answers
// garbage.
#include "radio/Funkgeraet.h"
#include "support/Rigctld.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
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
    std::atomic<int> meldungen{0};
    auto link = radio::oeffneFunkgeraet(rigctldAuf(rigctld.port()), [&] { ++meldungen; });
    ASSERT_TRUE(bis([&] { return link->lage().zustand == Zustand::Verbunden; }));
    EXPECT_EQ(link->lage().frequenz, 21'150'000);
    EXPECT_GT(meldungen.load(), 0);

    const std::uint64_t n = link->stimme(28'200'000);
    ASSERT_TRUE(bis([&] { return link->lage().gestimmt >= n; }));
    EXPECT_EQ(link->lage().frequenz, 28'200'000);
    EXPECT_EQ(link->lage().mode, "CW");
    EXPECT_EQ(testsupport::frageRigctld(rigctld.port(), "f"), "28200000");
    EXPECT_EQ(testsupport::frageRigctld(rigctld.port(), "m"), "CW");

    // The dial turned by hand shows in the next reading, with the tune count unchanged.
    ASSERT_EQ(testsupport::frageRigctld(rigctld.port(), "F 28201500"), "RPRT 0");
    ASSERT_TRUE(bis([&] { return link->lage().frequenz == 28'201'500; }));
    EXPECT_EQ(link->lage().gestimmt, n);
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

TEST(Funk, APeerThatAnswersGarbage) {
    int port = 0;
    const int server = testsupport::lausche(port);
    ASSERT_GE(server, 0);
    std::atomic<bool> ende{false};
    std::thread schwaetzer([&] {
        // Every line it is sent gets one of nonsense, until the test ends.
        while (!ende) {
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(server, &fds);
            timeval t{0, 50'000};
            if (::select(server + 1, &fds, nullptr, nullptr, &t) != 1) continue;
            const int c = ::accept(server, nullptr, nullptr);
            char buf[256];
            while (!ende && ::recv(c, buf, sizeof buf, 0) > 0) {
                const char unsinn[] = "\x01\xffgarbage ~~~\nRPRT x\n";
                ::send(c, unsinn, sizeof unsinn - 1, MSG_NOSIGNAL);
            }
            ::close(c);
        }
    });
    {
        auto link = radio::oeffneFunkgeraet(rigctldAuf(port), nullptr);
        EXPECT_TRUE(bis([&] { return link->lage().zustand == Zustand::NichtErreichbar; }));
    }
    ende = true;
    ::shutdown(server, SHUT_RDWR);
    schwaetzer.join();
    ::close(server);
}

// Answers the first connection's first line, as a rigctld would, then accepts every further
// connection and never says a word: Hamlib's own open then waits on silence (for a minute on
// Hamlib 4.6, whatever timeout it is given). Closing the link must not wait for that.
TEST(Funk, APeerThatFallsSilentDoesNotHoldTheClosing) {
    int port = 0;
    const int server = testsupport::lausche(port);
    ASSERT_GE(server, 0);
    std::atomic<bool> ende{false};
    std::atomic<int> angenommen{0};
    std::atomic<bool> gefragt{false};  // a line arrived on a silent connection
    std::thread partner([&] {
        std::vector<int> offen;
        while (!ende) {
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(server, &fds);
            timeval t{0, 20'000};
            if (::select(server + 1, &fds, nullptr, nullptr, &t) == 1) {
                const int c = ::accept(server, nullptr, nullptr);
                if (c < 0) continue;
                if (angenommen++ == 0) {
                    char buf[64];
                    if (::recv(c, buf, sizeof buf, 0) > 0) ::send(c, "145000000\n", 10, MSG_NOSIGNAL);
                    ::close(c);
                } else {
                    offen.push_back(c);
                }
            }
            for (const int c : offen) {
                char b = 0;
                if (::recv(c, &b, 1, MSG_DONTWAIT | MSG_PEEK) > 0) gefragt = true;
            }
        }
        for (const int c : offen) ::close(c);
    });
    auto link = radio::oeffneFunkgeraet(rigctldAuf(port), nullptr);
    ASSERT_TRUE(bis([&] { return gefragt.load(); }));
    const auto vorher = std::chrono::steady_clock::now();
    link.reset();
    // A hang bound, not a speed target: the open it leaves behind takes far longer.
    EXPECT_LT(std::chrono::steady_clock::now() - vorher, std::chrono::seconds(10));
    ende = true;
    partner.join();
    ::close(server);
}

}  // namespace
