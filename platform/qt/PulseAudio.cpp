// Sound input on Linux through libpulse, which PulseAudio and PipeWire's pulse server both
// speak. The library is loaded when a device is first listed or opened, never before: a clock
// without a sound device keeps no sound library in memory, and a system without libpulse0 gets
// a state that says so instead of a program that does not start. Its headers give the types.
//
// Every libpulse call runs on the threaded mainloop's thread (or under its lock): the caller's
// thread never waits on the server. Faults tear the stream down and a one-second tick tries
// again: no server, no device, a stream that stopped delivering, a request left unanswered.
#include "platform/toolkit/Audio.h"

#include "platform/core/AudioClock.h"
#include "platform/core/AudioRules.h"

#include <pulse/pulseaudio.h>

#include <dlfcn.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace vcl {

namespace {

// The library's functions that we call, each as its own header declares it.
#define SKALMO_PULSE_FUNCTIONS(X)                                                                                      \
    X(pa_threaded_mainloop_new) X(pa_threaded_mainloop_free) X(pa_threaded_mainloop_start)                             \
    X(pa_threaded_mainloop_stop) X(pa_threaded_mainloop_lock) X(pa_threaded_mainloop_unlock)                           \
    X(pa_threaded_mainloop_wait) X(pa_threaded_mainloop_signal) X(pa_threaded_mainloop_get_api)                        \
    X(pa_threaded_mainloop_set_name) X(pa_mainloop_api_once) X(pa_context_new) X(pa_context_unref)                     \
    X(pa_context_connect) X(pa_context_disconnect) X(pa_context_set_state_callback) X(pa_context_get_state)            \
    X(pa_context_errno) X(pa_context_get_source_info_list) X(pa_operation_unref) X(pa_operation_cancel)                \
    X(pa_stream_new) X(pa_stream_unref) X(pa_stream_connect_record) X(pa_stream_disconnect)                           \
    X(pa_stream_set_state_callback) X(pa_stream_set_read_callback) X(pa_stream_get_state) X(pa_stream_peek)            \
    X(pa_stream_drop) X(pa_stream_get_timing_info) X(pa_strerror)

struct Pulse {
#define SKALMO_PULSE_FIELD(f) decltype(&::f) f = nullptr;
    SKALMO_PULSE_FUNCTIONS(SKALMO_PULSE_FIELD)
#undef SKALMO_PULSE_FIELD
    std::string fehler;  // why it could not be loaded; empty when it was
};

// The name of the library: libpulse's soname, which tests may replace by one that is not there.
const char* bibliothek() {
    const char* name = std::getenv("SKALMO_LIBPULSE");
    return name && *name ? name : "libpulse.so.0";
}

// Loaded once, on first use, and kept: its threads may outlive any one stream.
const Pulse& pulse() {
    static const Pulse p = [] {
        Pulse q;
        void* h = ::dlopen(bibliothek(), RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            q.fehler = std::string(bibliothek()) + " could not be loaded (Debian: libpulse0), so there is no sound";
            return q;
        }
#define SKALMO_PULSE_LOAD(f)                                                                                           \
    q.f = reinterpret_cast<decltype(&::f)>(::dlsym(h, #f));                                                            \
    if (!q.f && q.fehler.empty()) q.fehler = std::string(bibliothek()) + " lacks " #f ", so there is no sound";
        SKALMO_PULSE_FUNCTIONS(SKALMO_PULSE_LOAD)
#undef SKALMO_PULSE_LOAD
        return q;
    }();
    return p;
}

// A timer `ms` from now. Wall-clock times are turned into the monotonic clock when the event is
// made, so setting the system clock later does not move it.
timeval ab(int ms) {
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    tv.tv_sec += ms / 1000;
    tv.tv_usec += (ms % 1000) * 1000;
    if (tv.tv_usec >= 1000000) {
        tv.tv_sec += 1;
        tv.tv_usec -= 1000000;
    }
    return tv;
}

// libpulse's word for the latest fault.
std::string grund(const Pulse& pa, pa_context* c) { return std::string("PulseAudio: ") + pa.pa_strerror(pa.pa_context_errno(c)); }
std::string serverFehler(const Pulse& pa, pa_context* c) { return "no sound server (" + grund(pa, c) + ")"; }

// A source as listing and opening need it.
struct Quelle {
    TAudioDevice geraet;
    pa_sample_spec format{};
    pa_channel_map kanaele{};
};

Quelle quelleAus(const pa_source_info& i) {
    Quelle q;
    q.geraet.name = i.name ? i.name : "";
    q.geraet.description = i.description ? i.description : q.geraet.name;
    q.geraet.monitor = i.monitor_of_sink != PA_INVALID_INDEX;
    q.format = i.sample_spec;
    q.kanaele = i.channel_map;
    return q;
}

std::vector<TAudioDevice> geraeteAus(const std::vector<Quelle>& quellen) {
    std::vector<TAudioDevice> g;
    for (const Quelle& q : quellen) g.push_back(q.geraet);
    return g;
}

}  // namespace

// ---- Listing ---------------------------------------------------------------------------------

namespace {
struct Auflistung {
    const Pulse* pa = nullptr;
    pa_threaded_mainloop* ml = nullptr;
    std::vector<Quelle> quellen;
    std::string fehler;
    bool fertig = false;

    void ende(std::string f = {}) {
        if (fertig) return;
        fehler = std::move(f);
        fertig = true;
        pa->pa_threaded_mainloop_signal(ml, 0);
    }
};
}  // namespace

TAudioDevices ListAudioDevices(std::chrono::milliseconds limit) {
    const Pulse& pa = pulse();
    if (!pa.fehler.empty()) return {{}, pa.fehler};
    Auflistung a;
    a.pa = &pa;
    a.ml = pa.pa_threaded_mainloop_new();
    if (!a.ml) return {{}, "sound: no memory for libpulse's main loop"};
    pa_mainloop_api* api = pa.pa_threaded_mainloop_get_api(a.ml);
    pa.pa_threaded_mainloop_lock(a.ml);
    if (pa.pa_threaded_mainloop_start(a.ml) < 0) {
        pa.pa_threaded_mainloop_unlock(a.ml);
        pa.pa_threaded_mainloop_free(a.ml);
        return {{}, "sound: libpulse's main loop did not start"};
    }
    pa_operation* op = nullptr;
    pa_context* c = pa.pa_context_new(api, "Skalmo");
    const timeval frist = ab(static_cast<int>(limit.count()));
    pa_time_event* wecker = api->time_new(
        api, &frist, [](pa_mainloop_api*, pa_time_event*, const timeval*, void* ud) {
            static_cast<Auflistung*>(ud)->ende("no sound server (it does not answer)");
        }, &a);
    struct Mit {
        Auflistung* a;
        pa_operation** op;
    } mit{&a, &op};
    pa.pa_context_set_state_callback(c, [](pa_context* ctx, void* ud) {
        Mit& m = *static_cast<Mit*>(ud);
        const Pulse& p = *m.a->pa;
        switch (p.pa_context_get_state(ctx)) {
        case PA_CONTEXT_READY:
            *m.op = p.pa_context_get_source_info_list(ctx, [](pa_context* cc, const pa_source_info* i, int eol, void* ud2) {
                Auflistung& l = *static_cast<Auflistung*>(ud2);
                if (eol < 0) l.ende(serverFehler(*l.pa, cc));
                else if (eol > 0) l.ende();
                else if (i) l.quellen.push_back(quelleAus(*i));
            }, m.a);
            if (!*m.op) m.a->ende(serverFehler(p, ctx));
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED: m.a->ende(serverFehler(p, ctx)); break;
        default: break;
        }
    }, &mit);
    if (pa.pa_context_connect(c, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) a.ende(serverFehler(pa, c));
    while (!a.fertig) pa.pa_threaded_mainloop_wait(a.ml);
    if (op) {
        pa.pa_operation_cancel(op);
        pa.pa_operation_unref(op);
    }
    pa.pa_context_set_state_callback(c, nullptr, nullptr);
    pa.pa_context_disconnect(c);
    pa.pa_context_unref(c);
    api->time_free(wecker);
    pa.pa_threaded_mainloop_unlock(a.ml);
    pa.pa_threaded_mainloop_stop(a.ml);
    pa.pa_threaded_mainloop_free(a.ml);
    if (!a.fehler.empty()) return {{}, a.fehler};
    return {geraeteAus(a.quellen), {}};
}

// ---- The stream ------------------------------------------------------------------------------

namespace {
using Uhr = std::chrono::steady_clock;
// A connection or a request to the server that has no answer after this long has failed.
constexpr auto kKeineAntwort = std::chrono::seconds(5);
// Room for 4 s in the server should the audio thread fall behind.
constexpr double kPuffer = 4.0;
}  // namespace

struct TAudioInput::Impl {
    enum class Phase { Wartet, Verbindet, Listet, Oeffnet, Hoert };

    const Pulse& pa = pulse();
    std::string wanted;
    BlockEvent onBlock;
    StateEvent onState;

    pa_threaded_mainloop* ml = nullptr;
    pa_mainloop_api* api = nullptr;
    pa_context* ctx = nullptr;
    pa_stream* stream = nullptr;
    pa_operation* op = nullptr;
    pa_time_event* tick = nullptr;
    std::vector<Quelle> quellen;  // being listed

    Phase phase = Phase::Wartet;
    Uhr::time_point phaseSeit{};
    Uhr::time_point naechsterVersuch{};
    Uhr::time_point letzteDaten{};
    bool zu = false;        // the owner is closing: no event any more
    bool abgebaut = false;  // everything of libpulse's is freed
    AudioClock uhrwerk;
    // Settling of a new stream's timing reports: the latest report's time, and where it put the
    // stream's start; the frames read since the stream began.
    bool m_eingeschwungen = false;
    double m_abstand = NAN;
    timeval m_stempel{};
    std::uint64_t m_gelesen = 0;
    double rate = 0;
    std::size_t kanaele = 1;
    std::vector<float> mono;

    mutable std::mutex statusMutex;
    TAudioStatus status;

    void melde(TAudioState s, std::string detail) {
        {
            const std::lock_guard<std::mutex> l(statusMutex);
            if (status.state == s && status.detail == detail) return;
            status = {s, std::move(detail)};
        }
        if (!zu && onState) onState(Status());
    }
    TAudioStatus Status() const {
        const std::lock_guard<std::mutex> l(statusMutex);
        return status;
    }
    void nach(Phase p) {
        phase = p;
        phaseSeit = Uhr::now();
    }
    std::string genannt() const { return AudioRules::named(wanted); }

    // ---- on the mainloop's thread ----

    void versuche() {
        if (ctx && pa.pa_context_get_state(ctx) == PA_CONTEXT_READY) {
            liste();
            return;
        }
        schliesseServer();
        ctx = pa.pa_context_new(api, "Skalmo");
        pa.pa_context_set_state_callback(ctx, [](pa_context* c, void* ud) { static_cast<Impl*>(ud)->kontextGeaendert(c); }, this);
        nach(Phase::Verbindet);
        if (pa.pa_context_connect(ctx, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) fehlerServer(serverFehler(pa, ctx));
    }

    void kontextGeaendert(pa_context* c) {
        if (c != ctx) return;
        switch (pa.pa_context_get_state(c)) {
        case PA_CONTEXT_READY: liste(); break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED: fehlerServer(serverFehler(pa, c)); break;
        default: break;
        }
    }

    void liste() {
        quellen.clear();
        nach(Phase::Listet);
        op = pa.pa_context_get_source_info_list(ctx, [](pa_context*, const pa_source_info* i, int eol, void* ud) {
            Impl& s = *static_cast<Impl*>(ud);
            if (eol < 0) s.fehlerServer(serverFehler(s.pa, s.ctx));
            else if (eol > 0) s.gelistet();
            else if (i) s.quellen.push_back(quelleAus(*i));
        }, this);
        if (!op) fehlerServer(serverFehler(pa, ctx));
    }

    void gelistet() {
        if (op) {
            pa.pa_operation_unref(op);
            op = nullptr;
        }
        const int i = FindAudioDevice(geraeteAus(quellen), wanted);
        if (i < 0) {
            std::vector<std::string> da;
            for (const Quelle& q : quellen) da.push_back(q.geraet.name + " (" + q.geraet.description + ")");
            melde(TAudioState::NoDevice, AudioRules::noDeviceText(wanted, da));
            spaeter();
            return;
        }
        oeffne(quellen[static_cast<std::size_t>(i)]);
    }

    void oeffne(const Quelle& q) {
        // The source's own channels, unmixed: its first one is what we hear (a receiver with two
        // receivers gives its main one on the left).
        pa_sample_spec art{};
        art.format = PA_SAMPLE_FLOAT32NE;
        art.rate = AudioRules::rateFor(q.format.rate);
        art.channels = q.format.channels;
        rate = art.rate;
        kanaele = art.channels;
        const double bytesProS = rate * static_cast<double>(kanaele * sizeof(float));
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(kPuffer * bytesProS);
        attr.fragsize = static_cast<std::uint32_t>(AudioRules::kBlock * bytesProS);
        attr.tlength = attr.prebuf = attr.minreq = static_cast<std::uint32_t>(-1);
        mono.reserve(static_cast<std::size_t>(kPuffer * rate));
        stream = pa.pa_stream_new(ctx, "Skalmo", &art, &q.kanaele);
        if (!stream) {
            fehlerGeraet("the sound device " + genannt() + " cannot be opened (" + grund(pa, ctx) + ")");
            return;
        }
        pa.pa_stream_set_state_callback(stream, [](pa_stream* s, void* ud) { static_cast<Impl*>(ud)->streamGeaendert(s); }, this);
        pa.pa_stream_set_read_callback(stream, [](pa_stream* s, std::size_t, void* ud) { static_cast<Impl*>(ud)->lies(s); }, this);
        // DONT_MOVE: a device that goes away ends the stream, rather than the server moving it
        // to another device, which would be heard as the radio.
        const auto flags =
            static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_DONT_MOVE);
        uhrwerk.restart();
        m_eingeschwungen = false;
        m_abstand = NAN;
        m_stempel = {};
        m_gelesen = 0;
        nach(Phase::Oeffnet);
        letzteDaten = Uhr::now();
        if (pa.pa_stream_connect_record(stream, q.geraet.name.c_str(), &attr, flags) < 0)
            fehlerGeraet("the sound device " + genannt() + " cannot be opened (" + grund(pa, ctx) + ")");
    }

    void streamGeaendert(pa_stream* s) {
        if (s != stream) return;
        switch (pa.pa_stream_get_state(s)) {
        case PA_STREAM_READY:
            nach(Phase::Hoert);
            letzteDaten = Uhr::now();
            break;
        case PA_STREAM_FAILED:
            // The server ended it: the device went away (or refused us); the context may be gone
            // too, which its own callback says.
            fehlerGeraet("the sound device " + genannt() + " went away (" + grund(pa, ctx) + ")");
            break;
        default: break;
        }
    }

    // The capture time of the sample at the read position, by the server's latest timing
    // report: when it was taken, how much the server held for us then (captured, not yet read)
    // and how much the source held before that. A sink's monitor gets the audio as the sink
    // renders it, the sink's latency before it is played: 0 to 100 ms, changing from report to
    // report while a player with a long buffer plays; left out, it made streams opened at other
    // moments disagree by as much. libpulse's own interpolation is not used: it glides for a
    // second after each correction. NaN while there is no usable report.
    double erfasst(pa_stream* s, timeval& stempel) const {
        const pa_timing_info* ti = pa.pa_stream_get_timing_info(s);
        if (!ti || ti->read_index_corrupt || ti->write_index_corrupt) return NAN;
        stempel = ti->timestamp;
        const double bytesProS = rate * static_cast<double>(kanaele * sizeof(float));
        const double gepuffert = static_cast<double>(ti->write_index - ti->read_index) / bytesProS;
        return static_cast<double>(ti->timestamp.tv_sec) + static_cast<double>(ti->timestamp.tv_usec) / 1e6 - gepuffert -
               static_cast<double>(ti->source_usec) / 1e6 + static_cast<double>(ti->sink_usec) / 1e6;
    }

    // Whether the stream's reports can be trusted yet. While a stream starts, the server and
    // the source settle their latency, and the first reports are off by up to the source's
    // whole buffer (seen: 0.7 s, with a monitor and a filter source that report no latency of
    // their own): the stream counts once two reports in a row place its samples alike.
    bool eingeschwungen(double gemessen, const timeval& stempel) {
        if (m_eingeschwungen || std::isnan(gemessen)) return m_eingeschwungen;
        if (stempel.tv_sec == m_stempel.tv_sec && stempel.tv_usec == m_stempel.tv_usec) return false;
        m_stempel = stempel;
        const double abstand = gemessen - static_cast<double>(m_gelesen) / rate;
        m_eingeschwungen = std::abs(abstand - m_abstand) <= AudioClock::kSprung;
        m_abstand = abstand;
        return m_eingeschwungen;
    }

    void lies(pa_stream* s) {
        if (s != stream) return;
        const std::size_t frame = kanaele * sizeof(float);
        for (;;) {
            const void* daten = nullptr;
            std::size_t n = 0;
            if (pa.pa_stream_peek(s, &daten, &n) < 0 || n == 0) return;
            letzteDaten = Uhr::now();
            const std::size_t frames = n / frame;
            timeval stempel{};
            const double gemessen = erfasst(s, stempel);
            if (!eingeschwungen(gemessen, stempel)) {
                // Not yet placed in time (the stream's first seconds): not given out.
            } else if (!daten) {
                uhrwerk.skip(frames, rate);  // a hole: audio the server lost
            } else {
                mono.resize(frames);
                const auto* b = static_cast<const unsigned char*>(daten);
                const std::size_t kanal = std::min(AudioRules::kChannel, kanaele - 1) * sizeof(float);
                for (std::size_t i = 0; i < frames; ++i) std::memcpy(&mono[i], b + i * frame + kanal, sizeof(float));
                TAudioBlock block;
                block.samples = mono;
                block.rate = rate;
                block.start = uhrwerk.place(gemessen, frames, rate, block.gap);
                melde(TAudioState::Listening, {});
                if (!zu && onBlock) onBlock(block);
            }
            m_gelesen += frames;
            pa.pa_stream_drop(s);
        }
    }

    void tickt() {
        const auto jetzt = Uhr::now();
        if ((phase == Phase::Oeffnet || phase == Phase::Hoert) && jetzt - letzteDaten > AudioRules::kStall) {
            melde(TAudioState::Stalled, AudioRules::stalledText(wanted));
            schliesseStream();
            spaeter();
        } else if ((phase == Phase::Verbindet || phase == Phase::Listet) && jetzt - phaseSeit > kKeineAntwort) {
            fehlerServer("no sound server (it does not answer)");
        } else if (phase == Phase::Wartet && jetzt >= naechsterVersuch) {
            versuche();
        }
        const timeval naechster = ab(1000);
        api->time_restart(tick, &naechster);
    }

    void spaeter() {
        nach(Phase::Wartet);
        naechsterVersuch = Uhr::now() + AudioRules::kRetry;
    }
    void fehlerServer(std::string detail) {
        melde(TAudioState::NoServer, std::move(detail));
        schliesseServer();
        spaeter();
    }
    void fehlerGeraet(std::string detail) {
        melde(TAudioState::NoDevice, std::move(detail));
        schliesseStream();
        spaeter();
    }

    void schliesseStream() {
        if (!stream) return;
        pa.pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa.pa_stream_set_read_callback(stream, nullptr, nullptr);
        if (pa.pa_stream_get_state(stream) == PA_STREAM_READY || pa.pa_stream_get_state(stream) == PA_STREAM_CREATING)
            pa.pa_stream_disconnect(stream);
        pa.pa_stream_unref(stream);
        stream = nullptr;
    }
    void schliesseServer() {
        schliesseStream();
        if (op) {
            pa.pa_operation_cancel(op);
            pa.pa_operation_unref(op);
            op = nullptr;
        }
        if (!ctx) return;
        pa.pa_context_set_state_callback(ctx, nullptr, nullptr);
        pa.pa_context_disconnect(ctx);
        pa.pa_context_unref(ctx);
        ctx = nullptr;
    }
};

TAudioInput::TAudioInput(std::string device, BlockEvent onBlock, StateEvent onState) : m_impl(std::make_unique<Impl>()) {
    Impl& s = *m_impl;
    s.wanted = std::move(device);
    s.onBlock = std::move(onBlock);
    s.onState = std::move(onState);
    if (!s.pa.fehler.empty()) {
        s.status = {TAudioState::NoLibrary, s.pa.fehler};
        return;
    }
    s.ml = s.pa.pa_threaded_mainloop_new();
    if (!s.ml) {
        s.status = {TAudioState::NoLibrary, "sound: no memory for libpulse's main loop"};
        return;
    }
    s.pa.pa_threaded_mainloop_set_name(s.ml, "skalmo-audio");
    s.api = s.pa.pa_threaded_mainloop_get_api(s.ml);
    s.pa.pa_threaded_mainloop_lock(s.ml);
    if (s.pa.pa_threaded_mainloop_start(s.ml) < 0) {
        s.pa.pa_threaded_mainloop_unlock(s.ml);
        s.pa.pa_threaded_mainloop_free(s.ml);
        s.ml = nullptr;
        s.status = {TAudioState::NoLibrary, "sound: libpulse's main loop did not start"};
        return;
    }
    // The first try, and the tick, begin on the mainloop's thread.
    s.pa.pa_mainloop_api_once(s.api, [](pa_mainloop_api* api, void* ud) {
        Impl& i = *static_cast<Impl*>(ud);
        const timeval t = ab(1000);
        i.tick = api->time_new(api, &t, [](pa_mainloop_api*, pa_time_event*, const timeval*, void* ud2) {
            static_cast<Impl*>(ud2)->tickt();
        }, &i);
        i.versuche();
    }, &s);
    s.pa.pa_threaded_mainloop_unlock(s.ml);
}

TAudioInput::~TAudioInput() {
    Impl& s = *m_impl;
    if (!s.ml) return;
    // The lock waits only for a callback under way; the tear-down itself runs on the mainloop's
    // thread and sends what it has to without waiting for an answer.
    s.pa.pa_threaded_mainloop_lock(s.ml);
    s.zu = true;
    s.pa.pa_mainloop_api_once(s.api, [](pa_mainloop_api* api, void* ud) {
        Impl& i = *static_cast<Impl*>(ud);
        i.schliesseServer();
        if (i.tick) api->time_free(i.tick);
        i.tick = nullptr;
        i.abgebaut = true;
        i.pa.pa_threaded_mainloop_signal(i.ml, 0);
    }, &s);
    while (!s.abgebaut) s.pa.pa_threaded_mainloop_wait(s.ml);
    s.pa.pa_threaded_mainloop_unlock(s.ml);
    s.pa.pa_threaded_mainloop_stop(s.ml);
    s.pa.pa_threaded_mainloop_free(s.ml);
}

TAudioStatus TAudioInput::Status() const { return m_impl->Status(); }

}  // namespace vcl
