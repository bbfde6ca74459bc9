#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace Tomo::Ui {

// The picture of a toolbar button, card or status image by its key. Until the program's own
// picture set provides a key, a neutral square with the key's first character stands in.
QIcon mainIcon(const QString &key);
QPixmap mainPixmap(const QString &key, const QSize &size);

// The picture of a tree node by its index in the tree image list (from 1).
QIcon treeIcon(int image);

} // namespace Tomo::Ui
