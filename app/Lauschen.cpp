/*
 * Feeds the blocks of a sound input to a listener and collects its reports until the owner fetches
 * them with abholen(). The reports' queue is shared with the callbacks under m_mutex; `weck` tells
 * the owner that there is something new to look at.
 */
#include "Lauschen.h"

#include <chrono>
#include <utility>

namespace skalmo {

Lauschen::Lauschen(const std::string& geraet, const std::string& mitschnitt, std::function<void()> weck)
    : m_weck(std::move(weck)) {
    Hoeren::Lauscher::Einstellungen e;
    e.mitschnittOrdner = mitschnitt;
    m_lauscher = std::make_unique<Hoeren::Lauscher>(
        [this](const Hoeren::Lauschbericht& b) {
            {
                const std::lock_guard lock(m_mutex);
                m_berichte.push_back(b);
            }
            // Called after the lock is released, so `weck` may itself call abholen() without a
            // deadlock.
            m_weck();
        },
        e, [this](bool) { m_weck(); }, [this] { m_weck(); });
    // The listener must exist before the input, whose callback holds this bare pointer.
    Hoeren::Lauscher* lauscher = m_lauscher.get();
    m_ton = std::make_unique<vcl::TAudioInput>(
        geraet,
        [lauscher](const vcl::TAudioBlock& b) {
            if (b.gap) lauscher->luecke();
            lauscher->nimm(b.samples, b.rate, b.start);
        },
        [this](const vcl::TAudioStatus&) { m_weck(); });
}

Lauschen::~Lauschen() {
    // The input goes first, because its callback still uses the listener.
    m_ton.reset();
    m_lauscher.reset();
}

void Lauschen::setzeZiel(const std::optional<Hoeren::Hoerziel>& ziel, double ab) {
    // An unchanged target is not passed on again, even with another `ab`.
    if (m_ziel && *m_ziel == ziel) return;
    m_ziel = ziel;
    m_lauscher->setzeZiel(ziel, ab);
}

std::vector<Hoeren::Lauschbericht> Lauschen::abholen() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_berichte, {});
}

vcl::TAudioStatus Lauschen::status() const { return m_ton->Status(); }

bool Lauschen::stumm() const { return m_lauscher->stumm(); }

std::optional<Hoeren::Mitschnitt::Stand> Lauschen::mitschnitt() const { return m_lauscher->mitschnitt(); }

double jetztUtc() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace skalmo
