// Where no Hamlib is built in (the Windows program so far): no link to a radio, the clock as
// without one.
#include "Funkgeraet.h"

namespace radio {

std::unique_ptr<TFunkgeraet> oeffneFunkgeraet(const Anschluss&, TFunkgeraet::Meldung) { return nullptr; }
std::unique_ptr<TRotor> oeffneRotor(const RotorAnschluss&, TRotor::Meldung) { return nullptr; }

}  // namespace radio
