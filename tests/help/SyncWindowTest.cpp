// The help window as the program creates it, on Qt's offscreen platform: its geometry and
// frame, the OK button, the modal loop (closed by OK or by any click in the window, with the
// clock window going on behind it), the painted text, and the system clock's state in its
// status line and in the clock window's title.
#include "app/SkalmoWindow.h"
#include "app/Startup.h"
#include "help/SyncWindow.h"
#include "platform/core/RecordingCanvas.h"
#include "platform/core/Trace.h"
#include "platform/qt/Application.h"
#include "platform/qt/ClockState.h"
#include "support/ModalWatchdog.h"
#include "platform/core/RunTime.h"
#include "scene/KonstVar.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <sys/timex.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using SkalmoWindow::FormSkalmo;
using SyncWindow::FormSync;

vcl::TDateTime uhr = 0;  // the process's local clock while the tests run
vcl::TClockState uhrzustand;  // what the kernel says of the system clock while the tests run

vcl::TDateTime zeit(std::uint16_t h, std::uint16_t m, std::uint16_t s) {
    return vcl::EncodeDate(2024, 3, 1) + vcl::EncodeTime(h, m, s, 0);
}

// Start-up as the program does it, once per process; the end as the program ends.
class Programm final : public ::testing::Environment {
public:
    Programm(int& argc, char** argv) : m_argc(argc), m_argv(argv) {}

    void SetUp() override {
        uhr = zeit(12, 0, 5);
        vcl::SetClockSource([] { return uhr; });
        vcl::SetClockStateSource([] { return uhrzustand; });
        vcl::Application.Initialize(m_argc, m_argv);
        skalmo::createWindows();
    }
    void TearDown() override {
        vcl::Application.Finalize();
        SkalmoWindow::FormSkalmo = nullptr;
        SyncWindow::FormSync = nullptr;
        vcl::SetClockSource({});
        vcl::SetClockStateSource({});
    }

private:
    int& m_argc;
    char** m_argv;
};

// What `tun` draws on the canvas.
std::vector<vcl::TraceOp> spur(vcl::TCanvas& canvas, const std::function<void()>& tun) {
    const vcl::TraceRecorder recorder(canvas);
    tun();
    return recorder.ops();
}

// A left click at a point of the help window's client area, delivered to the window as the
// window system would: whichever widget lies under the point gets it.
void klicke(QPoint imClient) {
    QMainWindow* fenster = FormSync->qtWindow();
    ASSERT_NE(fenster->windowHandle(), nullptr);
    QTest::mouseClick(fenster->windowHandle(), Qt::LeftButton, {}, FormSync->clientWidget()->mapTo(fenster, imClient));
}

// Shows the help window modally and runs `handeln` inside the modal loop once the shown window
// has painted itself, as a user acts on what he sees. `gemalt` receives that first paint. A
// watchdog ends a loop that nothing else ends, so a broken close fails instead of hanging.
vcl::TModalResult zeigeModal(const std::function<void()>& handeln, std::vector<vcl::TraceOp>* gemalt = nullptr) {
    const vcl::TNotifyEvent malen = FormSync->OnPaint;
    bool erstes = true;
    FormSync->OnPaint = [&](vcl::TObject* sender) {
        if (!std::exchange(erstes, false)) return malen(sender);
        const auto zeilen = spur(FormSync->Canvas(), [&] { malen(sender); });
        if (gemalt) *gemalt = zeilen;
        QTimer::singleShot(0, handeln);
    };
    const testsupport::ModalWatchdog wachhund(30'000, "the modal loop was still running");
    const vcl::TModalResult ergebnis = FormSync->ShowModal();
    FormSync->OnPaint = malen;
    EXPECT_FALSE(erstes) << "the window never painted while it was shown";
    EXPECT_FALSE(FormSync->Visible());
    return ergebnis;
}

// Runs a step once the loop has gone idle and the clock window has evaluated the clock, as a
// user would see it, however fast or slow the machine is.
class NachLeerlauf {
public:
    NachLeerlauf() : m_uhr(vcl::Application.OnIdle) {
        vcl::Application.OnIdle = [this](vcl::TObject* s, bool& done) {
            if (m_uhr) m_uhr(s, done);
            if (m_schritt) QTimer::singleShot(0, std::exchange(m_schritt, nullptr));
        };
    }
    ~NachLeerlauf() { vcl::Application.OnIdle = m_uhr; }
    NachLeerlauf(const NachLeerlauf&) = delete;
    NachLeerlauf& operator=(const NachLeerlauf&) = delete;
    void dann(std::function<void()> schritt) { m_schritt = std::move(schritt); }

private:
    vcl::TIdleEvent m_uhr;
    std::function<void()> m_schritt;
};

// ---- What the window paints -------------------------------------------------------------

struct TextZeile {
    int y;
    int size;
    std::string text;
};

// Heading, then the help text: lines of a paragraph 12 pixels apart, paragraphs 24 (30 before
// the "more information" paragraph); every indented line has exactly three blanks.
const std::array<TextZeile, 26> kText{{
    //  y  size  text
    {   5, 18, "Synchronisieren der Computeruhr" },
    {  30,  8, "Das Skalmo-Programm läuft nur dann korrekt, wenn die Systemzeit des" },
    {  42,  8, "Computers auf die Sekunde genau synchron mit der aktuellen Zeit läuft" },
    {  66,  8, "Beim Microsoft Windows XP Betriebssystem kann man das System selbst zur" },
    {  78,  8, "Synchronisation verwenden. Dies geht in folgenden Schritten:" },
    { 102,  8, "*  Verbindung zum Internet herstellen (falls noch nicht bestehend)" },
    { 126,  8, "*  Im Startmenü \"Systemsteuerung\" anklicken" },
    { 150,  8, "*  Im Fenster \"Systemsteuerung\" die Kategorie \"Datums-, Zeit-, Sprach- und" },
    { 162,  8, "   Regionaleinstellungen\" anklicken" },
    { 186,  8, "*  Im Fenster \"Datums-, Zeit-, ...\" das Systemsteuerungssymbol" },
    { 198,  8, "   \"Datum und Uhrzeit\" anklicken" },
    { 222,  8, "*  Im Fenster \"Eigenschaften von Datum und Uhrzeit\" die Registerkarte" },
    { 234,  8, "   \"Internetzeit\" anklicken" },
    { 258,  8, "*  Das Kästchen \"Automatisch mit einem Internetzeitserver synchronisieren\"" },
    { 270,  8, "   anklicken (falls noch nicht aktiviert) und dann die Schaltfläche" },
    { 282,  8, "   \"jetzt aktualisieren\" anklicken" },
    { 306,  8, "*  Internet wieder verlassen (falls gewünscht)" },
    { 336,  8, "Mehr Information hierzu:" },
    { 348,  8, "   Im Startmenü \"Hilfe und Support\" anklicken und das Suchwort \"ntp\"" },
    { 360,  8, "   eintippen" },
    { 384,  8, "Zeitsynchronisationsprogramme:" },
    { 396,  8, "   Es gibt eine große Anzahl von Programmen zur Zeitsynchronisation" },
    { 408,  8, "   Kontaktadressen finden sich in großer Zahl über die Homepage der" },
    { 420,  8, "   Physikalisch Technischen Bundesanstalt (PTB)" + std::string(20, ' ') },
    { 432,  8, "   https://www.ptb.de:" },
    { 444,  8, "   PTB>Struktur>Abteilung Q>Fachbereich Q.4>Arbeitsgruppe Q.42" },
}};

constexpr int kStatusY = 468;
const std::string kHinweis = "Unter Linux: timedatectl set-ntp true (oder chrony / ntpd)";

// The status line's band across the client area, then its text, both on the face colour.
void pruefeStatus(const vcl::TraceOp& band, const vcl::TraceOp& zeile) {
    EXPECT_TRUE(band.is(vcl::TraceKind::FillRect));
    EXPECT_EQ(band.coords, (std::vector<int>{0, kStatusY, 610, kStatusY + 12}));
    EXPECT_EQ(band.brush.Color, vcl::clBtnFace);
    EXPECT_TRUE(zeile.is(vcl::TraceKind::TextOut));
    EXPECT_EQ(zeile.coords, (std::vector<int>{5, kStatusY}));
    EXPECT_EQ(zeile.unit, vcl::TFont::Unit::Size);
    EXPECT_EQ(zeile.fontValue, 8);
    EXPECT_EQ(zeile.brush.Color, vcl::clBtnFace);
    EXPECT_EQ(zeile.brush.Style, vcl::TBrushStyle::bsSolid);
    EXPECT_EQ(zeile.text.rfind("Systemuhr: ", 0), 0u) << zeile.text;
}

// Every line at x = 5 on the window's face colour ($FF00000F, clBtnFace) in the canvas's
// default text colour ($FF000008, clWindowText); the text width is the font's business and is
// checked apart. Below the help text: the status line and the Linux hint.
void pruefeText(const std::vector<vcl::TraceOp>& alle) {
    ASSERT_EQ(alle.size(), kText.size() + 3);
    pruefeStatus(alle[kText.size()], alle[kText.size() + 1]);
    const vcl::TraceOp& hinweis = alle.back();
    EXPECT_TRUE(hinweis.is(vcl::TraceKind::TextOut));
    EXPECT_EQ(hinweis.coords, (std::vector<int>{5, kStatusY + 12}));
    EXPECT_EQ(hinweis.fontValue, 8);
    EXPECT_EQ(hinweis.brush.Color, vcl::clBtnFace);
    EXPECT_EQ(hinweis.text, kHinweis);
    const std::vector<vcl::TraceOp> ops(alle.begin(), alle.begin() + static_cast<std::ptrdiff_t>(kText.size()));
    struct Weite { int zeichen; int breite; };
    std::map<int, std::vector<Weite>> jeGroesse;
    for (std::size_t i = 0; i < kText.size(); ++i) {
        const TextZeile& z = kText[i];
        const vcl::TraceOp& op = ops[i];
        SCOPED_TRACE(z.text);
        EXPECT_TRUE(op.is(vcl::TraceKind::TextOut));
        EXPECT_EQ(op.coords, (std::vector<int>{5, z.y}));
        EXPECT_EQ(op.unit, vcl::TFont::Unit::Size);
        EXPECT_EQ(op.fontValue, z.size);
        EXPECT_EQ(op.fontColor, vcl::clWindowText);
        EXPECT_EQ(op.brush.Color, vcl::clBtnFace);
        EXPECT_EQ(op.brush.Style, vcl::TBrushStyle::bsSolid);
        EXPECT_EQ(op.text, z.text);
        jeGroesse[z.size].push_back({vcl::codePointCount(z.text), op.textWidth});
    }
    // A monospace face: every character, umlauts included, one (fractional) advance of its
    // size, so each width is its length times one advance, give or take the rounding.
    std::map<int, double> vorschub;
    for (const auto& [groesse, masse] : jeGroesse) {
        const auto laengste = std::max_element(masse.begin(), masse.end(),
                                               [](const Weite& a, const Weite& b) { return a.zeichen < b.zeichen; });
        vorschub[groesse] = static_cast<double>(laengste->breite) / laengste->zeichen;
        for (const Weite& m : masse) EXPECT_NEAR(m.breite, m.zeichen * vorschub[groesse], 1.0) << m.zeichen;
    }
    EXPECT_GT(vorschub[8], 0);
    EXPECT_GT(vorschub[18], 2 * vorschub[8]);
}

// ---- Tests --------------------------------------------------------------------------------

TEST(HelpWindow, IsAHiddenFixedToolWindowWithoutButtonsInItsFrame) {
    QMainWindow* fenster = FormSync->qtWindow();
    EXPECT_FALSE(FormSync->Visible());
    EXPECT_EQ(fenster->windowTitle(), QStringLiteral("synchronisieren"));
    EXPECT_FALSE(fenster->windowIcon().isNull());
    EXPECT_EQ(FormSync->Color(), vcl::clBtnFace);

    const Qt::WindowFlags flags = fenster->windowFlags();
    EXPECT_EQ(fenster->windowType(), Qt::Tool);
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "else the platform adds its default buttons";
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    for (const Qt::WindowType ohne : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                                      Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint}) {
        SCOPED_TRACE(static_cast<int>(ohne));
        EXPECT_FALSE(flags.testFlag(ohne));
    }
}

TEST(HelpWindow, OkButtonLiesOnTheClientAreaWithModalResultOk) {
    ASSERT_TRUE(FormSync->OK);
    const QPushButton* knopf = FormSync->OK->qtButton();
    ASSERT_NE(knopf, nullptr);
    EXPECT_EQ(knopf->parentWidget(), FormSync->clientWidget());
    EXPECT_EQ(knopf->geometry(), QRect(264, 512, 75, 25));
    EXPECT_EQ(knopf->text(), QStringLiteral("OK"));
    EXPECT_EQ(FormSync->OK->ModalResult, vcl::mrOk);
}

TEST(HelpWindowModal, OpensAt100x100WithA610x550ClientAreaThatCannotBeResized) {
    bool gesehen = false;
    const auto ergebnis = zeigeModal([&] {
        gesehen = true;
        QMainWindow* fenster = FormSync->qtWindow();
        EXPECT_EQ(QApplication::activeModalWidget(), fenster);
        EXPECT_TRUE(FormSync->Visible());
        EXPECT_EQ(FormSync->Left(), 100);
        EXPECT_EQ(FormSync->Top(), 100);
        EXPECT_EQ(fenster->frameGeometry().topLeft(), QPoint(100, 100));
        EXPECT_EQ(FormSync->ClientWidth(), 610);
        EXPECT_EQ(FormSync->ClientHeight(), 550);
        EXPECT_EQ(fenster->minimumSize(), fenster->maximumSize());
        const QSize vorher = fenster->size();
        fenster->resize(vorher + QSize(90, 50));
        EXPECT_EQ(fenster->size(), vorher);
        klicke(QPoint(301, 524));
    });
    EXPECT_TRUE(gesehen);
    EXPECT_EQ(ergebnis, vcl::mrOk);
}

TEST(HelpWindowModal, AnyClickInTheWindowClosesItWithOk) {
    struct Klick { const char* wo; QPoint punkt; bool aufKnopf; };
    const Klick klicks[] = {
        // where              point in the client area   on the button
        { "OK button",        QPoint(301, 524),          true  },
        { "heading",          QPoint(40, 14),            false },
        { "a line of text",   QPoint(40, 203),           false },
        { "free client area", QPoint(600, 545),          false },
    };
    for (const Klick& k : klicks) {
        SCOPED_TRACE(k.wo);
        QSignalSpy knopf(FormSync->OK->qtButton(), &QPushButton::clicked);
        EXPECT_EQ(zeigeModal([&] { klicke(k.punkt); }), vcl::mrOk);
        EXPECT_EQ(knopf.count(), k.aufKnopf ? 1 : 0);
    }
}

TEST(HelpWindowModal, OpensAgainAtTheSamePlaceWithTheSameText) {
    for (int mal = 1; mal <= 2; ++mal) {
        SCOPED_TRACE(mal);
        std::vector<vcl::TraceOp> gemalt;
        QPoint lage;
        const auto ergebnis = zeigeModal(
            [&] {
                lage = QPoint(FormSync->Left(), FormSync->Top());
                klicke(QPoint(600, 545));
            },
            &gemalt);
        EXPECT_EQ(ergebnis, vcl::mrOk);
        EXPECT_EQ(lage, QPoint(100, 100));
        pruefeText(gemalt);
    }
}

TEST(HelpWindowModal, ClockWindowGoesOnBehindIt) {
    struct Schritt { vcl::TDateTime zeit; int sekunde; int slot; std::string_view anzeige; };
    const std::array<Schritt, 2> schritte{{
        // local time      second  slot  time readout
        { zeit(12, 1, 17),    17,    8,  " 12:01:17 " },
        { zeit(12, 2, 42),    42,   17,  " 12:02:42 " },
    }};
    uhr = zeit(12, 0, 5);
    vcl::Application.idle();
    ASSERT_EQ(KonstVar::Sekunde, 5);
    ASSERT_EQ(KonstVar::Slot, 1);

    // Each step sets the clock, lets the loop go idle, then notes what the clock window read.
    NachLeerlauf leerlauf;
    std::vector<std::pair<int, int>> gesehen;  // second, slot
    std::size_t naechster = 0;
    std::function<void()> schritt = [&] {
        if (naechster > 0) gesehen.emplace_back(KonstVar::Sekunde, KonstVar::Slot);
        if (naechster == schritte.size()) return klicke(QPoint(600, 545));
        uhr = schritte[naechster++].zeit;
        leerlauf.dann(schritt);
    };
    vcl::TModalResult ergebnis = vcl::mrNone;
    const auto uhrSpur = spur(FormSkalmo->Canvas(), [&] { ergebnis = zeigeModal(schritt); });
    EXPECT_EQ(ergebnis, vcl::mrOk);

    ASSERT_EQ(gesehen.size(), schritte.size());
    for (std::size_t i = 0; i < schritte.size(); ++i) {
        const Schritt& s = schritte[i];
        SCOPED_TRACE(s.anzeige);
        EXPECT_EQ(gesehen[i], std::make_pair(s.sekunde, s.slot));
        EXPECT_TRUE(std::any_of(uhrSpur.begin(), uhrSpur.end(), [&](const vcl::TraceOp& op) {
            return op.is(vcl::TraceKind::TextOut) && op.text == s.anzeige;
        })) << "the clock window did not draw its time readout";
    }
}

TEST(HelpWindowPaint, DrawsHeadingAndTextOnItsFaceColour) {
    struct Weg { const char* name; std::function<void()> malen; };
    const Weg wege[] = {
        { "zeichne",                       [] { FormSync->zeichne(); } },
        { "paint asked for by the system", [] { FormSync->Invalidate(); QCoreApplication::sendPostedEvents(); } },
    };
    for (const Weg& w : wege) {
        SCOPED_TRACE(w.name);
        pruefeText(spur(FormSync->Canvas(), w.malen));
    }
}

TEST(HelpWindowPaint, PixelsShowDarkTextOnTheFace) {
    FormSync->zeichne();
    const QImage& bild = FormSync->Canvas().image();
    ASSERT_FALSE(bild.isNull());
    const QColor grund = vcl::qtColor(vcl::clBtnFace);
    const QColor schrift = vcl::qtColor(vcl::clWindowText);
    ASSERT_NE(grund, schrift);
    EXPECT_EQ(bild.pixelColor(600, 300), grund) << "right of the text";
    // The heading's cell at 18 points holds glyph pixels in the full text colour.
    int dunkel = 0;
    for (int y = 5; y < 30; ++y)
        for (int x = 5; x < 300; ++x) dunkel += bild.pixelColor(x, y) == schrift;
    EXPECT_GT(dunkel, 50);
}

// ---- The system clock's state -------------------------------------------------------------

const vcl::TDateTime kEineSekunde = vcl::EncodeTime(0, 0, 1, 0);
const std::string kUnsynchronTitel = "Skalmo – Systemuhr nicht synchronisiert";
const std::string kUnsynchronZeile =
    "Systemuhr: NICHT synchronisiert – Baken können um Sekunden falsch angezeigt werden";

// The running loop's evaluation in the next second.
void naechsteSekunde() {
    uhr += kEineSekunde;
    vcl::Application.idle();
}

std::string titel() { return FormSkalmo->qtWindow()->windowTitle().toStdString(); }

// The status line as a full paint of the help window draws it.
std::string statuszeile() {
    for (const vcl::TraceOp& op : spur(FormSync->Canvas(), [] { FormSync->zeichne(); }))
        if (op.is(vcl::TraceKind::TextOut) && op.coords == std::vector<int>{5, kStatusY}) return op.text;
    return "(none)";
}

TEST(ClockState, TitleAndStatusLineFollowWhatTheKernelSays) {
    struct Fall { const char* name; int ergebnis; int status; long esterror; std::string titel; std::string zeile; };
    const Fall faelle[] = {
        // kernel's answer           result      status      esterror µs  title             status line
        { "synchronised, 0",         TIME_OK,    0,          0,           "Skalmo",         "Systemuhr: synchronisiert, geschätzter Fehler < 1 ms" },
        { "synchronised, 400 µs",    TIME_OK,    0,          400,         "Skalmo",         "Systemuhr: synchronisiert, geschätzter Fehler < 1 ms" },
        { "synchronised, 3 ms",      TIME_OK,    0,          3'000,       "Skalmo",         "Systemuhr: synchronisiert, geschätzter Fehler ± 3 ms" },
        { "synchronised, 3.001 ms",  TIME_OK,    0,          3'001,       "Skalmo",         "Systemuhr: synchronisiert, geschätzter Fehler ± 4 ms" },
        { "synchronised, 1.2 s",     TIME_OK,    0,          1'200'000,   "Skalmo",         "Systemuhr: synchronisiert, geschätzter Fehler ± 1200 ms" },
        { "unsynchronised",          TIME_ERROR, STA_UNSYNC, 16'000'000,  kUnsynchronTitel, kUnsynchronZeile },
        { "leap second announced",   TIME_INS,   STA_INS,    2'000,       "Skalmo",         "Systemuhr: synchronisiert, geschätzter Fehler ± 2 ms" },
        { "the call fails",          -1,         0,          0,           "Skalmo",         "Systemuhr: Zustand unbekannt" },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        uhrzustand = vcl::clockStateFrom(f.ergebnis, f.status, f.esterror);
        naechsteSekunde();
        EXPECT_EQ(titel(), f.titel);
        EXPECT_EQ(statuszeile(), f.zeile);
    }
    uhrzustand = {};
}

TEST(ClockState, TitleIsSetOnlyWhenWhatItSaysChanges) {
    struct Schritt { const char* name; vcl::TClockState zustand; int aufrufe; };
    const Schritt schritte[] = {
        // state held for three seconds           calls of the title
        { "unsynchronised, as before",  {vcl::TClockSync::Unsynchronised, 0},     0 },
        { "synchronised",               {vcl::TClockSync::Synchronised, 3'000},   1 },
        { "another error",              {vcl::TClockSync::Synchronised, 900'000}, 0 },
        { "unknown: the same title",    {},                                       0 },
        { "unsynchronised again",       {vcl::TClockSync::Unsynchronised, 0},     1 },
    };
    uhrzustand = schritte[0].zustand;
    naechsteSekunde();
    ASSERT_EQ(titel(), kUnsynchronTitel);
    for (const Schritt& s : schritte) {
        SCOPED_TRACE(s.name);
        // A title the window did not set makes every call that reaches the window system show.
        FormSkalmo->qtWindow()->setWindowTitle(QStringLiteral("fremd"));
        QSignalSpy aenderungen(FormSkalmo->qtWindow(), &QWidget::windowTitleChanged);
        uhrzustand = s.zustand;
        for (int i = 0; i < 3; ++i) naechsteSekunde();
        EXPECT_EQ(aenderungen.count(), s.aufrufe);
    }
    EXPECT_EQ(titel(), kUnsynchronTitel);
    uhrzustand = {};
}

TEST(ClockStateModal, StatusLineIsRedrawnEachSecondWhileTheWindowIsOpen) {
    struct Sekunde { vcl::TClockState zustand; std::string zeile; };
    const std::array<Sekunde, 4> sekunden{{
        { {vcl::TClockSync::Unsynchronised, 0},   kUnsynchronZeile },
        { {vcl::TClockSync::Unsynchronised, 0},   kUnsynchronZeile },  // unchanged, drawn again
        { {vcl::TClockSync::Synchronised, 3'000}, "Systemuhr: synchronisiert, geschätzter Fehler ± 3 ms" },
        { {},                                     "Systemuhr: Zustand unbekannt" },  // shorter
    }};
    uhrzustand = {vcl::TClockSync::Synchronised, 400};
    naechsteSekunde();

    NachLeerlauf leerlauf;
    std::size_t naechster = 0;
    std::function<void()> schritt = [&] {
        if (naechster == sekunden.size()) return klicke(QPoint(600, 545));
        uhrzustand = sekunden[naechster++].zustand;
        uhr += kEineSekunde;
        leerlauf.dann(schritt);
    };
    std::vector<vcl::TraceOp> gemalt;
    const auto ops = spur(FormSync->Canvas(), [&] { EXPECT_EQ(zeigeModal(schritt, &gemalt), vcl::mrOk); });

    // The first paint shows the state read before the window opened.
    ASSERT_EQ(gemalt.size(), kText.size() + 3);
    EXPECT_EQ(gemalt[kText.size() + 1].text, "Systemuhr: synchronisiert, geschätzter Fehler < 1 ms");
    // Then, each second, only the status line's band and text.
    ASSERT_EQ(ops.size(), 2 * sekunden.size());
    for (std::size_t i = 0; i < sekunden.size(); ++i) {
        SCOPED_TRACE(i);
        pruefeStatus(ops[2 * i], ops[2 * i + 1]);
        EXPECT_EQ(ops[2 * i + 1].text, sekunden[i].zeile);
    }
    // Where the longer line stood, right of the shorter one, only the face colour is left.
    const QImage& bild = FormSync->Canvas().image();
    const QColor grund = vcl::qtColor(vcl::clBtnFace);
    int alt = 0;
    for (int y = kStatusY; y < kStatusY + 12; ++y)
        for (int x = 5 + ops.back().textWidth + 2; x < 610; ++x) alt += bild.pixelColor(x, y) != grund;
    EXPECT_EQ(alt, 0);

    // Closed, the window draws nothing.
    EXPECT_TRUE(spur(FormSync->Canvas(), [] { naechsteSekunde(); }).empty());
    uhrzustand = {};
}

}  // namespace

int main(int argc, char** argv) {
    // Never needs a display: the offscreen platform unless the caller chose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new Programm(argc, argv));
    return RUN_ALL_TESTS();
}
