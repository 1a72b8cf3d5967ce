// The detector's stages one by one, on the complex band of generated audio.
#include "hoeren/Erzeuger.h"
#include "hoeren/Stufen.h"
#include "hoeren/Vorstufe.h"
#include "scene/Baken.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Hoeren;
using namespace Hoeren::Stufen;

constexpr std::int64_t kSlot = 1797336000;  // a slot boundary, the start of a cycle
constexpr int k15m = 2;

// One slot's window of the complex band around 1500 Hz, as the listener cuts it.
struct Band {
    std::vector<cf> z;
    Fenster f;
};
Band band(Erzeugung e) {
    e.abtastrate = 12000;
    e.start = static_cast<double>(kSlot) - kFensterVor;
    e.dauer = kFensterVor + kFensterNach;
    e.band = k15m;
    Vorstufe v(e.abtastrate, 1500);
    Band b;
    v.verarbeite(erzeuge(e), b.z);
    b.f.beginn = -kFensterVor - v.verzoegerung() / e.abtastrate;
    b.f.rate = v.rate();
    b.f.gueltigAb = static_cast<std::size_t>(v.verzoegerung() / v.teiler() + 1);
    b.f.mitte = 1500;
    b.f.z = b.z;
    return b;
}

EigeneTastung ruf(int bake) {
    const auto r = KonstVar::kBaken[static_cast<std::size_t>(bake)].rufzeichen;
    return {tastung(r, kSteuerungen[0]), tastung(r, kSteuerungen[1])};
}

// The carrier remover's question, asked of every call on the tone a receiver puts them all on:
// a call keys, at 0 dB as at −10 dB, in either timing; a carrier never does.
TEST(Traegerstufe, EveryCallKeysACarrierNever) {
    for (int bake = 0; bake < 18; ++bake) {
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(std::string(KonstVar::kBaken[static_cast<std::size_t>(bake)].rufzeichen) + " " +
                         std::string(kSteuerungen[static_cast<std::size_t>(c)].name));
            Erzeugung e;
            e.seed = static_cast<std::uint64_t>(bake * 2 + c + 1);
            e.slots = [bake, c](std::int64_t) {
                Aussendung a;
                a.bake = bake;
                a.snrDb = bake % 2 ? 0 : -10;
                a.ton = 1000;
                a.steuerung = c;
                a.verzugMs = 40 * (bake % 5);
                return std::vector<Aussendung>{a};
            };
            auto b = band(e);
            const Stille stille = stilleFinden(b.z, b.f);
            EXPECT_TRUE(tastetWieRuf(b.z, b.f, stille, ruf(bake), 1000 - 1500));
        }
    }
    Erzeugung e;
    e.traeger = 1000;
    e.slots = [](std::int64_t) { return std::vector<Aussendung>{}; };
    auto b = band(e);
    const Stille stille = stilleFinden(b.z, b.f);
    for (int bake = 0; bake < 18; ++bake) EXPECT_FALSE(tastetWieRuf(b.z, b.f, stille, ruf(bake), 1000 - 1500)) << bake;
}

// A steady carrier is taken off as one tone: nothing of it is left for the search, and no
// range has to be closed to it.
TEST(Traegerstufe, ASteadyCarrierIsTakenOffAsOneTone) {
    Erzeugung e;
    e.traeger = 1234;
    e.slots = [](std::int64_t) { return std::vector<Aussendung>{}; };
    auto mit = band(e);
    e.traeger.reset();
    const auto ohne = band(e);
    const Stille stille = stilleFinden(mit.z, mit.f);
    const auto gesperrt = traegerEntfernen(mit.z, mit.f, {}, stille, ruf(0));
    EXPECT_TRUE(gesperrt.empty());
    // What is left is the noise alone, within a tenth of a per cent of its power (a carrier
    // taken off 0.005 Hz beside its frequency leaves several times that).
    double rest = 0, rauschen = 0;
    for (std::size_t i = mit.f.gueltigAb; i < mit.z.size(); ++i) {
        rest += std::norm(mit.z[i] - ohne.z[i]);
        rauschen += std::norm(ohne.z[i]);
    }
    EXPECT_LT(rest / rauschen, 1e-3);
}

// Digital silence and a level 30 dB down are no audio; noise is.
TEST(Stillestufe, ZerosAndDeepDropsAreSilenceNoiseIsNot) {
    struct Fall {
        const char* name;
        double faktor;  // on the samples from 4 s into the slot to its end
        double stumm;   // s of the slot without audio
    };
    const Fall faelle[] = {{"noise", 1.0, 0}, {"10 dB down", 0.316, 0}, {"40 dB down", 0.01, 5.9}, {"zeros", 0.0, 5.9}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        Erzeugung e;
        e.slots = [](std::int64_t) { return std::vector<Aussendung>{}; };
        auto b = band(e);
        const auto ab = static_cast<std::size_t>((4 - b.f.beginn) * b.f.rate);
        for (std::size_t i = ab; i < b.z.size(); ++i) b.z[i] *= static_cast<float>(fall.faktor);
        const Stille s = stilleFinden(b.z, b.f);
        EXPECT_NEAR(s.sekunden, fall.stumm, 0.02);
        EXPECT_EQ(s.in(static_cast<int>(ab) + 100, static_cast<int>(ab) + 200), fall.stumm > 0);
        EXPECT_FALSE(s.in(static_cast<int>(ab) - 400, static_cast<int>(ab) - 100));
        EXPECT_TRUE(s.in(0, static_cast<int>(b.f.gueltigAb)));  // before the recording began
    }
}

}  // namespace
