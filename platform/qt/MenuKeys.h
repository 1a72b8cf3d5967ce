// Keyboard access to a window's menu bar besides Alt (which the style handles): F10, as desktop
// programs have it.
#pragma once

class QMainWindow;

namespace vcl {

// F10 shows a hidden menu bar and highlights its first item and gives the bar the keys: Left and Right move,
// Return or Space clicks, Escape or F10 again leaves. Once per window; later calls do nothing.
void addMenuBarKey(QMainWindow& window);

}  // namespace vcl
