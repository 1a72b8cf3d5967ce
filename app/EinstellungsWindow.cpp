#include "EinstellungsWindow.h"

#include "platform/toolkit/Translation.h"
#include "scene/Baken.h"

namespace EinstellungsWindow {

namespace {
// The choice list's rows, in the order of radio::Anschluss::Art.
constexpr const char* kFunkArten[] = {"aus", "rigctld (Netz, Host:Port)", "direkt (Hamlib-Modell und Gerät)"};

std::string tr(const char* text) { return vcl::Translate("TFormEinstellungen", text); }

// Layout in logical pixels: a label column and a field column.
constexpr int kLinks = 10, kFeld = 140, kZeile = 34, kHoehe = 24;
}  // namespace

TFormEinstellungen::TFormEinstellungen() {
    setCaption(tr("einstellungen"));
    setBorderStyle(vcl::TFormBorderStyle::bsToolWindow);
    setColor(vcl::clBtnFace);
    setClientWidth(440);
    setClientHeight(250);
    const auto zeile = [](int n) { return 10 + n * kZeile; };
    LocatorLabel = std::make_unique<vcl::TLabel>(*this, kLinks, zeile(0), kFeld - kLinks, kHoehe, tr("&Locator:"));
    Locator = std::make_unique<vcl::TEdit>(*this, kFeld, zeile(0), 150, kHoehe);
    FunkLabel = std::make_unique<vcl::TLabel>(*this, kLinks, zeile(1), kFeld - kLinks, kHoehe, tr("&Funkgerät:"));
    Funk = std::make_unique<vcl::TComboBox>(*this, kFeld, zeile(1), 290, kHoehe);
    HostLabel = std::make_unique<vcl::TLabel>(*this, kLinks, zeile(2), kFeld - kLinks, kHoehe, tr("&Host:Port:"));
    Host = std::make_unique<vcl::TEdit>(*this, kFeld, zeile(2), 290, kHoehe);
    ModellLabel = std::make_unique<vcl::TLabel>(*this, kLinks, zeile(3), kFeld - kLinks, kHoehe, tr("&Modell:"));
    Modell = std::make_unique<vcl::TEdit>(*this, kFeld, zeile(3), 90, kHoehe);
    GeraetLabel = std::make_unique<vcl::TLabel>(*this, kLinks, zeile(4), kFeld - kLinks, kHoehe, tr("&Gerät:"));
    Geraet = std::make_unique<vcl::TEdit>(*this, kFeld, zeile(4), 290, kHoehe);
    Fehler = std::make_unique<vcl::TLabel>(*this, kLinks, zeile(5) - 4, 420, 2 * kHoehe - 8, "");
    Fehler->setFontColor(0x0000C0);  // dark red
    for (const char* a : kFunkArten) Funk->Add(tr(a));
    LocatorLabel->setFocusControl(*Locator);
    FunkLabel->setFocusControl(*Funk);
    HostLabel->setFocusControl(*Host);
    ModellLabel->setFocusControl(*Modell);
    GeraetLabel->setFocusControl(*Geraet);
    Funk->OnChange = [this](vcl::TObject*) { FunkChange(); };

    OK = std::make_unique<vcl::TButton>(*this, 270, 215, 75, 25, tr("OK"));
    OK->OnClick = [this](vcl::TObject* s) { OKClick(s); };
    OK->setDefault(true);
    Abbrechen = std::make_unique<vcl::TButton>(*this, 355, 215, 75, 25, tr("Abbrechen"));
    Abbrechen->ModalResult = vcl::mrCancel;
    Abbrechen->setCancel(true);
    setAccessibleName(tr("einstellungen"));
    setVisible(false);
}

void TFormEinstellungen::FunkChange() {
    const int art = Funk->ItemIndex();
    Host->setEnabled(art == 1);
    Modell->setEnabled(art == 2);
    Geraet->setEnabled(art == 2);
}

bool TFormEinstellungen::bearbeite(skalmo::Einstellungen& e) {
    Locator->setText(e.locator);
    Funk->setItemIndex(static_cast<int>(e.funk.art));
    const bool v6 = e.funk.host.find(':') != std::string::npos;
    Host->setText((v6 ? "[" + e.funk.host + "]" : e.funk.host) + ":" + std::to_string(e.funk.port));
    Modell->setText(e.funk.modell > 0 ? std::to_string(e.funk.modell) : std::string());
    Geraet->setText(e.funk.geraet);
    Fehler->setCaption("");
    FunkChange();
    Locator->SetFocus();
    m_ergebnis = e;
    if (ShowModal() != vcl::mrOk) return false;
    e = m_ergebnis;
    return true;
}

void TFormEinstellungen::OKClick(vcl::TObject*) {
    const std::string fehler =
        pruefe(Locator->Text(), Funk->ItemIndex(), Host->Text(), Modell->Text(), Geraet->Text(), m_ergebnis);
    Fehler->setCaption(fehler);
    if (fehler.empty()) setModalResult(vcl::mrOk);
}

std::string pruefe(const std::string& locator, int funk, const std::string& host, const std::string& modell,
                   const std::string& geraet, skalmo::Einstellungen& ergebnis) {
    skalmo::Einstellungen e = ergebnis;
    if (!locator.empty() && !KonstVar::leseLocator(locator))
        return tr("Ein Locator hat 4, 6 oder 8 Zeichen, z. B. JO62, JO62qm oder JO62qm15.");
    e.locator = locator;
    e.funk.art = funk == 1 ? radio::Anschluss::Art::Rigctld : funk == 2 ? radio::Anschluss::Art::Direkt : radio::Anschluss::Art::Aus;
    if (funk == 1 && !radio::leseHostPort(host, e.funk.host, e.funk.port))
        return tr("rigctld wird als Host:Port angegeben, z. B. localhost:4532.");
    if (funk == 2) {
        if (modell.empty() || modell.size() > 7 || modell.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(modell) < 1)
            return tr("Das Modell ist Hamlibs Nummer des Funkgeräts (rigctl -l), z. B. 1035.");
        if (geraet.empty() || geraet.front() != '/') return tr("Das Gerät ist ein Pfad wie /dev/ttyUSB0.");
        e.funk.modell = std::stoi(modell);
        e.funk.geraet = geraet;
    }
    ergebnis = e;
    return {};
}

}  // namespace EinstellungsWindow
