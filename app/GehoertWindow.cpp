#include "GehoertWindow.h"

#include "platform/toolkit/Translation.h"
#include "scene/Szene.h"

#include <utility>

namespace GehoertWindow {

namespace {
std::string tr(const char* text) { return vcl::Translate("TFormGehoert", text); }

constexpr int kBreite = KonstVar::TZGehoertTafel::kBreite;
constexpr int kHoehe = KonstVar::TZGehoertTafel::kHoehe;
// Right of the clock window at its design size, where a desktop screen has room beside it; on a
// smaller screen it is moved onto the screen.
constexpr int kLinks = 820;
constexpr int kOben = 40;
}  // namespace

TFormGehoert::TFormGehoert() {
    setAccessibleDialog(true);
    setCaption(tr("gehört"));
    setAccessibleName(tr("gehört"));
    setBorderStyle(vcl::TFormBorderStyle::bsToolWindow);
    setColor(vcl::clBlack);
    setClientWidth(kBreite);
    setClientHeight(kHoehe);
    Tafel.Texte.verlauf = tr("S/N %1, letzte %2 h (UTC)");
    Tafel.Texte.nichtGehoert = tr("nicht gehört");
    // A window beside the clock closes as such windows do; it has no button of its own.
    schliessen1 = KontextMenu.Add(tr("&schließen"), [this](vcl::TObject*) { Hide(); });
    schliessen1->ShortCut = "Ctrl+W";
    schliessen1->SecondaryShortCuts = {"Esc"};
    setPopupMenu(&KontextMenu);
    // Read when asked, never announced: the ages change every minute.
    setAccessibleDescriptionSource([this] { return m_daten ? KonstVar::TZGehoertTafel::text(*m_daten, m_jetzt) : std::string(); });
    OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
    OnPaint = [this](vcl::TObject*) { zeichne(); };
    setVisible(false);
}

TFormGehoert::~TFormGehoert() {
    // Created when first asked for: the next request makes a new one.
    if (FormGehoert == this) FormGehoert = nullptr;
}

void TFormGehoert::vergiss() {
    m_daten = nullptr;
    Hide();
}

void TFormGehoert::FormCreate(vcl::TObject*) {
    setClientWidth(kBreite);
    setClientHeight(kHoehe);
    m_maus = std::make_unique<vcl::TClientMouse>(*this);
    m_maus->OnMouseDown = [this](int x, int y) {
        if (Tafel.klick(Canvas(), ClientRect(), x, y)) zeichne();
    };
}

void TFormGehoert::einpassen(const vcl::TForm& uhr) { fitOnScreenOf(uhr, kLinks, kOben, kBreite, kHoehe); }

void TFormGehoert::zeige(const KonstVar::TGehoert& daten, std::int64_t jetzt, std::string zustand) {
    m_daten = &daten;
    m_jetzt = jetzt;
    Tafel.Texte.zustand = std::move(zustand);
    if (Visible()) zeichne();
}

void TFormGehoert::zeichne() {
    vcl::TCanvas& C = Canvas();
    KonstVar::grundeinstellung(C);
    static const KonstVar::TGehoert kNichts;
    Tafel.zeichne(C, {0, 0, kBreite, kHoehe}, m_daten ? *m_daten : kNichts, m_jetzt);
}

}  // namespace GehoertWindow
