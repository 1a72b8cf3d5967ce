// The clock window under what a desktop can do to it: a storm of resizes down to nothing and up
// to far beyond any screen, minimising and restoring, and the help window opened and closed
// again and again while the clock runs on behind it.
#include "UhrPruefung.h"
#include "support/ModalWatchdog.h"

#include <QImage>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <sstream>

using namespace pruefung;
using std::chrono::seconds;

namespace {

// What a comparison of the picture the updates left with a full redraw found.
struct Vergleich {
    long anders = 0;            // pixels that differ
    long alteSpitzen = 0;       // of them: an old hand's colour left just outside the wiped disc
    long angeschnitten = 0;     // of them: the face's ring cut by the wiped disc's edge
    std::string text;           // the first few, for the failure message
    bool nurWischrand() const { return anders == alteSpitzen + angeschnitten; }
};

// The picture the evaluations left, compared pixel by pixel with a full redraw at the same size
// and time. The wipe before the hands move is a disc of radius Radius - Rand - 1 (right and
// bottom edges outside); at some scales its edge lies a pixel short of the hands' reach or a
// pixel into the minute markers. Pixels that differ for that reason alone, on the disc's edge
// with the disc's colour on one side, are counted apart.
Vergleich vergleicheMitVollerZeichnung(Pruefer& p, const Moment& jetzt) {
    const QImage vorher = vcl::imageCanvas(*FormSkalmo).image().copy();
    FormSkalmo->zeichne();
    p.auswerten(jetzt);  // the same moment again: draws nothing
    const QImage& nachher = vcl::imageCanvas(*FormSkalmo).image();
    Vergleich v;
    if (vorher == nachher) return v;
    if (vorher.size() != nachher.size()) {
        v.anders = 1;
        v.text = "the image changed its size";
        return v;
    }
    const double wischRadius = K::Radius - K::Rand - 1 - 0.5;
    const QRgb scheibe = vcl::qtColor(K::ScheibenFarbe).rgb();
    std::ostringstream text;
    QRect wo;
    for (int y = 0; y < vorher.height(); ++y)
        for (int x = 0; x < vorher.width(); ++x) {
            const QRgb alt = vorher.pixel(x, y), neu = nachher.pixel(x, y);
            if (alt == neu) continue;
            const double abstand = std::hypot(x + 0.5 - K::MitteX, y + 0.5 - K::MitteY);
            if (std::abs(abstand - wischRadius) <= 1.5) {
                bool handfarbe = false;
                for (std::size_t band = 1; band <= 5; ++band)
                    handfarbe = handfarbe || alt == vcl::qtColor(K::ZeigerFarbe[band]).rgb();
                if (neu == scheibe && handfarbe) ++v.alteSpitzen;
                else if (alt == scheibe) ++v.angeschnitten;
            }
            if (v.anders++ < 5)
                text << '(' << x << ',' << y << ") " << QColor(alt).name().toStdString() << " instead of "
                     << QColor(neu).name().toStdString() << " at " << abstand << " px from the centre; ";
            wo |= QRect(x, y, 1, 1);
        }
    text << v.anders << " pixels differ within " << wo.x() << ',' << wo.y() << ' ' << wo.width() << 'x' << wo.height()
         << "; the wiped disc has radius " << wischRadius;
    v.text = text.str();
    return v;
}

// Checkpoints need readouts apart from each other: on a tiny dial the date and time cells
// overlap, and the full redraw and the update then lay them one over the other in a different
// order, as they should.
constexpr int kMessBreiteMin = 300, kMessHoeheMin = 220;

TEST_F(ClockWindow, AStormOfResizesLeavesThePictureOfAFullRedraw) {
    constexpr int kGroessen = 1'000;
    constexpr int kMessAbstand = 100;  // a pixel comparison after every hundredth size
    // Sizes a desktop can produce on purpose or by accident, at fixed places in the storm.
    const std::map<int, QSize> kBesondere = {
        {0, {0, 0}},     {1, {1, 1}},       {2, {8'000, 5'000}}, {3, {800, 0}}, {4, {0, 550}},
        {500, {0, 0}},   {501, {8'000, 5'000}}, {502, {1, 1}},   {899, {800, 550}}, {998, {8'000, 5'000}},
    };
    std::mt19937 zufall(20'261'231);  // fixed: every run sees the same storm
    std::uniform_int_distribution<int> breite(0, 1'000), hoehe(0, 750), art(0, 2), schritt(0, 12);
    std::uniform_int_distribution<int> messBreite(kMessBreiteMin, 1'000), messHoehe(kMessHoeheMin, 750);

    Pruefer p;
    Moment jetzt{lokal(2026, 12, 31, 23, 40, 0)};
    p.einstellen(jetzt);
    int vergleiche = 0, amWischrand = 0;
    std::ostringstream wischrand;
    for (int i = 0; i < kGroessen; ++i) {
        SCOPED_TRACE(i);
        const bool messen = i % kMessAbstand == kMessAbstand - 1;
        QSize g(breite(zufall), hoehe(zufall));
        if (messen) g = QSize(messBreite(zufall), messHoehe(zufall));
        if (auto it = kBesondere.find(i); it != kBesondere.end()) g = it->second;

        const int wie = art(zufall);
        switch (wie) {
        case 0: vcl::qtWindow(*FormSkalmo)->resize(g); break;  // the frame with the menu, as a window manager does
        case 1:
            FormSkalmo->setClientWidth(g.width());
            FormSkalmo->setClientHeight(g.height());
            break;
        default:  // two sizes in a row, the first never evaluated
            vcl::qtWindow(*FormSkalmo)->resize(g.height(), g.width());
            FormSkalmo->setClientWidth(g.width());
            FormSkalmo->setClientHeight(g.height());
            break;
        }
        if (i % 3 == 0 || messen) testsupport::processEvents();  // paints and the redraws they post

        jetzt.t += seconds(schritt(zufall));
        p.auswerten(jetzt);
        if (i % 5 == 0) p.auswerten({jetzt.t, 500});

        // What the scene stored and what the canvas holds follow the client area.
        const int w = FormSkalmo->ClientWidth(), h = FormSkalmo->ClientHeight();
        p.pruefe(K::Breite == std::min(w, 32'767) && K::Hoehe == std::min(h, 32'767), "the scene knows the client size");
        const QImage& bild = vcl::imageCanvas(*FormSkalmo).view();
        p.pruefe(w == 0 || h == 0 ? bild.isNull() : bild.size() == QSize(w, h), "the image covers the client area");
        if (messen) {
            if (wie != 0) p.pruefe(w == g.width() && h == g.height(), "the client area has the size asked for");
            // After the full redraws: a new slot, then a new second, drawn by updates alone.
            jetzt.t += seconds(10);
            p.auswerten(jetzt);
            jetzt.t += seconds(1);
            p.auswerten(jetzt);
            ++vergleiche;
            const Vergleich v = vergleicheMitVollerZeichnung(p, jetzt);
            p.pruefe(v.alteSpitzen == 0, "no old arrowhead is left outside the wiped disc: " + v.text);
            if (v.anders > 0 && v.nurWischrand()) {
                ++amWischrand;
                wischrand << ' ' << w << 'x' << h << " (" << v.alteSpitzen << " px of old tips, " << v.angeschnitten
                          << " px of the ring)";
            } else {
                p.pruefe(v.anders == 0, "updates leave the picture of a full redraw: " + v.text);
            }
            if (g == QSize(800, 550)) p.pruefe(v.anders == 0, "at the design size the wipe covers the hands");
        }
        if (p.fehler() > 0) break;
    }

    // Minimised and restored: the same client area and, after the updates, the same picture.
    const QSize vorher(FormSkalmo->ClientWidth(), FormSkalmo->ClientHeight());
    vcl::qtWindow(*FormSkalmo)->showMinimized();
    testsupport::processEvents();
    jetzt.t += seconds(10);
    p.auswerten(jetzt);
    vcl::qtWindow(*FormSkalmo)->showNormal();
    testsupport::processEvents();
    jetzt.t += seconds(10);
    p.auswerten(jetzt);
    jetzt.t += seconds(1);
    p.auswerten(jetzt);
    EXPECT_EQ(QSize(FormSkalmo->ClientWidth(), FormSkalmo->ClientHeight()), vorher);
    ++vergleiche;
    const Vergleich v = vergleicheMitVollerZeichnung(p, jetzt);
    EXPECT_TRUE(v.nurWischrand()) << v.text;

    std::cout << "resize storm: " << kGroessen << " resizes, " << vergleiche << " pixel comparisons ("
              << amWischrand << " differing only on the wiped disc's edge:" << wischrand.str() << "), "
              << p.auswertungen() << " evaluations (" << p.volleZeichnungen() << " with a full redraw), "
              << p.pruefungen() << " checks, " << p.fehler() << " failed; last client area " << vorher.width()
              << 'x' << vorher.height() << std::endl;
    EXPECT_EQ(p.fehler(), 0);
}

// ---- The help window, again and again --------------------------------------------------

using HelpWindowLoop = ClockWindow;

bool istZeitText(const std::string& t) { return t.size() == 10 && t[0] == ' ' && t[3] == ':' && t[6] == ':' && t[9] == ' '; }

// Sizes at which the arrowheads reach past the disc just inside the minute markers: the wipe
// must still take every old tip away.
TEST_F(ClockWindow, SmallDialsLeaveNoOldArrowheadsBehind) {
    const QSize kGroessen[] = {{622, 724}, {300, 206}, {346, 237}, {369, 253}, {392, 269}, {438, 301}};
    for (const QSize& g : kGroessen) {
        SCOPED_TRACE(testing::Message() << g.width() << 'x' << g.height());
        FormSkalmo->setClientWidth(g.width());
        FormSkalmo->setClientHeight(g.height());
        Pruefer p;
        Moment jetzt{lokal(2027, 1, 1, 0, 9, 26)};
        p.einstellen(jetzt);
        for (int i = 0; i < 19; ++i) {  // once round the dial and one more slot
            jetzt.t += seconds(10);
            p.auswerten(jetzt);
        }
        EXPECT_EQ(p.fehler(), 0);
        const Vergleich v = vergleicheMitVollerZeichnung(p, jetzt);
        EXPECT_EQ(v.alteSpitzen, 0) << v.text;
        EXPECT_TRUE(v.nurWischrand()) << v.text;
    }
}

TEST_F(HelpWindowLoop, AHundredModalRoundTripsWhileTheClockRunsOn) {
    using SyncWindow::FormSync;
    constexpr int kRunden = 100;
    constexpr int kSchritte = 3;  // clock steps inside each modal loop

    // Counts the idle rounds; the clock window's own handler does the work.
    long leerlaeufe = 0;
    const vcl::TIdleEvent uhrLeerlauf = vcl::Application.OnIdle;
    ASSERT_TRUE(uhrLeerlauf);
    vcl::Application.OnIdle = [&](vcl::TObject* s, bool& done) {
        ++leerlaeufe;
        uhrLeerlauf(s, done);
    };
    // The time readout as last drawn on the clock window.
    std::string gezeigt;
    FormSkalmo->Canvas().setTraceSink([&gezeigt](const vcl::TraceOp& op) {
        if (op.is(vcl::TraceKind::TextOut) && istZeitText(op.text)) gezeigt = op.text;
    });

    Moment jetzt{lokal(2026, 12, 31, 23, 58, 30)};
    testsupport::fakeClock = alsUhr(jetzt);
    long gefolgt = 0, schritteGesamt = 0, ok = 0;
    for (int runde = 0; runde < kRunden; ++runde) {
        SCOPED_TRACE(runde);
        int schritt = 0;
        std::function<void()> weiter = [&] {
            // Every step after the first finds the clock's last step evaluated and drawn by the
            // idle processing of the modal loop.
            if (schritt > 0) {
                ++schritteGesamt;
                const Felder f = felder(jetzt.t);
                if (K::Sekunde == f.sekunde && K::Minute == f.minute && gezeigt == zeitText(f)) ++gefolgt;
            }
            if (schritt++ == kSchritte) {
                // Both ways of pressing OK: the button's own click, and Qt's.
                if (runde % 2 == 0) FormSync->OK->Click();
                else vcl::qtButton(*FormSync->OK)->click();
                return;
            }
            jetzt.t += seconds(1);
            testsupport::fakeClock = alsUhr(jetzt);
            QTimer::singleShot(0, weiter);
        };
        QTimer::singleShot(0, weiter);
        const testsupport::ModalWatchdog wachhund(30'000);

        const vcl::TModalResult ergebnis = FormSync->ShowModal();
        EXPECT_EQ(ergebnis, vcl::mrOk);
        EXPECT_FALSE(FormSync->Visible());
        if (ergebnis == vcl::mrOk) ++ok;
        if (HasFailure()) break;
    }
    FormSkalmo->Canvas().setTraceSink(nullptr);
    vcl::Application.OnIdle = uhrLeerlauf;

    std::cout << "help window: " << ok << " of " << kRunden << " modal round trips closed by OK; " << schritteGesamt
              << " clock steps inside them, " << gefolgt << " followed on the clock window; " << leerlaeufe
              << " idle rounds" << std::endl;
    EXPECT_EQ(ok, kRunden);
    EXPECT_EQ(schritteGesamt, kRunden * kSchritte);
    EXPECT_EQ(gefolgt, schritteGesamt);

    // Afterwards the clock window is still right: its picture is a full redraw's.
    Pruefer p;
    p.einstellen(jetzt);
    jetzt.t += seconds(10);
    p.auswerten(jetzt);
    const Vergleich v = vergleicheMitVollerZeichnung(p, jetzt);
    EXPECT_EQ(v.anders, 0) << v.text;  // the design size: the wipe covers the hands
    EXPECT_EQ(p.fehler(), 0);
}

}  // namespace
