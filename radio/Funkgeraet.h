// The links to the radio and to the rotator: plain values out, requests in. Nothing here waits
// for a peer: each link's I/O runs on a thread of its own, every exchange with a deadline and a
// size limit, and each change is announced through a callback from that thread, which must
// only hand it on (the clock window posts itself a message).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace radio {

enum class Zustand : std::uint8_t {
    Verbinde,         // the first connection is being made
    Verbunden,        // the values below are the peer's
    NichtErreichbar,  // refused, closed, garbage, too much or silence; retried with back-off
};

struct Lage {
    Zustand zustand = Zustand::Verbinde;
    std::int64_t frequenz = 0;  // Hz, 0 while unknown
    std::string mode;           // as Hamlib names it: "CW", "USB", …; empty while unknown
    // How many tune requests had been carried out when this frequency was read: a reading
    // with fewer is older than the last tune and says nothing about the user's dial.
    std::uint64_t gestimmt = 0;
    // The number of the latest request made with folgeStimme() that was not carried out because
    // the dial had been turned since the link's own last tune; 0: none.
    std::uint64_t abgelehnt = 0;

    bool operator==(const Lage&) const = default;
};

// Where the radio is: rigctld over the network, or a radio on a serial device, which the link
// opens through a child rigctld on a private loopback port.
struct Anschluss {
    enum class Art : std::uint8_t { Aus, Rigctld, Direkt };
    Art art = Art::Aus;
    std::string host = "localhost";  // Rigctld
    int port = 4532;
    int modell = 0;      // Direkt: Hamlib's model number
    std::string geraet;  // Direkt: e.g. /dev/ttyUSB0 or COM3
    int baud = 0;        // Direkt: serial speed; 0: the model's default
    int civ = -1;        // Direkt: CI-V address 0..255 (Icom radios); -1: the model's default
    std::string rigctld;  // Direkt: the rigctld program to start; empty: "rigctld" from PATH

    bool operator==(const Anschluss&) const = default;
};

// Where the rotator is: rotctld over the network.
struct RotorAnschluss {
    bool an = false;
    std::string host = "localhost";
    int port = 4533;

    bool operator==(const RotorAnschluss&) const = default;
};

inline constexpr int kRigctldPort = 4532;
inline constexpr int kRotctldPort = 4533;

// "host:port", "host" (the default port) or "[v6 address]:port"; false for anything else, and
// then host and port are left as they were.
bool leseHostPort(const std::string& text, std::string& host, int& port, int standardPort = kRigctldPort);
// The same written back: "host:port", an IPv6 address in brackets.
std::string hostPortText(const std::string& host, int port);

class TFunkgeraet {
public:
    using Meldung = std::function<void()>;
    virtual ~TFunkgeraet() = default;
    // The latest state; never waits for the radio.
    virtual Lage lage() const = 0;
    // Tunes to the frequency in CW as soon as the link can; returns the request's number,
    // counted from 1. Never waits for the radio.
    virtual std::uint64_t stimme(std::int64_t frequenz) = 0;
    // The same, unless the dial shows another frequency than the link first read after its own
    // last tune (the user turned it): then nothing is tuned and lage().abgelehnt names the
    // request. Radios that show the CW offset read back shifted, and that is not a turn.
    virtual std::uint64_t folgeStimme(std::int64_t frequenz) = 0;
};

struct RotorLage {
    Zustand zustand = Zustand::Verbinde;
    double azimut = 0;  // degrees as the rotator reports it, within its range
    bool bekannt = false;  // azimut has been read
    std::uint64_t gedreht = 0;  // turn requests carried out

    bool operator==(const RotorLage&) const = default;
};

class TRotor {
public:
    using Meldung = std::function<void()>;
    virtual ~TRotor() = default;
    virtual RotorLage lage() const = 0;
    // Turns to a bearing 0..360 (true north), mapped into the rotator's range; returns the
    // request's number, counted from 1. Never waits for the rotator.
    virtual std::uint64_t drehe(double peilung) = 0;
};

// The links; `meldung` runs on the link's thread after each change of lage(), under the link's
// lock (so it must not call lage(); closing waits for a message under way). Destroying a
// link never waits for its thread: a thread in an exchange is told to end and ends by itself
// at once (it waits only in poll, on its sockets and a wake-up); the links of a kind share their
// threads, so a closed link's thread is the one its successor runs on. nullptr for Art::Aus and
// a rotator that is not on.
std::unique_ptr<TFunkgeraet> oeffneFunkgeraet(const Anschluss& anschluss, TFunkgeraet::Meldung meldung);
std::unique_ptr<TRotor> oeffneRotor(const RotorAnschluss& anschluss, TRotor::Meldung meldung);

}  // namespace radio
