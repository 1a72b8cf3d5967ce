// Sound input in the Windows program: not there yet. Listing says so in one line, and a stream
// stays in a state that says so; the clock runs as it does without a sound device.
#include "platform/toolkit/Audio.h"

namespace vcl {

namespace {
constexpr const char* kFehlt = "sound input is not available in the Windows program yet";
}  // namespace

TAudioDevices ListAudioDevices(std::chrono::milliseconds) { return {{}, kFehlt}; }

struct TAudioInput::Impl {
    TAudioStatus status{TAudioState::NoLibrary, kFehlt};
};

TAudioInput::TAudioInput(std::string, BlockEvent, StateEvent) : m_impl(std::make_unique<Impl>()) {}

TAudioInput::~TAudioInput() = default;

TAudioStatus TAudioInput::Status() const { return m_impl->status; }

}  // namespace vcl
