#include "hoeren/Erzeuger.h"
#include "hoeren/Lauscher.h"
#include "hoeren/Mitschnitt.h"
#include "scene/Baken.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Hoeren;

constexpr std::int64_t kSlot = 1797336000;  // 2026-12-15 12:00:00 UTC, a slot boundary
constexpr double kRate = 8000;
const Hoerziel k15m{2, {750, 1250}};
const Hoerziel k12m{3, {750, 1250}};

int geplant(std::int64_t slot, int band) { return KonstVar::bakeAufBand(KonstVar::zyklusSekunde(slot), band); }

// The reports as they come from the listener's thread.
struct Sammler {
    std::mutex m;
    std::condition_variable cv;
    std::vector<Lauschbericht> berichte;
    bool halten = false;  // the first report waits until freigeben()

    Lauscher::Meldung meldung() {
        return [this](const Lauschbericht& b) {
            std::unique_lock lock(m);
            berichte.push_back(b);
            cv.notify_all();
            cv.wait(lock, [&] { return !halten; });
        };
    }
    // A guard against a hang, not a measurement: the reports come within seconds.
    std::vector<Lauschbericht> warte(std::size_t anzahl) {
        std::unique_lock lock(m);
        cv.wait_for(lock, std::chrono::minutes(5), [&] { return berichte.size() >= anzahl; });
        return berichte;
    }
    void freigeben() {
        const std::lock_guard lock(m);
        halten = false;
        cv.notify_all();
    }
};

// The audio of one band at 8 kHz from a second before kSlot: the scheduled beacon at -12 dB,
// 1000 Hz, 60 ms late, alternating timings.
std::vector<float> audio(int band, double dauer, std::uint64_t seed) {
    Erzeugung e;
    e.abtastrate = kRate;
    e.start = static_cast<double>(kSlot) - 1;
    e.dauer = dauer;
    e.band = band;
    e.seed = seed;
    e.slots = [band](std::int64_t slot) {
        Aussendung a;
        a.bake = geplant(slot, band);
        a.snrDb = -12;
        a.ton = 1000;
        a.verzugMs = 60;
        a.steuerung = static_cast<int>((slot / 10) % 2);
        return std::vector<Aussendung>{a};
    };
    return erzeuge(e);
}

// Feeds samples in irregular blocks, each stamped with its time give or take a millisecond.
// `stoerung` may change a block's time or call luecke() before it; false drops the block.
// `echteRate`: the rate at which the samples really come, as a sound card's clock runs.
template <typename F>
void speise(Lauscher& l, const std::vector<float>& x, double start, F stoerung, double echteRate = kRate) {
    std::uint32_t z = 12345;
    std::size_t i = 0;
    int k = 0;
    while (i < x.size()) {
        z = z * 1103515245u + 12345u;
        const std::size_t n = std::min<std::size_t>(x.size() - i, 50 + (z >> 16) % 3000);
        double t = start + static_cast<double>(i) / echteRate + 0.001 * ((k++ % 3) - 1);
        if (stoerung(t, l)) l.nimm(std::span<const float>(x.data() + i, n), kRate, t);
        i += n;
    }
}
// The tests feed faster than a sound card: room for all of their audio in the queue.
Lauscher::Einstellungen geraeumig() {
    Lauscher::Einstellungen e;
    e.pufferSekunden = 600;
    return e;
}

void speise(Lauscher& l, const std::vector<float>& x, double start) {
    speise(l, x, start, [](double&, Lauscher&) { return true; });
}

// 31 s of 15 m's audio from a second before kSlot, listened to live: the four reports.
std::vector<Lauschbericht> hoereAuf15m(const std::vector<float>& x) {
    Sammler s;
    {
        Lauscher l(s.meldung(), geraeumig());
        l.setzeZiel(k15m, static_cast<double>(kSlot) - 100);
        speise(l, x, static_cast<double>(kSlot) - 1);
        s.warte(4);
    }
    return s.berichte;
}

TEST(Lauscher, ReportsTheScheduledBeaconWithItsToneAndDelay) {
    const auto b = hoereAuf15m(audio(2, 31, 1));
    ASSERT_EQ(b.size(), 4u);
    // The audio began a second before the first full slot: the slot before is not listened to.
    EXPECT_EQ(b[0].slot, kSlot - 10);
    EXPECT_EQ(b[0].stand, Lauschstand::Luecke);
    for (std::size_t i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b[i].slot, kSlot + 10 * static_cast<std::int64_t>(i - 1));
        ASSERT_EQ(b[i].stand, Lauschstand::Gelauscht);
        EXPECT_TRUE(b[i].befund.gehoert);
        EXPECT_EQ(b[i].befund.band, 2);
        EXPECT_EQ(b[i].befund.bake, geplant(b[i].slot, 2));
        EXPECT_NEAR(b[i].befund.ton, 1000, 5);
        EXPECT_NEAR(b[i].befund.verzugMs, 60, 20);
    }
}

TEST(Lauscher, ASoundCardsDriftDoesNotAddUpOverAQuietBand) {
    // 500 ppm fast: after 20 minutes without a beacon the sample count is 0.6 s ahead of the
    // time. The beacon that then comes is heard at its true delay.
    constexpr double kPpm = 500, kStille = 1200;
    const double echt = kRate * (1 + kPpm * 1e-6);
    Erzeugung e;
    e.abtastrate = kRate;
    e.taktfehlerPpm = kPpm;
    e.start = static_cast<double>(kSlot) - 1;
    e.dauer = (kStille + 41) * echt / kRate;  // the samples that come in that time
    e.band = 2;
    e.seed = 7;
    e.slots = [](std::int64_t slot) {
        if (slot < kSlot + static_cast<std::int64_t>(kStille)) return std::vector<Aussendung>{};
        Aussendung a;
        a.bake = geplant(slot, 2);
        a.snrDb = -12;
        a.ton = 1000;
        a.verzugMs = 60;
        return std::vector<Aussendung>{a};
    };
    const auto x = erzeuge(e);
    Sammler s;
    {
        auto einstellungen = geraeumig();
        einstellungen.pufferSekunden = kStille + 100;
        Lauscher l(s.meldung(), einstellungen);
        l.setzeZiel(k15m, static_cast<double>(kSlot) - 100);
        speise(l, x, e.start, [](double&, Lauscher&) { return true; }, echt);
        s.warte(static_cast<std::size_t>(kStille / 10) + 4);
    }
    int gehoert = 0;
    for (const auto& b : s.berichte) {
        if (b.slot > kSlot + static_cast<std::int64_t>(kStille) + 20) continue;  // the audio's end
        if (b.slot < kSlot + static_cast<std::int64_t>(kStille)) {
            EXPECT_FALSE(b.befund.gehoert) << b.slot;  // nothing is keyed there
            continue;
        }
        SCOPED_TRACE(b.slot);
        ASSERT_EQ(b.stand, Lauschstand::Gelauscht);
        EXPECT_TRUE(b.befund.gehoert);
        EXPECT_NEAR(b.befund.verzugMs, 60, 20);
        ++gehoert;
    }
    EXPECT_EQ(gehoert, 3);
}

TEST(Lauscher, ASlotWithATargetChangeOrAGapIsNotListenedTo) {
    // 15 m's audio, then from the change on 12 m's; the three full slots' fate.
    const auto auf15 = audio(2, 31.5, 2);
    const auto auf12 = audio(3, 31.5, 3);
    const double slot0 = static_cast<double>(kSlot);
    const double still = slot0 + stilleAb(geplant(kSlot, 2)) + 0.05;
    using S = Lauschstand;
    struct Fall {
        const char* name;
        double wechsel;              // UTC of the change to 12 m (0: none)
        bool keinZiel;               // the change is to no target
        double luecke;               // UTC of a gap (0: none)
        bool zeitsprung;             // the gap only in the blocks' times, not announced
        S stand[3];
        int band[3];
    };
    const Fall faelle[] = {
        {"change mid-slot",             slot0 + 14,  false, 0,           false, {S::Gelauscht, S::Zielwechsel, S::Gelauscht}, {2, -1, 3}},
        {"change once the beacon ended", still,      false, 0,           false, {S::Gelauscht, S::Gelauscht, S::Gelauscht}, {2, 3, 3}},
        {"to no target mid-slot",        slot0 + 14,  true,  0,           false, {S::Gelauscht, S::Zielwechsel, S::KeinZiel}, {2, -1, -1}},
        {"gap announced mid-slot",       0,           false, slot0 + 15,  false, {S::Gelauscht, S::Luecke, S::Gelauscht}, {2, -1, 2}},
        {"blocks' times jump",           0,           false, slot0 + 15,  true,  {S::Gelauscht, S::Luecke, S::Gelauscht}, {2, -1, 2}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Sammler s;
        {
            Lauscher l(s.meldung(), geraeumig());
            l.setzeZiel(k15m, slot0 - 100);
            if (f.wechsel > 0) l.setzeZiel(f.keinZiel ? std::nullopt : std::optional<Hoerziel>(k12m), f.wechsel);
            // The radio's audio: 15 m until the change.
            auto x = auf15;
            if (f.wechsel > 0 && !f.keinZiel)
                for (std::size_t i = static_cast<std::size_t>((f.wechsel - slot0 + 1) * kRate); i < x.size(); ++i) x[i] = auf12[i];
            bool luecke = false;
            speise(l, x, slot0 - 1, [&](double& t, Lauscher& ll) {
                if (f.luecke == 0 || t < f.luecke) return true;
                if (f.zeitsprung) {
                    t += 0.05;  // 50 ms lost unannounced: the beacon after it seems 50 ms later
                    return true;
                }
                if (luecke) return true;
                luecke = true;
                ll.luecke();
                return false;  // and this block with it
            });
            s.warte(4);
        }
        ASSERT_EQ(s.berichte.size(), 4u);
        for (std::size_t i = 0; i < 3; ++i) {
            const auto& b = s.berichte[i + 1];
            SCOPED_TRACE(i);
            EXPECT_EQ(b.slot, kSlot + 10 * static_cast<std::int64_t>(i));
            EXPECT_EQ(b.stand, f.stand[i]);
            if (b.gelauscht()) {
                EXPECT_EQ(b.befund.band, f.band[i]);
                EXPECT_TRUE(b.befund.gehoert);
                EXPECT_EQ(b.befund.bake, geplant(b.slot, f.band[i]));
                EXPECT_NEAR(b.befund.verzugMs, f.zeitsprung && i == 2 ? 110 : 60, 20);
            }
        }
    }
}

TEST(Lauscher, AStalledConsumerDoesNotHoldUpTheAudio) {
    // The first report is held while 40 s of audio come in: the feeder returns every time, the
    // audio beyond the queue's 15 s is dropped, and the slot it was cut from is reported as a gap.
    Sammler s;
    s.halten = true;
    Erzeugung e;
    e.abtastrate = kRate;
    e.start = static_cast<double>(kSlot) - 0.5;
    e.dauer = 52.5;
    e.slots = [](std::int64_t) { return std::vector<Aussendung>{}; };
    const auto rauschen = erzeuge(e);
    // Half a second of it (or less) from UTC t on.
    const auto stueck = [&](double t, std::size_t n = 4000) {
        return std::span<const float>(rauschen).subspan(static_cast<std::size_t>(std::lround((t - e.start) * kRate)), n);
    };
    Lauscher::Einstellungen einst;
    einst.pufferSekunden = 15.2;
    Lauscher l(s.meldung(), einst);
    l.setzeZiel(k15m, static_cast<double>(kSlot) - 100);
    const double slot0 = static_cast<double>(kSlot);
    for (double t = slot0 - 0.5; t < slot0 + 39.5; t += 0.5) l.nimm(stueck(t), kRate, t);
    EXPECT_EQ(s.warte(1).size(), 1u);
    EXPECT_GT(l.verworfeneProben(), 0u);
    s.freigeben();
    // A tenth of a second still fits into the full queue; once the listener has come to it,
    // the queue is empty and takes the rest.
    l.nimm(stueck(slot0 + 39.8, 800), kRate, slot0 + 39.8);
    ASSERT_EQ(s.warte(3).size(), 3u);
    for (double t = slot0 + 39.9; t < slot0 + 51.9; t += 0.5) l.nimm(stueck(t), kRate, t);
    const auto b = s.warte(5);
    ASSERT_EQ(b.size(), 5u);
    const std::pair<std::int64_t, Lauschstand> soll[] = {
        {kSlot - 10, Lauschstand::Luecke},     // the audio began mid-slot
        {kSlot, Lauschstand::Gelauscht},       // whole in the queue
        {kSlot + 10, Lauschstand::Luecke},     // cut by the dropped audio
        {kSlot + 30, Lauschstand::Luecke},     // resumed mid-slot; the slots between had no audio
        {kSlot + 40, Lauschstand::Gelauscht},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(b[i].slot, soll[i].first) << i;
        EXPECT_EQ(b[i].stand, soll[i].second) << i;
        EXPECT_FALSE(b[i].befund.gehoert) << i;
    }
}

TEST(Lauscher, ASlotWithoutSoundIsNotListenedToUnlessHeard) {
    struct Fall {
        const char* name;
        bool gehoert;
        double stummS;
        Lauschstand stand;
    };
    const Fall faelle[] = {
        {"sound throughout, not heard",            false, 0,    Lauschstand::Gelauscht},
        {"a second without sound, not heard",      false, 1.0,  Lauschstand::Gelauscht},
        {"more than a second without, not heard",  false, 1.05, Lauschstand::Luecke},
        {"no sound at all",                        false, 10.3, Lauschstand::Luecke},
        {"heard all the same",                     true,  4,    Lauschstand::Gelauscht},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Befund b;
        b.gehoert = f.gehoert;
        b.stummS = f.stummS;
        EXPECT_EQ(lauschstand(b), f.stand);
    }
}

// The whole way: noise whose sound stops for 6 s in the middle of a slot (a receiver muted
// while the station transmits). That slot is not listened to; the ones around it are, and the
// beacons in them are heard.
TEST(Lauscher, AMutedStretchInsideASlotIsNotListenedTo) {
    auto x = audio(2, 31, 4);
    const auto von = static_cast<std::size_t>((1 + 12) * kRate), bis = static_cast<std::size_t>((1 + 18) * kRate);
    for (std::size_t i = von; i < bis; ++i) x[i] = 0;
    const auto b = hoereAuf15m(x);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[1].stand, Lauschstand::Gelauscht);
    EXPECT_TRUE(b[1].befund.gehoert);
    EXPECT_EQ(b[2].slot, kSlot + 10);
    EXPECT_EQ(b[2].stand, Lauschstand::Luecke);
    EXPECT_FALSE(b[2].befund.gehoert);
    EXPECT_EQ(b[3].stand, Lauschstand::Gelauscht);
    EXPECT_TRUE(b[3].befund.gehoert);
}

TEST(Lauscher, ADeadInputIsSaidUntilSoundComesAgain) {
    enum class Art { Nullen, Rauschen, Leise, EinWert };
    struct Stueck {
        double sekunden;  // in blocks of 0.1 s
        Art art;
        bool stumm;       // said after it
    };
    struct Fall {
        const char* name;
        std::vector<Stueck> stuecke;
    };
    const Fall faelle[] = {
        {"five seconds of zeros, then sound",      {{5, Art::Nullen, true}, {0.1, Art::Rauschen, false}, {2, Art::Rauschen, false}}},
        {"zeros for 2.9 s are not yet dead",       {{2.9, Art::Nullen, false}, {0.5, Art::Rauschen, false}}},
        {"one sample not zero breaks the run",     {{2, Art::Nullen, false}, {0.1, Art::EinWert, false}, {2, Art::Nullen, false},
                                                    {1.5, Art::Nullen, true}}},
        {"sound far below any noise is sound",     {{6, Art::Leise, false}}},
        {"dead again after sound",                 {{4, Art::Nullen, true}, {1, Art::Rauschen, false}, {3.5, Art::Nullen, true}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        std::vector<bool> meldungen, soll;
        Lauscher l({}, geraeumig(), [&](bool stumm) { meldungen.push_back(stumm); });
        double t = static_cast<double>(kSlot);
        std::uint32_t z = 1;
        bool vorher = false;
        for (const Stueck& st : f.stuecke) {
            for (int k = 0; k < static_cast<int>(std::lround(st.sekunden * 10)); ++k) {
                std::vector<float> block(static_cast<std::size_t>(kRate / 10), 0.0f);
                for (float& p : block) {
                    z = z * 1103515245u + 12345u;
                    const float r = static_cast<float>(z >> 8) / 16777216.0f - 0.5f;
                    p = st.art == Art::Rauschen ? 0.1f * r : st.art == Art::Leise ? 1e-6f * r : 0.0f;
                }
                if (st.art == Art::EinWert) block[block.size() / 2] = -1.0f / 32768;
                l.nimm(block, kRate, t);
                t += 0.1;
            }
            EXPECT_EQ(l.stumm(), st.stumm) << st.sekunden << " s";
            if (st.stumm != vorher) soll.push_back(st.stumm);
            vorher = st.stumm;
        }
        // Each change said once, as it happened.
        EXPECT_EQ(meldungen, soll);
    }
}

TEST(Lauscher, RecordsHourlyFilesNamedByTheirStart) {
    const auto ordner = std::filesystem::temp_directory_path() / "skalmo-lauscher-test";
    std::filesystem::remove_all(ordner);
    const double stunde = static_cast<double>(kSlot) + 3600;  // 13:00:00
    const std::vector<float> x(12000, 0.5f);
    {
        // On the first day there is no data folder yet: the first file makes it.
        Mitschnitt m((ordner / "neu").string());
        m.schreibe(x, 4000, stunde, true);
        // A guard against a hang: the writer is a thread of its own.
        ASSERT_TRUE(m.warte(std::chrono::minutes(1)));
        EXPECT_EQ(m.fehler(), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(ordner / "neu" / "skalmo-20261215T130000Z.wav"));
    std::filesystem::remove_all(ordner);
    std::filesystem::create_directories(ordner);
    // A day-old recording of ours goes, a newer one and someone else's file stay.
    std::ofstream(ordner / "skalmo-20261214T115959Z.wav") << "alt";
    std::ofstream(ordner / "skalmo-20261214T140000Z.wav") << "neuer";
    std::ofstream(ordner / "andere-20261201T000000Z.wav") << "fremd";
    {
        Mitschnitt m(ordner.string());
        // 12:59:58.25 to 13:00:01.25, then a gap, then 13:00:05.6 to 13:00:06.6.
        m.schreibe(x, 4000, stunde - 1.75, true);
        m.schreibe(std::span<const float>(x).first(4000), 4000, stunde + 5.6, true);
        m.schliesse();
        ASSERT_TRUE(m.warte(std::chrono::minutes(1)));
    }
    std::vector<std::string> namen;
    for (const auto& d : std::filesystem::directory_iterator(ordner)) namen.push_back(d.path().filename().string());
    std::sort(namen.begin(), namen.end());
    const std::vector<std::string> soll{"andere-20261201T000000Z.wav", "skalmo-20261214T140000Z.wav", "skalmo-20261215T125959Z.wav",
                                        "skalmo-20261215T130000Z.wav", "skalmo-20261215T130006Z.wav"};
    EXPECT_EQ(namen, soll);
    // Each file from its whole second on: 1 s, 1.25 s and 0.6 s of 16-bit samples.
    const auto groesse = [&](const char* n) { return std::filesystem::file_size(ordner / n); };
    EXPECT_EQ(groesse("skalmo-20261215T125959Z.wav"), 44u + 2 * 4000);
    EXPECT_EQ(groesse("skalmo-20261215T130000Z.wav"), 44u + 2 * 5000);
    EXPECT_EQ(groesse("skalmo-20261215T130006Z.wav"), 44u + 2 * 2400);
    std::vector<unsigned char> kopf(46);
    std::ifstream(ordner / "skalmo-20261215T130000Z.wav", std::ios::binary).read(reinterpret_cast<char*>(kopf.data()), 46);
    EXPECT_EQ(kopf[24] | kopf[25] << 8, 4000);                        // rate
    EXPECT_EQ(kopf[40] | kopf[41] << 8 | kopf[42] << 16, 2 * 5000);    // data bytes
    EXPECT_EQ(kopf[44] | kopf[45] << 8, 16384);                        // 0.5 of full scale
    std::filesystem::remove_all(ordner);
}

}  // namespace
