// The program's icon: a small picture of the dial, drawn at each size so it stays sharp.
#pragma once

#include <QIcon>
#include <QImage>

namespace SkalmoIcon {

// The picture of platform/core/IconGeometry.h at `size` × `size` pixels.
QImage image(int size);
QIcon icon();

}  // namespace SkalmoIcon

namespace vcl {

// The icon every window of the program gets, each size drawn when the window system asks.
const QIcon& programIcon();

}  // namespace vcl
