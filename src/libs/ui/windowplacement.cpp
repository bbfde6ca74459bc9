/*
 * Fits a requested window rectangle onto the desktop and converts stored twip sizes to pixels and
 * back.
 */
#include "windowplacement.h"

#include "shell/settings.h"

#include <algorithm>

namespace Tomo::Ui {

Placement placeWindow(const QRect &wanted, const QSize &desktop)
{
    // Shrinking first lets the moves below always fit, e.g. wanted (1500,100,800,600) on 1920x1080
    // keeps 800 wide and moves left to 1120.
    const int width = std::min(wanted.width(), desktop.width());
    const int height = std::min(wanted.height(), desktop.height());
    int left = wanted.x();
    int top = wanted.y();
    if (left + width > desktop.width()) {
        left = desktop.width() - width;
    }
    if (top + height > desktop.height()) {
        top = desktop.height() - height;
    }
    // Clamped to 0 last, after moving left or up could have made the position negative.
    left = std::max(left, 0);
    top = std::max(top, 0);
    Placement placement;
    placement.rect = QRect(left, top, width, height);
    placement.maximize = left == 0 && top == 0 && width == desktop.width() && height == desktop.height();
    return placement;
}

int twipsToPixels(int twips)
{
    // Integer division cuts toward zero, so a round trip through pixelsToTwips can lose less than
    // one pixel.
    return twips / Shell::TwipsPerPixel;
}

int pixelsToTwips(int pixels)
{
    return pixels * Shell::TwipsPerPixel;
}

} // namespace Tomo::Ui
