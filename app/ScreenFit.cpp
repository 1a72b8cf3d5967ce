#include "ScreenFit.h"

#include "FullScreen.h"
#include "platform/toolkit/Forms.h"

namespace skalmo {

void fitClientAreaToScreen(vcl::TForm& form, Size wanted) {
    if (isFullScreen(form)) return;  // the screen is the window's already
    const vcl::TRect area = form.WorkArea();
    const Size workArea{area.Right - area.Left, area.Bottom - area.Top};
    if (workArea.width <= 0 || workArea.height <= 0) return;  // no screen
    const Size frame{form.Width() - form.ClientWidth(), form.Height() - form.ClientHeight()};  // menu included
    const Size current{form.ClientWidth(), form.ClientHeight()};
    if (fittingClientSize(current, workArea, 0, frame) == current) return;  // fits as it is: left alone
    const Size fitting = fittingClientSize(wanted, workArea, 0, frame);
    form.setClientWidth(fitting.width);
    form.setClientHeight(fitting.height);
}

}  // namespace skalmo
