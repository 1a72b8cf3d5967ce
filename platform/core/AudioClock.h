// The capture time of each block of a sound stream. The sound system tells, with each block, when
// its first sample was captured by the system clock; that reading jitters with the moment the
// block arrives and with the sound system's latency estimate, and the sound card's own clock
// drifts against the system's by tens of ppm. The times given out follow the sample count, pulled
// slowly towards the readings, so that they neither jitter nor drift away; a reading that is far
// off marks a gap (lost audio, a set clock) and starts the count afresh.
#pragma once

#include <cstddef>

namespace vcl {

class AudioClock {
public:
    // How far a reading may be from the count before it counts as a gap, s. The readings of
    // PulseAudio and WASAPI scatter by a few milliseconds; audio lost to an overrun is at least a
    // fragment (tens of ms) and is usually far more, a set clock mostly whole seconds.
    static constexpr double kSprung = 0.1;
    // Time constant of the pull towards the readings, s of audio: with 100 ppm of drift the count
    // lags the readings by 100e-6 × 10 s = 1 ms, and a reading 40 ms off (PulseAudio's reports
    // scatter by a fragment) moves a block of 0.1 s by 0.4 ms.
    static constexpr double kZeitkonstante = 10.0;

    // `measured`: the system clock's reading of the block's first sample (Unix s, UTC), NaN when
    // there is none this time (never for a stream's first block); `frames` and `rate`: the
    // block's length and sample rate. Returns the time to give out with it; `gap`: it does not
    // continue the block before.
    double place(double measured, std::size_t frames, double rate, bool& gap);
    // `frames` lost at a known place right after the latest block (the sound system says so).
    void skip(std::size_t frames, double rate);
    // The stream begins anew: the next block is a gap.
    void restart() { m_known = false; }

private:
    bool m_known = false;  // m_next holds the predicted start of the next block
    bool m_hole = false;   // frames were skipped since the latest block
    double m_next = 0;
};

}  // namespace vcl
