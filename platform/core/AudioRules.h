// What both sound back ends (libpulse, WASAPI) do alike besides placing blocks in time
// (AudioClock.h): when a stream counts as stalled, when a failed one is tried again, the blocks
// given out, the rates taken, the channel heard, and the lines that say so.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vcl::AudioRules {

// A stream that delivered nothing for this long has stalled (blocks come ten times a second).
inline constexpr std::chrono::seconds kStall{3};
// How long after a fault the next try starts: short enough that listening resumes soon after
// the server or the device is back, long enough that a missing device costs nothing.
inline constexpr std::chrono::seconds kRetry{2};
// The blocks given out, s.
inline constexpr double kBlock = 0.1;
// The rates the detector takes; the sound system converts a device's other rates.
inline constexpr std::uint32_t kMinRate = 8000;
inline constexpr std::uint32_t kMaxRate = 48000;
constexpr std::uint32_t rateFor(std::uint32_t deviceRate) { return std::clamp(deviceRate, kMinRate, kMaxRate); }
constexpr bool rateTaken(std::uint32_t rate) { return rate >= kMinRate && rate <= kMaxRate; }
// The device's channels are all opened, unmixed, and this one is heard: a receiver with two
// receivers gives its main one on the left.
inline constexpr std::size_t kChannel = 0;

inline std::string named(const std::string& wanted) { return "'" + wanted + "'"; }

inline std::string stalledText(const std::string& wanted) {
    return "no audio from the sound device " + named(wanted) + " for " + std::to_string(kStall.count()) + " s";
}

// The devices there are, as people can name them, so that a mistyped name is put right at once.
inline std::string noDeviceText(const std::string& wanted, const std::vector<std::string>& present) {
    std::string text = "no sound device named " + named(wanted);
    if (present.empty()) return text + "; there is none";
    text += "; there are: ";
    for (std::size_t i = 0; i < present.size(); ++i) text += (i > 0 ? ", " : "") + present[i];
    return text;
}

}  // namespace vcl::AudioRules
