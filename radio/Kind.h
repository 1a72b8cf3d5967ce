// Hamlib's own radio daemon as a child of the program, for a radio opened by model and device:
// so no Hamlib code runs inside the program. Used only on the link's thread.
#pragma once

#include "Funkgeraet.h"

#include <chrono>

namespace radio {

class Wecker;

class KindRigctld {
public:
    KindRigctld() = default;
    ~KindRigctld() { beende(); }
    KindRigctld(const KindRigctld&) = delete;
    KindRigctld& operator=(const KindRigctld&) = delete;

    // Starts `rigctld` for the radio, listening on 127.0.0.1:port only; false when it could not
    // be started at all. A program that is not there shows as a child that has exited.
    bool starte(const Anschluss& anschluss, int port);
    // Whether it still runs; one that has exited is reaped.
    bool lebt();
    // Asks it to end (it closes the serial port), then kills it if it has not within a second,
    // and reaps it.
    void beende();

private:
    long m_pid = -1;
};

}  // namespace radio
