#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QStringList>
#include <QStringView>

namespace Tomo::Ui {

// The program's own pictures (SVG in the resources, drawn by resources/tools/make_pictures.py; the
// table of keys is resources/PICTURES.md). Pictures are grouped in image lists as the windows use
// them; inside a list a picture has a key and a 1-based index, and lists that place pictures by
// arithmetic (the Books frame's "POSTAGE" + postage number, the Books cards and preset icons + the
// Books category, the tree images by number) rely on the order.
enum class ImageList {
    Toolbar, // main toolbar buttons
    FavoriteToolbar, // favorites toolbar beside the market card
    Button, // result-area states, thumbnail placeholders, market cards, picture buttons
    ItemList, // result list cell icons
    IchibaInfo, // information panel, Ichiba frame (also the star strips)
    BooksInfo, // information panel, Books frame
    AuctionInfo, // information panel, Auction frame
    Label, // label pictures of the Books search fields
    Tree, // genre, area and favorites tree images, then the preset icons
    Lamp, // status-bar lamp: 2 idle, 3 busy
    Tray, // notification-area pictures 1 to 4, then the window icon
};

// The keys of a list in order (index 1 first).
QStringList imageListKeys(ImageList list);
// The key at a 1-based index; empty when out of range.
QString imageListKey(ImageList list, int index);
// The 1-based index of the first picture with that key (case-sensitive), or -1.
int imageListIndexOfKey(ImageList list, QStringView key);

// A key without its list is looked up in the lists in the order of ImageList and the first list that
// has it wins; the only key two lists give different pictures is "POSTAGE" (the toolbar filter; the
// Books frame's postage picture is reached with ImageList::BooksInfo).
bool hasPicture(QStringView key);
bool hasPicture(ImageList list, QStringView key);

// The picture's drawn size in logical pixels; invalid for an unknown key.
QSize pictureSize(QStringView key);
QSize pictureSize(ImageList list, QStringView key);

// An icon drawn sharp at every size and device pixel ratio (greyed when disabled). Where a desktop
// theme icon of the same meaning exists (go-previous, view-refresh, ...) the theme's icon is used and
// the bundled picture is its fallback. Null for an unknown key.
QIcon pictureIcon(QStringView key);
QIcon pictureIcon(ImageList list, QStringView key);

// The bundled picture rendered into logicalSize (the drawn size when logicalSize is empty) at the
// device pixel ratio: the pixmap is logicalSize x ratio device pixels and carries the ratio. The
// picture keeps its aspect ratio and is centred; the rest is transparent. Null for an unknown key.
QPixmap picturePixmap(QStringView key, QSize logicalSize = {}, qreal devicePixelRatio = 1.0);
QPixmap picturePixmap(ImageList list, QStringView key, QSize logicalSize = {}, qreal devicePixelRatio = 1.0);

// The resource path of the bundled picture (":/pictures/....svg"); empty for an unknown key.
QString pictureResource(QStringView key);
QString pictureResource(ImageList list, QStringView key);

} // namespace Tomo::Ui
