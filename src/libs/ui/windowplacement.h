#pragma once

#include <QRect>
#include <QSize>

namespace Tomo::Ui {

struct Placement
{
    QRect rect;
    bool maximize = false;
};

// Keeps a window rectangle inside the desktop: width and height are cut to the desktop size,
// the window is moved left and up until it fits, negative positions become 0. A window that then
// covers exactly the desktop is maximized instead.
Placement placeWindow(const QRect &wanted, const QSize &desktop);

// Window geometry is stored in twips, 15 to the pixel.
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);

} // namespace Tomo::Ui
