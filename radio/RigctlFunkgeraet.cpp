// The radio link: rigctld's line protocol spoken directly, on the kind's link thread. The GUI
// thread only reads the latest state and leaves tune requests, under a mutex never held across
// I/O; a radio opened by model and device is reached through a child rigctld.
#include "Funkgeraet.h"
#include "Geteilt.h"
#include "Kind.h"
#include "Staffel.h"
#include "Verbindung.h"
#include "Zeilen.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace radio {

namespace {

using namespace std::chrono_literals;
using Uhr = std::chrono::steady_clock;

constexpr auto kAbfrage = 1000ms;            // how often the frequency and mode are read
// A child rigctld opens the radio before it listens: a silent radio holds it about ten seconds.
constexpr auto kAnlauf = 15s;
constexpr auto kAnlaufTakt = 100ms;          // how often a starting child is tried meanwhile
// A dial that reads further than this from the first reading after the link's own tune has been
// turned by hand; rigctld reports whole Hz, and a radio's rounding stays well within.
constexpr std::int64_t kGedreht = 10;
// Beyond any radio, and far inside what int64 arithmetic on frequencies can take.
constexpr double kHoechsteFrequenz = 1e12;

struct Auftrag {
    std::int64_t frequenz = 0;
    bool folge = false;  // only if the dial is where the link left it
    std::uint64_t nummer = 0;
};

using Geteilt = radio::Geteilt<Anschluss, Lage, Auftrag>;

// One connection's worth of talk with rigctld.
class Sitzung {
public:
    explicit Sitzung(Verbindung& v) : m_v(v) {}

    // rigctld started with --vfo wants a VFO before every command's arguments; \chk_vfo says
    // which ("CHKVFO 1" from Hamlib 4.6 on, a bare "1" before).
    bool beginne() {
        std::vector<std::string> z;
        if (!frage("\\chk_vfo", 1, z)) return false;
        const std::string_view w = getrimmt(z[0]);
        if (rprt(w)) {
            m_vfo = false;  // a rigctld older than \chk_vfo: no VFO arguments either
            return true;
        }
        const auto n = zahl(w.substr(w.rfind(' ') == std::string_view::npos ? 0 : w.rfind(' ') + 1));
        if (!n || (*n != 0 && *n != 1)) return false;
        m_vfo = *n == 1;
        return true;
    }

    std::optional<std::int64_t> frequenz() {
        std::vector<std::string> z;
        if (!frage(befehl("f", ""), 1, z) || rprt(z[0])) return std::nullopt;
        const auto f = zahl(z[0]);
        if (!f || !(*f > 0 && *f < kHoechsteFrequenz)) return std::nullopt;
        return static_cast<std::int64_t>(std::llround(*f));
    }

    std::optional<std::string> mode() {
        std::vector<std::string> z;
        if (!frage(befehl("m", ""), 2, z) || rprt(z[0]) || !zahl(z[1])) return std::nullopt;
        const std::string_view m = getrimmt(z[0]);
        // Hamlib's mode names: "CW", "USB", "PKTUSB", "CWR", …
        const bool wort = !m.empty() && m.size() <= 16 && std::all_of(m.begin(), m.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        });
        return wort ? std::optional<std::string>(m) : std::nullopt;
    }

    // A set command: nullopt when the talk failed, else rigctld's RPRT code.
    std::optional<int> setze(const char* kurz, const std::string& wert) {
        std::vector<std::string> z;
        if (!frage(befehl(kurz, " " + wert), 1, z)) return std::nullopt;
        return rprt(z[0]);
    }

private:
    std::string befehl(const char* kurz, const std::string& rest) const {
        return std::string(kurz) + (m_vfo ? " currVFO" : "") + rest;
    }
    // A command answered by `zeilen` lines, or by one RPRT line when it failed.
    bool frage(const std::string& b, std::size_t zeilen, std::vector<std::string>& z) {
        const auto fertig = [zeilen](const std::vector<std::string>& bisher) {
            return bisher.size() >= zeilen || (!bisher.empty() && rprt(bisher.front()));
        };
        return m_v.austausch(b, fertig, z) == Ergebnis::Gut && !z.empty();
    }

    Verbindung& m_v;
    bool m_vfo = false;
};

class Lauf {
public:
    explicit Lauf(Geteilt& g) : m_g(g), m_v(g.wecker) {}

    void operator()() {
        const bool direkt = m_g.anschluss.art == Anschluss::Art::Direkt;
        mitPausen(
            m_g,
            [&] {
                const bool verbunden =
                    direkt ? verbindeKind() : m_v.oeffne(m_g.anschluss.host, m_g.anschluss.port) == Ergebnis::Gut;
                const bool gut = verbunden && sitzung();
                m_v.schliesse();
                return gut;
            },
            [&] {
                m_lage.zustand = Zustand::NichtErreichbar;
                m_lage.frequenz = 0;
                m_lage.mode.clear();
                m_g.melde(m_lage);
            });
        m_v.schliesse();
        m_kind.beende();
    }

private:
    // Starts the child when none runs and connects to it while it opens the radio; the state
    // stays as it was meanwhile (Verbinde at first).
    bool verbindeKind() {
        if (!m_kind.lebt()) {
            m_port = freierLoopbackPort();
            if (m_port == 0 || !m_kind.starte(m_g.anschluss, m_port)) return false;
            m_gestartet = Uhr::now();
        }
        for (;;) {
            const Ergebnis e = m_v.oeffne("127.0.0.1", m_port);
            if (e == Ergebnis::Gut) return true;
            if (e == Ergebnis::Ende || !m_kind.lebt()) return false;
            if (Uhr::now() - m_gestartet > kAnlauf) {
                m_kind.beende();
                return false;
            }
            if (m_g.wecker.warteAus(kAnlaufTakt)) return false;
        }
    }

    // Talks until a fault or the end; true if the radio was read at least once.
    bool sitzung() {
        Sitzung s(m_v);
        if (!s.beginne()) return false;
        bool gelesen = false;
        for (;;) {
            if (const auto a = m_g.nimmAuftrag(); a && !fuehreAus(s, *a)) return gelesen;
            const auto f = s.frequenz();
            if (!f) return gelesen;
            const auto m = s.mode();
            if (!m) return gelesen;
            gelesen = true;
            if (!m_nachStimmen) m_nachStimmen = *f;
            m_lage.zustand = Zustand::Verbunden;
            m_lage.frequenz = *f;
            m_lage.mode = *m;
            m_g.melde(m_lage);
            // A request cuts the pause short.
            if (m_g.wecker.warte(kAbfrage)) return gelesen;
        }
    }

    // False when the talk failed; a request the radio refused (RPRT) is simply not carried out.
    bool fuehreAus(Sitzung& s, const Auftrag& a) {
        if (a.folge && m_nachStimmen) {
            const auto jetzt = s.frequenz();
            if (!jetzt) return false;
            if (std::llabs(*jetzt - *m_nachStimmen) > kGedreht) {
                m_lage.abgelehnt = a.nummer;
                m_g.melde(m_lage);
                return true;
            }
        }
        // The mode first: radios that show the CW pitch shift the dial when they switch, and
        // the frequency set after it is then the one they keep. -1 keeps the passband.
        const auto mode = s.setze("M", "CW -1");
        if (!mode) return false;
        const auto frequenz = s.setze("F", std::to_string(a.frequenz));
        if (!frequenz) return false;
        if (*frequenz == 0) {
            m_lage.gestimmt = a.nummer;
            m_nachStimmen.reset();
        }
        return true;
    }

    Geteilt& m_g;
    Verbindung m_v;
    KindRigctld m_kind;
    int m_port = 0;
    Uhr::time_point m_gestartet;
    Lage m_lage;
    // The first frequency read after the link's own last tune: where the radio put itself.
    std::optional<std::int64_t> m_nachStimmen;
};

class RigctlFunkgeraet final : public TFunkgeraet {
public:
    RigctlFunkgeraet(Anschluss anschluss, Meldung meldung)
        : m_g(std::make_shared<Geteilt>(std::move(anschluss), std::move(meldung))) {
        starteLauf<Lauf>(Staffelart::Funkgeraet, m_g);
    }
    // Tells the thread to end and wakes it; it ends by itself, telling no one.
    ~RigctlFunkgeraet() override { m_g->schliesse(); }
    RigctlFunkgeraet(const RigctlFunkgeraet&) = delete;
    RigctlFunkgeraet& operator=(const RigctlFunkgeraet&) = delete;

    Lage lage() const override { return m_g->leseLage(); }
    std::uint64_t stimme(std::int64_t frequenz) override { return m_g->neuerAuftrag(frequenz, false); }
    std::uint64_t folgeStimme(std::int64_t frequenz) override { return m_g->neuerAuftrag(frequenz, true); }

private:
    const std::shared_ptr<Geteilt> m_g;
};

}  // namespace

std::unique_ptr<TFunkgeraet> oeffneFunkgeraet(const Anschluss& anschluss, TFunkgeraet::Meldung meldung) {
    if (anschluss.art == Anschluss::Art::Aus) return nullptr;
    return std::make_unique<RigctlFunkgeraet>(anschluss, std::move(meldung));
}

}  // namespace radio
