// The bounded line connection. Sockets are non-blocking throughout, and the only place a thread
// waits is poll() on its socket and the Wecker's, so the end reaches it at once.
#include "Verbindung.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <thread>

namespace radio {

namespace {

using Uhr = std::chrono::steady_clock;

#ifdef _WIN32
constexpr Sockel kKein = INVALID_SOCKET;
using PollFd = WSAPOLLFD;
int pollen(PollFd* fds, unsigned long n, int ms) { return ::WSAPoll(fds, n, ms); }
void zu(Sockel s) { ::closesocket(s); }
bool warteteNoch() { return ::WSAGetLastError() == WSAEWOULDBLOCK; }
bool verbindetNoch() { return ::WSAGetLastError() == WSAEWOULDBLOCK; }
bool nichtBlockierend(Sockel s) {
    u_long ja = 1;
    return ::ioctlsocket(s, FIONBIO, &ja) == 0;
}
// Winsock must be started before the first socket, and call_once does it even when two links start
// together. A socket that cannot be made non-blocking is closed and reported as kKein, since a
// blocking call on it would hold the thread outside poll().
Sockel neuerSockel(int familie, int art, int protokoll) {
    static std::once_flag einmal;
    std::call_once(einmal, [] {
        WSADATA daten;
        ::WSAStartup(MAKEWORD(2, 2), &daten);
    });
    const Sockel s = ::socket(familie, art, protokoll);
    if (s != kKein && !nichtBlockierend(s)) {
        zu(s);
        return kKein;
    }
    return s;
}
int sende(Sockel s, const char* daten, std::size_t n) { return ::send(s, daten, static_cast<int>(n), 0); }
int verbinde(Sockel s, const addrinfo* a) { return ::connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)); }
int empfange(Sockel s, char* daten, std::size_t n) { return ::recv(s, daten, static_cast<int>(n), 0); }
#else
constexpr Sockel kKein = -1;
using PollFd = pollfd;
int pollen(PollFd* fds, nfds_t n, int ms) { return ::poll(fds, n, ms); }
void zu(Sockel s) { ::close(s); }
// EINTR counts as not ready yet: warte() and the send and read loops then try again, with the
// deadline and the end checked anew.
bool warteteNoch() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }
bool verbindetNoch() { return errno == EINPROGRESS || errno == EINTR; }
Sockel neuerSockel(int familie, int art, int protokoll) {
    return ::socket(familie, art | SOCK_CLOEXEC | SOCK_NONBLOCK, protokoll);
}
// A peer gone: EPIPE for this call, never SIGPIPE for the whole program.
ssize_t sende(Sockel s, const char* daten, std::size_t n) { return ::send(s, daten, n, MSG_NOSIGNAL); }
ssize_t empfange(Sockel s, char* daten, std::size_t n) { return ::recv(s, daten, n, 0); }
int verbinde(Sockel s, const addrinfo* a) { return ::connect(s, a->ai_addr, a->ai_addrlen); }
#endif

// Milliseconds left until `bis`, rounded up so that a wait never ends just before it.
int rest(Uhr::time_point bis) {
    // A remainder of 1 µs gives 1 ms and 1500 µs give 2, so 0 means the deadline has passed.
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(bis - Uhr::now()).count();
    return us <= 0 ? 0 : static_cast<int>((us + 999) / 1000);
}

}  // namespace

Wecker::Wecker() : m_lesen(kKein), m_schreiben(kKein) {
#ifdef _WIN32
    // Winsock polls sockets only: a UDP socket that sends to itself.
    const Sockel s = neuerSockel(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int n = sizeof a;
    // Bound with port 0, the socket gets a free port from the system; getsockname writes it into
    // a, and the socket connects to that address.
    if (s != kKein && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0 &&
        ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        m_lesen = m_schreiben = s;
    } else if (s != kKein) {
        zu(s);
    }
#else
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_lesen = fds[0];
        m_schreiben = fds[1];
    }
#endif
}

Wecker::~Wecker() {
    if (m_lesen != kKein) zu(m_lesen);
    if (m_schreiben != kKein && m_schreiben != m_lesen) zu(m_schreiben);
}

void Wecker::stupse() {
    // The flag goes up before the byte is sent, so a thread woken by the byte finds it set.
    m_gestupst = true;
    if (m_schreiben == kKein) return;
    // A full pipe already wakes the reader: a failed write loses nothing.
    const char c = 1;
#ifdef _WIN32
    ::send(m_schreiben, &c, 1, 0);
#else
    [[maybe_unused]] const auto n = ::write(m_schreiben, &c, 1);
#endif
}

void Wecker::beende() {
    m_ende = true;
    stupse();
}

// Reads until nothing is left, so that several nudges cost one wake; a byte left behind would make
// the next poll() return at once.
void Wecker::leere() {
    char puffer[64];
#ifdef _WIN32
    while (::recv(m_lesen, puffer, sizeof puffer, 0) > 0) {
    }
#else
    while (::read(m_lesen, puffer, sizeof puffer) > 0) {
    }
#endif
}

bool Wecker::warte(std::chrono::milliseconds dauer) {
    const auto bis = Uhr::now() + dauer;
    // The exchange takes the nudge as it sees it, so one nudge ends one wait. A wake whose flag
    // was already taken only leads round the loop, and the fixed deadline keeps that from
    // lengthening the wait.
    while (!beendet() && !m_gestupst.exchange(false)) {
        const int ms = rest(bis);
        if (ms == 0) break;
        PollFd p{};
        p.fd = m_lesen;
        p.events = POLLIN;
        // Without a wake socket the wait still ends on time, only not early.
        if (m_lesen == kKein) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            continue;
        }
        if (pollen(&p, 1, ms) > 0) leere();
    }
    return beendet();
}

bool Wecker::warteAus(std::chrono::milliseconds dauer) {
    const auto bis = Uhr::now() + dauer;
    while (!beendet() && Uhr::now() < bis)
        warte(std::chrono::duration_cast<std::chrono::milliseconds>(bis - Uhr::now()));
    return beendet();
}

bool Verbindung::offen() const { return m_offen; }

void Verbindung::schliesse() {
    // m_sockel has no value before the first oeffne(), so m_offen alone decides whether there is
    // something to close.
    if (m_offen) zu(m_sockel);
    m_offen = false;
    m_puffer.clear();
}

Ergebnis Verbindung::warte(bool lesen, Uhr::time_point bis) {
    for (;;) {
        if (m_wecker.beendet()) return Ergebnis::Ende;
        // Checked before polling: a poll with no time left still reports a busy socket, and a
        // peer that never stops sending must not keep the loop alive.
        const int ms = rest(bis);
        if (ms == 0) return Ergebnis::Zeit;
        PollFd p[2]{};
        p[0].fd = m_sockel;
        p[0].events = lesen ? POLLIN : POLLOUT;
        p[1].fd = m_wecker.fd();
        p[1].events = POLLIN;
        const int n = pollen(p, m_wecker.fd() == kKein ? 1 : 2, ms);
        if (n < 0 && !warteteNoch()) return Ergebnis::Fehler;
        // Only the bytes are drained, m_gestupst stays set: a nudge does not break off a running
        // exchange but ends the next Wecker::warte().
        if (n > 0 && (p[1].revents & POLLIN)) m_wecker.leere();
        // An error or a hang-up also counts as ready; the caller's next socket call then reports
        // it.
        if (n > 0 && p[0].revents != 0) return Ergebnis::Gut;
    }
}

Ergebnis Verbindung::oeffne(const std::string& host, int port) {
    schliesse();
    // One deadline for the lookup and all addresses together: time spent on the first is gone for
    // the next.
    const auto bis = Uhr::now() + kFrist;
    addrinfo hinweis{};
    hinweis.ai_socktype = SOCK_STREAM;
    addrinfo* adressen = nullptr;
    const std::string dienst = std::to_string(port);
    if (::getaddrinfo(host.c_str(), dienst.c_str(), &hinweis, &adressen) != 0) return Ergebnis::Fehler;
    Ergebnis ergebnis = Ergebnis::Fehler;
    for (const addrinfo* a = adressen; a; a = a->ai_next) {
        m_sockel = neuerSockel(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (m_sockel == kKein) continue;
        // Set before connecting, so that schliesse() closes the socket of a failed attempt.
        m_offen = true;
        if (verbinde(m_sockel, a) == 0) {
            ergebnis = Ergebnis::Gut;
            break;
        }
        if (!verbindetNoch()) {
            ergebnis = Ergebnis::Abgewiesen;
        } else {
            // A pending connect turns writable when it is decided, for good or ill; SO_ERROR tells
            // which.
            ergebnis = warte(false, bis);
            if (ergebnis == Ergebnis::Gut) {
                int fehler = 0;
                socklen_t laenge = sizeof fehler;
                if (::getsockopt(m_sockel, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&fehler), &laenge) != 0)
                    ergebnis = Ergebnis::Fehler;
                else if (fehler != 0)
                    ergebnis = Ergebnis::Abgewiesen;
                if (ergebnis == Ergebnis::Gut) break;
            }
        }
        schliesse();
        // A refusal or an error concerns this address alone, so the next is tried: a name may give
        // ::1, where nobody listens, before 127.0.0.1. The end and the deadline hold for them all.
        if (ergebnis == Ergebnis::Ende || ergebnis == Ergebnis::Zeit) break;
    }
    ::freeaddrinfo(adressen);
    return ergebnis;
}

Ergebnis Verbindung::austausch(const std::string& befehl, const Fertig& fertig, std::vector<std::string>& zeilen) {
    zeilen.clear();
    if (!m_offen) return Ergebnis::Fehler;
    if (m_wecker.beendet()) return Ergebnis::Ende;
    const auto bis = Uhr::now() + kFrist;
    char puffer[1024];
    // Lines left over after the last reply was complete, or a late reply to a command that timed
    // out, stop the exchange here or at the read below, which must find nothing on a quiet
    // connection.
    if (!m_puffer.empty()) return Ergebnis::Fehler;
    {
        const auto n = empfange(m_sockel, puffer, sizeof puffer);
        if (n >= 0 || !warteteNoch()) return Ergebnis::Fehler;  // unasked bytes, or closed
    }

    const std::string zeile = befehl + "\n";
    std::size_t gesendet = 0;
    while (gesendet < zeile.size()) {
        const auto n = sende(m_sockel, zeile.data() + gesendet, zeile.size() - gesendet);
        if (n > 0) {
            gesendet += static_cast<std::size_t>(n);
            continue;
        }
        if (!warteteNoch()) return Ergebnis::Fehler;
        if (const Ergebnis e = warte(false, bis); e != Ergebnis::Gut) return e;
    }

    std::size_t gelesen = 0;
    for (;;) {
        // fertig is asked before each line is taken, so whatever follows a complete reply stays in
        // m_puffer and makes the next austausch() fail.
        for (std::size_t ende; !fertig(zeilen) && (ende = m_puffer.find('\n')) != std::string::npos;) {
            std::string z = m_puffer.substr(0, ende);
            if (!z.empty() && z.back() == '\r') z.pop_back();
            zeilen.push_back(std::move(z));
            m_puffer.erase(0, ende + 1);
        }
        if (fertig(zeilen)) return Ergebnis::Gut;
        if (gelesen > kGrenze) return Ergebnis::Zuviel;
        if (const Ergebnis e = warte(true, bis); e != Ergebnis::Gut) return e;
        // After 4096 bytes the read asks for min(1024, 1) = 1 byte more; with 4097 read and the
        // reply still incomplete, the check above gives Zuviel. The size is thus never 0, and n ==
        // 0 can only mean that the peer closed.
        const auto n = empfange(m_sockel, puffer, std::min(sizeof puffer, kGrenze + 1 - gelesen));
        if (n == 0) return Ergebnis::Fehler;
        if (n < 0) {
            if (warteteNoch()) continue;
            return Ergebnis::Fehler;
        }
        gelesen += static_cast<std::size_t>(n);
        m_puffer.append(puffer, static_cast<std::size_t>(n));
    }
}

int freierLoopbackPort() {
    // Port 0 lets the system choose a free port. The socket never listens, and it is closed before
    // returning so that the daemon can bind the port itself.
    const Sockel s = neuerSockel(AF_INET, SOCK_STREAM, 0);
    if (s == kKein) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        port = ntohs(a.sin_port);
    zu(s);
    return port;
}

}  // namespace radio
