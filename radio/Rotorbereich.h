// Where to send a rotator for a bearing, given the azimuth range it reports (rotators that turn
// past north have ranges like -180…450, so most bearings can be reached two ways).
#pragma once

namespace radio {

// The representation of `peilung` (degrees, true north) within minAz…maxAz closest to `jetzt`,
// the rotator's azimuth now; a bearing outside a range narrower than a full turn goes to the
// nearer end.
double rotorAzimut(double peilung, double minAz, double maxAz, double jetzt);

}  // namespace radio
