// The clock window: builds and frees the scene, redraws it, and keeps it in step with the clock.
#pragma once

#include "platform/qt/ClockState.h"
#include "platform/qt/Forms.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace SkalmoWindow {

// The window's private redraw message.
inline constexpr std::uint32_t WM_ZEICHNE = vcl::WM_USER + 1;

class TFormSkalmo : public vcl::TForm {
public:
    TFormSkalmo();

    vcl::TMainMenu MainMenu1;
    vcl::TMenuItem* schlieen1 = nullptr;
    vcl::TMenuItem* synchronisieren1 = nullptr;

    void FormCreate(vcl::TObject* Sender);
    void FormDestroy(vcl::TObject* Sender);
    void FormPaint(vcl::TObject* Sender);
    void FormResize(vcl::TObject* Sender);
    void schlieen1Click(vcl::TObject* Sender);
    void synchronisieren1Click(vcl::TObject* Sender);
    void WMzeichne(vcl::TMessage& Message);

    // The full redraw at the current client size.
    void zeichne();
    // Idle handler: evaluates the clock while a scene exists.
    void FormIdle(vcl::TObject* Sender, bool& Done);
    // Reads the clock and redraws what changed since the evaluation before; at the first
    // evaluation and at each new second also reads the system clock's state.
    void auswerten();

private:
    void leseUhrzustand();
    // Tells a screen reader, at each new slot, that the dial's description changed.
    void describeDial();

    bool m_fittedWithFrame = false;
    std::int16_t m_describedSlot = 0;
    bool m_uhrzustandGelesen = false;
    std::string m_titel = "Skalmo";
};

// What a screen reader reads for the dial: the beacon on the air on each band, and the time.
std::string dialBeschreibung();

// The clock window's title for a state of the system clock.
std::string fensterTitel(const vcl::TClockState& zustand);

inline TFormSkalmo* FormSkalmo = nullptr;

void aufbauen();
void abbauen();

}  // namespace SkalmoWindow
