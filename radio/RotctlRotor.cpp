// The rotator link: rotctld's line protocol on the kind's link thread, bounded as the radio's.
#include "Funkgeraet.h"
#include "Geteilt.h"
#include "Rotorbereich.h"
#include "Staffel.h"
#include "Verbindung.h"
#include "Zeilen.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

namespace radio {

namespace {

using namespace std::chrono_literals;
using Uhr = std::chrono::steady_clock;

constexpr auto kAbfrage = 1000ms;
// A range reported beyond two turns either way is no rotator's: the plain 0…360 instead.
constexpr double kWeitesterBereich = 720;

// The number travels with the order so that the run can name it in RotorLage::gedreht once rotctld
// has accepted it.
struct Auftrag {
    double peilung = 0;
    std::uint64_t nummer = 0;
};

using Geteilt = radio::Geteilt<RotorAnschluss, RotorLage, Auftrag>;

// The run on the link thread. m_lage is its working copy, filled in step by step and handed out
// only through melde, so a reader gets a whole state.
class Lauf {
public:
    explicit Lauf(Geteilt& g) : m_g(g), m_v(g.wecker) {}

    void operator()() {
        mitPausen(
            m_g,
            [&] {
                // True only if a position was read at least once; a connection that opens but
                // never yields one returns false, just like a refused one.
                const bool gut = m_v.oeffne(m_g.anschluss.host, m_g.anschluss.port) == Ergebnis::Gut && sitzung();
                m_v.schliesse();
                return gut;
            },
            [&] {
                m_lage.zustand = Zustand::NichtErreichbar;
                // The azimuth of 0 is a placeholder here, so bekannt has to go false with it.
                // gedreht keeps the last accepted order.
                m_lage.bekannt = false;
                m_lage.azimut = 0;
                m_g.melde(m_lage);
            });
        m_v.schliesse();
    }

private:
    // \dump_state ends with "done" since Hamlib 4.2; older rotctlds just stop, and what came
    // within the deadline is then all there is. Only min_az and max_az are of use here.
    bool leseBereich() {
        std::vector<std::string> z;
        const auto fertig = [](const std::vector<std::string>& bisher) {
            return !bisher.empty() && (bisher.back() == "done" || rprt(bisher.back()));
        };
        const Ergebnis e = m_v.austausch("\\dump_state", fertig, z);
        // A timeout counts as the end of the list only if lines arrived; silence fails the
        // session. An RPRT refusal passes and leaves both limits unset.
        if (e != Ergebnis::Gut && !(e == Ergebnis::Zeit && !z.empty())) return false;
        std::optional<double> min, max;
        for (const std::string& zeile : z) {
            if (zeile.rfind("min_az=", 0) == 0) min = zahl(std::string_view(zeile).substr(7));
            if (zeile.rfind("max_az=", 0) == 0) max = zahl(std::string_view(zeile).substr(7));
        }
        // The limits are taken as a pair or not at all: -180 and 450 pass, while 0 and 0, or one
        // missing limit, give 0 to 360.
        const bool vernuenftig = min && max && *min < *max && *min >= -kWeitesterBereich && *max <= kWeitesterBereich;
        m_min = vernuenftig ? *min : 0;
        m_max = vernuenftig ? *max : 360;
        return true;
    }

    std::optional<double> azimut() {
        std::vector<std::string> z;
        const auto fertig = [](const std::vector<std::string>& bisher) {
            // The answer is two lines, azimuth then elevation. A refusal is a single RPRT line,
            // which ends the wait at once and then fails the size check.
            return bisher.size() >= 2 || (!bisher.empty() && rprt(bisher.front()));
        };
        if (m_v.austausch("p", fertig, z) != Ergebnis::Gut || z.size() < 2) return std::nullopt;
        const auto az = zahl(z[0]);
        // The elevation is not used, but it must be a number, or the lines are not the expected
        // answer.
        if (!az || !zahl(z[1]) || std::fabs(*az) > kWeitesterBereich) return std::nullopt;
        return az;
    }

    bool sitzung() {
        if (!leseBereich()) return false;
        bool gelesen = false;
        for (;;) {
            // Read before an order is taken, because rotorAzimut needs the present azimuth to
            // choose between two ways round.
            auto az = azimut();
            if (!az) return gelesen;
            if (const auto a = m_g.nimmAuftrag()) {
                const double ziel = rotorAzimut(a->peilung, m_min, m_max, *az);
                std::vector<std::string> z;
                const auto eineZeile = [](const std::vector<std::string>& bisher) { return !bisher.empty(); };
                if (m_v.austausch("P " + zahlText(ziel) + " 0", eineZeile, z) != Ergebnis::Gut) return gelesen;
                const auto antwort = rprt(z[0]);
                // An answer without RPRT ends the session, as replies may no longer match their
                // commands. A refusal, any code but 0, leaves gedreht alone and polling goes on.
                if (!antwort) return gelesen;
                if (*antwort == 0) m_lage.gedreht = a->nummer;
                // Read again so that the state carrying the new gedreht has a position taken after
                // the command.
                az = azimut();
                if (!az) return gelesen;
            }
            gelesen = true;
            m_lage.zustand = Zustand::Verbunden;
            m_lage.azimut = *az;
            m_lage.bekannt = true;
            m_g.melde(m_lage);
            if (m_g.wecker.warte(kAbfrage)) return gelesen;
        }
    }

    Geteilt& m_g;
    Verbindung m_v;
    double m_min = 0;
    double m_max = 360;
    RotorLage m_lage;
};

class RotctlRotor final : public TRotor {
public:
    RotctlRotor(RotorAnschluss anschluss, Meldung meldung)
        : m_g(std::make_shared<Geteilt>(std::move(anschluss), std::move(meldung))) {
        starteLauf<Lauf>(Staffelart::Rotor, m_g);
    }
    // Does not join the run, which is why the state is held by shared_ptr.
    ~RotctlRotor() override { m_g->schliesse(); }
    RotctlRotor(const RotctlRotor&) = delete;
    RotctlRotor& operator=(const RotctlRotor&) = delete;

    RotorLage lage() const override { return m_g->leseLage(); }
    std::uint64_t drehe(double peilung) override { return m_g->neuerAuftrag(peilung); }

private:
    const std::shared_ptr<Geteilt> m_g;
};

}  // namespace

double rotorAzimut(double peilung, double minAz, double maxAz, double jetzt) {
    if (!std::isfinite(peilung)) peilung = 0;
    // The width limit of 2880 degrees also bounds the loop below to nine candidates at most.
    if (!(std::isfinite(minAz) && std::isfinite(maxAz) && minAz < maxAz && maxAz - minAz <= 4 * kWeitesterBereich)) {
        minAz = 0;
        maxAz = 360;
    }
    peilung = std::fmod(peilung, 360.0);
    // fmod keeps the sign, so -90 stays -90 and becomes 270 here.
    if (peilung < 0) peilung += 360;
    std::optional<double> beste;
    // Starts at the lowest turn not below minAz. For bearing 270 in -180 to 450, k starts at -1
    // and the candidates are -90 and 270; from -100 the choice is -90. On a tie the lower one
    // stays.
    for (double k = std::ceil((minAz - peilung) / 360); peilung + 360 * k <= maxAz; ++k) {
        const double c = peilung + 360 * k;
        if (!beste || std::fabs(c - jetzt) < std::fabs(*beste - jetzt)) beste = c;
    }
    if (beste) return *beste;
    // Out of reach: the end nearer the bearing around the circle.
    const auto abstand = [peilung](double az) {
        const double d = std::fmod(std::fabs(az - peilung), 360.0);
        // The short way round: for bearing 350 and range 0 to 180, the ends are 10 and 170 away,
        // so 0 is chosen. Equal distances go to minAz.
        return std::min(d, 360 - d);
    };
    return abstand(minAz) <= abstand(maxAz) ? minAz : maxAz;
}

std::unique_ptr<TRotor> oeffneRotor(const RotorAnschluss& anschluss, TRotor::Meldung meldung) {
    // A link that is switched off yields null, so callers must check before use.
    if (!anschluss.an) return nullptr;
    return std::make_unique<RotctlRotor>(anschluss, std::move(meldung));
}

}  // namespace radio
