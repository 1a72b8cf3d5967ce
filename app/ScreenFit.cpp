#include "ScreenFit.h"

#include "FullScreen.h"
#include "platform/toolkit/Forms.h"

#include <algorithm>

namespace skalmo {

void fitClientAreaToScreen(vcl::TForm& form, Size wanted) {
    if (isFullScreen(form)) return;  // the screen is the window's already
    const vcl::TRect area = form.WorkArea();
    const Size workArea{area.Right - area.Left, area.Bottom - area.Top};
    if (workArea.width <= 0 || workArea.height <= 0) return;  // no screen
    const Size frame{form.Width() - form.ClientWidth(), form.Height() - form.ClientHeight()};  // menu included
    const Size current{form.ClientWidth(), form.ClientHeight()};
    if (fittingClientSize(current, workArea, 0, frame) != current) {  // one that fits is left alone
        const Size fitting = fittingClientSize(wanted, workArea, 0, frame);
        form.setClientWidth(fitting.width);
        form.setClientHeight(fitting.height);
    }
    // Back from full screen a window may lie partly below the work area: moved onto it by as
    // little as it takes, and only then (window managers differ in where a move puts a frame).
    const int left = std::max(area.Left, std::min(form.Left(), area.Right - form.Width()));
    const int top = std::max(area.Top, std::min(form.Top(), area.Bottom - form.Height()));
    if (left != form.Left()) form.setLeft(left);
    if (top != form.Top()) form.setTop(top);
}

}  // namespace skalmo
