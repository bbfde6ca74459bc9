#include "catalogue/catalogfiles.h"

#include "shell/appshell.h"

#include <QDir>
#include <QFileInfo>

namespace Tomo::Catalogue {

QString catalogueFolder()
{
    return Shell::dataFolder();
}

QString resolveCatalogueFile(const QString &folder, const QString &relativePath)
{
    QString path = folder;
    const QStringList parts = relativePath.split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        QString name = part;
        const QDir dir(path);
        if (!QFileInfo::exists(dir.filePath(part)) && dir.exists()) {
            const QStringList entries
                = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            // An exact match was ruled out above; take the first entry that differs only in case, in a fixed order.
            for (const QString &entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    name = entry;
                    break;
                }
            }
        }
        path = dir.filePath(name);
    }
    return path;
}

} // namespace Tomo::Catalogue
