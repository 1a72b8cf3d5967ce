// Detached threads per kind that take the queued runs in turn and end when none is left. There
// are never more of them than open links, plus the one finishing when a link was just replaced.
#include "Staffel.h"

#include <algorithm>
#include <array>
#include <deque>
#include <list>
#include <mutex>
#include <thread>

#ifdef __linux__
#include <pthread.h>
#endif

namespace radio {

namespace {

struct Eintrag {
    std::function<void()> lauf;
    std::function<bool()> beendet;
};

struct Staffel {
    std::mutex mutex;
    std::deque<Eintrag> warten;
    std::list<std::function<bool()>> laufend;  // the runs on a thread now
    int faeden = 0;
};

// Never destroyed: a thread may still be taking its last turn while the program's statics go.
std::array<Staffel, 2>& staffeln() {
    static auto* s = new std::array<Staffel, 2>;
    return *s;
}

void laufe(Staffel& s, const char* name) {
#ifdef __linux__
    // Named, so that a look at the process (top -H, a debugger, the tests) tells them apart.
    ::pthread_setname_np(::pthread_self(), name);
#else
    (void)name;
#endif
    std::unique_lock lock(s.mutex);
    while (!s.warten.empty()) {
        Eintrag e = std::move(s.warten.front());
        s.warten.pop_front();
        const auto hier = s.laufend.insert(s.laufend.end(), e.beendet);
        lock.unlock();
        e.lauf();
        e = {};  // the link's state goes with its last user, not under the lock
        lock.lock();
        s.laufend.erase(hier);
    }
    --s.faeden;
}

}  // namespace

void laufeNacheinander(Staffelart art, std::function<void()> lauf, std::function<bool()> beendet) {
    Staffel& s = staffeln()[static_cast<std::size_t>(art)];
    const std::lock_guard lock(s.mutex);
    s.warten.push_back({std::move(lauf), std::move(beendet)});
    const auto offen = [](const auto& b) { return !b(); };
    const auto offeneLinks =
        std::count_if(s.laufend.begin(), s.laufend.end(), offen) +
        std::count_if(s.warten.begin(), s.warten.end(), [&](const Eintrag& e) { return offen(e.beendet); });
    if (offeneLinks <= s.faeden) return;
    try {
        const char* name = art == Staffelart::Funkgeraet ? "skalmo-funk" : "skalmo-rotor";
        std::thread([&s, name] { laufe(s, name); }).detach();
        ++s.faeden;
    } catch (const std::system_error&) {
        // No thread to be had: the run waits for the next one that ends its link.
    }
}

}  // namespace radio
