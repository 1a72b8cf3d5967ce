// Where no Hamlib is built in (the Windows program so far): no link to a radio, the clock as
// without one.
#include "Funkgeraet.h"

namespace radio {

std::unique_ptr<TFunkgeraet> oeffneHamlib(const Anschluss&, TFunkgeraet::Meldung) { return nullptr; }

}  // namespace radio
