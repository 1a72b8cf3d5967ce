// What the child rigctld is started with, in the Linux and the Windows build: Windows hands a
// program one command line, not a list, and an argument quoted wrongly (a path with spaces, a
// quote, backslashes before one) reaches rigctld split or changed. Under Windows (and Wine) each
// line is also split back by the system's own parser.
#include "radio/Funkgeraet.h"
#include "radio/Kind.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

using radio::Anschluss;

#ifdef _WIN32
std::vector<std::string> zerlegt(const std::string& zeile) {
    const auto breit = [](const std::string& s) {
        std::wstring w(s.size(), L'\0');
        const int n = ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), static_cast<int>(w.size()));
        w.resize(static_cast<std::size_t>(n > 0 ? n : 0));
        return w;
    };
    int n = 0;
    LPWSTR* argv = ::CommandLineToArgvW(breit(zeile).c_str(), &n);
    std::vector<std::string> args;
    for (int i = 0; i < n; ++i) {
        const int laenge = ::WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string s(static_cast<std::size_t>(laenge > 0 ? laenge - 1 : 0), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, s.data(), laenge, nullptr, nullptr);
        args.push_back(s);
    }
    ::LocalFree(argv);
    return args;
}
#endif

TEST(Kind, WindowsCommandLineTable) {
    struct Fall {
        std::vector<std::string> argumente;
        std::string zeile;
    };
    const Fall faelle[] = {
        {{R"(C:\Hamlib\bin\rigctld.exe)", "-r", "COM3"}, R"(C:\Hamlib\bin\rigctld.exe -r COM3)"},
        {{R"(C:\Program Files\Hamlib\bin\rigctld.exe)", "-m", "1"}, R"("C:\Program Files\Hamlib\bin\rigctld.exe" -m 1)"},
        {{"p", ""}, R"(p "")"},
        {{"p", "a b", "tab\there", "neue\nZeile"}, "p \"a b\" \"tab\there\" \"neue\nZeile\""},
        {{"p", R"(sagt "ja")"}, R"(p "sagt \"ja\"")"},
        // Backslashes are doubled only where a quote follows: inside, and before the closing one.
        {{"p", R"(\\.\COM10)"}, R"(p \\.\COM10)"},
        {{"p", R"(a\"b)"}, R"(p "a\\\"b")"},
        {{"p", R"(C:\mit Leer\)"}, R"(p "C:\mit Leer\\")"},
        {{"p", R"(x\\ y\\)"}, R"(p "x\\ y\\\\")"},
        {{"p", "Ü ß"}, "p \"Ü ß\""},
    };
    for (const Fall& f : faelle) {
        const std::string zeile = radio::windowsBefehlszeile(f.argumente);
        EXPECT_EQ(zeile, f.zeile);
#ifdef _WIN32
        EXPECT_EQ(zerlegt(zeile), f.argumente) << zeile;
#endif
    }
}

TEST(Kind, RigctldArgumentsTable) {
    struct Fall {
        int baud, civ;
        std::string zeile;
    };
    const Fall faelle[] = {
        {0, -1, R"("C:\Program Files\rigctld.exe" -m 3073 -r \\.\COM12 -T 127.0.0.1 -t 45123)"},
        {9600, -1, R"("C:\Program Files\rigctld.exe" -m 3073 -r \\.\COM12 -s 9600 -T 127.0.0.1 -t 45123)"},
        {0, 0, R"("C:\Program Files\rigctld.exe" -m 3073 -r \\.\COM12 -c 0 -T 127.0.0.1 -t 45123)"},
        {19200, 148, R"("C:\Program Files\rigctld.exe" -m 3073 -r \\.\COM12 -s 19200 -c 148 -T 127.0.0.1 -t 45123)"},
    };
    for (const Fall& f : faelle) {
        Anschluss a;
        a.art = Anschluss::Art::Direkt;
        a.modell = 3073;
        a.geraet = R"(\\.\COM12)";
        a.baud = f.baud;
        a.civ = f.civ;
        EXPECT_EQ(radio::windowsBefehlszeile(radio::rigctldArgumente(a, R"(C:\Program Files\rigctld.exe)", 45123)), f.zeile);
    }
}

// No rigctld where it is named, or none on PATH: the radio is not reachable, and that is all.
TEST(Kind, ADirectRadioWithoutTheProgram) {
    for (const std::string programm : {"/nonexistent/rigctld", "skalmo-kein-rigctld"}) {
        Anschluss a;
        a.art = Anschluss::Art::Direkt;
        a.modell = 1;
        a.geraet = "/dev/null";
        a.rigctld = programm;
        auto link = radio::oeffneFunkgeraet(a, nullptr);
        const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (link->lage().zustand != radio::Zustand::NichtErreichbar && std::chrono::steady_clock::now() < ende)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(link->lage().zustand, radio::Zustand::NichtErreichbar) << programm;
    }
}

}  // namespace
