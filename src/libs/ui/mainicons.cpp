/*
 * Maps picture keys and tree image indices to icons and pixmaps from the program's picture set.
 * For any key the set lacks, it draws a neutral rounded square with the key's first character
 * instead of returning an empty picture.
 */
#include "mainicons.h"

#include "pictures.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace {

QPixmap neutralPixmap(const QString &key, const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1.5-pixel inset puts the 1-pixel pen on pixel centres, so the border draws sharp inside
    // the pixmap.
    const QRectF box = QRectF(pixmap.rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(QColor(0x80, 0x88, 0x90), 1));
    painter.setBrush(QColor(0xee, 0xf0, 0xf2));
    painter.drawRoundedRect(box, 3, 3);
    if (!key.isEmpty()) {
        QFont font = painter.font();
        // The font is half the height, at least 6 pixels: 8 for a 16-pixel square, 12 for 24.
        font.setPixelSize(std::max(6, size.height() / 2));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(0x40, 0x48, 0x50));
        painter.drawText(box, Qt::AlignCenter, key.left(1));
    }
    return pixmap;
}

} // namespace

QPixmap mainPixmap(const QString &key, const QSize &size)
{
    // The picture is asked for at the application's device pixel ratio, or 1.0 when no
    // QApplication exists yet.
    const QPixmap own = picturePixmap(key, size, qApp ? qApp->devicePixelRatio() : 1.0);
    return own.isNull() ? neutralPixmap(key, size) : own;
}

QIcon mainIcon(const QString &key)
{
    // Every key is cached after its first lookup, found or not, so the picture set is asked only
    // once per key. A fallback icon carries 16, 24 and 32 pixel sizes.
    static QHash<QString, QIcon> cache;
    auto it = cache.find(key);
    if (it == cache.end()) {
        QIcon icon = pictureIcon(ImageList::Toolbar, key);
        if (icon.isNull()) {
            icon = pictureIcon(key);
        }
        if (!icon.isNull()) {
            return *cache.insert(key, icon);
        }
        icon.addPixmap(neutralPixmap(key, { 16, 16 }));
        icon.addPixmap(neutralPixmap(key, { 24, 24 }));
        icon.addPixmap(neutralPixmap(key, { 32, 32 }));
        it = cache.insert(key, icon);
    }
    return *it;
}

QIcon treeIcon(int image)
{
    const QString key = imageListKey(ImageList::Tree, image);
    if (!key.isEmpty()) {
        const QIcon own = pictureIcon(ImageList::Tree, key);
        if (!own.isNull()) {
            return own;
        }
    }
    const QStyle *style = QApplication::style();
    switch (image) {
    case 2:
        return style->standardIcon(QStyle::SP_DirClosedIcon);
    case 3:
        return style->standardIcon(QStyle::SP_DirOpenIcon);
    case 5:
        return style->standardIcon(QStyle::SP_FileIcon);
    case 1:
        return mainIcon(u"★"_s);
    case 6:
        return mainIcon(u"市"_s);
    case 7:
        return mainIcon(u"本"_s);
    case 8:
        return mainIcon(u"オ"_s);
    case 9:
        return mainIcon(u"旅"_s);
    default:
        break;
    }
    // Indices 11 and up share the icon of one key. Indices 0, 4, 10 and negatives without a
    // picture of their own give a null icon.
    if (image >= 11) {
        return mainIcon(u"検"_s);
    }
    return {};
}

} // namespace Tomo::Ui
