// The settings window and the radio on the Win32 back end, under Wine or Windows: the window
// worked by keys alone, its values kept in the registry and taken at the next start; a real
// rigctld (Hamlib's dummy radio; under Wine the Linux program, which Wine starts as it starts
// any) tuned from the dial and by following, and the title while it is gone and when it is back.
#include "app/EinstellungsWindow.h"
#include "app/SkalmoWindow.h"
#include "app/Startup.h"
#include "help/SyncWindow.h"
#include "platform/core/RunTime.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/UserSettings.h"
#include "platform/win32/Win32Access.h"
#include "scene/KonstVar.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include "UnixShell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace {

using EinstellungsWindow::FormEinstellungen;
using SkalmoWindow::FormSkalmo;

vcl::TDateTime uhr = 0;

vcl::TDateTime at(std::uint16_t h, std::uint16_t m, std::uint16_t s) {
    return vcl::EncodeDate(2026, 12, 15) + vcl::EncodeTime(h, m, s, 0);
}

::HWND hwnd(const vcl::TForm& f) { return static_cast<::HWND>(vcl::win32Window(f)); }

// Lets the window's messages through until the condition holds; only a hang reaches the limit.
bool pumpeBis(const std::function<bool()>& bedingung) {
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (true) {
        vcl::Application.ProcessMessages();
        if (bedingung()) return true;
        if (std::chrono::steady_clock::now() > ende) return false;
        Sleep(5);
    }
}

// ---- A Hamlib daemon with its dummy device on a free loopback port -------------------------------

int freierPort() {
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int n = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    closesocket(s);
    return ntohs(a.sin_port);
}

// One command, the first line of the answer; "" when nobody answers.
std::string frage(int port, const std::string& befehl) {
    for (int versuch = 0; versuch < 5; ++versuch) {
        const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        const DWORD ms = 10'000;
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<u_short>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            closesocket(s);
            return {};
        }
        const std::string text = befehl + "\n";
        std::string antwort;
        bool ganz = false;
        if (send(s, text.data(), static_cast<int>(text.size()), 0) == static_cast<int>(text.size())) {
            char c = 0;
            while (recv(s, &c, 1, 0) == 1) {
                if (c == '\n') {
                    ganz = true;
                    break;
                }
                antwort += c;
            }
        }
        closesocket(s);
        // rigctld now and then resets a connection it has just accepted: asked again.
        if (ganz) return antwort;
    }
    return {};
}

class Daemon {
public:
    Daemon(std::string programm, std::string probe)
        : m_programm(std::move(programm)), m_probe(std::move(probe)), m_port(freierPort()) {
        starte();
    }
    ~Daemon() { stoppe(); }
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;
    int port() const { return m_port; }
    bool laeuft() const { return !frage(m_port, m_probe).empty(); }

    // Started, and answering.
    void starte() {
        if (m_programm.empty()) return;
        const std::string pid = "/tmp/skalmo-win32-test-" + std::to_string(m_port) + ".pid";
        // The shell's number is the daemon's after exec: what stoppe kills.
        shell("echo $$ > " + pid + "; exec " + m_programm + " -m 1 -T 127.0.0.1 -t " + std::to_string(m_port) +
              " >/dev/null 2>&1");
        const bool gut = pumpeBis([this, pid] {
            std::ifstream datei("Z:" + pid);
            return (datei >> m_pid) && laeuft();
        });
        shell("rm -f " + pid);
        if (!gut) m_pid = 0;
    }
    // Killed, and gone from its port.
    void stoppe() {
        if (m_pid <= 0) return;
        shell("kill -9 " + std::to_string(m_pid));
        m_pid = 0;
        pumpeBis([this] { return !laeuft(); });
    }

private:
    std::string m_programm, m_probe;
    int m_port;
    long m_pid = 0;
};

// ---- The windows ---------------------------------------------------------------------------------

void loescheEinstellungen() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Skalmo"); }

std::string registry(const wchar_t* gruppe, const wchar_t* name) {
    std::wstring pfad = L"Software\\Skalmo\\";
    pfad += gruppe;
    wchar_t text[256] = {};
    DWORD groesse = sizeof text;
    if (RegGetValueW(HKEY_CURRENT_USER, pfad.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &groesse) != ERROR_SUCCESS)
        return "(none)";
    std::string s;
    for (const wchar_t* p = text; *p; ++p) s += static_cast<char>(*p);
    return s;
}

// What the clock window says in its title bar.
std::string titel() {
    wchar_t text[256] = {};
    GetWindowTextW(hwnd(*FormSkalmo), text, 256);
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, s.data(), n, nullptr, nullptr);
    s.resize(s.size() - 1);
    return s;
}

void werteAus(vcl::TDateTime t) {
    uhr = t;
    bool done = false;
    FormSkalmo->FormIdle(nullptr, done);
}

void starte(vcl::TDateTime t) {
    KonstVar::berechneTabellen();
    KonstVar::Sekunde = KonstVar::AlteSekunde = 0;
    KonstVar::AltesRechteck = {};
    uhr = t;
    skalmo::createWindows();
    vcl::Application.ProcessMessages();
    FormSkalmo->setClientWidth(800);
    FormSkalmo->setClientHeight(550);
    vcl::Application.ProcessMessages();
    werteAus(t);
}

void schliesse() {
    if (FormEinstellungen) vcl::Application.destroyForm(FormEinstellungen);
    FormEinstellungen = nullptr;
    if (SyncWindow::FormSync) vcl::Application.destroyForm(SyncWindow::FormSync);
    SyncWindow::FormSync = nullptr;
    if (FormSkalmo) vcl::Application.destroyForm(FormSkalmo);
    FormSkalmo = nullptr;
}

// Keys as the keyboard sends them, to the control that has the focus, each taken at once.
void taste(UINT vk, UINT art = WM_KEYDOWN) {
    PostMessageW(GetFocus(), art, vk, 0);
    vcl::Application.ProcessMessages();
}
void tippe(const std::string& text) {
    for (const char c : text) PostMessageW(GetFocus(), WM_CHAR, static_cast<WPARAM>(c), 0);
    vcl::Application.ProcessMessages();
}

// Opens the settings window from the clock window's menu and runs `f` while it is shown (from
// a timer in its modal loop); a window that stays open afterwards is a failure, and closed.
void imFenster(const std::function<void()>& f) {
    static const std::function<void()>* schritt = nullptr;
    schritt = &f;
    const ::HWND uhrFenster = hwnd(*FormSkalmo);
    PostMessageW(uhrFenster, WM_COMMAND, GetMenuItemID(GetMenu(uhrFenster), 2), 0);
    SetTimer(nullptr, 0, 1, [](::HWND, UINT, UINT_PTR id, DWORD) {
        if (!schritt || !FormEinstellungen || !FormEinstellungen->Visible()) return;  // not shown yet
        KillTimer(nullptr, id);
        const auto* s = schritt;
        schritt = nullptr;
        (*s)();
        if (FormEinstellungen->Visible() && FormEinstellungen->ModalResult() == vcl::mrNone) {
            ADD_FAILURE() << "the settings window stayed open";
            FormEinstellungen->setModalResult(vcl::mrCancel);
        }
    });
    ASSERT_TRUE(pumpeBis([] { return schritt == nullptr && FormEinstellungen && !FormEinstellungen->Visible(); }));
}

class Win32Settings : public ::testing::Test {
protected:
    void SetUp() override {
        loescheEinstellungen();
        SkalmoWindow::StartVorgaben = {};
        SkalmoWindow::StartVorgaben.speicher = vcl::OpenUserSettings;
    }
    void TearDown() override {
        schliesse();
        SkalmoWindow::StartVorgaben = {};
        loescheEinstellungen();
    }
};

TEST_F(Win32Settings, KeptInTheRegistryByKeysAloneAndTakenAtTheNextStart) {
    Daemon rigctld(SKALMO_RIGCTLD, "f");
    ASSERT_TRUE(rigctld.laeuft()) << "rigctld (libhamlib-utils) is needed";
    ASSERT_EQ(frage(rigctld.port(), "F 14100000"), "RPRT 0");
    starte(at(12, 0, 5));
    const std::string host = "127.0.0.1:" + std::to_string(rigctld.port());

    std::string fehler, ueberUhr;
    bool offenNachFehler = false;
    imFenster([&] {
        RECT f{}, u{};
        GetWindowRect(hwnd(*FormEinstellungen), &f);
        GetWindowRect(hwnd(*FormSkalmo), &u);
        if (f.left < u.left || f.top < u.top || f.right > u.right || f.bottom > u.bottom) ueberUhr = "not over the clock";
        // The focus starts in the locator field: a bad value is said in the window, which stays.
        tippe("JO6");
        taste(VK_RETURN);
        fehler = FormEinstellungen->Fehler->Caption();
        offenNachFehler = FormEinstellungen->Visible() && FormEinstellungen->ModalResult() == vcl::mrNone;
        tippe("2qm");
        // Tab to the choice of radio, the next row (rigctld), Tab to its host field.
        taste(VK_TAB);
        taste(VK_DOWN);
        taste(VK_TAB);
        tippe(host);
        // Alt and the marked letter: to the rotator's field, R; then Return for OK.
        taste('R', WM_SYSKEYDOWN);
        tippe("127.0.0.1:1");
        taste(VK_RETURN);
    });
    EXPECT_EQ(ueberUhr, "");
    EXPECT_EQ(fehler, "Ein Locator hat 4, 6 oder 8 Zeichen, z. B. JO62, JO62qm oder JO62qm15.");
    EXPECT_TRUE(offenNachFehler);
    EXPECT_EQ(registry(L"ort", L"locator"), "JO62qm");
    EXPECT_EQ(registry(L"funk", L"art"), "rigctld");
    EXPECT_EQ(registry(L"funk", L"rigctld"), host);
    EXPECT_EQ(registry(L"rotor", L"rotctld"), "127.0.0.1:1");

    // Escape keeps nothing.
    imFenster([] {
        tippe("FN30");
        taste(VK_ESCAPE);
    });
    EXPECT_EQ(registry(L"ort", L"locator"), "JO62qm");

    // The next start: the place, and the radio, which it hears.
    schliesse();
    starte(at(12, 0, 5));
    EXPECT_EQ(FormSkalmo->einstellungen().locator, "JO62qm");
    EXPECT_TRUE(pumpeBis([] { return titel() == "Skalmo – 20 m: 4U1UN United Nations – Rotor nicht erreichbar"; }))
        << titel();
}

TEST_F(Win32Settings, AStoreThatCannotWriteKeepsTheWindowOpenAndSaysWhere) {
    const std::string datei = "Z:\\nonexistent-skalmo-folder\\skalmo.ini";
    SkalmoWindow::StartVorgaben.speicher = [datei] { return vcl::OpenSettingsFile(datei); };
    starte(at(12, 0, 5));
    std::string meldung;
    bool offen = false;
    imFenster([&] {
        tippe("JO62qm");
        taste(VK_RETURN);
        meldung = FormEinstellungen->Fehler->Caption();
        offen = FormEinstellungen->Visible() && FormEinstellungen->ModalResult() == vcl::mrNone;
        taste(VK_ESCAPE);
    });
    EXPECT_TRUE(offen);
    EXPECT_EQ(meldung, "Die Einstellungen konnten nicht gespeichert werden in " + datei + ".");
    EXPECT_EQ(FormSkalmo->einstellungen().locator, "");
}

// The portable archive's skalmo.ini: what the window keeps, in UTF-8, read back as written, and
// a file written by hand (Notepad's BOM, CR LF, blanks around '=') read as meant.
TEST(Win32SettingsFile, WrittenAndReadBack) {
    wchar_t ordner[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, ordner);
    std::wstring pfad = ordner;
    pfad += L"skalmo-test.ini";
    std::string datei;
    for (const wchar_t c : pfad) datei += static_cast<char>(c);
    skalmo::Einstellungen e;
    e.locator = "JO62qm";
    e.funk.art = radio::Anschluss::Art::Direkt;
    e.funk.modell = 3073;
    e.funk.geraet = "COM3";
    e.funk.rigctld = "C:\\Hamlib für Windows\\bin\\rigctld.exe";
    ASSERT_TRUE(skalmo::schreibeEinstellungen(*vcl::OpenSettingsFile(datei), e));
    EXPECT_EQ(skalmo::leseEinstellungen(*vcl::OpenSettingsFile(datei)), e);

    {
        std::ofstream hand(pfad.c_str(), std::ios::binary | std::ios::trunc);
        hand << "\xEF\xBB\xBF; by hand\r\n[ort]\r\nlocator = fn30\r\n\r\n[funk]\r\nart=rigctld\r\nrigctld= shack:4532 \r\n";
    }
    const skalmo::Einstellungen h = skalmo::leseEinstellungen(*vcl::OpenSettingsFile(datei));
    EXPECT_EQ(h.locator, "FN30");
    EXPECT_EQ(h.funk.art, radio::Anschluss::Art::Rigctld);
    EXPECT_EQ(radio::hostPortText(h.funk.host, h.funk.port), "shack:4532");
    DeleteFileW(pfad.c_str());
}

// ---- The radio -------------------------------------------------------------------------------------

class Win32Radio : public ::testing::Test {
protected:
    void SetUp() override { SkalmoWindow::StartVorgaben = {}; }
    void TearDown() override {
        schliesse();
        SkalmoWindow::StartVorgaben = {};
    }
    void starteMit(int port, vcl::TDateTime t, std::optional<int> folge = std::nullopt) {
        radio::Anschluss a;
        a.art = radio::Anschluss::Art::Rigctld;
        a.host = "127.0.0.1";
        a.port = port;
        SkalmoWindow::StartVorgaben.locator = std::string("JO62QM");
        SkalmoWindow::StartVorgaben.funk = a;
        SkalmoWindow::StartVorgaben.folge = folge;
        starte(t);
    }
};

TEST_F(Win32Radio, AClickOnACallSignTunesToTheBandItIsOnOrComesToNext) {
    Daemon rigctld(SKALMO_RIGCTLD, "f");
    ASSERT_TRUE(rigctld.laeuft()) << "rigctld (libhamlib-utils) is needed";
    ASSERT_EQ(frage(rigctld.port(), "F 7030000"), "RPRT 0");
    starteMit(rigctld.port(), at(12, 0, 5));  // slot 1
    ASSERT_TRUE(pumpeBis([] { return FormSkalmo->funk()->lage().zustand == radio::Zustand::Verbunden; }));
    struct Fall {
        const char* was;
        int x, y;
        const char* frequenz;
    };
    const Fall faelle[] = {
        {"ZL6B, on no band before 20 m at slot 5", 710, 262, "14100000"},
        {"OA4B, on 15 m now", 360, 141, "21150000"},
        {"CS3B, on 10 m now", 250, 264, "28200000"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // What the clock window does with a click at that point of its client area.
        FormSkalmo->maus()->OnMouseDown(f.x, f.y);
        ASSERT_TRUE(pumpeBis([&] { return frage(rigctld.port(), "f") == f.frequenz && frage(rigctld.port(), "m") == "CW"; }));
    }
}

TEST_F(Win32Radio, FollowsABeaconThroughTheBands) {
    Daemon rigctld(SKALMO_RIGCTLD, "f");
    ASSERT_TRUE(rigctld.laeuft()) << "rigctld (libhamlib-utils) is needed";
    ASSERT_EQ(frage(rigctld.port(), "F 7030000"), "RPRT 0");
    starteMit(rigctld.port(), at(12, 1, 55), 12);  // --follow 4X6TU; slot 12, on no band
    ASSERT_TRUE(pumpeBis([&] { return frage(rigctld.port(), "f") == "14100000"; }));
    EXPECT_NE(titel().find("folgt 4X6TU"), std::string::npos) << titel();
    struct Schritt {
        int minute, sekunde;
        const char* frequenz;
    };
    // Retuned 9 s into each slot, for the slot to come; after 10 m on no band for a while.
    const Schritt schritte[] = {
        {2, 8, "14100000"},  {2, 9, "18110000"},  {2, 19, "21150000"},
        {2, 29, "24930000"}, {2, 39, "28200000"}, {2, 49, "28200000"},
    };
    for (const Schritt& s : schritte) {
        SCOPED_TRACE(::testing::Message() << "12:0" << s.minute << ":" << s.sekunde);
        werteAus(at(12, static_cast<std::uint16_t>(s.minute), static_cast<std::uint16_t>(s.sekunde)));
        ASSERT_TRUE(pumpeBis([&] { return frage(rigctld.port(), "f") == s.frequenz; }));
        ASSERT_EQ(FormSkalmo->folgt(), 12);
    }
}

TEST_F(Win32Radio, RigctldGoneAndBackAgain) {
    Daemon rigctld(SKALMO_RIGCTLD, "f");
    ASSERT_TRUE(rigctld.laeuft()) << "rigctld (libhamlib-utils) is needed";
    ASSERT_EQ(frage(rigctld.port(), "F 14100000"), "RPRT 0");
    starteMit(rigctld.port(), at(12, 0, 5));
    ASSERT_TRUE(pumpeBis([] { return titel() == "Skalmo – 20 m: 4U1UN United Nations"; })) << titel();
    rigctld.stoppe();
    ASSERT_TRUE(pumpeBis([] { return titel() == "Skalmo – Funkgerät nicht erreichbar"; })) << titel();
    rigctld.starte();
    ASSERT_EQ(frage(rigctld.port(), "F 14100000"), "RPRT 0");
    ASSERT_TRUE(pumpeBis([] { return titel() == "Skalmo – 20 m: 4U1UN United Nations"; })) << titel();
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    vcl::SetClockSource([] { return uhr; });
    vcl::SetClockStateSource([] { return vcl::TClockState{}; });
    vcl::Application.Initialize(argc, argv);
    skalmo::setLanguage("de");
    const int status = RUN_ALL_TESTS();
    vcl::Application.Finalize();
    WSACleanup();
    return status;
}
