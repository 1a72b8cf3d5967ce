// A real rigctld with Hamlib's dummy radio on a free loopback port, started and stopped by the
// test, and a few lines of its protocol to look at it from outside.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

extern char** environ;

namespace testsupport {

// Generous: only a hang reaches it.
inline constexpr auto kHaengt = std::chrono::seconds(60);

// Runs `bedingung` until it holds or kHaengt has passed; polling, never a fixed sleep as proof.
inline bool bis(const std::function<bool()>& bedingung) {
    const auto ende = std::chrono::steady_clock::now() + kHaengt;
    while (!bedingung()) {
        if (std::chrono::steady_clock::now() > ende) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

inline int verbindeLoopback(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// A loopback port nobody listens on right now.
inline int freierPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    return ntohs(a.sin_port);
}

// One command to rigctld, its first answer line ("" when it cannot be asked). rigctld now and
// then resets a connection it has just accepted (seen with Hamlib 4.5, about one in 1500):
// such a connection is asked again; only a refused one means nobody is there.
inline std::string frageRigctld(int port, const std::string& befehl) {
    for (int versuch = 0; versuch < 5; ++versuch) {
        const int s = verbindeLoopback(port);
        if (s < 0) return {};
        const std::string zeile = befehl + "\n";
        std::string antwort;
        bool ganz = false;
        if (::send(s, zeile.data(), zeile.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(zeile.size())) {
            char c = 0;
            while (::recv(s, &c, 1, 0) == 1) {
                if (c == '\n') {
                    ganz = true;
                    break;
                }
                antwort += c;
            }
        }
        ::close(s);
        if (ganz) return antwort;
    }
    return {};
}

class Rigctld {
public:
    explicit Rigctld(int port) : m_port(port) { starte(); }
    ~Rigctld() { stoppe(); }
    Rigctld(const Rigctld&) = delete;
    Rigctld& operator=(const Rigctld&) = delete;

    int port() const { return m_port; }
    bool laeuft() const { return m_pid > 0; }

    // Starts it and waits until it answers.
    void starte() {
        const std::string port = std::to_string(m_port);
        const char* argv[] = {"rigctld", "-m", "1", "-T", "127.0.0.1", "-t", port.c_str(), nullptr};
        // Its output goes nowhere: a rigctld left behind by a crashed test must not hold ctest's
        // pipe open.
        posix_spawn_file_actions_t aus;
        posix_spawn_file_actions_init(&aus);
        posix_spawn_file_actions_addopen(&aus, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&aus, 2, "/dev/null", O_WRONLY, 0);
        const int fehler = ::posix_spawnp(&m_pid, "rigctld", &aus, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&aus);
        if (fehler != 0) {
            m_pid = -1;
            return;
        }
        bis([this] { return !frageRigctld(m_port, "f").empty(); });
    }
    void stoppe() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    int m_port;
    pid_t m_pid = -1;
};

// A socket listening on a free loopback port, which it sets; -1 when there is none.
inline int lausche(int& port) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 8) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
        if (s >= 0) ::close(s);
        return -1;
    }
    port = ntohs(a.sin_port);
    return s;
}

// A listener that accepts connections and never says a word.
class StummerPartner {
public:
    StummerPartner() : m_socket(lausche(m_port)) {}
    ~StummerPartner() { ::close(m_socket); }
    StummerPartner(const StummerPartner&) = delete;
    StummerPartner& operator=(const StummerPartner&) = delete;
    int port() const { return m_port; }
    // Whether a client has connected (accepted, then held open and silent).
    bool angenommen() {
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(m_socket, &fds);
        timeval null{0, 0};
        if (::select(m_socket + 1, &fds, nullptr, nullptr, &null) == 1) {
            const int c = ::accept(m_socket, nullptr, nullptr);
            if (c >= 0) {
                ++m_angenommen;  // left open: the peer waits for an answer that never comes
                m_letzte = c;
            }
        }
        return m_angenommen > 0;
    }
    int anzahl() const { return m_angenommen; }
    // Whether the client still holds the latest connection open (it waits for the answer).
    bool offen() const {
        char c = 0;
        const auto n = ::recv(m_letzte, &c, 1, MSG_DONTWAIT | MSG_PEEK);
        // What it sent, or nothing yet; 0 is its end of the connection.
        return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
    }

private:
    int m_port = 0;  // before m_socket: lausche sets it
    int m_socket = -1;
    int m_angenommen = 0;
    int m_letzte = -1;
};

}  // namespace testsupport
