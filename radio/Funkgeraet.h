// The link to the radio: plain values out, tune requests in. Nothing here waits for the radio:
// its I/O runs on a thread of its own, and each change is announced through a callback from
// that thread, which must only hand it on (the clock window posts itself a message).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace radio {

enum class Zustand : std::uint8_t {
    Verbinde,         // the first connection is being made
    Verbunden,        // the frequency below is the radio's
    NichtErreichbar,  // refused, closed, garbage or silence; retried with back-off
};

struct Lage {
    Zustand zustand = Zustand::Verbinde;
    std::int64_t frequenz = 0;  // Hz, 0 while unknown
    std::string mode;           // as Hamlib names it: "CW", "USB", …; empty while unknown
    // How many tune requests had been carried out when this frequency was read: a reading
    // with fewer is older than the last tune and says nothing about the user's dial.
    std::uint64_t gestimmt = 0;
};

// Where the radio is: rigctld over the network, or a radio on a serial device.
struct Anschluss {
    enum class Art : std::uint8_t { Aus, Rigctld, Direkt };
    Art art = Art::Aus;
    std::string host = "localhost";  // Rigctld
    int port = 4532;
    int modell = 0;      // Direkt: Hamlib's model number
    std::string geraet;  // Direkt: e.g. /dev/ttyUSB0
};
// "host:port", "host" (port 4532) or "[v6 address]:port"; false for anything else.
bool leseHostPort(const std::string& text, std::string& host, int& port);

class TFunkgeraet {
public:
    using Meldung = std::function<void()>;
    virtual ~TFunkgeraet() = default;
    // The latest state; never waits for the radio.
    virtual Lage lage() const = 0;
    // Tunes to the frequency in CW as soon as the link can; returns the request's number,
    // counted from 1. Never waits for the radio.
    virtual std::uint64_t stimme(std::int64_t frequenz) = 0;
};

// The link through Hamlib; `meldung` runs on the link's thread after each change of lage().
// Ends the thread in its destructor, waiting at most about one radio timeout: a thread held
// longer inside Hamlib is left to finish by itself, and tells no one anything more.
std::unique_ptr<TFunkgeraet> oeffneHamlib(const Anschluss& anschluss, TFunkgeraet::Meldung meldung);

}  // namespace radio
