#pragma once
// The program's own pictures, drawn in code: the tool-bar and pop-up menu
// images (ImageList), the placeholder of the snapshot image and the about
// box's emblem. Plain functions; call them on the user-interface thread
// (they paint with the application's fonts).
#include <QIcon>
#include <QImage>
#include <QList>

namespace app
{

// Sixteen-pixel images by index: 2 pause, 3 play, 4 stop, 8 full screen,
// 9 picture; the other indices hold simple marks of their own.
QList<QIcon> MakeImageList();

// Black 349 x 256 picture with the product name in white in the middle and a
// small version mark at the lower right.
QImage SnapShotPlaceholder();

// The program's 32 x 32 emblem.
QImage Emblem();

} // namespace app
