// Sound input: the system's capture devices, and a stream of one device's samples, each block
// with the UTC time it was captured at. No sound system's type appears here; each back end has
// its own (platform/qt: libpulse, loaded only once a device is listed or opened; platform/win32:
// WASAPI).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

struct TAudioDevice {
    std::string name;         // the system's own: PulseAudio's source name, Windows' endpoint id
    std::string description;  // what people read: "Monitor of Radio", "Mikrofon (USB Audio CODEC)"
    bool monitor = false;     // what an output plays (PulseAudio's monitor sources)

    bool operator==(const TAudioDevice&) const = default;
};

struct TAudioDevices {
    std::vector<TAudioDevice> devices;
    std::string error;  // one line when the sound system could not be asked; empty otherwise
};

// Asks the sound system, for at most `limit`: for the command line and worker threads, never
// for the GUI thread.
TAudioDevices ListAudioDevices(std::chrono::milliseconds limit = std::chrono::seconds(5));

// The device that `wanted` names: its name, else its description, compared case-insensitively
// (ASCII letters); -1 when none does.
int FindAudioDevice(const std::vector<TAudioDevice>& devices, std::string_view wanted);

enum class TAudioState : std::uint8_t {
    Starting,   // looking for the device, or waiting for its first samples
    Listening,  // blocks arrive
    NoLibrary,  // the sound system's library is missing: for good, never retried
    NoServer,   // the sound server cannot be reached (not running, restarting); retried
    NoDevice,   // no device matches the name, or it went away; retried
    Stalled,    // the device stopped delivering for a few seconds; opened again
};

struct TAudioStatus {
    TAudioState state = TAudioState::Starting;
    std::string detail;  // one line for people (English); empty while listening

    bool listening() const { return state == TAudioState::Listening; }
    bool operator==(const TAudioStatus&) const = default;
};

// One block of samples as captured.
struct TAudioBlock {
    std::span<const float> samples;  // mono: the device's first channel, full scale ±1
    double rate = 0;                 // Hz, 8000..48000; may differ after a gap
    double start = 0;                // Unix time (s, UTC) at which samples[0] was captured
    // Not the continuation of the block before: the stream (re)started, audio was lost, or the
    // system clock was set. Nothing from the end of the block before up to `start` was heard.
    // Without a gap, start follows the block before by its sample count, corrected by no more
    // than a fraction of a millisecond as the sound card's clock drifts against the system's.
    bool gap = false;
};

// One device, listened to until destroyed. Everything that talks to the sound system runs on
// the stream's own audio thread, opening and closing included; faults become states, and the
// stream retries by itself. Both events run on the audio thread, one at a time, and must return
// promptly (hand the data on; never destroy the stream from inside them).
class TAudioInput {
public:
    using BlockEvent = std::function<void(const TAudioBlock&)>;
    using StateEvent = std::function<void(const TAudioStatus&)>;

    // Returns at once. `device` is matched as by FindAudioDevice each time the stream opens.
    // Without the sound system's library the state is NoLibrary from the start, and no event
    // comes.
    TAudioInput(std::string device, BlockEvent onBlock, StateEvent onState = {});
    // Waits only for an event under way; no event runs after it returns.
    ~TAudioInput();
    TAudioInput(const TAudioInput&) = delete;
    TAudioInput& operator=(const TAudioInput&) = delete;

    // The latest state, as the state event last told it; never waits.
    TAudioStatus Status() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace vcl
