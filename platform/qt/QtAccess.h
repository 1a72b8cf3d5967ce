// The Qt side of the toolkit's objects, for the Qt back end and for tests; the program's own
// code sees only the toolkit interface.
#pragma once

#include "ImageCanvas.h"
#include "platform/toolkit/Controls.h"
#include "platform/toolkit/Forms.h"

class QAction;
class QComboBox;
class QMainWindow;
class QPushButton;
class QWidget;

namespace vcl {

// The Qt window of a form, and the widget of its client area (below the menu).
QMainWindow* qtWindow(const TForm& form);
QWidget* clientWidget(const TForm& form);
// The form's canvas as the image canvas it is on Qt (sized to the client area, as Canvas()).
ImageCanvas& imageCanvas(TForm& form);
QPushButton* qtButton(const TButton& button);
QComboBox* qtComboBox(TComboBox& box);
// Null until the item's menu is attached to a window.
QAction* qtAction(const TMenuItem& item);

}  // namespace vcl
