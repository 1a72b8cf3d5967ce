// The program's icon: a small picture of the dial, drawn at each size so it stays sharp.
#pragma once

#include <QIcon>
#include <QImage>

namespace SkalmoIcon {

// A silver disc with five hands (red, yellow, red, yellow, red from left to right) fanning
// upward from a grey hub.
QImage image(int size);
QIcon icon();

}  // namespace SkalmoIcon

namespace vcl {

// The icon every window of the program gets, each size drawn when the window system asks.
const QIcon& programIcon();

}  // namespace vcl
