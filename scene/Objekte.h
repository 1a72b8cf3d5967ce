// The scene classes: text labels and title, dial face and hub, band hands, date and time
// readouts. Each draws itself through zeichne(Canvas); the only virtual operation they add.
#pragma once

#include "Baken.h"
#include "KonstVar.h"
#include "platform/core/Canvas.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace KonstVar {

using vcl::TCanvas;

// The base class of every object drawn on the clock window; scene objects are freed through it.
class TZObj {
public:
    virtual ~TZObj() = default;
    // Draws the object on the given canvas; the base draws nothing.
    virtual void zeichne(TCanvas& Canvas);
};

// One line of text at a fixed position, left aligned at X or (Rechtsbuendig ≠ 0) ending at X.
class TZStringObj final : public TZObj {
public:
    TZStringObj(std::int16_t bx, std::int16_t by, std::int16_t rechtsbuendig, std::string_view text,
                TColor farbe, std::int16_t bschrift);
    void skaliere(double Faktor);
    void zeichne(TCanvas& Canvas) override;

    std::string Text;
    std::int16_t Rechtsbuendig = 0;
    TColor Farbe = 0;
    std::int16_t BSchrift = 0;
    std::int16_t Schrift = 0;
    std::int16_t BX = 0;
    std::int16_t BY = 0;
    std::int16_t X = 0;
    std::int16_t Y = 0;
};

// The two-line title, centred on the scaled design width, sized in points.
class TZTitelObj final : public TZObj {
public:
    void skaliere(double Faktor);
    void zeichne(TCanvas& Canvas) override;

    std::string Zeile1;
    std::string Zeile2;
    std::int16_t BY1 = 0;
    std::int16_t BY2 = 0;
    std::int16_t Y1 = 0;
    std::int16_t Y2 = 0;
    TColor Farbe = 0;
    std::int16_t BGroesse1 = 0;
    std::int16_t BGroesse2 = 0;
    std::int16_t Groesse1 = 0;
    std::int16_t Groesse2 = 0;
    std::int16_t TitelBreite = 0;
};

// The owning list of the text labels.
class TZList final {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    TZStringObj& Items(int i) const;
    int Add(std::unique_ptr<TZStringObj> item);
    void Delete(int i);                   // frees the label; later entries move down by one
    void leeren();                        // frees every label, last first; the list stays usable
    void skaliereAlle(double Faktor);
    void zeichneAlle(TCanvas& Canvas);

private:
    std::vector<std::unique_ptr<TZStringObj>> m_items;
};

// Silver disc, 18 beacon dots on its rim, three red minute markers.
class TZifferblattObj final : public TZObj {
public:
    void zeichne(TCanvas& Canvas) override;
};

// Grey hub over the inner ends of the hands.
class TZNabeObj final : public TZObj {
public:
    void zeichne(TCanvas& Canvas) override;
};

// One band hand: line, arrowhead and band label, pointing at position Slot − Band.
class TZeigerObj final : public TZObj {
public:
    void zeichne(TCanvas& Canvas) override;

    std::int16_t Band = 0;  // 0 = 20 m … 4 = 10 m
    TColor Farbe = 0;
    std::string Text;
};

// What the date and the time readout share: offset and font height, scaling and placement.
struct TZAnzeige {
    void skaliere(double Faktor);

    std::int32_t BAbstand = 0;
    std::int32_t Abstand = 0;
    std::int16_t BSchrift = 0;
    std::int16_t Schrift = 0;

protected:
    // White on black, centred on (MitteX, MitteY + Abstand).
    void zeichneText(TCanvas& Canvas, const std::string& text) const;
};

class TZDatumObj final : public TZObj, public TZAnzeige {
public:
    void zeichne(TCanvas& Canvas) override;
    static std::string text();  // " Jan 05, 2006 " from Jahr, Monat, Tag
};

class TZZeitObj final : public TZObj, public TZAnzeige {
public:
    void zeichne(TCanvas& Canvas) override;
    static std::string text();  // " 09:05:07 " from Stunde, Minute, Sekunde; " 09:05:07 UTC " in Weltzeit
};

// ---- Which beacon is on the air, as words --------------------------------------------------
// What a hand points at, named as the labels name it: for screen readers, which cannot see the
// dial.
struct BakeAufSendung {
    std::string Band;        // "20 m"
    std::string Rufzeichen;  // "JA2IGY"
    std::string Standort;    // "Japan"; "New Zealand" from its two lines
};
// The beacons on the air at slot 1..18, band 20 m first. Band k is k positions behind the slot,
// as its hand is.
std::array<BakeAufSendung, 5> bakenAufSendung(std::int16_t slot);
// "20 m: JA2IGY Japan, 17 m: VK6RBP Australia, …, 10 m: W6WX USA"; seen from a place, each with
// its bearing and distance: "20 m: JA2IGY Japan (44°, 8905 km), …" (or in miles: "5533 mi")
std::string bakenText(std::int16_t slot, const Standort* von = nullptr, bool meilen = false);

}  // namespace KonstVar
