// What a link and its thread share, and the link's life on that thread: the thread holds the
// shared part too, so that it can finish by itself after the link is gone, telling no one.
#pragma once

#include "Staffel.h"
#include "Verbindung.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace radio {

template <class AnschlussT, class LageT, class AuftragT>
struct Geteilt {
    Geteilt(AnschlussT a, std::function<void()> m) : anschluss(std::move(a)), meldung(std::move(m)) {}
    const AnschlussT anschluss;
    const std::function<void()> meldung;
    Wecker wecker;
    std::mutex mutex;
    LageT lage;
    std::optional<AuftragT> auftrag;  // the latest request not yet carried out
    std::uint64_t auftraege = 0;
    bool ende = false;  // the link is closed: tell no one anything more

    // Under the mutex, so that closing the link waits for a message under way and none follows.
    void melde(const LageT& neu) {
        const std::lock_guard lock(mutex);
        if (ende || neu == lage) return;
        lage = neu;
        if (meldung) meldung();
    }
    std::optional<AuftragT> nimmAuftrag() {
        const std::lock_guard lock(mutex);
        std::optional<AuftragT> a;
        a.swap(auftrag);
        return a;
    }
    // A new request replaces one not yet carried out; its number, counted from 1.
    template <class... Werte>
    std::uint64_t neuerAuftrag(Werte... werte) {
        std::uint64_t nummer = 0;
        {
            const std::lock_guard lock(mutex);
            nummer = ++auftraege;
            auftrag = AuftragT{werte..., nummer};
        }
        wecker.stupse();
        return nummer;
    }
    LageT leseLage() {
        const std::lock_guard lock(mutex);
        return lage;
    }
    // Tells the thread to end and wakes it; never waits for it.
    void schliesse() {
        {
            const std::lock_guard lock(mutex);
            ende = true;
        }
        wecker.beende();
    }
};

// Talks to the peer (`sitzung`: connect, exchange until a fault; true when it got as far as a
// good exchange) again and again until the link is closed. After each fault `stoerung` sets the
// fault state, and the link waits 1 s, doubling up to 8 s while faults follow each other. Only
// the end cuts the pause short; a request made meanwhile is stale by the time the peer is back.
template <class G, class Sitzung, class Stoerung>
void mitPausen(G& g, Sitzung sitzung, Stoerung stoerung) {
    using namespace std::chrono_literals;
    constexpr std::chrono::milliseconds kErste = 1000ms, kLaengste = 8000ms;
    std::chrono::milliseconds pause = kErste;
    while (!g.wecker.beendet()) {
        if (sitzung()) pause = kErste;
        if (g.wecker.beendet()) break;
        stoerung();
        if (g.wecker.warteAus(pause)) break;
        g.nimmAuftrag();
        pause = std::min(pause * 2, kLaengste);
    }
}

// Runs a link's Lauf on a thread of its kind until the link is closed.
template <class Lauf, class G>
void starteLauf(Staffelart art, const std::shared_ptr<G>& g) {
    laufeNacheinander(
        art,
        [g] {
            Lauf lauf(*g);
            if (!g->wecker.beendet()) lauf();
        },
        [g] { return g->wecker.beendet(); });
}

}  // namespace radio
