// The help window: how to keep the system clock right to the second.
#pragma once

#include "platform/qt/ClockState.h"
#include "platform/qt/Forms.h"

#include <memory>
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

private:
    void zeichneUhrzustand();

    vcl::TClockState m_uhrzustand;
    vcl::TMainMenu PopupMenu1;
};

// The status line for a state of the system clock.
std::string uhrzustandText(const vcl::TClockState& zustand);

inline TFormSync* FormSync = nullptr;

}  // namespace SyncWindow
