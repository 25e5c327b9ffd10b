// The window's own pictures, drawn in code: a pile of layer slices for the
// decorative picture and for the window icon.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace stlprep {

// A tapering pile of layer slices seen from above at an angle, on white.
QPixmap LayerPilePicture(QSize size);

QIcon WindowIcon();

}  // namespace stlprep
