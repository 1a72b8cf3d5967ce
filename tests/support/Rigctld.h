// Real rigctld and rotctld with Hamlib's dummy devices on free loopback ports, started and
// stopped by the test, a few lines of their protocol to look at them from outside, and small
// loopback peers that behave as the test says.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

// One command to rigctld, its answer's `zeile`th line ("" when it cannot be asked). rigctld now
// and then resets a connection it has just accepted (seen with Hamlib 4.5, about one in 1500):
// such a connection is asked again; only a refused one means nobody is there.
inline std::string frageRigctld(int port, const std::string& befehl, int zeile = 1) {
    for (int versuch = 0; versuch < 5; ++versuch) {
        const int s = verbindeLoopback(port);
        if (s < 0) return {};
        const std::string text = befehl + "\n";
        std::string antwort;
        bool ganz = false;
        if (::send(s, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size())) {
            char c = 0;
            int gelesen = 0;
            while (::recv(s, &c, 1, 0) == 1) {
                if (c != '\n') {
                    antwort += c;
                } else if (++gelesen == zeile) {
                    ganz = true;
                    break;
                } else {
                    antwort.clear();
                }
            }
        }
        ::close(s);
        if (ganz) return antwort;
    }
    return {};
}

// One of Hamlib's daemons with its dummy device (model 1) on a free loopback port, started and
// stopped by the test.
class HamlibDaemon {
public:
    HamlibDaemon(const char* programm, const char* probe, int port) : m_programm(programm), m_probe(probe), m_port(port) {
        starte();
    }
    ~HamlibDaemon() { stoppe(); }
    HamlibDaemon(const HamlibDaemon&) = delete;
    HamlibDaemon& operator=(const HamlibDaemon&) = delete;

    int port() const { return m_port; }
    // Started and answering on port().
    bool laeuft() const { return m_pid > 0 && m_antwortet; }

    // Starts it and waits until it answers. A port found free may be taken again before the
    // daemon binds it (by another test's connection): then it ends at once, and a new port is
    // tried.
    void starte() {
        m_antwortet = false;
        for (int versuch = 0; versuch < 3 && !m_antwortet; ++versuch) {
            if (versuch > 0) m_port = freierPort();
            const std::string port = std::to_string(m_port);
            const char* argv[] = {m_programm, "-m", "1", "-T", "127.0.0.1", "-t", port.c_str(), nullptr};
            // Its output goes nowhere: a daemon left behind by a crashed test must not hold ctest's
            // pipe open.
            posix_spawn_file_actions_t aus;
            posix_spawn_file_actions_init(&aus);
            posix_spawn_file_actions_addopen(&aus, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&aus, 2, "/dev/null", O_WRONLY, 0);
            const int fehler = ::posix_spawnp(&m_pid, m_programm, &aus, nullptr, const_cast<char* const*>(argv), environ);
            posix_spawn_file_actions_destroy(&aus);
            if (fehler != 0) {
                m_pid = -1;
                return;
            }
            bool beendet = false;
            m_antwortet = bis([&] {
                if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) beendet = true;
                return beendet || !frageRigctld(m_port, m_probe).empty();
            }) && !beendet;
            if (beendet) m_pid = -1;
            else if (!m_antwortet) return;
        }
    }
    void stoppe() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        m_antwortet = false;
    }

private:
    const char* m_programm;
    const char* m_probe;
    int m_port;
    pid_t m_pid = -1;
    bool m_antwortet = false;
};

// rigctld with Hamlib's dummy radio.
class Rigctld : public HamlibDaemon {
public:
    explicit Rigctld(int port) : HamlibDaemon("rigctld", "f", port) {}
};

// rotctld with Hamlib's dummy rotator, which turns at 360° a minute.
class Rotctld : public HamlibDaemon {
public:
    explicit Rotctld(int port) : HamlibDaemon("rotctld", "p", port) {}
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

// A loopback peer that takes one connection after another and treats each as `art` says, on a
// thread of its own, until it is destroyed. `art` gets the connection and the end flag; it
// returns when the client has gone or the test ends.
class Partner {
public:
    using Art = std::function<void(int verbindung, const std::atomic<bool>& ende)>;
    explicit Partner(Art art) : m_art(std::move(art)), m_socket(lausche(m_port)) {
        m_thread = std::thread([this] {
            while (!m_ende) {
                pollfd p{m_socket, POLLIN, 0};
                if (::poll(&p, 1, 20) != 1) continue;
                const int c = ::accept(m_socket, nullptr, nullptr);
                if (c < 0) continue;
                ++m_angenommen;
                m_art(c, m_ende);
                ::close(c);
            }
        });
    }
    ~Partner() {
        m_ende = true;
        m_thread.join();
        ::close(m_socket);
    }
    Partner(const Partner&) = delete;
    Partner& operator=(const Partner&) = delete;
    int port() const { return m_port; }
    int angenommen() const { return m_angenommen; }

private:
    Art m_art;
    int m_port = 0;  // before m_socket: lausche sets it
    int m_socket = -1;
    std::atomic<bool> m_ende{false};
    std::atomic<int> m_angenommen{0};
    std::thread m_thread;
};

// For a Partner's Art: the next line the client sends, without its newline; nothing once the
// client has gone or the test ends.
inline std::optional<std::string> leseZeile(int c, const std::atomic<bool>& ende) {
    std::string zeile;
    while (!ende) {
        pollfd p{c, POLLIN, 0};
        if (::poll(&p, 1, 20) != 1) continue;
        char z = 0;
        if (::recv(c, &z, 1, 0) != 1) return std::nullopt;
        if (z == '\n') return zeile;
        zeile += z;
    }
    return std::nullopt;
}

// For a Partner's Art: sends all of `text`; false once the client has gone or the test ends.
inline bool schreibe(int c, std::string_view text, const std::atomic<bool>& ende) {
    while (!text.empty() && !ende) {
        pollfd p{c, POLLOUT, 0};
        if (::poll(&p, 1, 20) != 1) continue;
        const auto n = ::send(c, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        if (n > 0) text.remove_prefix(static_cast<std::size_t>(n));
    }
    return text.empty();
}

// For a Partner's Art: holds the connection open without a word until the client goes.
inline void schweige(int c, const std::atomic<bool>& ende) {
    while (!ende) {
        pollfd p{c, POLLIN, 0};
        if (::poll(&p, 1, 20) != 1) continue;
        char puffer[256];
        if (::recv(c, puffer, sizeof puffer, 0) <= 0) return;
    }
}

// Stands between a client and a real daemon and writes down every line the client sends.
class Mithoerer {
public:
    explicit Mithoerer(int ziel)
        : m_partner([this, ziel](int c, const std::atomic<bool>& ende) { vermittle(c, ziel, ende); }) {}
    int port() const { return m_partner.port(); }
    std::vector<std::string> zeilen() const {
        const std::lock_guard lock(m_mutex);
        return m_zeilen;
    }

private:
    void vermittle(int c, int ziel, const std::atomic<bool>& ende) {
        const int d = verbindeLoopback(ziel);
        if (d < 0) return;
        std::string teil;
        char puffer[4096];
        while (!ende) {
            pollfd p[2]{{c, POLLIN, 0}, {d, POLLIN, 0}};
            if (::poll(p, 2, 20) < 1) continue;
            if (p[0].revents) {
                const auto n = ::recv(c, puffer, sizeof puffer, 0);
                if (n <= 0 || !schreibe(d, std::string_view(puffer, static_cast<std::size_t>(n)), ende)) break;
                teil.append(puffer, static_cast<std::size_t>(n));
                for (std::size_t e; (e = teil.find('\n')) != std::string::npos; teil.erase(0, e + 1)) {
                    const std::lock_guard lock(m_mutex);
                    m_zeilen.push_back(teil.substr(0, e));
                }
            }
            if (p[1].revents) {
                const auto n = ::recv(d, puffer, sizeof puffer, 0);
                if (n <= 0 || !schreibe(c, std::string_view(puffer, static_cast<std::size_t>(n)), ende)) break;
            }
        }
        ::close(d);
    }

    mutable std::mutex m_mutex;
    std::vector<std::string> m_zeilen;
    Partner m_partner;  // last: its thread uses the members above
};

// The threads of this process now.
inline int fadenZahl() {
    int n = 0;
    for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// Threads of this process whose name starts with `name`.
inline int faedenNamens(const std::string& name) {
    int n = 0;
    for (const auto& f : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream datei(f.path() / "comm");
        std::string comm;
        std::getline(datei, comm);
        if (comm.rfind(name, 0) == 0) ++n;
    }
    return n;
}

// This process's children named `name` (reaped ones are gone; a zombie still counts).
inline std::vector<pid_t> kinder(const std::string& name) {
    std::vector<pid_t> pids;
    const pid_t ich = ::getpid();
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = e.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream datei(e.path() / "stat");
        std::string zeile;
        std::getline(datei, zeile);
        // "pid (comm) state ppid …": comm may hold spaces, so from the last parenthesis on.
        const auto auf = zeile.find('('), zu = zeile.rfind(')');
        if (auf == std::string::npos || zu == std::string::npos) continue;
        std::istringstream rest(zeile.substr(zu + 1));
        char zustand = 0;
        pid_t eltern = 0;
        rest >> zustand >> eltern;
        if (eltern == ich && zeile.substr(auf + 1, zu - auf - 1) == name) pids.push_back(std::stoi(pid));
    }
    return pids;
}

}  // namespace testsupport
