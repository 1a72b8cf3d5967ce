// The child rigctld. fork and exec rather than posix_spawn: the child must ask the kernel to
// end it with the thread that started it (PR_SET_PDEATHSIG), so that a program that crashes or
// is killed leaves no daemon holding the serial port.
#include "Kind.h"

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#endif

namespace radio {

#ifdef _WIN32

// The Windows program starts no child yet.
bool KindRigctld::starte(const Anschluss&, int) { return false; }
bool KindRigctld::lebt() { return false; }
void KindRigctld::beende() {}

#else

bool KindRigctld::starte(const Anschluss& anschluss, int port) {
    beende();
    const std::string programm = anschluss.rigctld.empty() ? "rigctld" : anschluss.rigctld;
    std::vector<std::string> args{programm, "-m", std::to_string(anschluss.modell), "-r", anschluss.geraet};
    if (anschluss.baud > 0) args.insert(args.end(), {"-s", std::to_string(anschluss.baud)});
    if (anschluss.civ >= 0) args.insert(args.end(), {"-c", std::to_string(anschluss.civ)});
    args.insert(args.end(), {"-T", "127.0.0.1", "-t", std::to_string(port)});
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
