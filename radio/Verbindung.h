// A line connection to one of Hamlib's daemons that nothing can hold: every wait has a deadline
// and a size limit, and another thread can end any wait at once through the link's Wecker.
// POSIX sockets, and Winsock where the Windows program builds it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace radio {

#ifdef _WIN32
using Sockel = std::uintptr_t;  // SOCKET, without <winsock2.h> in a header
#else
using Sockel = int;
#endif

// One command and its whole reply within this; CAT radios take 200-500 ms a command, rigctld's
// own dummy a millisecond.
inline constexpr std::chrono::milliseconds kFrist{1000};
// rigctld's longest reply to what the links ask is \dump_state of a rotator, about 120 bytes:
// a reply beyond this is garbage.
inline constexpr std::size_t kGrenze = 4096;

// Lets another thread cut a wait short. A nudge ends an idle wait (a new request); the end
// ends every wait, now and later.
class Wecker {
public:
    Wecker();
    ~Wecker();
    Wecker(const Wecker&) = delete;
    Wecker& operator=(const Wecker&) = delete;

    void stupse();
    void beende();
    bool beendet() const { return m_ende.load(); }
    // Waits up to `dauer` for a nudge or the end; true at the end. A nudge that came while the
    // thread was busy elsewhere ends the wait at once: a request is never left for a whole pause.
    bool warte(std::chrono::milliseconds dauer);
    // Waits out `dauer` whatever nudges come; true at the end.
    bool warteAus(std::chrono::milliseconds dauer);

    Sockel fd() const { return m_lesen; }
    void leere();

private:
    std::atomic<bool> m_ende{false};
    std::atomic<bool> m_gestupst{false};
    Sockel m_lesen;
    Sockel m_schreiben;
};

enum class Ergebnis : std::uint8_t {
    Gut,
    Abgewiesen,  // nobody listens there (connection refused)
    Zeit,        // the deadline passed
    Zuviel,      // the reply outgrew kGrenze
    Fehler,      // closed, reset, unasked bytes, no such host
    Ende,        // the link ends
};

class Verbindung {
public:
    explicit Verbindung(Wecker& wecker) : m_wecker(wecker) {}
    ~Verbindung() { schliesse(); }
    Verbindung(const Verbindung&) = delete;
    Verbindung& operator=(const Verbindung&) = delete;

    // Connects within kFrist; the name is looked up first (the system's resolver, bounded by
    // its own timeouts).
    Ergebnis oeffne(const std::string& host, int port);
    bool offen() const;
    void schliesse();

    // Sends one command line and reads reply lines until `fertig` holds for those read so far,
    // all within kFrist and kGrenze. Bytes the peer sent unasked before the command are a fault:
    // its replies would no longer match the questions.
    using Fertig = std::function<bool(const std::vector<std::string>&)>;
    Ergebnis austausch(const std::string& befehl, const Fertig& fertig, std::vector<std::string>& zeilen);

private:
    // Waits for the socket (lesen: readable, else writable) until `bis`.
    Ergebnis warte(bool lesen, std::chrono::steady_clock::time_point bis);

    Wecker& m_wecker;
    Sockel m_sockel;
    bool m_offen = false;
    std::string m_puffer;
};

// A loopback port nobody listens on right now, for a child daemon; 0 when there is none.
int freierLoopbackPort();

}  // namespace radio
