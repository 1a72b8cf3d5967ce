// The Hamlib link: one thread owns the rig handle; the GUI thread only reads the latest state
// and leaves tune requests, both under a mutex that is never held across radio I/O.
#include "Funkgeraet.h"

#include <hamlib/rig.h>

#include <netdb.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace radio {

namespace {

using namespace std::chrono_literals;

// Hamlib's own chatter would reach the user's terminal: none of it.
int schweigen(enum rig_debug_level_e, rig_ptr_t, const char*, va_list) { return 0; }

// Silence longer than this counts as a fault; one whole second is what the clock allows.
constexpr int kTimeoutMs = 1000;
constexpr auto kAbfrage = 1s;        // how often the frequency is read
constexpr auto kErsteWartezeit = 1s;  // back-off after a fault, doubling up to the last
constexpr auto kLaengsteWartezeit = 8s;
// How long closing the link waits for its thread before leaving it to finish on its own.
constexpr auto kAbschied = std::chrono::milliseconds(kTimeoutMs + 500);

// Whether something at host:port answers a frequency query within the timeout. Hamlib 4.6
// opens a network rig with its own 10 s read timeout, retried: a silent peer would hold the
// open for a minute. rigctld answers "f" with one line, as its own clients ask it.
bool antwortet(const std::string& host, int port) {
    const auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    const auto rest = [&ende] {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(ende - std::chrono::steady_clock::now());
        return static_cast<int>(std::max<std::chrono::milliseconds::rep>(ms.count(), 0));
    };
    addrinfo hinweis{};
    hinweis.ai_socktype = SOCK_STREAM;
    addrinfo* adressen = nullptr;
    const std::string dienst = std::to_string(port);
    if (::getaddrinfo(host.c_str(), dienst.c_str(), &hinweis, &adressen) != 0) return false;
    bool ja = false;
    for (const addrinfo* a = adressen; a && !ja && rest() > 0; a = a->ai_next) {
        const int s = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (s < 0) continue;
        pollfd p{s, POLLOUT, 0};
        int fehler = 0;
        socklen_t laenge = sizeof fehler;
        const bool verbunden =
            (::connect(s, a->ai_addr, a->ai_addrlen) == 0 ||
             (errno == EINPROGRESS && ::poll(&p, 1, rest()) == 1 &&
              ::getsockopt(s, SOL_SOCKET, SO_ERROR, &fehler, &laenge) == 0 && fehler == 0));
        if (verbunden && ::send(s, "f\n", 2, MSG_NOSIGNAL) == 2) {
            char puffer[64];
            p = {s, POLLIN, 0};
            while (!ja && ::poll(&p, 1, rest()) == 1) {
                const auto n = ::recv(s, puffer, sizeof puffer, 0);
                if (n <= 0) break;
                ja = std::find(puffer, puffer + n, '\n') != puffer + n;
            }
        }
        ::close(s);
    }
    ::freeaddrinfo(adressen);
    return ja;
}

// What the GUI thread and the link's thread share. The thread holds it too, so that a thread
// still inside a Hamlib call when the link is closed can finish on its own.
struct Geteilt {
    Geteilt(Anschluss a, TFunkgeraet::Meldung m) : anschluss(std::move(a)), meldung(std::move(m)) {}
    const Anschluss anschluss;
    const TFunkgeraet::Meldung meldung;
    std::mutex mutex;
    std::condition_variable wecker;
    Lage lage;
    std::optional<std::int64_t> auftrag;  // the latest tune request not yet carried out
    std::uint64_t auftraege = 0;          // tune requests made
    bool ende = false;                    // the link is closed: tell no one anything more
    bool fertig = false;                  // the thread has left Hamlib for good

    // Sets the state and tells the window, only when something changed, and never once the
    // link is closed: held under the mutex, so that closing waits for a message under way.
    void melde(const Lage& neu) {
        const std::lock_guard lock(mutex);
        if (ende || (neu.zustand == lage.zustand && neu.frequenz == lage.frequenz && neu.mode == lage.mode &&
                     neu.gestimmt == lage.gestimmt))
            return;
        lage = neu;
        if (meldung) meldung();
    }
    // Waits for the time, a tune request or the end; true at the end.
    bool warte(std::chrono::steady_clock::duration dauer) {
        std::unique_lock lock(mutex);
        wecker.wait_for(lock, dauer, [this] { return ende || auftrag.has_value(); });
        return ende;
    }
};

RIG* verbinde(const Anschluss& anschluss) {
    const bool netz = anschluss.art == Anschluss::Art::Rigctld;
    if (netz && !antwortet(anschluss.host, anschluss.port)) return nullptr;
    RIG* rig = rig_init(netz ? RIG_MODEL_NETRIGCTL : static_cast<rig_model_t>(anschluss.modell));
    if (!rig) return nullptr;
    std::string pfad = anschluss.geraet;
    if (netz) {
        const bool v6 = anschluss.host.find(':') != std::string::npos;
        pfad = (v6 ? "[" + anschluss.host + "]" : anschluss.host) + ":" + std::to_string(anschluss.port);
    }
    const std::string timeout = std::to_string(kTimeoutMs);
    if (rig_set_conf(rig, rig_token_lookup(rig, "rig_pathname"), pfad.c_str()) != RIG_OK ||
        rig_set_conf(rig, rig_token_lookup(rig, "timeout"), timeout.c_str()) != RIG_OK ||
        rig_set_conf(rig, rig_token_lookup(rig, "retry"), "0") != RIG_OK || rig_open(rig) != RIG_OK) {
        rig_cleanup(rig);
        return nullptr;
    }
    return rig;
}

void laufe(Geteilt& g) {
    // A write to a closed connection raises SIGPIPE in this thread: blocked here, the write
    // fails with EPIPE instead of ending the program.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    RIG* rig = nullptr;
    auto wartezeit = std::chrono::steady_clock::duration(kErsteWartezeit);
    std::uint64_t gestimmt = 0;
    const auto trenne = [&rig] {
        if (!rig) return;
        rig_close(rig);
        rig_cleanup(rig);
        rig = nullptr;
    };
    for (;;) {
        {
            const std::lock_guard lock(g.mutex);
            if (g.ende) break;
        }
        if (!rig) rig = verbinde(g.anschluss);
        bool fehler = rig == nullptr;
        if (rig) {
            std::optional<std::int64_t> auftrag;
            std::uint64_t nummer = 0;
            {
                const std::lock_guard lock(g.mutex);
                auftrag.swap(g.auftrag);
                nummer = g.auftraege;
            }
            if (auftrag) {
                fehler = rig_set_freq(rig, RIG_VFO_CURR, static_cast<freq_t>(*auftrag)) != RIG_OK ||
                         rig_set_mode(rig, RIG_VFO_CURR, RIG_MODE_CW, RIG_PASSBAND_NOCHANGE) != RIG_OK;
                if (!fehler) gestimmt = nummer;
            }
            freq_t f = 0;
            rmode_t mode = RIG_MODE_NONE;
            pbwidth_t breite = 0;
            if (!fehler) fehler = rig_get_freq(rig, RIG_VFO_CURR, &f) != RIG_OK;
            if (!fehler) fehler = rig_get_mode(rig, RIG_VFO_CURR, &mode, &breite) != RIG_OK;
            if (!fehler) {
                wartezeit = kErsteWartezeit;
                g.melde({Zustand::Verbunden, static_cast<std::int64_t>(f + 0.5), rig_strrmode(mode), gestimmt});
                if (g.warte(kAbfrage)) break;
                continue;
            }
        }
        trenne();
        {
            // A request made while the radio was gone is stale by the time it comes back.
            const std::lock_guard lock(g.mutex);
            g.auftrag.reset();
        }
        g.melde({Zustand::NichtErreichbar, 0, {}, gestimmt});
        // Only the end cuts the back-off short: a tune request has nothing to go to.
        {
            std::unique_lock lock(g.mutex);
            if (g.wecker.wait_for(lock, wartezeit, [&g] { return g.ende; })) break;
            g.auftrag.reset();
        }
        wartezeit = std::min<std::chrono::steady_clock::duration>(wartezeit * 2, kLaengsteWartezeit);
    }
    trenne();
    {
        const std::lock_guard lock(g.mutex);
        g.fertig = true;
    }
    g.wecker.notify_all();
}

class HamlibFunkgeraet final : public TFunkgeraet {
public:
    HamlibFunkgeraet(Anschluss anschluss, Meldung meldung)
        : m_g(std::make_shared<Geteilt>(std::move(anschluss), std::move(meldung))) {
        m_thread = std::thread([g = m_g] { laufe(*g); });
    }
    // Waits one radio timeout for the thread; a thread still held inside Hamlib beyond that
    // is left to finish by itself, telling no one, rather than freeze the window.
    ~HamlibFunkgeraet() override {
        std::unique_lock lock(m_g->mutex);
        m_g->ende = true;
        m_g->wecker.notify_all();
        const bool fertig = m_g->wecker.wait_for(lock, kAbschied, [this] { return m_g->fertig; });
        lock.unlock();
        if (fertig)
            m_thread.join();
        else
            m_thread.detach();
    }
    HamlibFunkgeraet(const HamlibFunkgeraet&) = delete;
    HamlibFunkgeraet& operator=(const HamlibFunkgeraet&) = delete;

    Lage lage() const override {
        const std::lock_guard lock(m_g->mutex);
        return m_g->lage;
    }

    std::uint64_t folgeStimme(std::int64_t frequenz) override { return stimme(frequenz); }
    std::uint64_t stimme(std::int64_t frequenz) override {
        std::uint64_t nummer = 0;
        {
            const std::lock_guard lock(m_g->mutex);
            m_g->auftrag = frequenz;
            nummer = ++m_g->auftraege;
        }
        m_g->wecker.notify_all();
        return nummer;
    }

private:
    const std::shared_ptr<Geteilt> m_g;
    std::thread m_thread;
};

}  // namespace

std::unique_ptr<TFunkgeraet> oeffneFunkgeraet(const Anschluss& anschluss, TFunkgeraet::Meldung meldung) {
    static const bool leise = [] {
        rig_set_debug(RIG_DEBUG_NONE);
        rig_set_debug_callback(schweigen, nullptr);
        return true;
    }();
    (void)leise;
    return std::make_unique<HamlibFunkgeraet>(anschluss, std::move(meldung));
}

std::unique_ptr<TRotor> oeffneRotor(const RotorAnschluss&, TRotor::Meldung) { return nullptr; }

}  // namespace radio
