// The Hamlib link: one thread owns the rig handle; the GUI thread only reads the latest state
// and leaves tune requests, both under a mutex that is never held across radio I/O.
#include "Funkgeraet.h"

#include <hamlib/rig.h>

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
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

class HamlibFunkgeraet final : public TFunkgeraet {
public:
    HamlibFunkgeraet(Anschluss anschluss, Meldung meldung)
        : m_anschluss(std::move(anschluss)), m_meldung(std::move(meldung)) {
        m_thread = std::thread([this] { laufe(); });
    }
    ~HamlibFunkgeraet() override {
        {
            const std::lock_guard lock(m_mutex);
            m_ende = true;
        }
        m_wecker.notify_all();
        m_thread.join();
    }
    HamlibFunkgeraet(const HamlibFunkgeraet&) = delete;
    HamlibFunkgeraet& operator=(const HamlibFunkgeraet&) = delete;

    Lage lage() const override {
        const std::lock_guard lock(m_mutex);
        return m_lage;
    }

    std::uint64_t stimme(std::int64_t frequenz) override {
        std::uint64_t nummer = 0;
        {
            const std::lock_guard lock(m_mutex);
            m_auftrag = frequenz;
            nummer = ++m_auftraege;
        }
        m_wecker.notify_all();
        return nummer;
    }

private:
    void laufe();
    RIG* verbinde();
    // Sets the state and tells the window, only when something changed.
    void melde(const Lage& neu) {
        {
            const std::lock_guard lock(m_mutex);
            if (neu.zustand == m_lage.zustand && neu.frequenz == m_lage.frequenz && neu.mode == m_lage.mode &&
                neu.gestimmt == m_lage.gestimmt)
                return;
            m_lage = neu;
        }
        if (m_meldung) m_meldung();
    }
    // Waits for the time, a tune request or the end; true at the end.
    bool warte(std::chrono::steady_clock::duration dauer) {
        std::unique_lock lock(m_mutex);
        m_wecker.wait_for(lock, dauer, [this] { return m_ende || m_auftrag.has_value(); });
        return m_ende;
    }

    const Anschluss m_anschluss;
    const Meldung m_meldung;
    mutable std::mutex m_mutex;
    std::condition_variable m_wecker;
    Lage m_lage;
    std::optional<std::int64_t> m_auftrag;  // the latest tune request not yet carried out
    std::uint64_t m_auftraege = 0;          // tune requests made
    bool m_ende = false;
    std::thread m_thread;
};

RIG* HamlibFunkgeraet::verbinde() {
    const bool netz = m_anschluss.art == Anschluss::Art::Rigctld;
    RIG* rig = rig_init(netz ? RIG_MODEL_NETRIGCTL : static_cast<rig_model_t>(m_anschluss.modell));
    if (!rig) return nullptr;
    std::string pfad = m_anschluss.geraet;
    if (netz) {
        const bool v6 = m_anschluss.host.find(':') != std::string::npos;
        pfad = (v6 ? "[" + m_anschluss.host + "]" : m_anschluss.host) + ":" + std::to_string(m_anschluss.port);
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

void HamlibFunkgeraet::laufe() {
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
            const std::lock_guard lock(m_mutex);
            if (m_ende) break;
        }
        if (!rig) rig = verbinde();
        bool fehler = rig == nullptr;
        if (rig) {
            std::optional<std::int64_t> auftrag;
            std::uint64_t nummer = 0;
            {
                const std::lock_guard lock(m_mutex);
                auftrag.swap(m_auftrag);
                nummer = m_auftraege;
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
                melde({Zustand::Verbunden, static_cast<std::int64_t>(f + 0.5), rig_strrmode(mode), gestimmt});
                if (warte(kAbfrage)) break;
                continue;
            }
        }
        trenne();
        {
            // A request made while the radio was gone is stale by the time it comes back.
            const std::lock_guard lock(m_mutex);
            m_auftrag.reset();
        }
        melde({Zustand::NichtErreichbar, 0, {}, gestimmt});
        // Only the end cuts the back-off short: a tune request has nothing to go to.
        {
            std::unique_lock lock(m_mutex);
            if (m_wecker.wait_for(lock, wartezeit, [this] { return m_ende; })) break;
            m_auftrag.reset();
        }
        wartezeit = std::min<std::chrono::steady_clock::duration>(wartezeit * 2, kLaengsteWartezeit);
    }
    trenne();
}

}  // namespace

std::unique_ptr<TFunkgeraet> oeffneHamlib(const Anschluss& anschluss, TFunkgeraet::Meldung meldung) {
    static const bool leise = [] {
        rig_set_debug(RIG_DEBUG_NONE);
        rig_set_debug_callback(schweigen, nullptr);
        return true;
    }();
    (void)leise;
    return std::make_unique<HamlibFunkgeraet>(anschluss, std::move(meldung));
}

}  // namespace radio
