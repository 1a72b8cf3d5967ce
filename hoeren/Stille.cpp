#include "Stufen.h"

#include <cmath>

namespace Hoeren::Stufen {

bool Stille::in(int von, int ende) const {
    const int n = static_cast<int>(bis.size()) - 1;
    von = std::clamp(von, 0, n);
    ende = std::clamp(ende, von, n);
    return bis[static_cast<size_t>(ende)] != bis[static_cast<size_t>(von)];
}

Stille stilleFinden(std::vector<cf>& z, const Fenster& f) {
    // Digital zeros, or a level 30 dB under the window's usual one, in 1-ms blocks: no noise
    // there to judge a beacon against, and a level normalised across the edge would make keying
    // out of nothing. With 5 ms either side for the band filter's ringing at the edge.
    const int b = std::max(1, static_cast<int>(std::lround(f.rate / 1000)));
    const int bloecke = static_cast<int>(z.size()) / b;
    std::vector<float> p(static_cast<size_t>(bloecke));
    std::vector<float> hoerbar;
    for (int i = 0; i < bloecke; ++i) {
        float summe = 0;
        for (int k = 0; k < b; ++k) summe += std::norm(z[static_cast<size_t>(i * b + k)]);
        p[static_cast<size_t>(i)] = summe / static_cast<float>(b);
        if (static_cast<size_t>(i * b) >= f.gueltigAb && summe > 0) hoerbar.push_back(p[static_cast<size_t>(i)]);
    }
    // The usual level: three quarters of the blocks with any audio lie below it, so a receiver
    // muted for most of the window still sets it by the rest.
    const float pegel = quantil(hoerbar, 0.75);
    std::vector<uint8_t> ohne(z.size(), 0);
    for (std::size_t i = 0; i < std::min(f.gueltigAb, z.size()); ++i) ohne[i] = 1;
    const int rand = 5;
    int stummeBloecke = 0;
    const double blockDauer = b / f.rate;
    const int slotAnfang = static_cast<int>(std::lround(-f.beginn / blockDauer));
    const int slotEnde = static_cast<int>(std::lround((kFensterNach - f.beginn) / blockDauer));
    for (int i = 0; i < bloecke; ++i) {
        if (static_cast<size_t>(i * b) < f.gueltigAb) continue;
        if (!(p[static_cast<size_t>(i)] <= 1e-3f * pegel)) continue;
        if (i >= slotAnfang && i < slotEnde) ++stummeBloecke;
        const int von = std::max(0, (i - rand) * b), bis = std::min(static_cast<int>(z.size()), (i + 1 + rand) * b);
        std::fill(ohne.begin() + von, ohne.begin() + bis, uint8_t{1});
    }
    Stille s;
    s.sekunden = stummeBloecke * blockDauer;
    s.bis.assign(z.size() + 1, 0);
    for (std::size_t i = 0; i < z.size(); ++i) {
        s.bis[i + 1] = s.bis[i] + ohne[i];
        if (ohne[i]) z[i] = {};
    }
    return s;
}

void austasten(std::vector<cf>& z, double rate) {
    // Impulses are short and wide; a keyed tone lasts at least an element. A 1-ms block that
    // stands 8 dB over the quieter of its two sides (each 20 ms, 3 ms away) is blanked with a
    // block either side.
    const int b = std::max(1, static_cast<int>(std::lround(rate / 1000)));
    const int bloecke = static_cast<int>(z.size()) / b;
    std::vector<float> p(static_cast<size_t>(bloecke));
    for (int i = 0; i < bloecke; ++i) {
        float s = 0;
        for (int k = 0; k < b; ++k) s += std::norm(z[static_cast<size_t>(i * b + k)]);
        p[static_cast<size_t>(i)] = s / static_cast<float>(b);
    }
    std::vector<uint8_t> weg(static_cast<size_t>(bloecke), 0);
    std::vector<float> links, rechts;
    float pegel = 0;
    for (int i = 0; i < bloecke; ++i) {
        // The sides move little from block to block: their level is found every 4th block.
        if (i % 4 == 0) {
            links.clear();
            rechts.clear();
            for (int k = i - 22; k <= i - 3; ++k)
                if (k >= 0) links.push_back(p[static_cast<size_t>(k)]);
            for (int k = i + 6; k <= i + 25; ++k)
                if (k < bloecke) rechts.push_back(p[static_cast<size_t>(k)]);
            pegel = 0;
            if (!links.empty()) pegel = median(links);
            if (!rechts.empty()) pegel = std::max(pegel, median(rechts));
        }
        if (pegel > 0 && p[static_cast<size_t>(i)] > 6.3f * pegel)
            for (int k = std::max(0, i - 2); k <= std::min(bloecke - 1, i + 2); ++k) weg[static_cast<size_t>(k)] = 1;
    }
    for (int i = 0; i < bloecke; ++i)
        if (weg[static_cast<size_t>(i)])
            for (int k = 0; k < b; ++k) z[static_cast<size_t>(i * b + k)] = {};
}

}  // namespace Hoeren::Stufen
