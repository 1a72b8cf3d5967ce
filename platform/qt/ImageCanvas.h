// The canvas of a window: draws into a retained QImage at device resolution. Shapes are
// aliased so that drawing the same shape again changes no pixel; text is antialiased on a
// filled cell, which is idempotent too.
#pragma once

#include "platform/core/Canvas.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <memory>

namespace vcl {

QColor qtFarbe(TColor c);

// The face that answers to a font name: "Courier" becomes Liberation Mono first, then other
// Courier faces, then any monospace face, so the look does not depend on which clone happens
// to be installed.
QString schriftFamilie(const std::string& name);

class ImageCanvas final : public TCanvas {
public:
    explicit ImageCanvas(qreal logicalDpi = 96);
    ~ImageCanvas() override;

    // New image of the given logical size, filled with the colour; drawing made so far is lost.
    void neuesBild(QSize logisch, qreal devicePixelRatio, QColor fuellung);
    // Ends the open painter so the image can be shown or copied.
    const QImage& bild();
    QSize logischeGroesse() const { return m_logisch; }

    // The QFont that a TFont stands for on this canvas (cached by height/size).
    QFont qtSchrift(const TFont& f);

    // Called when drawing starts after the image was last shown, so the window can ask for a frame.
    std::function<void()> beimZeichnen;

protected:
    void doFillRect(const TRect& r) override;
    void doEllipse(int X1, int Y1, int X2, int Y2) override;
    void doPolygon(std::span<const TPoint> points) override;
    void doLine(TPoint from, TPoint to) override;
    void doTextOut(int X, int Y, std::string_view text) override;
    int doTextWidth(std::string_view text) override;

private:
    QPainter* maler();
    void setzeStift(QPainter& p) const;
    void setzePinsel(QPainter& p) const;

    QImage m_bild;
    QSize m_logisch;
    qreal m_dpi;
    std::unique_ptr<QPainter> m_maler;

    // Last resolved font; the scene switches between very few fonts.
    struct Schluessel {
        std::string name;
        TFont::Mass mass;
        int wert;
        TFontStyles stil;
        bool operator==(const Schluessel&) const = default;
    };
    Schluessel m_schluessel{};
    QFont m_schrift;
    bool m_schriftGueltig = false;
};

}  // namespace vcl
