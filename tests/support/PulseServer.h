// A real PulseAudio daemon of the test's own, with a null sink "radio" whose monitor is remapped
// as the source "radio_in" (what a receiver's audio input looks like to the program), and a
// player that plays a tone into the sink through pacat. Everything lives in a temporary folder:
// the socket, the daemon's home and runtime folder. While it exists, the test process's libpulse
// clients (and the programs it starts) reach this server through PULSE_SERVER.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Warten.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

// Starts a program with its output in `log`; returns its pid, or -1.
inline pid_t starteProgramm(const std::vector<std::string>& args, const std::vector<std::string>& zusatzEnv,
                            const std::string& log, int* stdinSchreiben = nullptr) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const std::string& z : zusatzEnv) {
        const std::string name = z.substr(0, z.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        env.push_back(z);
    }
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    int rohr[2] = {-1, -1};
    if (stdinSchreiben) {
        if (::pipe2(rohr, O_CLOEXEC) != 0) return -1;
        posix_spawn_file_actions_adddup2(&fa, rohr[0], 0);
    } else {
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = -1;
    const int fehler = ::posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (stdinSchreiben) {
        ::close(rohr[0]);
        *stdinSchreiben = fehler == 0 ? rohr[1] : -1;
        if (fehler != 0) ::close(rohr[1]);
    }
    return fehler == 0 ? pid : -1;
}

inline int warteAufEnde(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PulseServer {
public:
    static constexpr const char* kQuelle = "radio_in";
    static constexpr const char* kQuelleText = "Radio-Eingang";
    static constexpr const char* kMonitor = "radio.monitor";
    static constexpr const char* kMonitorText = "Monitor of Radio";
    static constexpr int kRate = 48000;

    PulseServer() {
        char vorlage[] = "/tmp/skalmo-pulse.XXXXXX";
        m_ordner = ::mkdtemp(vorlage) ? vorlage : "";
        std::filesystem::create_directories(m_ordner + "/run");
        std::filesystem::create_directories(m_ordner + "/config");
        if (const char* alt = std::getenv("PULSE_SERVER")) m_alterServer = alt;
        ::setenv("PULSE_SERVER", server().c_str(), 1);
        starte();
    }
    ~PulseServer() {
        stoppe();
        if (m_alterServer) ::setenv("PULSE_SERVER", m_alterServer->c_str(), 1);
        else ::unsetenv("PULSE_SERVER");
        std::error_code egal;
        std::filesystem::remove_all(m_ordner, egal);
    }
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    std::string server() const { return "unix:" + socket(); }
    std::string socket() const { return m_ordner + "/native"; }
    std::string log() const { return m_ordner + "/log"; }
    bool laeuft() const { return m_pid > 0 && m_bereit; }

    // Starts the daemon (on the same socket as before) and waits until it accepts connections.
    void starte() {
        std::filesystem::remove(socket());
        // A null sink in float at 48 kHz: what is played comes back from its monitor unchanged.
        m_pid = starteProgramm({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                                "--use-pid-file=no", "--realtime=no", "--high-priority=no", "--log-target=stderr",
                                "--log-level=warning", "-L",
                                "module-null-sink sink_name=radio format=float32le rate=48000 channels=2 "
                                "sink_properties=device.description=Radio",
                                "-L", quellenModul(), "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket()},
                               umgebung(), log());
        // The socket comes last: once it answers, the sink and the source are there.
        m_bereit = m_pid > 0 && wartenBis([&] { return nimmtAn() || ::waitpid(m_pid, nullptr, WNOHANG) == m_pid; }) && nimmtAn();
    }
    // Ends it as a crash would: no goodbye to the clients.
    void toete() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        warteAufEnde(m_pid);
        m_pid = -1;
        m_bereit = false;
    }
    void stoppe() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGCONT);
        ::kill(m_pid, SIGTERM);
        warteAufEnde(m_pid);
        m_pid = -1;
        m_bereit = false;
    }
    // Freezes it (SIGSTOP): connected, but silent; and thaws it.
    void halte() { ::kill(m_pid, SIGSTOP); }
    void weiter() { ::kill(m_pid, SIGCONT); }

    // pactl against this server; its exit status.
    int pactl(const std::vector<std::string>& args) const {
        std::vector<std::string> a{"pactl"};
        a.insert(a.end(), args.begin(), args.end());
        const pid_t pid = starteProgramm(a, umgebung(), log());
        return pid > 0 ? warteAufEnde(pid) : -1;
    }
    // The source "radio_in" goes away, and comes back.
    bool entferneQuelle() const { return pactl({"unload-module", "module-remap-source"}) == 0; }
    bool ladeQuelle() const {
        std::vector<std::string> args{"load-module"};
        std::string modul = quellenModul();
        for (std::size_t p = 0; p != std::string::npos;) {
            const std::size_t q = modul.find(' ', p);
            args.push_back(modul.substr(p, q == std::string::npos ? q : q - p));
            p = q == std::string::npos ? q : q + 1;
        }
        return pactl(args) == 0;
    }

    std::vector<std::string> umgebung() const {
        return {"HOME=" + m_ordner, "XDG_RUNTIME_DIR=" + m_ordner + "/run", "XDG_CONFIG_HOME=" + m_ordner + "/config",
                "PULSE_SERVER=" + server(), "DISPLAY=", "WAYLAND_DISPLAY=", "DBUS_SESSION_BUS_ADDRESS=disabled:"};
    }

private:
    static std::string quellenModul() {
        return "module-remap-source master=radio.monitor source_name=radio_in source_properties=device.description=Radio-Eingang";
    }
    bool nimmtAn() const {
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, socket().c_str(), sizeof a.sun_path - 1);
        const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        return ok;
    }

    std::string m_ordner;
    std::optional<std::string> m_alterServer;
    pid_t m_pid = -1;
    bool m_bereit = false;
};

// Plays blocks into the server's sink "radio" (mono, float, 48 kHz) through pacat, at the pace
// the server plays them, until the source has no more (false) or the object goes.
class Spieler {
public:
    using Quelle = std::function<bool(std::vector<float>& block)>;
    Spieler(const PulseServer& server, Quelle quelle, int latenzMs) {
        ::signal(SIGPIPE, SIG_IGN);  // the player may go first
        m_pid = starteProgramm({"pacat", "--playback", "--raw", "--format=float32le", "--rate=48000", "--channels=1",
                                "--device=radio", "--latency-msec=" + std::to_string(latenzMs), "--client-name=skalmo-test"},
                               server.umgebung(), server.log(), &m_rohr);
        m_schreiber = std::thread([this, quelle = std::move(quelle)] {
            std::vector<float> block;
            // The pipe fills and waits at the pace the server plays at.
            while (!m_ende && quelle(block))
                if (::write(m_rohr, block.data(), block.size() * sizeof(float)) < 0) break;
            ::close(m_rohr);  // the end of the audio: pacat plays what it has and ends
        });
    }
    ~Spieler() {
        m_ende = true;
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            warteAufEnde(m_pid);
        }
        m_schreiber.join();
    }
    Spieler(const Spieler&) = delete;
    Spieler& operator=(const Spieler&) = delete;

private:
    pid_t m_pid = -1;
    int m_rohr = -1;
    std::atomic<bool> m_ende{false};
    std::thread m_schreiber;
};

// A sine tone played until destroyed.
class Ton : public Spieler {
public:
    Ton(const PulseServer& server, double frequenz, double amplitude)
        : Spieler(server, [n = std::size_t{0}, frequenz, amplitude](std::vector<float>& block) mutable {
              const double schritt = 2 * std::numbers::pi * frequenz / PulseServer::kRate;
              block.resize(4800);
              for (float& x : block) x = static_cast<float>(amplitude * std::sin(schritt * static_cast<double>(n++)));
              return true;
          }, 500) {}
};

// Samples played once, from the moment the player is connected: two seconds wait in the server,
// so that a busy machine's pauses never starve the sink (an underrun would move the rest of the
// audio later, and the beacons off their schedule).
class Wiedergabe : public Spieler {
public:
    Wiedergabe(const PulseServer& server, std::vector<float> proben)
        : Spieler(server, [proben = std::move(proben), von = std::size_t{0}](std::vector<float>& block) mutable {
              if (von >= proben.size()) return false;
              const std::size_t n = std::min<std::size_t>(4800, proben.size() - von);
              block.assign(proben.begin() + static_cast<std::ptrdiff_t>(von), proben.begin() + static_cast<std::ptrdiff_t>(von + n));
              von += n;
              return true;
          }, 2000) {}
};

}  // namespace testsupport
