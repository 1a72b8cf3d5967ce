#include "Mitschnitt.h"

#include "Erzeuger.h"
#include "Utc.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <list>
#include <mutex>
#include <numbers>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace Hoeren {

namespace {

using Uhr = std::chrono::steady_clock;
constexpr double kStunde = 3600;
constexpr std::size_t kKopf = 44;  // bytes of the WAV header
// The disk is asked to hold what was written about once a second, and the folder is looked
// over for the age and the size cap once a minute besides each new file.
constexpr auto kSichern = std::chrono::seconds(1);
constexpr auto kAufraeumen = std::chrono::seconds(60);

std::array<char, kKopf> wavKopf(std::int64_t proben, double rate) {
    std::array<char, kKopf> k{};
    const auto setze = [&k](std::size_t at, std::uint32_t w, int bytes) {
        for (int i = 0; i < bytes; ++i) k[at + static_cast<std::size_t>(i)] = static_cast<char>((w >> (8 * i)) & 0xFF);
    };
    const auto daten = static_cast<std::uint32_t>(2 * proben);
    const auto r = static_cast<std::uint32_t>(std::lround(rate));
    std::memcpy(k.data(), "RIFF", 4);
    setze(4, 36 + daten, 4);
    std::memcpy(k.data() + 8, "WAVEfmt ", 8);
    setze(16, 16, 4);
    setze(20, 1, 2);  // PCM
    setze(22, 1, 2);  // mono
    setze(24, r, 4);
    setze(28, 2 * r, 4);
    setze(32, 2, 2);  // bytes a sample
    setze(34, 16, 2);
    std::memcpy(k.data() + 36, "data", 4);
    setze(40, daten, 4);
    return k;
}

std::int16_t alsProbe(double p) {
    const double v = std::isnan(p) ? 0.0 : std::clamp(std::round(p * 32767), -32768.0, 32767.0);
    return static_cast<std::int16_t>(v);
}

// The start in a name "PREFIX-YYYYMMDDTHHMMSSZ.wav", or nothing for any other file.
std::optional<double> startImNamen(const std::string& name, const std::string& praefix) {
    const std::string kopf = praefix + "-";
    if (name.compare(0, kopf.size(), kopf) != 0) return std::nullopt;
    return leseUtc(std::string_view(name).substr(kopf.size()), "YYYYMMDDThhmmssZ.wav");
}

std::string systemFehler(int e) { return e != 0 ? std::generic_category().message(e) : "the system gave no reason"; }

// The low-pass that the resampling weighs the input with: a windowed sinc in units of output
// samples, cut at 0.42 of the output rate (5 kHz at 12 kHz), ±12 of them wide. Flat to well
// past the 2.7 kHz the detector searches up to; what folds back lands above 5.6 kHz.
constexpr int kBreite = 12;
constexpr int kStufen = 256;  // table points per output sample
const std::vector<float>& tiefpass() {
    static const std::vector<float> t = [] {
        std::vector<float> v(kBreite * kStufen + 2, 0.0f);
        constexpr double fc = 0.42;
        for (int j = 0; j <= kBreite * kStufen; ++j) {
            const double u = static_cast<double>(j) / kStufen;
            const double x = 2 * fc * u;
            const double sinc = x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            const double z = u / kBreite;
            const double fenster = 0.42 + 0.5 * std::cos(std::numbers::pi * z) + 0.08 * std::cos(2 * std::numbers::pi * z);
            v[static_cast<std::size_t>(j)] = static_cast<float>(2 * fc * sinc * fenster);
        }
        return v;
    }();
    return t;
}

}  // namespace

// Audio faster than the files' rate, resampled to it; slower audio passes as it is. Output
// sample k lies where input sample k·ein/aus does, counted from the stream's first sample.
struct Mitschnitt::Umtaster {
    double ein, aus, r;
    std::vector<float> puffer;  // input from sample `basis` on
    std::int64_t basis = 0;
    std::int64_t n = 0;  // input samples taken
    std::int64_t k = 0;  // output samples given

    Umtaster(double eingang, double hoechstens) : ein(eingang), aus(std::min(eingang, hoechstens)), r(ein / aus) {}

    // The output these samples complete, and the time of its first sample.
    void fuettere(std::span<const float> x, double zeit, std::vector<std::int16_t>& ergebnis, double& t0) {
        ergebnis.clear();
        t0 = zeit;
        if (r <= 1) {
            for (const float p : x) ergebnis.push_back(alsProbe(p));
            return;
        }
        const std::int64_t n0 = n;
        puffer.insert(puffer.end(), x.begin(), x.end());
        n += static_cast<std::int64_t>(x.size());
        const std::vector<float>& t = tiefpass();
        const double w = kBreite * r;  // the kernel's half width in input samples
        for (;;) {
            const double xk = static_cast<double>(k) * r;
            const auto hi = static_cast<std::int64_t>(std::floor(xk + w));
            if (hi >= n) break;
            const auto lo = std::max<std::int64_t>(static_cast<std::int64_t>(std::ceil(xk - w)), 0);
            double summe = 0, gewicht = 0;
            for (std::int64_t m = lo; m <= hi; ++m) {
                const double v = std::fabs(static_cast<double>(m) - xk) / r * kStufen;
                const auto j = static_cast<std::size_t>(v);
                if (j >= static_cast<std::size_t>(kBreite * kStufen)) continue;
                const double f = v - static_cast<double>(j);
                const double h = t[j] + f * (t[j + 1] - t[j]);
                summe += h * puffer[static_cast<std::size_t>(m - basis)];
                gewicht += h;
            }
            if (ergebnis.empty()) t0 = zeit + (xk - static_cast<double>(n0)) / ein;
            ergebnis.push_back(alsProbe(gewicht > 0 ? summe / gewicht : 0.0));
            ++k;
        }
        const auto behalten = std::max<std::int64_t>(static_cast<std::int64_t>(std::ceil(static_cast<double>(k) * r - w)), basis);
        puffer.erase(puffer.begin(), puffer.begin() + (behalten - basis));
        basis = behalten;
    }
};

// ---- What the recording and its writer share --------------------------------------------------

namespace {
struct Stueck {
    std::vector<std::int16_t> proben;
    double rate = 0;
    double zeit = 0;
    bool nachLuecke = false;
    bool schliessen = false;  // no samples: the file so far is closed
};
}  // namespace

struct Mitschnitt::Geteilt {
    Einstellungen e;
    Meldung meldung;

    mutable std::mutex m;
    std::condition_variable cv;
    std::deque<Stueck> schlange;
    double gepuffert = 0;          // seconds in the queue
    std::uint64_t gegeben = 0;     // pieces queued since the start
    std::uint64_t gesichert = 0;   // of them, written and on disk (or lost to a fault)
    std::uint64_t sichernBis = 0;  // warte() asks for the pieces up to here on disk at once
    bool ende = false;             // the owner is gone: tell no one anything more
    Stand stand;

    // Under m.
    void stoerung(bool gestoert, std::string grund = {}) {
        if (gestoert) stand.grund = std::move(grund);
        if (stand.gestoert == gestoert) return;
        stand.gestoert = gestoert;
        if (!ende && meldung) meldung();
    }
};

namespace {

// Writes the queue of one recording, on a thread of the writers' (Staffel below).
class Schreiber {
public:
    explicit Schreiber(Mitschnitt::Geteilt& g) : g_(g), e_(g.e) {}

    void lauf() {
        std::unique_lock lock(g_.m);
        for (;;) {
            const auto faellig = ungesichert_ ? letzteSicherung_ + kSichern : Uhr::time_point::max();
            g_.cv.wait_until(lock, faellig, [&] { return g_.ende || !g_.schlange.empty() || g_.sichernBis > g_.gesichert; });
            if (g_.schlange.empty() && g_.ende) break;
            std::deque<Stueck> stuecke;
            stuecke.swap(g_.schlange);
            g_.gepuffert = 0;
            const bool jetztSichern = g_.sichernBis > g_.gesichert;
            lock.unlock();
            for (const Stueck& s : stuecke) nimm(s);
            const auto jetzt = Uhr::now();
            if (ungesichert_ && (jetztSichern || jetzt - letzteSicherung_ >= kSichern)) sichere();
            if (offen_ && jetzt - letztesAufraeumen_ >= kAufraeumen) raeumeAuf(start_ + static_cast<double>(proben_) / rate_);
            verarbeitet_ += stuecke.size();
            lock.lock();
            if (!ungesichert_) g_.gesichert = verarbeitet_;
            g_.cv.notify_all();
        }
        lock.unlock();
        schliesse();
        lock.lock();
        g_.gesichert = g_.gegeben;
        g_.cv.notify_all();
    }

private:
    void nimm(const Stueck& s) {
        if (s.schliessen) {
            schliesse();
            weiter_ = false;
            return;
        }
        if (s.nachLuecke || s.rate != rate_ || !weiter_) {
            schliesse();
            weiter_ = false;
            rate_ = s.rate;
        }
        const auto anzahl = s.proben.size();
        std::size_t i = 0;
        while (i < anzahl) {
            const double t = s.zeit + static_cast<double>(i) / rate_;
            if (!weiter_) {
                // After a fault, a pause: a disk that is full stays so for a moment.
                if (Uhr::now() < pauseBis_) return;
                // A file begins at a whole second, as its name says.
                const double ganz = std::ceil(t - 0.5 / rate_);
                const auto bis = static_cast<std::size_t>(std::max(0.0, std::ceil((ganz - s.zeit) * rate_ - 0.5)));
                if (bis >= anzahl) return;
                i = std::max(i, bis);
                if (!oeffne(ganz)) return;
                weiter_ = true;
                continue;
            }
            // Up to the next full hour, then a new file.
            const double stunde = (std::floor(start_ / kStunde) + 1) * kStunde;
            const auto grenze = static_cast<std::size_t>(
                std::clamp(std::ceil((stunde - s.zeit) * rate_ - 0.5), 0.0, static_cast<double>(anzahl)));
            if (grenze <= i) {
                schliesse();
                weiter_ = false;
                if (Uhr::now() < pauseBis_ || !oeffne(stunde)) return;
                weiter_ = true;
                continue;
            }
            puffer_.resize(2 * (grenze - i));
            for (std::size_t k = i; k < grenze; ++k) {
                const auto u = static_cast<std::uint16_t>(s.proben[k]);
                puffer_[2 * (k - i)] = static_cast<char>(u & 0xFF);
                puffer_[2 * (k - i) + 1] = static_cast<char>(u >> 8);
            }
            errno = 0;
            datei_.write(puffer_.data(), static_cast<std::streamsize>(puffer_.size()));
            if (!datei_) {
                fehlschlag(errno);
                return;
            }
            proben_ += static_cast<std::int64_t>(grenze - i);
            ungesichert_ = true;
            i = grenze;
        }
    }

    bool oeffne(double start) {
        raeumeAuf(start);
        pfad_ = std::filesystem::path(e_.ordner) / wavName(e_.praefix, start);
        // The data folder may not exist yet: the recording can start before the first log row.
        std::error_code egal;
        std::filesystem::create_directories(e_.ordner, egal);
        datei_.clear();
        errno = 0;
        datei_.open(pfad_, std::ios::binary | std::ios::trunc);
        if (!datei_) {
            const int fehler = errno;
            datei_.close();
            pause("cannot create " + pfad_.string() + ": " + systemFehler(fehler));
            return false;
        }
        offen_ = true;
        start_ = start;
        proben_ = 0;
        gesichert_ = 0;
        ungesichert_ = true;
        // The header at once: a disk with no room left says so now.
        return sichere();
    }

    // The header for what was written, and everything onto the disk.
    bool sichere() {
        if (!offen_) return false;
        const auto kopf = wavKopf(proben_, rate_);
        errno = 0;
        datei_.seekp(0);
        datei_.write(kopf.data(), static_cast<std::streamsize>(kopf.size()));
        datei_.seekp(0, std::ios::end);
        datei_.flush();
        if (!datei_) {
            fehlschlag(errno);
            return false;
        }
        gesichert_ = proben_;
        ungesichert_ = false;
        letzteSicherung_ = Uhr::now();
        const std::lock_guard lock(g_.m);
        g_.stoerung(false);
        return true;
    }

    // What the disk did not take: the file ends with the last samples that it did, and a new
    // file is tried after a pause.
    void fehlschlag(int fehler) {
        datei_.clear();
        datei_.close();
        offen_ = false;
        weiter_ = false;
        ungesichert_ = false;
        // What reached the disk is whole samples from the start on; the header in place, for
        // them, needs no new room on a full disk.
        std::error_code egal;
        const std::uintmax_t groesse = std::filesystem::file_size(pfad_, egal);
        if (!egal && groesse > kKopf) gesichert_ = std::min<std::int64_t>(proben_, static_cast<std::int64_t>((groesse - kKopf) / 2));
        if (std::fstream f(pfad_, std::ios::binary | std::ios::in | std::ios::out); f) {
            const auto kopf = wavKopf(gesichert_, rate_);
            f.write(kopf.data(), static_cast<std::streamsize>(kopf.size()));
        }
        std::filesystem::resize_file(pfad_, kKopf + 2 * static_cast<std::uintmax_t>(gesichert_), egal);
        pause("cannot write " + pfad_.string() + ": " + systemFehler(fehler));
        // Old files may go now and make room.
        raeumeAuf(start_ + static_cast<double>(gesichert_) / rate_);
    }

    void pause(std::string grund) {
        pauseBis_ = Uhr::now() + std::chrono::duration_cast<Uhr::duration>(std::chrono::duration<double>(e_.nochmal));
        const std::lock_guard lock(g_.m);
        ++g_.stand.fehler;
        g_.stoerung(true, std::move(grund));
    }

    void schliesse() {
        if (!offen_) return;
        if (!sichere()) return;
        datei_.close();
        offen_ = false;
    }

    void raeumeAuf(double jetzt) {
        letztesAufraeumen_ = Uhr::now();
        struct Datei {
            double start;
            std::filesystem::path pfad;
            std::uintmax_t groesse;
        };
        std::error_code fehler;
        std::vector<Datei> eigene;
        for (const auto& d : std::filesystem::directory_iterator(e_.ordner, fehler)) {
            const auto start = startImNamen(d.path().filename().string(), e_.praefix);
            if (!start) continue;
            std::error_code egal;
            const std::uintmax_t groesse = d.is_regular_file(egal) ? d.file_size(egal) : 0;
            eigene.push_back({*start, d.path(), egal ? 0 : groesse});
        }
        std::sort(eigene.begin(), eigene.end(), [](const Datei& a, const Datei& b) { return a.start < b.start; });
        std::uintmax_t summe = 0;
        for (const Datei& d : eigene) summe += d.groesse;
        for (const Datei& d : eigene) {
            const bool jetzige = offen_ && d.pfad == pfad_;
            if (jetzige || (jetzt - d.start <= e_.aufbewahrung && summe <= e_.hoechstens)) continue;
            std::error_code egal;
            if (std::filesystem::remove(d.pfad, egal)) summe -= d.groesse;
        }
    }

    Mitschnitt::Geteilt& g_;
    const Mitschnitt::Einstellungen& e_;
    std::ofstream datei_;
    std::filesystem::path pfad_;
    bool offen_ = false;
    bool weiter_ = false;          // in a file, which the next samples continue
    bool ungesichert_ = false;     // written since the last time on disk
    double rate_ = 0;
    double start_ = 0;             // UTC of the file's first sample
    std::int64_t proben_ = 0;      // samples in the file
    std::int64_t gesichert_ = 0;   // of them, known to be on disk
    Uhr::time_point letzteSicherung_{};
    Uhr::time_point letztesAufraeumen_{};
    Uhr::time_point pauseBis_{};
    std::vector<char> puffer_;
    std::uint64_t verarbeitet_ = 0;  // pieces taken from the queue
};

// The writers' threads. A closed recording's writer ends once its queue is written, unless the
// disk hangs; a new recording then runs on that thread when it is free, and gets a thread of its
// own only when every writer serves a recording still open. So a settings window applied again
// and again over a hung disk leaves one thread there, not one each time.
struct Staffel {
    std::mutex mutex;
    std::deque<std::shared_ptr<Mitschnitt::Geteilt>> warten;
    std::list<std::shared_ptr<Mitschnitt::Geteilt>> laufend;
    int faeden = 0;
};

// Never destroyed: a writer may still be finishing while the program's statics go.
Staffel& staffel() {
    static auto* s = new Staffel;
    return *s;
}

bool offen(const std::shared_ptr<Mitschnitt::Geteilt>& g) {
    const std::lock_guard lock(g->m);
    return !g->ende;
}

void laufe(Staffel& s) {
    std::unique_lock lock(s.mutex);
    while (!s.warten.empty()) {
        auto g = std::move(s.warten.front());
        s.warten.pop_front();
        const auto hier = s.laufend.insert(s.laufend.end(), g);
        lock.unlock();
        {
            Schreiber schreiber(*g);
            schreiber.lauf();
        }
        g.reset();
        lock.lock();
        s.laufend.erase(hier);
    }
    --s.faeden;
}

void starte(std::shared_ptr<Mitschnitt::Geteilt> g) {
    Staffel& s = staffel();
    const std::lock_guard lock(s.mutex);
    s.warten.push_back(std::move(g));
    const auto offene = std::count_if(s.laufend.begin(), s.laufend.end(), offen) + std::count_if(s.warten.begin(), s.warten.end(), offen);
    if (offene <= s.faeden) return;
    try {
        std::thread([&s] { laufe(s); }).detach();
        ++s.faeden;
    } catch (const std::system_error&) {
        // No thread to be had: the recording waits for a writer to finish.
    }
}

}  // namespace

// ---- The recording ----------------------------------------------------------------------------

Mitschnitt::Mitschnitt(Einstellungen einstellungen, Meldung meldung) : geteilt_(std::make_shared<Geteilt>()) {
    geteilt_->e = std::move(einstellungen);
    geteilt_->meldung = std::move(meldung);
    starte(geteilt_);
}

Mitschnitt::Mitschnitt(std::string ordner, double aufbewahrung, std::string praefix)
    : Mitschnitt(Einstellungen{std::move(ordner), aufbewahrung, Einstellungen{}.hoechstens, std::move(praefix)}) {}

Mitschnitt::~Mitschnitt() {
    {
        const std::lock_guard lock(geteilt_->m);
        geteilt_->ende = true;
    }
    geteilt_->cv.notify_all();
}

void Mitschnitt::schreibe(std::span<const float> proben, double abtastrate, double zeit, bool nachLuecke) {
    if (proben.empty() || !(abtastrate > 0)) return;
    if (nachLuecke || abtastrate != eingangsrate_ || !umtaster_) {
        umtaster_ = std::make_unique<Umtaster>(abtastrate, geteilt_->e.rate);
        eingangsrate_ = abtastrate;
        luecke_ = true;
    }
    std::vector<std::int16_t> aus;
    double t0 = zeit;
    umtaster_->fuettere(proben, zeit, aus, t0);
    if (aus.empty()) return;
    Geteilt& g = *geteilt_;
    const double dauer = static_cast<double>(aus.size()) / umtaster_->aus;
    {
        const std::lock_guard lock(g.m);
        if (g.gepuffert + dauer > g.e.pufferSekunden) {
            // The writer does not keep up: the disk hangs or is slow.
            g.stand.verworfen += aus.size();
            luecke_ = true;
            g.stoerung(true, "the recording's disk does not keep up: audio dropped");
            return;
        }
        g.schlange.push_back({std::move(aus), umtaster_->aus, t0, luecke_, false});
        g.gepuffert += dauer;
        ++g.gegeben;
    }
    luecke_ = false;
    g.cv.notify_all();
}

void Mitschnitt::schliesse() {
    umtaster_.reset();
    {
        const std::lock_guard lock(geteilt_->m);
        geteilt_->schlange.push_back({{}, 0, 0, true, true});
        ++geteilt_->gegeben;
    }
    geteilt_->cv.notify_all();
}

bool Mitschnitt::warte(std::chrono::milliseconds frist) {
    Geteilt& g = *geteilt_;
    std::unique_lock lock(g.m);
    const std::uint64_t ziel = g.gegeben;
    g.sichernBis = std::max(g.sichernBis, ziel);
    g.cv.notify_all();
    return g.cv.wait_for(lock, frist, [&] { return g.gesichert >= ziel; });
}

Mitschnitt::Stand Mitschnitt::stand() const {
    const std::lock_guard lock(geteilt_->m);
    return geteilt_->stand;
}

}  // namespace Hoeren
