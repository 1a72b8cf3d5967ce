// What a back end's windows show a user, read from the window system itself (Qt's widgets or
// Win32's windows), for the tests that run on both back ends.
#pragma once

#include "app/EinstellungsWindow.h"
#include "app/SkalmoWindow.h"
#include "app/Startup.h"
#include "help/SyncWindow.h"
#include "platform/core/RunTime.h"
#include "platform/toolkit/Forms.h"

#include <string>
#include <vector>

namespace gezeigt {

inline vcl::TDateTime um(int h, int m, int s) {
    return vcl::EncodeDate(2026, 12, 15) +
           vcl::EncodeTime(static_cast<std::uint16_t>(h), static_cast<std::uint16_t>(m), static_cast<std::uint16_t>(s), 0);
}

// Both windows as the program starts them, the fake clock at `zeit`; and freed again.
void starteFenster(vcl::TDateTime zeit);
void schliesseFenster();

// The menu bar's items as drawn, access keys (&) included, and on a back end whose menu shows
// the keys, a tab and the key's name after the caption.
std::vector<std::string> menu(const vcl::TForm& form);
extern const bool kMenuZeigtTasten;
std::string titel(const vcl::TForm& form);
std::string knopf(const vcl::TButton& knopf);

}  // namespace gezeigt
