// The help window: how to keep the system clock right to the second.
#pragma once

#include "hoeren/Uhrvergleich.h"
#include "platform/toolkit/ClockState.h"
#include "platform/toolkit/Forms.h"

#include <memory>
#include <optional>
#include <string>

namespace SyncWindow {

class TFormSync : public vcl::TForm {
public:
    TFormSync();

    std::unique_ptr<vcl::TButton> OK;

    void OKClick(vcl::TObject* Sender);
    void FormCreate(vcl::TObject* Sender);
    void FormPaint(vcl::TObject* Sender);
    void zeichne();
    // Before it is shown: the whole window on the screen of the clock window `uhr`.
    void einpassen(const vcl::TForm& uhr);
    // Everything the window says, as text: for the clipboard and for screen readers.
    std::string text() const;
    // Keeps the system clock's state; while the window is shown, redraws the status line.
    void zeigeUhrzustand(const vcl::TClockState& zustand);
    // What the beacons heard say of the clock (nothing: too few heard yet); redrawn likewise.
    void zeigeBaken(const std::optional<Hoeren::Uhrabweichung>& baken);

private:
    void zeichneUhrzustand();

    vcl::TClockState m_uhrzustand;
    std::string m_baken;  // the line, empty while the beacons say nothing
    vcl::TMainMenu PopupMenu1;
};

// The status line for a state of the system clock.
std::string uhrzustandText(const vcl::TClockState& zustand);

inline TFormSync* FormSync = nullptr;

}  // namespace SyncWindow
