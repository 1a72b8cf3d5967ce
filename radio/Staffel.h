// The links' threads. A closed link's thread ends by itself within moments, but a settings
// window applied again and again must not pile them up: a new link runs on the thread of a
// link that is finishing, once that has let go of its peer, and gets a thread of its own only
// when every thread of its kind serves a link still open.
#pragma once

#include <cstdint>
#include <functional>

namespace radio {

enum class Staffelart : std::uint8_t { Funkgeraet, Rotor };

// Runs `lauf` on a thread of the kind; `beendet` says whether its link has been closed (it is
// asked under the kind's lock, from any thread). Never waits.
void laufeNacheinander(Staffelart art, std::function<void()> lauf, std::function<bool()> beendet);

}  // namespace radio
