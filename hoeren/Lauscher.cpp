#include "Lauscher.h"

#include "Erkenner.h"
#include "Mitschnitt.h"
#include "Tastung.h"
#include "scene/Baken.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <thread>
#include <utility>

namespace Hoeren {

double stilleAb(int bake) {
    static const std::array<double, 18> ende = [] {
        std::array<double, 18> e{};
        for (std::size_t b = 0; b < e.size(); ++b)
            for (const auto& s : kSteuerungen)
                e[b] = std::max(e[b], s.versatz + tastung(KonstVar::kBaken[b].rufzeichen, s).back().ende + kVerzugMax);
        return e;
    }();
    return ende[static_cast<std::size_t>(std::clamp(bake, 0, 17))];
}

Lauschstand lauschstand(const Befund& b) {
    return !b.gehoert && b.stummS > kStummHoechstens ? Lauschstand::Luecke : Lauschstand::Gelauscht;
}

namespace {

constexpr double kRateMin = 8000, kRateMax = 48000;
// How fast the blocks' offset against their samples follows a drifting sound card: over about
// 16 blocks, slow enough that single stamps' jitter averages out.
constexpr double kVersatzNachfuehrung = 1.0 / 16;
constexpr std::size_t kFreiePuffer = 8;
constexpr std::size_t kPlanHoechstens = 64;

std::int64_t slotVon(double t) {
    return static_cast<std::int64_t>(std::floor(t / KonstVar::kSlotDauer)) * KonstVar::kSlotDauer;
}

}  // namespace

// One Hoerer on one target, and the next slot it owes a Befund for.
struct Lauscher::Ohr {
    Hoerziel ziel;
    Hoerer hoerer;
    std::int64_t offen;

    Ohr(double rate, double start, const Hoerziel& z)
        : ziel(z), hoerer(rate, start, z.band, z.bereich),
          offen(ersterSlot(start)) {}
};

struct Lauscher::Lauf {
    Lauscher& l;
    explicit Lauf(Lauscher& lauscher) : l(lauscher), mitschnitt(lauscher.mitschnitt_.get()) {}

    // The audio's time line since the last gap: sample i at basis + versatz + i / rate.
    bool hatAudio = false;
    double rate = 0;
    double basis = 0;
    double versatz = 0;
    std::int64_t n = 0;

    std::vector<Wechsel> plan;  // changes of target not yet reached by the audio, by time
    std::optional<Hoerziel> ziel;
    std::unique_ptr<Ohr> ohr;
    // The previous target's Hoerer, finishing a slot whose beacon had already ended when the
    // target changed: the rest of its window comes from the new target's audio.
    std::unique_ptr<Ohr> auslauf;

    std::int64_t naechsterBericht = 0;  // slots before it have been reported
    std::map<std::int64_t, Lauschstand> marken;  // why a slot was not listened to, where known
    Mitschnitt* mitschnitt;  // never waits for its disk

    double zeit(std::int64_t i) const { return basis + versatz + static_cast<double>(i) / rate; }

    void melde(const Lauschbericht& b) {
        naechsterBericht = b.slot + KonstVar::kSlotDauer;
        marken.erase(marken.begin(), marken.lower_bound(naechsterBericht));
        if (l.meldung_) l.meldung_(b);
    }
    void meldeNicht(std::int64_t slot, Lauschstand standard) {
        Lauschbericht b;
        b.slot = slot;
        const auto m = marken.find(slot);
        b.stand = m != marken.end() ? m->second : standard;
        melde(b);
    }
    void markiere(std::int64_t slot, Lauschstand stand) {
        if (slot >= naechsterBericht) marken.emplace(slot, stand);
    }
    // The slot the audio is in when a target begins or the audio resumes at t: lost, unless t
    // is its boundary.
    void markiereAngebrochen(double t, Lauschstand stand) {
        const auto s = slotVon(t);
        if (t > static_cast<double>(s) + 1e-6) markiere(s, stand);
    }

    bool zustaendig(std::int64_t slot) const {
        return (ohr && ohr->offen <= slot) || (auslauf && auslauf->offen == slot);
    }

    void befund(const Befund& b) {
        if (b.slot < naechsterBericht) return;  // audio that went back in time
        while (naechsterBericht < b.slot) meldeNicht(naechsterBericht, Lauschstand::KeinZiel);
        Lauschbericht r;
        r.slot = b.slot;
        r.stand = lauschstand(b);
        if (r.gelauscht()) r.befund = b;
        melde(r);
    }

    // Slots over by time t that no Hoerer will judge.
    void ueberfaellig(double t) {
        while (static_cast<double>(naechsterBericht + KonstVar::kSlotDauer) <= t && !zustaendig(naechsterBericht))
            meldeNicht(naechsterBericht, ziel ? Lauschstand::Zielwechsel : Lauschstand::KeinZiel);
    }

    void luecke(const Block& b) {
        if (hatAudio) {
            // Slots that had audio before the gap and were not judged lost it.
            const double ende = zeit(n);
            while (static_cast<double>(naechsterBericht) < ende)
                meldeNicht(naechsterBericht, ziel ? Lauschstand::Luecke : Lauschstand::KeinZiel);
            naechsterBericht = std::max(naechsterBericht, slotVon(b.zeit));
        } else {
            naechsterBericht = slotVon(b.zeit);
        }
        marken.erase(marken.begin(), marken.lower_bound(naechsterBericht));
        markiereAngebrochen(b.zeit, Lauschstand::Luecke);
        ohr.reset();
        auslauf.reset();
        hatAudio = true;
        rate = b.rate;
        basis = b.zeit;
        versatz = 0;
        n = 0;
    }

    void wechsle(const std::optional<Hoerziel>& neu, double t) {
        if (neu == ziel) return;
        if (ohr) {
            const std::int64_t p = ohr->offen;
            const int bake = KonstVar::bakeAufBand(KonstVar::zyklusSekunde(p), ohr->ziel.band);
            if (t >= static_cast<double>(p) + stilleAb(bake)) {
                auslauf = std::move(ohr);
            } else if (t > static_cast<double>(p) + 1e-6) {
                markiere(p, Lauschstand::Zielwechsel);
            }
            ohr.reset();
        }
        ziel = neu;
        markiereAngebrochen(t, Lauschstand::Zielwechsel);
    }

    void fuettere(std::span<const float> stueck, std::int64_t i0) {
        if (stueck.empty()) return;
        if (ziel && !ohr) ohr = std::make_unique<Ohr>(rate, zeit(i0), *ziel);
        if (auslauf) {
            for (const auto& b : auslauf->hoerer.fuettere(stueck, zeit(i0)))
                if (b.slot == auslauf->offen) {
                    befund(b);
                    auslauf.reset();
                    break;
                }
        }
        if (ohr) {
            for (const auto& b : ohr->hoerer.fuettere(stueck, zeit(i0))) {
                ohr->offen = b.slot + KonstVar::kSlotDauer;
                befund(b);
            }
        }
    }

    void verarbeite(const Block& b) {
        const auto anzahl = static_cast<std::int64_t>(b.proben.size());
        if (anzahl == 0) return;
        if (!hatAudio || b.nachLuecke || b.rate != rate || std::fabs(b.zeit - zeit(n)) > l.einstellungen_.sprung) {
            luecke(b);
        } else {
            versatz += kVersatzNachfuehrung * (b.zeit - zeit(n));
        }
        if (mitschnitt) mitschnitt->schreibe(b.proben, b.rate, zeit(n), n == 0);

        std::int64_t pos = 0;
        const std::span<const float> alle(b.proben);
        while (!plan.empty() && plan.front().ab < zeit(n + anzahl)) {
            const double ab = plan.front().ab;
            const auto i = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::ceil((ab - zeit(n)) * rate)), pos, anzahl);
            fuettere(alle.subspan(static_cast<std::size_t>(pos), static_cast<std::size_t>(i - pos)), n + pos);
            ueberfaellig(zeit(n + i));
            pos = i;
            wechsle(plan.front().ziel, zeit(n + i));
            plan.erase(plan.begin());
        }
        fuettere(alle.subspan(static_cast<std::size_t>(pos)), n + pos);
        n += anzahl;
        ueberfaellig(zeit(n));
    }

    void plane(const Wechsel& w) {
        // A target set later supersedes what was set for its time and after.
        std::erase_if(plan, [&](const Wechsel& p) { return p.ab >= w.ab; });
        plan.push_back(w);
        // While no audio comes, changes pile up; the oldest would only be passed through.
        if (plan.size() > kPlanHoechstens) plan.erase(plan.begin());
    }
};

Lauscher::Lauscher(Meldung meldung) : Lauscher(std::move(meldung), Einstellungen{}) {}

Lauscher::Lauscher(Meldung meldung, Einstellungen einstellungen, Stummmeldung stummmeldung, Mitschnittmeldung mitschnittmeldung)
    : meldung_(std::move(meldung)), einstellungen_(std::move(einstellungen)), stummmeldung_(std::move(stummmeldung)) {
    if (!einstellungen_.mitschnittOrdner.empty()) {
        Mitschnitt::Einstellungen m;
        m.ordner = einstellungen_.mitschnittOrdner;
        m.aufbewahrung = einstellungen_.mitschnittAufbewahrung;
        m.hoechstens = einstellungen_.mitschnittHoechstens;
        mitschnitt_ = std::make_unique<Mitschnitt>(std::move(m), std::move(mitschnittmeldung));
    }
    lauf_ = std::make_unique<Lauf>(*this);
    faden_ = std::thread([this] { arbeite(); });
}

Lauscher::~Lauscher() {
    {
        const std::lock_guard lock(m_);
        ende_ = true;
    }
    cv_.notify_all();
    faden_.join();
    mitschnitt_.reset();
}

void Lauscher::nimm(std::span<const float> proben, double abtastrate, double zeit) {
    if (proben.empty()) return;
    std::optional<bool> stummNeu;
    {
        const std::lock_guard lock(m_);
        stummNeu = pruefeStumm(proben, abtastrate);
        reiheEin(proben, abtastrate, zeit);
    }
    cv_.notify_one();
    if (stummNeu && stummmeldung_) stummmeldung_(*stummNeu);
}

std::optional<bool> Lauscher::pruefeStumm(std::span<const float> proben, double abtastrate) {
    if (!(abtastrate >= kRateMin && abtastrate <= kRateMax)) return std::nullopt;
    // Here rather than on the detector's thread: said at once however far behind it is, and
    // blocks that the full queue drops count too. Real audio ends the scan at its first sample.
    const bool nullen = std::all_of(proben.begin(), proben.end(), [](float p) { return p == 0.0f; });
    nullenSekunden_ = nullen ? nullenSekunden_ + static_cast<double>(proben.size()) / abtastrate : 0;
    const bool stumm = nullenSekunden_ > kStummerEingang;
    if (stumm == stumm_) return std::nullopt;
    stumm_ = stumm;
    return stumm;
}

void Lauscher::reiheEin(std::span<const float> proben, double abtastrate, double zeit) {
    const double dauer = static_cast<double>(proben.size()) / abtastrate;
    if (!(abtastrate >= kRateMin && abtastrate <= kRateMax) || !std::isfinite(zeit) ||
        gepuffert_ + dauer > einstellungen_.pufferSekunden) {
        verworfen_ += proben.size();
        lueckeVorgemerkt_ = true;
        return;
    }
    Block b;
    if (!frei_.empty()) {
        b.proben = std::move(frei_.back());
        frei_.pop_back();
    }
    b.proben.assign(proben.begin(), proben.end());
    b.rate = abtastrate;
    b.zeit = zeit;
    b.nachLuecke = std::exchange(lueckeVorgemerkt_, false);
    gepuffert_ += dauer;
    bloecke_.push_back(std::move(b));
}

void Lauscher::luecke() {
    const std::lock_guard lock(m_);
    lueckeVorgemerkt_ = true;
}

void Lauscher::setzeZiel(std::optional<Hoerziel> ziel, double ab) {
    {
        const std::lock_guard lock(m_);
        wechsel_.push_back({ziel, ab});
    }
    cv_.notify_one();
}

std::optional<Mitschnitt::Stand> Lauscher::mitschnitt() const {
    if (!mitschnitt_) return std::nullopt;
    return mitschnitt_->stand();
}

std::uint64_t Lauscher::verworfeneProben() const {
    const std::lock_guard lock(m_);
    return verworfen_;
}

bool Lauscher::stumm() const {
    const std::lock_guard lock(m_);
    return stumm_;
}

void Lauscher::arbeite() {
    auto& lauf = *lauf_;
    std::unique_lock lock(m_);
    for (;;) {
        cv_.wait(lock, [&] { return ende_ || !bloecke_.empty() || !wechsel_.empty(); });
        if (ende_) break;
        for (const auto& w : wechsel_) lauf.plane(w);
        wechsel_.clear();
        if (bloecke_.empty()) continue;
        Block b = std::move(bloecke_.front());
        bloecke_.pop_front();
        gepuffert_ = bloecke_.empty() ? 0 : gepuffert_ - static_cast<double>(b.proben.size()) / b.rate;
        lock.unlock();
        lauf.verarbeite(b);
        lock.lock();
        if (frei_.size() < kFreiePuffer) frei_.push_back(std::move(b.proben));
    }
    lock.unlock();
    if (lauf.mitschnitt) lauf.mitschnitt->schliesse();
}

}  // namespace Hoeren
