#include "SyncWindow.h"

#include "platform/toolkit/Translation.h"
#include "scene/Szene.h"
#include "scene/Tabellen.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace SyncWindow {

namespace {

// In the user's language; German, the design's words, is the source.
std::string tr(std::string_view text) { return vcl::Translate("TFormSync", text.data()); }

struct Zeile {
    std::int16_t y;
    std::string_view text;
};

constexpr std::string_view kUeberschrift = "Synchronisieren der Computeruhr";

// The help text at 8 points, x = 5. Lines of one paragraph are 12 pixels apart, paragraphs 24.
constexpr std::array<Zeile, 25> kZeilen{{
    //  y    text
    {  30, "Das Skalmo-Programm läuft nur dann korrekt, wenn die Systemzeit des" },
    {  42, "Computers auf die Sekunde genau synchron mit der aktuellen Zeit läuft" },
    {  66, "Beim Microsoft Windows XP Betriebssystem kann man das System selbst zur" },
    {  78, "Synchronisation verwenden. Dies geht in folgenden Schritten:" },
    { 102, "*  Verbindung zum Internet herstellen (falls noch nicht bestehend)" },
    { 126, "*  Im Startmenü \"Systemsteuerung\" anklicken" },
    { 150, "*  Im Fenster \"Systemsteuerung\" die Kategorie \"Datums-, Zeit-, Sprach- und" },
    { 162, "   Regionaleinstellungen\" anklicken" },
    { 186, "*  Im Fenster \"Datums-, Zeit-, ...\" das Systemsteuerungssymbol" },
    { 198, "   \"Datum und Uhrzeit\" anklicken" },
    { 222, "*  Im Fenster \"Eigenschaften von Datum und Uhrzeit\" die Registerkarte" },
    { 234, "   \"Internetzeit\" anklicken" },
    { 258, "*  Das Kästchen \"Automatisch mit einem Internetzeitserver synchronisieren\"" },
    { 270, "   anklicken (falls noch nicht aktiviert) und dann die Schaltfläche" },
    { 282, "   \"jetzt aktualisieren\" anklicken" },
    { 306, "*  Internet wieder verlassen (falls gewünscht)" },
    { 336, "Mehr Information hierzu:" },
    { 348, "   Im Startmenü \"Hilfe und Support\" anklicken und das Suchwort \"ntp\"" },
    { 360, "   eintippen" },
    { 384, "Zeitsynchronisationsprogramme:" },
    { 396, "   Es gibt eine große Anzahl von Programmen zur Zeitsynchronisation" },
    { 408, "   Kontaktadressen finden sich in großer Zahl über die Homepage der" },
    { 420, "   Physikalisch Technischen Bundesanstalt (PTB)                    " },
    { 432, "   https://www.ptb.de:" },
    { 444, "   PTB>Struktur>Abteilung Q>Fachbereich Q.4>Arbeitsgruppe Q.42" },
}};

// The client area from the design size, whether or not a clock scene exists yet, and where the
// window's top left corner goes on the screen.
constexpr int kBreite = KonstVar::kBasisBreite - 190;
constexpr int kHoehe = KonstVar::kBasisHoehe;
constexpr int kLinks = 100;
constexpr int kOben = 100;

// Below the help text, one paragraph further on; the OK button starts at y = 512.
constexpr std::int16_t kUhrzustandY = 468;
constexpr std::int16_t kHinweisY = 480;
// Under the hint, above the OK button; only once beacons were heard.
constexpr std::int16_t kBakenY = 494;

}  // namespace

std::string uhrzustandText(const vcl::TClockState& zustand) {
    switch (zustand.sync) {
    case vcl::TClockSync::Synchronised: {
        if (zustand.esterror < 1000) return tr("Systemuhr: synchronisiert, geschätzter Fehler < 1 ms");
        // Rounded up: the error is at most what the line says.
        const std::int64_t ms = (zustand.esterror + 999) / 1000;
        std::string text = tr("Systemuhr: synchronisiert, geschätzter Fehler ± %1 ms");
        if (const auto stelle = text.find("%1"); stelle != std::string::npos) text.replace(stelle, 2, std::to_string(ms));
        return text;
    }
    case vcl::TClockSync::Unsynchronised:
        return tr("Systemuhr: NICHT synchronisiert – Baken können um Sekunden falsch angezeigt werden");
    case vcl::TClockSync::Unknown:
        break;
    }
    return tr("Systemuhr: Zustand unbekannt");
}

TFormSync::TFormSync() {
    // First: a screen reader may ask what the window is as soon as it has a title.
    setAccessibleDialog(true);
    setCaption(tr("synchronisieren"));
    setBorderStyle(vcl::TFormBorderStyle::bsToolWindow);
    setColor(vcl::clBtnFace);
    setLeft(353);
    setTop(39);
    setClientWidth(610);
    setClientHeight(557);
    OK = std::make_unique<vcl::TButton>(*this, 264, 512, 75, 25, tr("OK"));
    OK->ModalResult = vcl::mrOk;
    OK->OnClick = [this](vcl::TObject* s) { OKClick(s); };
    OK->setDefault(true);  // Return closes the window like OK
    OK->setCancel(true);   // and so does Escape
    // The painted text, for screen readers: the heading as the name, the lines as the text.
    setAccessibleName(tr(kUeberschrift));
    setAccessibleDescription(text());
    // The steps and the command in the hint are worth pasting elsewhere.
    PopupMenu1.Add(tr("Kopieren"), [this](vcl::TObject*) { vcl::SetClipboardText(tr(kUeberschrift) + "\n\n" + text()); })
        ->ShortCut = "Ctrl+C";
    setPopupMenu(&PopupMenu1);
    OnClick = [this](vcl::TObject* s) { OKClick(s); };
    OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
    OnPaint = [this](vcl::TObject* s) { FormPaint(s); };
    setVisible(false);
}

void TFormSync::OKClick(vcl::TObject*) { setModalResult(vcl::mrOk); }

void TFormSync::FormCreate(vcl::TObject*) {
    setClientWidth(kBreite);
    setClientHeight(kHoehe);
    setLeft(kLinks);
    setTop(kOben);
}

void TFormSync::einpassen(const vcl::TForm& uhr) {
    fitOnScreenOf(uhr, kLinks, kOben, kBreite, kHoehe);
}

std::string TFormSync::text() const {
    std::string t;
    for (const Zeile& z : kZeilen) {
        t += tr(z.text);
        t += '\n';
    }
    t += uhrzustandText(m_uhrzustand) + '\n' + tr(vcl::clockSyncHint());
    if (!m_baken.empty()) t += '\n' + m_baken;
    return t;
}

void TFormSync::FormPaint(vcl::TObject*) { zeichne(); }

void TFormSync::zeichne() {
    vcl::TCanvas& C = Canvas();
    KonstVar::grundeinstellung(C);
    C.Brush.Color = vcl::clBtnFace;
    C.Font.setSize(18);
    C.TextOut(5, 5, tr(kUeberschrift));
    C.Font.setSize(8);
    for (const Zeile& z : kZeilen) C.TextOut(5, z.y, tr(z.text));
    zeichneUhrzustand();
    // Where this system keeps its clock synchronised.
    C.TextOut(5, kHinweisY, tr(vcl::clockSyncHint()));
    if (!m_baken.empty()) C.TextOut(5, kBakenY, m_baken);
}

void TFormSync::zeigeUhrzustand(const vcl::TClockState& zustand) {
    // The line says less than the state (whole milliseconds): only a new line is news.
    const bool neu = uhrzustandText(zustand) != uhrzustandText(m_uhrzustand);
    m_uhrzustand = zustand;
    if (neu) setAccessibleDescription(text());
    if (Visible()) zeichneUhrzustand();
}

void TFormSync::zeigeBaken(const std::optional<Hoeren::Uhrabweichung>& baken) {
    std::string zeile = baken ? Hoeren::uhrText(*baken, [](const char* t) { return tr(t); }) : std::string();
    if (zeile == m_baken) return;
    const bool weg = !m_baken.empty() && zeile.empty();
    m_baken = std::move(zeile);
    setAccessibleDescription(text());
    if (!Visible()) return;
    if (weg) Invalidate();
    else {
        vcl::TCanvas& C = Canvas();
        C.Brush.Color = vcl::clBtnFace;
        C.Font.setSize(8);
        C.FillRect({0, kBakenY, kBreite, kBakenY + 14});
        C.TextOut(5, kBakenY, m_baken);
    }
}

void TFormSync::zeichneUhrzustand() {
    vcl::TCanvas& C = Canvas();
    C.Brush.Color = vcl::clBtnFace;
    C.Font.setSize(8);
    // The whole band first: a shorter line must not leave the end of a longer one behind.
    C.FillRect({0, kUhrzustandY, kBreite, kHinweisY});
    C.TextOut(5, kUhrzustandY, uhrzustandText(m_uhrzustand));
}

}  // namespace SyncWindow
