// Sound input in the Windows program through WASAPI: the capture endpoints with their full names
// (waveIn cuts them to 31 characters), and a stream in shared mode read by its own thread.
//
// Everything of COM runs on threads of our own in the multithreaded apartment: the caller's
// thread and its apartment are never touched, and a listing or a stream that hangs in the
// system does not hang the clock. Faults end the session with the device, and the stream's
// thread tries again two seconds later: no audio service, no device, a device that went away,
// one that stopped delivering.
#include "platform/toolkit/Audio.h"

#include "platform/core/AudioClock.h"
#include "platform/core/AudioRules.h"
#include "platform/win32/Text.h"
#include "platform/win32/WinApi.h"

#include <audioclient.h>
#include <mmdeviceapi.h>
#include <mmreg.h>
#include <objbase.h>
#include <propidl.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace vcl {

namespace {

// What Windows calls the endpoint's full name (functiondiscoverykeys_devpkey.h, which defines
// it only where INITGUID is set).
const PROPERTYKEY kFriendlyName = {{0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 14};

// A COM interface, released when it goes.
template <class T>
class Com {
public:
    Com() = default;
    ~Com() { frei(); }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    T* operator->() const { return m_p; }
    T* get() const { return m_p; }
    // For the functions that hand one out.
    T** aus() {
        frei();
        return &m_p;
    }
    void** ausVoid() { return reinterpret_cast<void**>(aus()); }

private:
    void frei() {
        if (m_p) m_p->Release();
        m_p = nullptr;
    }
    T* m_p = nullptr;
};

// The thread's membership of the multithreaded apartment, for as long as it lives.
struct Apartment {
    HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ~Apartment() {
        if (SUCCEEDED(hr)) CoUninitialize();
    }
    Apartment() = default;
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;
};

// A fault in words: WASAPI's own codes have no text in the system's message table.
std::string grund(HRESULT hr) {
    std::string text;
    switch (hr) {
    case AUDCLNT_E_SERVICE_NOT_RUNNING: text = "the Windows Audio service is not running"; break;
    case AUDCLNT_E_DEVICE_INVALIDATED: text = "the device was removed or disabled"; break;
    case AUDCLNT_E_DEVICE_IN_USE: text = "another program uses it exclusively"; break;
    case AUDCLNT_E_UNSUPPORTED_FORMAT: text = "its format is not supported"; break;
    case REGDB_E_CLASSNOTREG: text = "no audio endpoints (the device enumerator is not registered)"; break;
    case E_ACCESSDENIED: text = "access denied; see Windows' privacy settings for the microphone"; break;
    default: {
        wchar_t* w = nullptr;
        const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                       nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&w), 0, nullptr);
        if (n > 0 && w) text = narrow(std::wstring_view(w, n));
        if (w) LocalFree(w);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
            text.pop_back();
        char code[32];
        std::snprintf(code, sizeof code, "error 0x%08lX", static_cast<unsigned long>(hr));
        text = text.empty() ? code : text + " (" + code + ")";
    }
    }
    return "WASAPI: " + text;
}
std::string serverFehler(HRESULT hr) { return "no sound server (" + grund(hr) + ")"; }

// Whether a fault is the audio service's or COM's rather than the device's.
bool amServer(HRESULT hr) {
    return hr == AUDCLNT_E_SERVICE_NOT_RUNNING || hr == REGDB_E_CLASSNOTREG || hr == CO_E_NOTINITIALIZED ||
           HRESULT_FACILITY(hr) == FACILITY_RPC;
}

// An active capture endpoint: the toolkit's view, and the id to open it by.
struct Endpunkt {
    TAudioDevice geraet;
    std::wstring id;
};

HRESULT endpunkte(IMMDeviceEnumerator* en, std::vector<Endpunkt>& aus) {
    Com<IMMDeviceCollection> alle;
    HRESULT hr = en->EnumAudioEndpoints(eCapture, DEVICE_STATE_ACTIVE, alle.aus());
    if (FAILED(hr)) return hr;
    UINT n = 0;
    if (FAILED(hr = alle->GetCount(&n))) return hr;
    for (UINT i = 0; i < n; ++i) {
        Com<IMMDevice> d;
        if (FAILED(alle->Item(i, d.aus()))) continue;  // gone meanwhile
        wchar_t* id = nullptr;
        if (FAILED(d->GetId(&id)) || !id) continue;
        Endpunkt e;
        e.id = id;
        CoTaskMemFree(id);
        e.geraet.name = narrow(e.id);
        Com<IPropertyStore> eigenschaften;
        if (SUCCEEDED(d->OpenPropertyStore(STGM_READ, eigenschaften.aus()))) {
            PROPVARIANT v;
            PropVariantInit(&v);
            if (SUCCEEDED(eigenschaften->GetValue(kFriendlyName, &v)) && v.vt == VT_LPWSTR && v.pwszVal)
                e.geraet.description = narrow(v.pwszVal);
            PropVariantClear(&v);
        }
        if (e.geraet.description.empty()) e.geraet.description = e.geraet.name;
        aus.push_back(std::move(e));
    }
    return S_OK;
}

HRESULT oeffneAufzaehlung(Com<IMMDeviceEnumerator>& en) {
    return CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator), en.ausVoid());
}

std::vector<TAudioDevice> geraeteAus(const std::vector<Endpunkt>& e) {
    std::vector<TAudioDevice> g;
    for (const Endpunkt& x : e) g.push_back(x.geraet);
    return g;
}

}  // namespace

// ---- Listing ---------------------------------------------------------------------------------

TAudioDevices ListAudioDevices(std::chrono::milliseconds limit) {
    // On a thread of its own, which is left to finish by itself should the system not answer.
    struct Geteilt {
        std::mutex m;
        std::condition_variable cv;
        bool fertig = false;
        TAudioDevices ergebnis;
    };
    auto g = std::make_shared<Geteilt>();
    std::thread([g] {
        TAudioDevices d;
        {
            const Apartment com;
            Com<IMMDeviceEnumerator> en;
            std::vector<Endpunkt> e;
            HRESULT hr = com.hr;
            if (SUCCEEDED(hr)) hr = oeffneAufzaehlung(en);
            if (SUCCEEDED(hr)) hr = endpunkte(en.get(), e);
            if (FAILED(hr)) d.error = serverFehler(hr);
            else d.devices = geraeteAus(e);
        }
        const std::lock_guard<std::mutex> l(g->m);
        g->ergebnis = std::move(d);
        g->fertig = true;
        g->cv.notify_all();
    }).detach();
    std::unique_lock<std::mutex> l(g->m);
    if (!g->cv.wait_for(l, limit, [&] { return g->fertig; })) return {{}, "no sound server (it does not answer)"};
    return std::move(g->ergebnis);
}

// ---- The stream ------------------------------------------------------------------------------

namespace {
using Uhr = std::chrono::steady_clock;
// How often the thread looks for captured packets.
constexpr DWORD kTaktMs = 10;
// The endpoint's buffer holds 500 ms should the thread fall behind.
constexpr REFERENCE_TIME kPuffer = 5'000'000;  // 100 ns
constexpr auto kNochmalMs = static_cast<DWORD>(std::chrono::milliseconds(AudioRules::kRetry).count());

// The sample formats read; anything else is converted by WASAPI to float.
enum class Probe { Float32, U8, S16, S24, S32 };

struct Art {
    Probe probe = Probe::Float32;
    std::size_t rahmen = 0;  // bytes per frame, all channels
    std::size_t kanal = 0;   // bytes into the frame of the channel heard
    double rate = 0;
};

// The format's own sample type: WAVE_FORMAT_* directly or as WAVEFORMATEXTENSIBLE's subformat,
// whose GUID is the tag followed by KSDATAFORMAT_SUBTYPE's common tail.
std::optional<Art> artAus(const WAVEFORMATEX& f) {
    WORD tag = f.wFormatTag;
    WORD bits = f.wBitsPerSample;
    if (tag == WAVE_FORMAT_EXTENSIBLE) {
        if (f.cbSize < sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX)) return std::nullopt;
        const auto& x = reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(f);
        static constexpr unsigned char kSchwanz[] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};
        const GUID& s = x.SubFormat;
        unsigned char schwanz[12];
        std::memcpy(schwanz, &s.Data2, 2);
        std::memcpy(schwanz + 2, &s.Data3, 2);
        std::memcpy(schwanz + 4, s.Data4, 8);
        if (s.Data1 > 0xffff || std::memcmp(schwanz, kSchwanz, sizeof kSchwanz) != 0) return std::nullopt;
        tag = static_cast<WORD>(s.Data1);
    }
    Art a;
    a.rahmen = f.nBlockAlign;
    a.rate = f.nSamplesPerSec;
    if (tag == WAVE_FORMAT_IEEE_FLOAT && bits == 32) a.probe = Probe::Float32;
    else if (tag == WAVE_FORMAT_PCM && bits == 8) a.probe = Probe::U8;
    else if (tag == WAVE_FORMAT_PCM && bits == 16) a.probe = Probe::S16;
    else if (tag == WAVE_FORMAT_PCM && bits == 24) a.probe = Probe::S24;
    else if (tag == WAVE_FORMAT_PCM && bits == 32) a.probe = Probe::S32;  // 24 valid bits sit at the top
    else return std::nullopt;
    if (f.nChannels == 0 || a.rahmen < f.nChannels * bits / 8u) return std::nullopt;
    a.kanal = std::min<std::size_t>(AudioRules::kChannel, f.nChannels - 1u) * (bits / 8u);
    return a;
}

// The sample at `p`, full scale ±1.
float erster(const BYTE* p, Probe art) {
    switch (art) {
    case Probe::Float32: {
        float x;
        std::memcpy(&x, p, sizeof x);
        return x;
    }
    case Probe::U8: return static_cast<float>(static_cast<int>(p[0]) - 128) / 128.0f;
    case Probe::S16: {
        std::int16_t x;
        std::memcpy(&x, p, sizeof x);
        return static_cast<float>(x) / 32768.0f;
    }
    case Probe::S24: {
        const std::uint32_t u = static_cast<std::uint32_t>(p[0]) << 8 | static_cast<std::uint32_t>(p[1]) << 16 |
                                static_cast<std::uint32_t>(p[2]) << 24;
        return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(u)) / 2147483648.0);
    }
    case Probe::S32: {
        std::int32_t x;
        std::memcpy(&x, p, sizeof x);
        return static_cast<float>(static_cast<double>(x) / 2147483648.0);
    }
    }
    return 0;
}

double unixZeit(const FILETIME& ft) {
    const std::uint64_t t = static_cast<std::uint64_t>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime;
    return static_cast<double>(static_cast<std::int64_t>(t - 116444736000000000ULL)) / 1e7;
}

// The system clock's time (Unix s, UTC) of a performance-counter reading in 100-ns units, as
// GetBuffer gives it: by a reading of both clocks now. Taken anew each time, so that a set
// clock is followed (and becomes a gap).
double utcAus(std::uint64_t qpc100ns) {
    LARGE_INTEGER f, a, b;
    FILETIME jetzt;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&a);
    GetSystemTimePreciseAsFileTime(&jetzt);
    QueryPerformanceCounter(&b);
    const double zaehler = (static_cast<double>(a.QuadPart) + static_cast<double>(b.QuadPart)) / 2 / static_cast<double>(f.QuadPart);
    return unixZeit(jetzt) - (zaehler - static_cast<double>(qpc100ns) / 1e7);
}

double jetztUtc() {
    FILETIME jetzt;
    GetSystemTimePreciseAsFileTime(&jetzt);
    return unixZeit(jetzt);
}
}  // namespace

namespace {
// What the owner and the audio thread share: the thread keeps it should it outlive the owner
// (a call into the system that does not return).
struct Strom {
    using BlockEvent = TAudioInput::BlockEvent;
    using StateEvent = TAudioInput::StateEvent;

    std::string wanted;
    BlockEvent onBlock;
    StateEvent onState;
    HANDLE stop = nullptr;  // set: the owner is closing

    std::mutex eventMutex;  // held while an event runs
    bool zu = false;        // the owner is closing: no event any more

    mutable std::mutex statusMutex;
    TAudioStatus status;

    std::mutex endeMutex;
    std::condition_variable endeCv;
    bool beendet = false;
    std::shared_ptr<Strom> vorgaenger;  // the stream closed last, while its thread was still on

    ~Strom() {
        if (stop) CloseHandle(stop);
    }

    TAudioStatus Status() const {
        const std::lock_guard<std::mutex> l(statusMutex);
        return status;
    }
    void melde(TAudioState s, std::string detail) {
        TAudioStatus neu{s, std::move(detail)};
        {
            const std::lock_guard<std::mutex> l(statusMutex);
            if (status == neu) return;
            status = neu;
        }
        const std::lock_guard<std::mutex> l(eventMutex);
        if (!zu && onState) onState(neu);
    }
    void gib(const TAudioBlock& b) {
        melde(TAudioState::Listening, {});
        const std::lock_guard<std::mutex> l(eventMutex);
        if (!zu && onBlock) onBlock(b);
    }
    bool halt(DWORD ms) const { return WaitForSingleObject(stop, ms) == WAIT_OBJECT_0; }
    std::string genannt() const { return AudioRules::named(wanted); }

    // ---- on the audio thread ----

    void lauf() {
        // The stream closed before may still be in a call into the system: one thread left
        // finishing is enough, so this one waits for it rather than adding another.
        if (vorgaenger) {
            std::unique_lock<std::mutex> l(vorgaenger->endeMutex);
            while (!vorgaenger->beendet && !halt(0)) vorgaenger->endeCv.wait_for(l, std::chrono::milliseconds(50));
            l.unlock();
            vorgaenger.reset();
        }
        {
            const Apartment com;
            do {
                if (FAILED(com.hr)) melde(TAudioState::NoServer, serverFehler(com.hr));
                else sitzung();
            } while (!halt(kNochmalMs));
        }
        const std::lock_guard<std::mutex> l(endeMutex);
        beendet = true;
        endeCv.notify_all();
    }

    void fehler(HRESULT hr, const std::string& wasGeschah) {
        if (amServer(hr)) melde(TAudioState::NoServer, serverFehler(hr));
        else melde(TAudioState::NoDevice, "the sound device " + genannt() + " " + wasGeschah + " (" + grund(hr) + ")");
    }

    // One session with the device: found, opened and read until a fault or the owner ends it.
    void sitzung() {
        Com<IMMDeviceEnumerator> en;
        HRESULT hr = oeffneAufzaehlung(en);
        if (FAILED(hr)) return melde(TAudioState::NoServer, serverFehler(hr));
        std::vector<Endpunkt> alle;
        if (FAILED(hr = endpunkte(en.get(), alle))) return fehler(hr, "cannot be found");
        const int i = FindAudioDevice(geraeteAus(alle), wanted);
        if (i < 0) {
            std::vector<std::string> da;
            for (const Endpunkt& e : alle) da.push_back(e.geraet.description);
            return melde(TAudioState::NoDevice, AudioRules::noDeviceText(wanted, da));
        }

        Com<IMMDevice> geraet;
        Com<IAudioClient> client;
        Com<IAudioCaptureClient> aufnahme;
        WAVEFORMATEX* mix = nullptr;
        if (FAILED(hr = en->GetDevice(alle[static_cast<std::size_t>(i)].id.c_str(), geraet.aus())) ||
            FAILED(hr = geraet->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, client.ausVoid())) ||
            FAILED(hr = client->GetMixFormat(&mix)))
            return fehler(hr, "cannot be opened");
        // The device's own format where we read it at a rate the detector takes; else float at
        // the nearest such rate, converted by WASAPI. Either way all its channels: the first is
        // what we hear (a receiver with two receivers gives its main one on the left).
        std::optional<Art> art = artAus(*mix);
        DWORD flags = 0;
        WAVEFORMATEXTENSIBLE gewuenscht{};
        const WAVEFORMATEX* format = mix;
        if (!art || !AudioRules::rateTaken(mix->nSamplesPerSec)) {
            WAVEFORMATEX& f = gewuenscht.Format;
            f.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
            f.nChannels = mix->nChannels;
            f.nSamplesPerSec = AudioRules::rateFor(mix->nSamplesPerSec);
            f.wBitsPerSample = 32;
            f.nBlockAlign = static_cast<WORD>(f.nChannels * 4);
            f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
            f.cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
            gewuenscht.Samples.wValidBitsPerSample = 32;
            gewuenscht.dwChannelMask =
                mix->wFormatTag == WAVE_FORMAT_EXTENSIBLE ? reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(mix)->dwChannelMask : 0;
            gewuenscht.SubFormat = {WAVE_FORMAT_IEEE_FLOAT, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
            flags = AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM | AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;
            format = &f;
            art = artAus(f);
        }
        hr = client->Initialize(AUDCLNT_SHAREMODE_SHARED, flags, kPuffer, 0, format, nullptr);
        CoTaskMemFree(mix);
        if (FAILED(hr) || FAILED(hr = client->GetService(__uuidof(IAudioCaptureClient), aufnahme.ausVoid())) ||
            FAILED(hr = client->Start()))
            return fehler(hr, "cannot be opened");
        hr = lies(*aufnahme.get(), *art);
        client->Stop();
        if (FAILED(hr)) fehler(hr, "went away");
    }

    // Reads packets into blocks until the owner ends it (S_OK), the device stalls (S_FALSE) or
    // fails (its code).
    HRESULT lies(IAudioCaptureClient& aufnahme, const Art& art) {
        AudioClock uhrwerk;
        const double rate = art.rate;
        const std::size_t blockFrames = static_cast<std::size_t>(std::lround(AudioRules::kBlock * rate));
        std::vector<float> block;
        block.reserve(blockFrames);
        double gemessen = NAN;  // the capture time of block[0] as WASAPI tells it
        bool bekannt = false;   // the clock has placed a block since the stream (re)started
        bool erstes = true;
        auto letzteDaten = Uhr::now();

        const auto gibAus = [&] {
            if (block.empty()) return;
            // A time is needed for the first block: without WASAPI's, the one of its arrival.
            if (std::isnan(gemessen) && !bekannt) gemessen = jetztUtc() - static_cast<double>(block.size()) / rate;
            TAudioBlock b;
            b.samples = block;
            b.rate = rate;
            b.start = uhrwerk.place(gemessen, block.size(), rate, b.gap);
            bekannt = true;
            gib(b);
            block.clear();
        };

        while (!halt(kTaktMs)) {
            bool daten = false;
            UINT32 naechstes = 0;
            HRESULT hr = aufnahme.GetNextPacketSize(&naechstes);
            while (SUCCEEDED(hr) && naechstes > 0) {
                BYTE* d = nullptr;
                UINT32 frames = 0;
                DWORD flags = 0;
                UINT64 qpc = 0;
                hr = aufnahme.GetBuffer(&d, &frames, &flags, nullptr, &qpc);
                if (FAILED(hr) || hr == AUDCLNT_S_BUFFER_EMPTY) break;
                daten = true;
                if ((flags & AUDCLNT_BUFFERFLAGS_DATA_DISCONTINUITY) && !erstes) {
                    // Audio was lost before this packet: what came before is given out as it
                    // is, and the count starts afresh.
                    gibAus();
                    uhrwerk.restart();
                    bekannt = false;
                }
                erstes = false;
                const double t0 = (flags & AUDCLNT_BUFFERFLAGS_TIMESTAMP_ERROR) ? NAN : utcAus(qpc);
                const bool still = (flags & AUDCLNT_BUFFERFLAGS_SILENT) || !d;
                for (UINT32 j = 0; j < frames; ++j) {
                    if (block.empty()) gemessen = t0 + static_cast<double>(j) / rate;
                    block.push_back(still ? 0.0f : erster(d + static_cast<std::size_t>(j) * art.rahmen + art.kanal, art.probe));
                    if (block.size() >= blockFrames) gibAus();
                }
                if (FAILED(hr = aufnahme.ReleaseBuffer(frames))) break;
                hr = aufnahme.GetNextPacketSize(&naechstes);
            }
            if (FAILED(hr)) return hr;
            const auto jetzt = Uhr::now();
            if (daten) letzteDaten = jetzt;
            else if (jetzt - letzteDaten > AudioRules::kStall) {
                melde(TAudioState::Stalled, AudioRules::stalledText(wanted));
                return S_FALSE;
            }
        }
        return S_OK;
    }
};

// The stream closed last. Never destroyed: its thread may outlive the program's statics.
std::mutex& vorigerMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::shared_ptr<Strom>& voriger() {
    static auto* v = new std::shared_ptr<Strom>;
    return *v;
}
}  // namespace

struct TAudioInput::Impl {
    std::shared_ptr<Strom> strom = std::make_shared<Strom>();
    std::thread thread;
};

TAudioInput::TAudioInput(std::string device, BlockEvent onBlock, StateEvent onState) : m_impl(std::make_unique<Impl>()) {
    Strom& s = *m_impl->strom;
    s.wanted = std::move(device);
    s.onBlock = std::move(onBlock);
    s.onState = std::move(onState);
    s.stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!s.stop) {
        s.status = {TAudioState::NoServer, "sound: no event for the audio thread (" + grund(HRESULT_FROM_WIN32(GetLastError())) + ")"};
        return;
    }
    {
        const std::lock_guard<std::mutex> l(vorigerMutex());
        s.vorgaenger = std::exchange(voriger(), nullptr);
    }
    m_impl->thread = std::thread([strom = m_impl->strom] { strom->lauf(); });
}

TAudioInput::~TAudioInput() {
    if (!m_impl->thread.joinable()) return;
    Strom& s = *m_impl->strom;
    {
        // Waits for an event under way; none comes afterwards.
        const std::lock_guard<std::mutex> l(s.eventMutex);
        s.zu = true;
    }
    SetEvent(s.stop);
    // Never joined: closing the device, or a call into the system that does not return, may
    // take a while, and nobody waits for it. The thread keeps what it uses and ends by itself;
    // the next stream's thread starts once it has.
    {
        const std::lock_guard<std::mutex> l(vorigerMutex());
        voriger() = m_impl->strom;
    }
    m_impl->thread.detach();
}

TAudioStatus TAudioInput::Status() const { return m_impl->strom->Status(); }

}  // namespace vcl
