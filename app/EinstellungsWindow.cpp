/*
 * The form builds its controls once and is then shown modally through bearbeite(), which fills
 * them from a settings value and keeps a working copy in m_ergebnis. felderVon() turns settings
 * into plain texts and row numbers, felder() reads the same structure back from the controls, and
 * pruefe() turns it into settings again or returns a message. OKClick() joins the last two with
 * the store and ends the dialog only if both succeed. The sound devices are listed on a second
 * thread, which hands over its result through m_liste under m_listeMutex and a posted message, so
 * the controls are filled by the window itself.
 */
#include "EinstellungsWindow.h"

#include "scene/Baken.h"

#include "platform/toolkit/Audio.h"
#include "platform/toolkit/Translation.h"

#include <array>

namespace EinstellungsWindow {

namespace {
using skalmo::Befund;

// The choice lists' rows, in the order of radio::Anschluss::Art and of skalmo::Einheit.
constexpr std::array<const char*, 3> kFunkArten{"aus", "rigctld (Netz, Host:Port)", "direkt (Hamlib-Modell und Gerät)"};
// The row number is the value: it goes through Felder as an int, and pruefe() compares it with 1
// and 2, while FunkChange() does the same for the radio's kinds. Reordering the rows of either
// list needs changes there too.
constexpr std::array<const char*, 3> kEinheiten{"automatisch (nach Gebietsschema)", "Kilometer", "Meilen"};

// The free functions pruefe() and nichtGespeichert() use this context as well, so their messages
// are looked up beside the form's labels.
std::string tr(const char* text) { return vcl::Translate("TFormEinstellungen", text); }

// What the window says about a value that breaks its rule.
std::string meldung(const Befund& b, bool rotor = false) {
    // The rotator and rigctld share the HostPort fault; only the flag from the caller tells which
    // text fits.
    switch (b.fehler) {
    case Befund::Fehler::Keiner: return {};
    case Befund::Fehler::LocatorLaenge: return tr("Ein Locator hat 4, 6 oder 8 Zeichen, z. B. JO62, JO62qm oder JO62qm15.");
    case Befund::Fehler::LocatorZeichen:
        return vcl::Substitute(tr("Zeichen %1 des Locators („%2“) muss eines von %3 sein, z. B. JO62qm15."),
                   {std::to_string(b.stelle), b.zeichen, skalmo::locatorBereich(b.stelle)});
    case Befund::Fehler::HostPort:
        return rotor ? tr("rotctld wird als Host:Port angegeben, z. B. localhost:4533; leer: kein Rotor.")
                     : tr("rigctld wird als Host:Port angegeben, z. B. localhost:4532.");
    case Befund::Fehler::Modell: return tr("Das Modell ist Hamlibs Nummer des Funkgeräts (rigctl -l), z. B. 1035.");
#ifdef _WIN32
    case Befund::Fehler::Geraet: return tr("Das Gerät ist eine serielle Schnittstelle wie COM3.");
#else
    case Befund::Fehler::Geraet: return tr("Das Gerät ist ein Pfad wie /dev/ttyUSB0.");
#endif
    case Befund::Fehler::Baud:
        return tr("Die Geschwindigkeit ist eine übliche Baudrate wie 4800, 9600, 19200, 38400 oder 115200; leer: die des Modells.");
    case Befund::Fehler::Civ: return tr("Die CI-V-Adresse liegt zwischen 0x00 und 0xFF, z. B. 0x94, 94h oder 148; leer: die des Modells.");
    case Befund::Fehler::CwTon:
        return vcl::Substitute(tr("Der CW-Ton liegt zwischen %1 und %2 Hz."), {std::to_string(skalmo::kCwTonMin), std::to_string(skalmo::kCwTonMax)});
    }
    return {};
}

// Layout in logical pixels: a label column and a field column.
constexpr int kLinks = 10, kFeld = 190, kBreite = 300, kZeile = 32, kHoehe = 24;

// The list of sound devices has arrived.
constexpr std::uint32_t WM_TONGERAETE = vcl::WM_USER + 1;
}  // namespace

TFormEinstellungen::TFormEinstellungen() {
    setCaption(tr("einstellungen"));
    setBorderStyle(vcl::TFormBorderStyle::bsToolWindow);
    setColor(vcl::clBtnFace);
    // 190 + 300 + 10 = 500 pixels: both columns and a right margin equal to the left one.
    setClientWidth(kFeld + kBreite + kLinks);
    setClientHeight(400);
    // Row n starts at 10 + 32n, so row 13 is at 426; controls 24 high leave 8 pixels between rows.
    const auto zeile = [](int n) { return 10 + n * kZeile; };
    const auto label = [&](int n, const char* text) {
        return std::make_unique<vcl::TLabel>(*this, kLinks, zeile(n), kFeld - kLinks, kHoehe, tr(text));
    };
    const auto feld = [&](int n, int breite) { return std::make_unique<vcl::TEdit>(*this, kFeld, zeile(n), breite, kHoehe); };
    LocatorLabel = label(0, "&Locator:");
    Locator = feld(0, 150);
    FunkLabel = label(1, "&Funkgerät:");
    Funk = std::make_unique<vcl::TComboBox>(*this, kFeld, zeile(1), kBreite, kHoehe);
    HostLabel = label(2, "&Host:Port:");
    Host = feld(2, kBreite);
    ModellLabel = label(3, "&Modell:");
    Modell = feld(3, 90);
    GeraetLabel = label(4, "&Gerät:");
    Geraet = feld(4, kBreite);
    BaudLabel = label(5, "Ge&schwindigkeit (Baud):");
    Baud = feld(5, 90);
    // CI-V shares the speed's row: its label runs from 290 to 400 and its field from 400 to 490,
    // flush with the right edge of the wide fields. CW-Ton is laid out the same way in row 10.
    CivLabel = std::make_unique<vcl::TLabel>(*this, kFeld + 100, zeile(5), 110, kHoehe, tr("&CI-V-Adresse:"));
    Civ = std::make_unique<vcl::TEdit>(*this, kFeld + 210, zeile(5), kBreite - 210, kHoehe);
    ProgrammLabel = label(6, "rigctld-&Programm:");
    Programm = feld(6, kBreite);
    RotorLabel = label(7, "&Rotor (rotctld Host:Port):");
    Rotor = feld(7, kBreite);
    EinheitLabel = label(8, "&Entfernungen in:");
    Einheit = std::make_unique<vcl::TComboBox>(*this, kFeld, zeile(8), kBreite, kHoehe);
    TonLabel = label(9, "&Ton (Gerät):");
    Ton = std::make_unique<vcl::TComboBox>(*this, kFeld, zeile(9), kBreite, kHoehe);
    HoerBandLabel = label(10, "Hören a&uf (ohne Funkgerät):");
    HoerBand = std::make_unique<vcl::TComboBox>(*this, kFeld, zeile(10), 90, kHoehe);
    CwTonLabel = std::make_unique<vcl::TLabel>(*this, kFeld + 100, zeile(10), 110, kHoehe, tr("CW-T&on (Hz):"));
    CwTon = std::make_unique<vcl::TEdit>(*this, kFeld + 210, zeile(10), kBreite - 210, kHoehe);
    AntennenLabel = label(11, "Antennen für:");
    // The box's index is the band's index in kBaender and also its bit in Felder::antennen. Five
    // boxes of 60 pixels fill the field column's 300.
    for (std::size_t b = 0; b < Antennen.size(); ++b)
        Antennen[b] = std::make_unique<vcl::TCheckBox>(*this, kFeld + static_cast<int>(b) * 60, zeile(11), 60, kHoehe,
                                                       std::string(KonstVar::kBaender[b].name));
    Protokoll = std::make_unique<vcl::TCheckBox>(*this, kFeld, zeile(12), 120, kHoehe, tr("Proto&koll"));
    Aufnahme = std::make_unique<vcl::TCheckBox>(*this, kFeld + 120, zeile(12), kBreite - 120, kHoehe, tr("Auf&nahme (WAV, 24 h)"));
    // Filled in table order, so the chosen row is the band's index itself.
    for (std::size_t b = 0; b < KonstVar::kBaender.size(); ++b) HoerBand->Add(std::string(KonstVar::kBaender[b].name));
    TonLabel->setFocusControl(*Ton);
    HoerBandLabel->setFocusControl(*HoerBand);
    CwTonLabel->setFocusControl(*CwTon);
    Vorrang = std::make_unique<vcl::TLabel>(*this, kLinks, zeile(13), kFeld + kBreite - kLinks, kHoehe - 4, "");
    // Room for two lines of message: from 448 to 488, just above the buttons at 498.
    Fehler = std::make_unique<vcl::TLabel>(*this, kLinks, zeile(13) + kHoehe - 2, kFeld + kBreite - kLinks, 2 * kHoehe - 8, "");
    Fehler->setFontColor(0x0000C0);  // dark red
    for (const char* a : kFunkArten) Funk->Add(tr(a));
    for (const char* a : kEinheiten) Einheit->Add(tr(a));
    LocatorLabel->setFocusControl(*Locator);
    FunkLabel->setFocusControl(*Funk);
    HostLabel->setFocusControl(*Host);
    ModellLabel->setFocusControl(*Modell);
    GeraetLabel->setFocusControl(*Geraet);
    BaudLabel->setFocusControl(*Baud);
    CivLabel->setFocusControl(*Civ);
    ProgrammLabel->setFocusControl(*Programm);
    RotorLabel->setFocusControl(*Rotor);
    EinheitLabel->setFocusControl(*Einheit);
    // Only the kind of radio decides which of the fields are enabled, so no other control needs a
    // change handler.
    Funk->OnChange = [this](vcl::TObject*) { FunkChange(); };

    const int unten = zeile(13) + 3 * kHoehe;
    OK = std::make_unique<vcl::TButton>(*this, kFeld + kBreite - 160, unten, 75, 25, tr("OK"));
    // OK has no ModalResult of its own, unlike Abbrechen: OKClick() must be able to refuse and
    // keep the dialog open.
    OK->OnClick = [this](vcl::TObject* s) { OKClick(s); };
    OK->setDefault(true);
    Abbrechen = std::make_unique<vcl::TButton>(*this, kFeld + kBreite - 75, unten, 75, 25, tr("Abbrechen"));
    Abbrechen->ModalResult = vcl::mrCancel;
    Abbrechen->setCancel(true);
    setClientHeight(unten + 25 + 10);
    setAccessibleName(tr("einstellungen"));
    // The lister never touches the controls; this handler takes its list over on the window's
    // side.
    setMessageHandler(WM_TONGERAETE, [this](vcl::TMessage&) { tonGelistet(); });
    setVisible(false);
}

// The thread works on members through the captured `this`, and destroying a std::thread that is
// still joinable would end the program.
TFormEinstellungen::~TFormEinstellungen() {
    // The lister posts to this window: it ends first (the sound system answers within its limit).
    if (m_lister.joinable()) m_lister.join();
}

// Starts a listing and returns at once; tonGelistet() finishes the job when the message comes.
// m_listet is true while a listing is under way.
void TFormEinstellungen::listeTon() {
    // One at a time: a window opened again while the list is on its way gets that list.
    if (m_listet.exchange(true)) return;
    // An earlier thread that has done its work is still joinable until joined, and assigning over
    // a joinable std::thread calls std::terminate.
    if (m_lister.joinable()) m_lister.join();
    m_lister = std::thread([this] {
        const vcl::TAudioDevices d = vcl::ListAudioDevices();
        std::vector<std::pair<std::string, std::string>> liste;
        for (const vcl::TAudioDevice& g : d.devices) liste.emplace_back(g.name, g.description);
        {
            const std::lock_guard lock(m_listeMutex);
            // On an error m_liste is left alone, but the message is still posted. A successful
            // list with no devices counts as an answer and replaces the old one.
            if (d.error.empty()) m_liste = std::move(liste);
        }
        // Cleared only once the list is stored. A call to listeTon() that gets in from here on
        // waits in join() for no more than the post below.
        m_listet = false;
        vcl::PostMessage(this, WM_TONGERAETE, 0, 0);
    });
}

void TFormEinstellungen::tonGelistet() {
    {
        const std::lock_guard lock(m_listeMutex);
        if (!m_liste) return;  // the sound system did not answer: the list stays as it is
        m_tonGeraete = std::move(*m_liste);
        // A moved-from optional still holds a value, so without the reset a further message would
        // take an empty list for an answer.
        m_liste.reset();
    }
    // The choice is read from the combo box, not from the stored settings, so a device picked
    // while the list was on its way stays chosen. It is passed as a copy because fuelleTon()
    // clears m_tonNamen before using it.
    fuelleTon(gewaehlterTon());
}

// Row 0 is "keines" and has an empty name; no selection (-1) gives the same result.
std::string TFormEinstellungen::gewaehlterTon() const {
    const int zeile = Ton->ItemIndex();
    return zeile >= 0 && static_cast<std::size_t>(zeile) < m_tonNamen.size() ? m_tonNamen[static_cast<std::size_t>(zeile)]
                                                                              : std::string();
}

// Rebuilds Ton and m_tonNamen together: each Add() needs its push, or the rows and names drift
// apart. With devices A and B and B chosen, the rows are "keines", A, B and row 2 is selected. If
// X is chosen but not listed, they are "keines", X, A, B with row 1 selected.
void TFormEinstellungen::fuelleTon(const std::string& gewaehlt) {
    Ton->Clear();
    m_tonNamen.clear();
    Ton->Add(tr("keines"));
    m_tonNamen.emplace_back();
    std::vector<vcl::TAudioDevice> geraete;
    for (const auto& [name, beschreibung] : m_tonGeraete) geraete.push_back({name, beschreibung, false});
    int zeile = 0;
    // A device set that is not there now (unplugged, or the server is down) stays a choice.
    const int gefunden = gewaehlt.empty() ? -1 : vcl::FindAudioDevice(geraete, gewaehlt);
    if (!gewaehlt.empty() && gefunden < 0) {
        Ton->Add(gewaehlt);
        m_tonNamen.push_back(gewaehlt);
        zeile = 1;
    }
    for (std::size_t i = 0; i < geraete.size(); ++i) {
        Ton->Add(geraete[i].description);
        m_tonNamen.push_back(geraete[i].name);
        // The name was just pushed, so the last index of m_tonNamen is this device's row, whether
        // or not a missing device took row 1.
        if (static_cast<int>(i) == gefunden) zeile = static_cast<int>(m_tonNamen.size()) - 1;
    }
    Ton->setItemIndex(zeile);
}

// Fields of the other kinds are disabled but keep their texts, so switching back and forth loses
// no input.
void TFormEinstellungen::FunkChange() {
    const int art = Funk->ItemIndex();
    Host->setEnabled(art == 1);
    for (vcl::TEdit* f : {Modell.get(), Geraet.get(), Baud.get(), Civ.get(), Programm.get()}) f->setEnabled(art == 2);
}

// Numbers that mean "not set" become empty texts: a model or speed of 0 shows as an empty field,
// not as "0". A rotator that is off shows as empty too, even if it has a host.
Felder felderVon(const skalmo::Einstellungen& e) {
    Felder f;
    f.locator = e.locator;
    f.funk = static_cast<int>(e.funk.art);
    f.host = radio::hostPortText(e.funk.host, e.funk.port);
    f.modell = e.funk.modell > 0 ? std::to_string(e.funk.modell) : std::string();
    f.geraet = e.funk.geraet;
    f.baud = e.funk.baud > 0 ? std::to_string(e.funk.baud) : std::string();
    f.civ = skalmo::civText(e.funk.civ);
    f.rigctld = e.funk.rigctld;
    f.rotor = e.rotor.an ? radio::hostPortText(e.rotor.host, e.rotor.port) : std::string();
    f.einheit = static_cast<int>(e.einheit);
    f.ton = e.hoeren.geraet;
    f.hoerBand = e.hoeren.band;
    f.cwTon = std::to_string(e.hoeren.cwTon);
    f.antennen = e.hoeren.antennen;
    f.protokoll = e.hoeren.protokoll;
    f.aufnahme = e.hoeren.aufnahme;
    return f;
}

// The values are listed in the order of the members of Felder; a new member must be inserted at
// the same place here. Ticking the first and third band gives 1 | 4 = 5.
Felder TFormEinstellungen::felder() const {
    std::uint8_t antennen = 0;
    for (std::size_t b = 0; b < Antennen.size(); ++b)
        if (Antennen[b]->Checked()) antennen |= static_cast<std::uint8_t>(1u << b);
    return {Locator->Text(), Funk->ItemIndex(),   Host->Text(),   Modell->Text(),   Geraet->Text(),
            Baud->Text(),    Civ->Text(),         Programm->Text(), Rotor->Text(),  Einheit->ItemIndex(),
            gewaehlterTon(), HoerBand->ItemIndex(), CwTon->Text(),  antennen,       Protokoll->Checked(),
            Aufnahme->Checked()};
}

// Every control is set anew on each call, since the form is reused and may still show input from a
// cancelled round.
bool TFormEinstellungen::bearbeite(skalmo::Einstellungen& e, const std::string& vorrang, vcl::TSettingsStore* speicher) {
    const Felder f = felderVon(e);
    Locator->setText(f.locator);
    Funk->setItemIndex(f.funk);
    Host->setText(f.host);
    Modell->setText(f.modell);
    Geraet->setText(f.geraet);
    Baud->setText(f.baud);
    Civ->setText(f.civ);
    Programm->setText(f.rigctld);
    Rotor->setText(f.rotor);
    Einheit->setItemIndex(f.einheit);
    // The stored device is shown at once from the devices known so far; listeTon() then refreshes
    // the list without holding up the dialog.
    fuelleTon(f.ton);
    listeTon();
    HoerBand->setItemIndex(f.hoerBand);
    CwTon->setText(f.cwTon);
    for (std::size_t b = 0; b < Antennen.size(); ++b) Antennen[b]->setChecked((f.antennen >> b) & 1u);
    Protokoll->setChecked(f.protokoll);
    Aufnahme->setChecked(f.aufnahme);
    Vorrang->setCaption(vorrang.empty() ? std::string() : vcl::Substitute(tr("Für diesen Lauf gilt %1."), {vorrang}));
    Fehler->setCaption("");
    // Brings the enabled fields in line with the stored kind of radio before the window appears.
    FunkChange();
    Locator->SetFocus();
    // OKClick() works from this copy and this store, so both must be in place before ShowModal().
    // The caller's `e` is changed only after OK.
    m_ergebnis = e;
    m_speicher = speicher;
    const bool ok = ShowModal() == vcl::mrOk;
    // The store belongs to the caller and is not kept beyond this call.
    m_speicher = nullptr;
    if (!ok) return false;
    e = m_ergebnis;
    return true;
}

// Starts from the working copy, so settings without a field here pass through unchanged. Checking
// comes before storing, and m_ergebnis is replaced only after both. Without a store, passing the
// check is enough.
void TFormEinstellungen::OKClick(vcl::TObject*) {
    skalmo::Einstellungen e = m_ergebnis;
    std::string fehler = pruefe(felder(), e);
    // Kept only when stored: a window that closed would say they were.
    if (fehler.empty() && m_speicher && !skalmo::schreibeEinstellungen(*m_speicher, e))
        fehler = nichtGespeichert(m_speicher->Location());
    // Set on success too, which clears the message of an earlier attempt.
    Fehler->setCaption(fehler);
    if (!fehler.empty()) return;
    m_ergebnis = e;
    setModalResult(vcl::mrOk);
}

std::string nichtGespeichert(const std::string& ort) {
    return vcl::Substitute(tr("Die Einstellungen konnten nicht gespeichert werden in %1."), {ort});
}

std::string pruefe(const Felder& f, skalmo::Einstellungen& ergebnis) {
    using skalmo::Befund;
    // The checks write into this copy, so a fault found late leaves `ergebnis` untouched.
    skalmo::Einstellungen e = ergebnis;
    if (const Befund b = skalmo::pruefeLocator(f.locator, e.locator); !b) return meldung(b);
    // Any row other than 1 or 2, including no selection (-1), means no radio.
    e.funk.art = f.funk == 1 ? radio::Anschluss::Art::Rigctld : f.funk == 2 ? radio::Anschluss::Art::Direkt : radio::Anschluss::Art::Aus;
    // With another kind chosen the host text is not read, and the host and port from before stay
    // in the settings. The direct radio's values are treated the same way.
    if (f.funk == 1)
        if (const Befund b = skalmo::pruefeHostPort(f.host, e.funk.host, e.funk.port, radio::kRigctldPort); !b) return meldung(b);
    if (f.funk == 2) {
        // The braced list runs all four checks before the loop looks at the first; the message is
        // for the leftmost fault, in the order of the fields.
        for (const Befund& b : {skalmo::pruefeModell(f.modell, e.funk.modell), skalmo::pruefeGeraet(f.geraet, e.funk.geraet),
                                skalmo::pruefeBaud(f.baud, e.funk.baud), skalmo::pruefeCiv(f.civ, e.funk.civ)})
            if (!b) return meldung(b);
        e.funk.rigctld = f.rigctld;
    }
    // Reset first, so an emptied field leaves nothing of the former host and port; `an` is set
    // only after the text has passed.
    e.rotor = {};
    if (!f.rotor.empty()) {
        if (const Befund b = skalmo::pruefeHostPort(f.rotor, e.rotor.host, e.rotor.port, radio::kRotctldPort); !b)
            return meldung(b, true);
        e.rotor.an = true;
    }
    e.einheit = f.einheit == 1 ? skalmo::Einheit::Kilometer : f.einheit == 2 ? skalmo::Einheit::Meilen : skalmo::Einheit::Automatisch;
    e.hoeren.geraet = f.ton;
    // No selection (-1) or a row past the five bands falls back to the first band.
    e.hoeren.band = f.hoerBand >= 0 && f.hoerBand < 5 ? f.hoerBand : 0;
    if (const Befund b = skalmo::pruefeCwTon(f.cwTon, e.hoeren.cwTon); !b) return meldung(b);
    if (f.antennen == 0) return tr("Mindestens ein Band braucht eine Antenne.");
    e.hoeren.antennen = f.antennen;
    e.hoeren.protokoll = f.protokoll;
    e.hoeren.aufnahme = f.aufnahme;
    ergebnis = e;
    return {};
}

// The remaining fields make the round trip through their texts and are checked as well, so a
// message can also concern a value that was not passed in.
std::string pruefe(const std::string& locator, int funk, const std::string& host, const std::string& modell,
                   const std::string& geraet, skalmo::Einstellungen& ergebnis) {
    Felder f = felderVon(ergebnis);
    f.locator = locator;
    f.funk = funk;
    f.host = host;
    f.modell = modell;
    f.geraet = geraet;
    return pruefe(f, ergebnis);
}

}  // namespace EinstellungsWindow
