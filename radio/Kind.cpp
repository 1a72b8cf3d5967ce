// The child rigctld. On Linux fork and exec rather than posix_spawn: the child must ask the
// kernel to end it with the thread that started it (PR_SET_PDEATHSIG), so that a program that
// crashes or is killed leaves no daemon holding the serial port. On Windows a job object does
// that: the child dies when the program's last handle to the job closes, however it ends.
#include "Kind.h"

#include <csignal>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#endif

namespace radio {

std::vector<std::string> rigctldArgumente(const Anschluss& anschluss, const std::string& programm, int port) {
    std::vector<std::string> args{programm, "-m", std::to_string(anschluss.modell), "-r", anschluss.geraet};
    if (anschluss.baud > 0) args.insert(args.end(), {"-s", std::to_string(anschluss.baud)});
    if (anschluss.civ >= 0) args.insert(args.end(), {"-c", std::to_string(anschluss.civ)});
    args.insert(args.end(), {"-T", "127.0.0.1", "-t", std::to_string(port)});
    return args;
}

// The runtime's rule: backslashes are literal unless a quote follows them; then each pair is one
// backslash, and an odd one out makes the quote literal. The program's path, first, is read
// without escapes, but a Windows path holds no quote and ends in no backslash: the same rule
// serves it.
std::string windowsBefehlszeile(const std::vector<std::string>& argumente) {
    std::string zeile;
    for (std::size_t i = 0; i < argumente.size(); ++i) {
        const std::string& a = argumente[i];
        if (i > 0) zeile += ' ';
        if (!a.empty() && a.find_first_of(" \t\n\v\"") == std::string::npos) {
            zeile += a;
            continue;
        }
        zeile += '"';
        std::size_t schraeg = 0;
        for (const char c : a) {
            if (c == '\\') {
                ++schraeg;
                continue;
            }
            zeile.append(c == '"' ? 2 * schraeg + 1 : schraeg, '\\');
            zeile += c;
            schraeg = 0;
        }
        zeile.append(2 * schraeg, '\\');  // they stand before the closing quote
        zeile += '"';
    }
    return zeile;
}

#ifdef _WIN32

namespace {

std::wstring breit(const std::string& s) {
    if (s.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

std::string schmal(const std::wstring& w) {
    if (w.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// The program's full path: a path as it is, a bare name where Windows looks for programs, PATH
// last; empty when there is no such file.
std::wstring finde(const std::string& programm) {
    const std::wstring name = breit(programm.empty() ? "rigctld" : programm);
    std::wstring pfad(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::SearchPathW(nullptr, name.c_str(), L".exe", static_cast<DWORD>(pfad.size()), pfad.data(), nullptr);
        if (n == 0) return {};
        if (n < pfad.size()) {
            pfad.resize(n);
            break;
        }
        pfad.resize(n);  // too short: n is the size it needs
    }
    const DWORD art = ::GetFileAttributesW(pfad.c_str());
    return art != INVALID_FILE_ATTRIBUTES && !(art & FILE_ATTRIBUTE_DIRECTORY) ? pfad : std::wstring();
}

void schliesse(void*& h) {
    if (h) ::CloseHandle(h);
    h = nullptr;
}

}  // namespace

std::string findeRigctld(const std::string& programm) { return schmal(finde(programm)); }

bool KindRigctld::starte(const Anschluss& anschluss, int port) {
    beende();
    const std::wstring programm = finde(anschluss.rigctld);
    if (programm.empty()) return false;
    std::wstring zeile = breit(windowsBefehlszeile(rigctldArgumente(anschluss, schmal(programm), port)));

    // Its chatter goes nowhere, and it inherits that handle alone: the program's sockets are
    // inheritable by default, and a child holding one would keep the link's connection open.
    SECURITY_ATTRIBUTES erblich{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE nichts = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &erblich,
                                  OPEN_EXISTING, 0, nullptr);
    if (nichts == INVALID_HANDLE_VALUE) return false;
    SIZE_T groesse = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &groesse);
    std::vector<std::uintptr_t> speicher(groesse / sizeof(std::uintptr_t) + 1);
    auto* attribute = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(speicher.data());
    bool gut = ::InitializeProcThreadAttributeList(attribute, 1, 0, &groesse) != 0;
    const bool liste = gut;
    gut = gut && ::UpdateProcThreadAttribute(attribute, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &nichts, sizeof nichts,
                                             nullptr, nullptr) != 0;
    STARTUPINFOEXW start{};
    start.StartupInfo.cb = sizeof start;
    start.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    start.StartupInfo.hStdInput = start.StartupInfo.hStdOutput = start.StartupInfo.hStdError = nichts;
    start.lpAttributeList = attribute;
    // Suspended until it is in the job: it must not run a moment outside.
    PROCESS_INFORMATION info{};
    gut = gut && ::CreateProcessW(programm.c_str(), zeile.data(), nullptr, nullptr, TRUE,
                                  CREATE_NO_WINDOW | CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                                  &start.StartupInfo, &info) != 0;
    if (liste) ::DeleteProcThreadAttributeList(attribute);
    ::CloseHandle(nichts);
    if (!gut) return false;

    m_prozess = info.hProcess;
    m_job = ::CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION grenzen{};
    grenzen.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    // Without the job (a program run inside a job that forbids one) the radio still works; only
    // a program that crashes would leave the child behind.
    if (!m_job || !::SetInformationJobObject(m_job, JobObjectExtendedLimitInformation, &grenzen, sizeof grenzen) ||
        !::AssignProcessToJobObject(m_job, info.hProcess)) {
        schliesse(m_job);
    }
    ::ResumeThread(info.hThread);
    ::CloseHandle(info.hThread);
    return true;
}

bool KindRigctld::lebt() {
    if (!m_prozess) return false;
    if (::WaitForSingleObject(m_prozess, 0) == WAIT_TIMEOUT) return true;
    schliesse(m_prozess);
    schliesse(m_job);
    return false;
}

void KindRigctld::beende() {
    if (!m_prozess) return;
    ::TerminateProcess(m_prozess, 1);
    // Termination is asynchronous, and the serial port is free only once the process is gone:
    // a new child started before then could not open it.
    ::WaitForSingleObject(m_prozess, 5000);
    schliesse(m_prozess);
    schliesse(m_job);
}

#else

std::string findeRigctld(const std::string& programm) {
    const std::string name = programm.empty() ? "rigctld" : programm;
    const auto ausfuehrbar = [](const std::string& pfad) {
        struct stat st {};
        return ::stat(pfad.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(pfad.c_str(), X_OK) == 0;
    };
    if (name.find('/') != std::string::npos) return ausfuehrbar(name) ? name : std::string();
    const char* pfade = std::getenv("PATH");
    std::string rest = pfade ? pfade : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const auto doppel = rest.find(':');
        const std::string ordner = rest.substr(0, doppel);
        const std::string pfad = (ordner.empty() ? "." : ordner) + "/" + name;
        if (ausfuehrbar(pfad)) return pfad;
        if (doppel == std::string::npos) return {};
        rest.erase(0, doppel + 1);
    }
}

bool KindRigctld::starte(const Anschluss& anschluss, int port) {
    beende();
    std::vector<std::string> args =
        rigctldArgumente(anschluss, anschluss.rigctld.empty() ? "rigctld" : anschluss.rigctld, port);
    // Everything the child needs is made before fork: after it only async-signal-safe calls.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t eltern = ::getpid();

    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
#ifdef __linux__
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != eltern) ::_exit(127);
#else
        (void)eltern;
#endif
        sigset_t keine;
        sigemptyset(&keine);
        ::sigprocmask(SIG_SETMASK, &keine, nullptr);
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGPIPE, SIG_DFL);
        // Its chatter would reach the user's terminal; the program's other files are not its.
        const int nichts = ::open("/dev/null", O_RDWR);
        if (nichts >= 0) {
            ::dup2(nichts, 0);
            ::dup2(nichts, 1);
            ::dup2(nichts, 2);
        }
#ifdef __linux__
        ::close_range(3, ~0U, 0);
#endif
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    m_pid = pid;
    return true;
}

bool KindRigctld::lebt() {
    if (m_pid <= 0) return false;
    if (::waitpid(static_cast<pid_t>(m_pid), nullptr, WNOHANG) == 0) return true;
    m_pid = -1;
    return false;
}

void KindRigctld::beende() {
    if (m_pid <= 0) return;
    const auto pid = static_cast<pid_t>(m_pid);
    ::kill(pid, SIGTERM);
    // rigctld ends within milliseconds of SIGTERM; one stuck in a serial write gets a second.
    bool weg = false;
    for (int i = 0; i < 100 && !weg; ++i) {
        weg = ::waitpid(pid, nullptr, WNOHANG) != 0;
        if (!weg) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!weg) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    m_pid = -1;
}

#endif

}  // namespace radio
