// What a sound stream delivered, for the tests of both back ends: the blocks as they came, and
// the tone in them (its frequency and level), so that audio is compared by content.
#pragma once

#include "platform/toolkit/Audio.h"

#include <chrono>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <numbers>
#include <vector>

namespace testsupport {

inline double jetztUtc() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// What a stream delivered, kept for the test thread.
class Mitschnitt {
public:
    struct Block {
        double start, rate, ankunft;
        std::size_t frames;
        bool gap;
    };

    vcl::TAudioInput::BlockEvent blockEvent() {
        return [this](const vcl::TAudioBlock& b) {
            const std::lock_guard<std::mutex> l(m_mutex);
            m_bloecke.push_back({b.start, b.rate, jetztUtc(), b.samples.size(), b.gap});
            m_proben.insert(m_proben.end(), b.samples.begin(), b.samples.end());
        };
    }
    vcl::TAudioInput::StateEvent stateEvent() {
        return [this](const vcl::TAudioStatus& s) {
            const std::lock_guard<std::mutex> l(m_mutex);
            m_zustaende.push_back(s);
        };
    }
    std::vector<Block> bloecke() const {
        const std::lock_guard<std::mutex> l(m_mutex);
        return m_bloecke;
    }
    std::vector<float> proben() const {
        const std::lock_guard<std::mutex> l(m_mutex);
        return m_proben;
    }
    std::vector<vcl::TAudioStatus> zustaende() const {
        const std::lock_guard<std::mutex> l(m_mutex);
        return m_zustaende;
    }
    std::size_t anzahlProben() const {
        const std::lock_guard<std::mutex> l(m_mutex);
        return m_proben.size();
    }
    void vergiss() {
        const std::lock_guard<std::mutex> l(m_mutex);
        m_bloecke.clear();
        m_proben.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Block> m_bloecke;
    std::vector<float> m_proben;
    std::vector<vcl::TAudioStatus> m_zustaende;
};

// The power of the samples at one frequency (Hann window), relative.
inline double leistungBei(const std::vector<float>& x, double rate, double f) {
    const double w = 2 * std::numbers::pi * f / rate;
    const double k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    const double n = static_cast<double>(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / n);
        const double s = hann * x[i] + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// The strongest frequency from 100 Hz to 4 kHz: 10-Hz steps, then 0.25 Hz around the best.
inline double staerksteFrequenz(const std::vector<float>& x, double rate) {
    double best = 100, bestP = -1;
    for (double f = 100; f <= 4000; f += 10)
        if (const double p = leistungBei(x, rate, f); p > bestP) bestP = p, best = f;
    const double grob = best;
    for (double f = grob - 10; f <= grob + 10; f += 0.25)
        if (const double p = leistungBei(x, rate, f); p > bestP) bestP = p, best = f;
    return best;
}

inline double pegelDb(const std::vector<float>& x) {
    double s = 0;
    for (const float v : x) s += static_cast<double>(v) * v;
    return 10 * std::log10(s / static_cast<double>(x.size()));
}

}  // namespace testsupport
