#include "AudioClock.h"

#include <algorithm>
#include <cmath>

namespace vcl {

double AudioClock::place(double measured, std::size_t frames, double rate, bool& gap) {
    const double dauer = static_cast<double>(frames) / rate;
    if (std::isnan(measured) && m_known) measured = m_next;  // no reading this time: the count goes on
    const double abweichung = measured - m_next;
    gap = !m_known || m_hole || std::abs(abweichung) > kSprung;
    double start = measured;
    double zug = 0;
    if (m_known && std::abs(abweichung) <= kSprung) {
        // A known hole keeps its exact length: the count stays, only the flag says it.
        start = m_next;
        // The share of the difference that a block of this length takes back; the rest waits for
        // the blocks after it.
        zug = abweichung * std::min(1.0, dauer / kZeitkonstante);
    }
    m_next = start + dauer + zug;
    m_known = true;
    m_hole = false;
    return start;
}

void AudioClock::skip(std::size_t frames, double rate) {
    if (!m_known) return;
    m_next += static_cast<double>(frames) / rate;
    m_hole = true;
}

}  // namespace vcl
