// What the stress tests share: the clock window started as the program starts it, a fake local
// time line in whole seconds, and a checker that runs one evaluation of the clock and compares
// what it drew with what the time asks for, computed here from the scene's tables.
#pragma once

#include "support/QtTestMain.h"

#include "help/SyncWindow.h"
#include "platform/core/RunTime.h"
#include "scene/KonstVar.h"
#include "scene/Objekte.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace pruefung {

namespace K = KonstVar;
using SkalmoWindow::FormSkalmo;
using std::chrono::sys_seconds;

// ---- Local time as the fake clock shows it -----------------------------------------------

// A moment on the local time line, counted like UTC but meaning local wall time: no zone, no
// daylight saving. The calendar comes from <chrono>, not from the run time under test.
struct Moment {
    sys_seconds t;
    int ms = 0;
};

struct Felder {
    int jahr, monat, tag, stunde, minute, sekunde;
};

inline sys_seconds lokal(int jahr, int monat, int tag, int stunde, int minute, int sekunde) {
    using namespace std::chrono;
    const sys_days d{year{jahr} / month{static_cast<unsigned>(monat)} / day{static_cast<unsigned>(tag)}};
    return d + hours{stunde} + minutes{minute} + seconds{sekunde};
}

inline Felder felder(sys_seconds t) {
    using namespace std::chrono;
    const sys_days d = floor<days>(t);
    const year_month_day ymd{d};
    const hh_mm_ss<seconds> hms{t - d};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(hms.hours().count()),
            static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count())};
}

// The value the fake clock returns for the moment.
inline vcl::TDateTime alsUhr(const Moment& m) {
    const Felder f = felder(m.t);
    return vcl::EncodeDate(static_cast<std::uint16_t>(f.jahr), static_cast<std::uint16_t>(f.monat),
                           static_cast<std::uint16_t>(f.tag)) +
           vcl::EncodeTime(static_cast<std::uint16_t>(f.stunde), static_cast<std::uint16_t>(f.minute),
                           static_cast<std::uint16_t>(f.sekunde), static_cast<std::uint16_t>(m.ms));
}

// The beacon network's three-minute cycle of 18 ten-second slots.
inline int slotVon(const Felder& f) { return (f.minute % 3) * 6 + f.sekunde / 10 + 1; }

inline std::string zeitText(const Felder& f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " %02d:%02d:%02d ", f.stunde, f.minute, f.sekunde);
    return buf;
}

inline std::string datumText(const Felder& f) {
    static constexpr std::array<const char*, 12> kMonate{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[32];
    std::snprintf(buf, sizeof buf, " %s %02d, %d ", kMonate.at(static_cast<std::size_t>(f.monat - 1)), f.tag, f.jahr);
    return buf;
}

inline std::string beschreibung(const Moment& m) {
    const Felder f = felder(m.t);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", f.jahr, f.monat, f.tag, f.stunde, f.minute,
                  f.sekunde, m.ms);
    return buf;
}

// Resident memory of this process in kB, from the kernel's own accounting.
inline long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string zeile;
    while (std::getline(status, zeile))
        if (zeile.rfind("VmRSS:", 0) == 0) return std::strtol(zeile.c_str() + 6, nullptr, 10);
    return -1;
}

// ---- The clock window, started as the program starts it --------------------------------

class ClockWindow : public ::testing::Test {
protected:
    void SetUp() override { testsupport::startWindows(alsUhr({lokal(2026, 12, 31, 12, 0, 5)})); }
    void TearDown() override { testsupport::closeWindows(); }
};

// ---- The checker ------------------------------------------------------------------------

// Runs evaluations of the clock window at given moments and checks each one's drawing: a full
// redraw exactly when the client area changed, the wiped face and five hands at the positions
// the slot gives exactly when the slot changed, the readouts with the clock's text and the hub
// exactly when the second changed, and nothing else.
class Pruefer {
public:
    static constexpr std::array<const char*, 5> kBandText{"20", "17", "15", "12", "10"};

    Pruefer() {
        FormSkalmo->Canvas().setTraceSink([this](const vcl::TraceOp& op) { m_ops.push_back(op); });
    }
    ~Pruefer() {
        if (FormSkalmo) FormSkalmo->Canvas().setTraceSink(nullptr);
    }
    Pruefer(const Pruefer&) = delete;
    Pruefer& operator=(const Pruefer&) = delete;

    // One evaluation whose drawing is not checked, as the moment every later one compares with.
    void einstellen(const Moment& m) { einstellen(m, alsUhr(m)); }
    void einstellen(const Moment& m, vcl::TDateTime uhrWert) {
        lauf(uhrWert);
        m_vorher = m;
        m_rechteck = FormSkalmo->ClientRect();
        m_bereit = true;
    }

    // One evaluation at m; uhrWert is what the fake clock returns (by default m itself).
    void auswerten(const Moment& m) { auswerten(m, alsUhr(m)); }
    void auswerten(const Moment& m, vcl::TDateTime uhrWert) {
        if (!m_bereit) {
            einstellen(m, uhrWert);
            return;
        }
        const TRect rechteck = FormSkalmo->ClientRect();
        const bool done = lauf(uhrWert);
        m_jetzt = &m;
        pruefe(!done, "the idle handler asks to run again while the scene exists");
        pruefeZeichnung(felder(m_vorher.t), felder(m.t), rechteck != m_rechteck);
        m_vorher = m;
        m_rechteck = rechteck;
        m_jetzt = nullptr;
    }

    long auswertungen() const { return m_auswertungen; }
    long pruefungen() const { return m_pruefungen; }
    long fehler() const { return m_fehler; }
    long handZeichnungen() const { return m_handZeichnungen; }
    long anzeigeZeichnungen() const { return m_anzeigeZeichnungen; }
    long volleZeichnungen() const { return m_volleZeichnungen; }
    // Every date text the readout has shown, in order, without repeats.
    const std::vector<std::string>& datumsTexte() const { return m_datumsTexte; }

    // A check of its own, counted with the others and reported with the current moment.
    void pruefe(bool ok, std::string_view was) {
        ++m_pruefungen;
        if (ok) return;
        if (++m_fehler > kMeldungenMax) return;
        std::string ops;
        for (const vcl::TraceOp& op : m_ops) ops += "\n    " + vcl::formatTrace(op);
        ADD_FAILURE() << was << (m_jetzt ? " at " + beschreibung(*m_jetzt) : std::string())
                      << " after " << beschreibung(m_vorher) << "; drawn:" << ops;
    }

private:
    using TRect = vcl::TRect;
    static constexpr long kMeldungenMax = 10;  // a systematic fault would otherwise print a day of failures

    bool lauf(vcl::TDateTime uhrWert) {
        testsupport::fakeClock = uhrWert;
        m_ops.clear();
        bool done = true;
        FormSkalmo->FormIdle(nullptr, done);
        ++m_auswertungen;
        return done;
    }

    static int position(int slot, int band) {
        int s = slot - band;
        if (s < 1) s += 18;
        return s;
    }

    static vcl::TPoint punkt(int r, int pos) {
        const auto i = static_cast<std::size_t>(pos);
        return {static_cast<std::int32_t>(vcl::Round(static_cast<long double>(r) * K::SinTab[i] + K::MitteX)),
                static_cast<std::int32_t>(vcl::Round(static_cast<long double>(r) * K::CosTab[i] + K::MitteY))};
    }

    void pruefeZeichnung(const Felder& alt, const Felder& neu, bool neuesRechteck) {
        const int slot = slotVon(neu);
        const bool neuerSlot = slot != slotVon(alt);
        const bool neueSekunde = neu.sekunde != alt.sekunde;
        pruefe(K::Slot == slot, "slot from minute and second");
        pruefe(K::Jahr == neu.jahr && K::Monat == neu.monat && K::Tag == neu.tag, "decoded date");
        pruefe(K::Stunde == neu.stunde && K::Minute == neu.minute && K::Sekunde == neu.sekunde, "decoded time");

        // Where the inner disc covers every arrowhead, one wipe; elsewhere the face again
        // (disc, 18 dots, 3 markers).
        const int wischR = K::Radius - K::Rand - 1;
        const bool scheibeDeckt = wischR >= K::ZeigerLang + K::PfeilLaenge + 2;
        const std::size_t wischen = scheibeDeckt ? 1u : 22u;
        const std::size_t schluss = (neuerSlot ? wischen + 20u : 0u) + (neueSekunde ? 3u : 0u);
        if (neuesRechteck) {
            ++m_volleZeichnungen;
            pruefe(m_ops.size() > schluss, "a changed client area is redrawn in full");
            if (m_ops.size() <= schluss) return;
            const vcl::TRect r = FormSkalmo->ClientRect();
            const vcl::TraceOp& fill = m_ops.front();
            pruefe(fill.is(vcl::TraceKind::FillRect) && fill.coords == std::vector<int>{0, 0, r.Right, r.Bottom} &&
                       fill.brush.Color == K::HintergrundFarbe,
                   "the full redraw starts by filling the client area");
            pruefe(m_ops[m_ops.size() - schluss - 1].is(vcl::TraceKind::Ellipse), "the full redraw ends with the hub");
        } else {
            pruefe(m_ops.size() == schluss, "only what changed is drawn");
            if (m_ops.size() != schluss) return;
        }

        std::size_t i = m_ops.size() - schluss;
        if (neuerSlot) {
            ++m_handZeichnungen;
            const vcl::TraceOp& wisch = m_ops[i];
            const int rr = scheibeDeckt ? wischR : K::Radius;
            pruefe(wisch.is(vcl::TraceKind::Ellipse) &&
                       wisch.coords == std::vector<int>{K::MitteX - rr, K::MitteY - rr, K::MitteX + rr, K::MitteY + rr},
                   "the inner face (or, where the hands reach past it, the whole face) is wiped before the hands move");
            i += wischen;
            for (int band = 0; band < 5; ++band) {
                pruefeHand(band, slot, i);
                i += 4;
            }
        }
        if (neueSekunde) {
            ++m_anzeigeZeichnungen;
            const vcl::TraceOp& zeit = m_ops[i++];
            const vcl::TraceOp& datum = m_ops[i++];
            const vcl::TraceOp& nabe = m_ops[i++];
            pruefe(zeit.is(vcl::TraceKind::TextOut) && zeit.text == zeitText(neu), "time readout shows the clock's time");
            pruefe(datum.is(vcl::TraceKind::TextOut) && datum.text == datumText(neu), "date readout shows the clock's date");
            pruefe(mittig(zeit, K::ZeitAnzeige->Abstand) && mittig(datum, K::DatumAnzeige->Abstand),
                   "readouts centred below and above the hub");
            pruefe(nabe.is(vcl::TraceKind::Ellipse), "the hub comes last");
            if (m_datumsTexte.empty() || m_datumsTexte.back() != datum.text) m_datumsTexte.push_back(datum.text);
        }
    }

    static bool mittig(const vcl::TraceOp& op, std::int32_t abstand) {
        return op.coords.size() == 2 && op.coords[0] + op.textWidth / 2 == K::MitteX &&
               op.coords[1] + op.fontValue / 2 == K::MitteY + abstand;
    }

    // Hand `band` for `slot`: line from the centre, arrowhead tip, label centred on the hand.
    void pruefeHand(int band, int slot, std::size_t i) {
        const int pos = position(slot, band);
        const bool kurz = band % 2 != 0;
        const int laenge = kurz ? K::ZeigerKurz : K::ZeigerLang;
        const int textAbstand = kurz ? K::TextKurz : K::TextLang;
        const vcl::TPoint ende = punkt(laenge, pos);
        const vcl::TPoint spitze = punkt(laenge + K::PfeilLaenge, pos);
        const vcl::TPoint mitte = punkt(textAbstand, pos);
        const vcl::TraceOp& zug = m_ops[i];
        const vcl::TraceOp& linie = m_ops[i + 1];
        const vcl::TraceOp& pfeil = m_ops[i + 2];
        const vcl::TraceOp& text = m_ops[i + 3];
        const auto erwartet = [&](const char* was, vcl::TPoint pt) {
            return std::string(was) + " of band " + kBandText[static_cast<std::size_t>(band)] + " m at position " +
                   std::to_string(pos) + ", expected (" + std::to_string(pt.X) + ", " + std::to_string(pt.Y) + ")";
        };
        pruefe(zug.is(vcl::TraceKind::MoveTo) && zug.coords == std::vector<int>{K::MitteX, K::MitteY},
               "hand starts at the centre");
        const bool endeOk = linie.is(vcl::TraceKind::LineTo) && linie.coords == std::vector<int>{ende.X, ende.Y};
        pruefe(endeOk, endeOk ? "" : erwartet("line end", ende));
        const bool spitzeOk = pfeil.is(vcl::TraceKind::Polygon) && pfeil.coords.size() == 6 &&
                              pfeil.coords[2] == spitze.X && pfeil.coords[3] == spitze.Y;
        pruefe(spitzeOk, spitzeOk ? "" : erwartet("arrowhead's tip", spitze));
        const bool textOk = text.is(vcl::TraceKind::TextOut) && text.text == kBandText[static_cast<std::size_t>(band)] &&
                            text.coords.size() == 2 && text.coords[0] + text.textWidth / 2 == mitte.X &&
                            text.coords[1] + text.fontValue / 2 == mitte.Y;
        pruefe(textOk, textOk ? "" : erwartet("label centre", mitte));
    }

    std::vector<vcl::TraceOp> m_ops;
    std::vector<std::string> m_datumsTexte;
    Moment m_vorher{};
    const Moment* m_jetzt = nullptr;
    vcl::TRect m_rechteck{};
    bool m_bereit = false;
    long m_auswertungen = 0;
    long m_pruefungen = 0;
    long m_fehler = 0;
    long m_handZeichnungen = 0;
    long m_anzeigeZeichnungen = 0;
    long m_volleZeichnungen = 0;
};

}  // namespace pruefung
