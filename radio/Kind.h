// Hamlib's own radio daemon as a child of the program, for a radio opened by model and device:
// so no Hamlib code runs inside the program. Used only on the link's thread.
#pragma once

#include "Funkgeraet.h"

#include <chrono>
#include <string>
#include <vector>

namespace radio {

class Wecker;

// The child's arguments, `programm` first: the radio, and a listener on 127.0.0.1:port only.
std::vector<std::string> rigctldArgumente(const Anschluss& anschluss, const std::string& programm, int port);

// A Windows command line that the C runtime splits back into exactly these arguments: each one
// that is empty or holds blanks or quotes is quoted, with its quotes and the backslashes before
// them escaped. Windows hands a program one string, not a list.
std::string windowsBefehlszeile(const std::vector<std::string>& argumente);

// Where the program is: a path as it is, a bare name (empty: rigctld) where the system looks for
// programs; empty when there is no such program.
std::string findeRigctld(const std::string& programm);

class KindRigctld {
public:
    KindRigctld() = default;
    ~KindRigctld() { beende(); }
    KindRigctld(const KindRigctld&) = delete;
    KindRigctld& operator=(const KindRigctld&) = delete;

    // Starts `rigctld` for the radio, listening on 127.0.0.1:port only; false when it could not
    // be started at all. On Linux a program that is not there shows as a child that has exited;
    // on Windows it is not started.
    bool starte(const Anschluss& anschluss, int port);
    // Whether it still runs; one that has exited is reaped.
    bool lebt();
    // Asks it to end (it closes the serial port), then kills it if it has not within a second,
    // and reaps it. Windows has no asking: there it is killed at once.
    void beende();

private:
#ifdef _WIN32
    void* m_prozess = nullptr;  // HANDLE
    void* m_job = nullptr;      // HANDLE: closing it kills the child, also when the program dies
#else
    long m_pid = -1;
#endif
};

}  // namespace radio
