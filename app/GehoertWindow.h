// The "gehört" window: the last S/N heard of each beacon on each band and the S/N of the last
// hours for a band or a beacon, drawn by the scene's TZGehoertTafel. Shown beside the clock and
// kept current while it is open; the clock goes on meanwhile.
#pragma once

#include "platform/toolkit/Controls.h"
#include "platform/toolkit/Forms.h"
#include "scene/GehoertTafel.h"

#include <cstdint>
#include <memory>
#include <string>

namespace GehoertWindow {

class TFormGehoert : public vcl::TForm {
public:
    TFormGehoert();
    ~TFormGehoert() override;

    // What to show from now on, at Unix second `jetzt`, with the log's line; redrawn when shown.
    void zeige(const KonstVar::TGehoert& daten, std::int64_t jetzt, std::string zustand);
    // Before it is shown: beside the clock window, on its screen.
    void einpassen(const vcl::TForm& uhr);
    void zeichne();
    // The data shown are going away (the clock window closes): shows nothing from now on.
    void vergiss();
    vcl::TClientMouse* maus() const { return m_maus.get(); }

    KonstVar::TZGehoertTafel Tafel;
    // On the client area's menu: closes the window, also by Ctrl+W and Escape.
    vcl::TMainMenu KontextMenu;
    vcl::TMenuItem* schliessen1 = nullptr;

private:
    void FormCreate(vcl::TObject* Sender);

    const KonstVar::TGehoert* m_daten = nullptr;
    std::int64_t m_jetzt = 0;
    std::unique_ptr<vcl::TClientMouse> m_maus;
};

inline TFormGehoert* FormGehoert = nullptr;

}  // namespace GehoertWindow
