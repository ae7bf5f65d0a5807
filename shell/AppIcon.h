#pragma once
// Varnel's icon, drawn here at any size: a trend chart on a dark tile, the
// reading's red line over the temperature's blue one, as the window draws them.
// The window, the Windows executable and the Linux desktop entry all show it;
// the files under shell/icons/ are this drawing (tools/icon writes them).

#include <QByteArray>
#include <QIcon>
#include <QImage>

namespace appicon {
// The sizes the icon files hold, in pixels.
inline constexpr int sizes[] = {16, 24, 32, 48, 64, 128, 256};

// The icon drawn on a square of `size` pixels, transparent around the tile.
QImage draw(int size);
// The window's icon, drawn at whatever size is asked of it.
QIcon icon();
// The picture beside the Windows setup's welcome and finish pages (164 by
// 314 pixels): the icon on the tile's colours.
QImage wizardImage();
// The Windows icon file of every size: bitmaps up to 48 pixels, which every
// reader of icons takes, and PNG above.
QByteArray icoFile();
}  // namespace appicon
