#include "Gehoert.h"

#include "Baken.h"
#include "Geometrie.h"
#include "platform/core/RunTime.h"

#include <algorithm>
#include <cassert>

namespace KonstVar {

void TGehoert::eintragen(std::int64_t slot, int band, int bake, bool gehoert, double snr) {
    if (band < 0 || band > 4 || bake < 0 || bake > 17 || (gehoert && !std::isfinite(snr)) || !passt(slot)) return;
    const Hoerung h{slot, gehoert ? static_cast<float>(snr) : NAN, static_cast<std::int8_t>(bake)};
    ++m_stand;
    std::deque<Hoerung>& v = m_verlauf[static_cast<std::size_t>(band)];
    // Mostly appended; a log read after the live slots goes in its place.
    const auto stelle = std::lower_bound(v.begin(), v.end(), slot, [](const Hoerung& a, std::int64_t s) { return a.slot < s; });
    if (stelle != v.end() && stelle->slot == slot) *stelle = h;
    else v.insert(stelle, h);
    const auto b = static_cast<std::size_t>(bake), k = static_cast<std::size_t>(band);
    if (!m_letzte[b][k] || m_letzte[b][k]->slot <= slot) m_letzte[b][k] = h;
    if (gehoert && (!m_gehoert[b][k] || m_gehoert[b][k]->slot <= slot)) m_gehoert[b][k] = h;
    // The same slot read again as not heard: it was not heard then.
    if (!gehoert && m_gehoert[b][k] && m_gehoert[b][k]->slot == slot) m_gehoert[b][k].reset();
    if (!m_neuester || slot > *m_neuester) m_neuester = slot;
    kuerze();
}

bool TGehoert::kuerze() {
    const std::int64_t grenze = (m_jetzt ? *m_jetzt : *m_neuester) - kDauer;
    bool gekuerzt = false;
    for (std::deque<Hoerung>& v : m_verlauf)
        while (!v.empty() && v.front().slot <= grenze) {
            v.pop_front();
            gekuerzt = true;
        }
    return gekuerzt;
}

void TGehoert::setJetzt(std::int64_t jetzt) {
    if (m_jetzt == jetzt) return;
    m_jetzt = jetzt;
    if (!m_neuester) return;
    bool geaendert = false;
    // Slots ahead of the clock: a clock set ahead, since put right.
    for (std::deque<Hoerung>& v : m_verlauf)
        while (!v.empty() && v.back().slot > jetzt + kVorlauf) {
            v.pop_back();
            geaendert = true;
        }
    geaendert |= kuerze();
    // A last result from the future gives way to the latest one the history still holds; older
    // ones than a day stay, as "listened to, not heard within the day".
    m_neuester.reset();
    for (std::size_t k = 0; k < 5; ++k) {
        const std::deque<Hoerung>& v = m_verlauf[k];
        for (std::size_t b = 0; b < 18; ++b) {
            std::optional<Hoerung>& letzte = m_letzte[b][k];
            std::optional<Hoerung>& gehoert = m_gehoert[b][k];
            if (letzte && letzte->slot > jetzt + kVorlauf) {
                letzte.reset();
                geaendert = true;
                for (auto h = v.rbegin(); h != v.rend() && !letzte; ++h)
                    if (h->bake == static_cast<std::int8_t>(b)) letzte = *h;
            }
            if (gehoert && gehoert->slot > jetzt + kVorlauf) {
                gehoert.reset();
                for (auto h = v.rbegin(); h != v.rend() && !gehoert; ++h)
                    if (h->bake == static_cast<std::int8_t>(b) && h->gehoert()) gehoert = *h;
            }
            if (letzte && (!m_neuester || letzte->slot > *m_neuester)) m_neuester = letzte->slot;
        }
    }
    if (geaendert) ++m_stand;
}

void TGehoert::uebernimm(const TGehoert& anderer) {
    for (int band = 0; band < 5; ++band)
        for (const Hoerung& h : anderer.verlauf(band)) eintragen(h.slot, band, h.bake, h.gehoert(), h.snr);
}

void TGehoert::leeren() { *this = TGehoert{}; }

std::optional<Hoerung> TGehoert::letzte(int bake, int band) const {
    assert(bake >= 0 && bake < 18 && band >= 0 && band < 5 && "a beacon and a band");
    return m_letzte[static_cast<std::size_t>(bake)][static_cast<std::size_t>(band)];
}

std::optional<Hoerung> TGehoert::zuletztGehoert(int bake, int band) const {
    assert(bake >= 0 && bake < 18 && band >= 0 && band < 5 && "a beacon and a band");
    return m_gehoert[static_cast<std::size_t>(bake)][static_cast<std::size_t>(band)];
}

const std::deque<Hoerung>& TGehoert::verlauf(int band) const {
    assert(band >= 0 && band < 5 && "a band");
    return m_verlauf[static_cast<std::size_t>(band)];
}

int staerkeStufe(double snr) { return snr < -15 ? 1 : snr < 0 ? 2 : 3; }

std::int64_t unixZeit() { return unixZeit(static_cast<long double>(DatumWert) + ZeitWert); }

std::int64_t unixZeit(long double datumZeit) {
    constexpr long double kUnixEpoche = 25569;  // 1970-01-01 as a TDateTime
    const std::int64_t gelesen = vcl::Round((datumZeit - kUnixEpoche) * 86400);
    if (Weltzeit) return gelesen;
    // The zone's offset at that moment; asked twice, since next to a change of offset the first
    // guess lies on the other side of it.
    std::int64_t utc = gelesen;
    for (int i = 0; i < 2; ++i) {
        const long double versatz = static_cast<long double>(vcl::LocalFromUnix(utc, 0)) - vcl::UtcFromUnix(utc, 0);
        utc = gelesen - vcl::Round(versatz * 86400);
    }
    return utc;
}

std::array<std::uint8_t, 19> berechneMarken(std::int64_t jetzt) {
    std::array<std::uint8_t, 19> m{};
    if (!Gehoertes || GehoertesBand < 0 || GehoertesBand > 4) return m;
    for (int bake = 0; bake < 18; ++bake) {
        const std::optional<Hoerung> h = Gehoertes->letzte(bake, GehoertesBand);
        if (h && h->gehoert() && jetzt - h->slot < kMarkenDauer && h->slot <= jetzt)
            m[static_cast<std::size_t>(bake + 1)] = static_cast<std::uint8_t>(staerkeStufe(h->snr));
    }
    return m;
}

std::array<std::uint8_t, 19> berechneMarken() {
    // Without anything heard or a band, no clock conversion at all.
    if (!Gehoertes || Gehoertes->leer() || GehoertesBand < 0 || GehoertesBand > 4) return {};
    return berechneMarken(unixZeit());
}

void zeichneMarken(vcl::TCanvas& Canvas) {
    // Nothing heard: not even the canvas's state is touched.
    if (GehoertesBand < 0 || GehoertesBand > 4 || Marken == std::array<std::uint8_t, 19>{}) return;
    // Ring steps as wide as half a dot's radius, a step's width clear of the dot's outline.
    const int schritt = std::max(1, Punkt / 2);
    Canvas.Pen.Color = ZeigerFarbe[static_cast<std::size_t>(GehoertesBand + 1)];
    Canvas.Brush.Style = vcl::TBrushStyle::bsClear;
    for (int pos = 1; pos <= 18; ++pos) {
        const int stufe = Marken[static_cast<std::size_t>(pos)];
        if (stufe == 0) continue;
        const int breite = stufe * schritt;
        // The pen is centred on the outline: the ring's inner edge stays where it is at every step.
        const int r = Punkt + schritt + (breite + 1) / 2 + 1;
        const vcl::TPoint p = punktAufStrahl(Radius, pos);
        Canvas.Pen.Width = breite;
        Canvas.Ellipse(p.X - r, p.Y - r, p.X + r, p.Y + r);
    }
    Canvas.Pen.Width = 1;
    Canvas.Brush.Style = vcl::TBrushStyle::bsSolid;
}

}  // namespace KonstVar
