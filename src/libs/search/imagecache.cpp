/*
 * Names image cache files. itemCacheKey and auctionCacheKey pick a record's key, and
 * cacheKeyFileText turns it into file-name text. itemImageFileName adds prefix and suffix and
 * shortens long keys by byte count plus a hash, and joinPath places the name in the folder.
 * isPictureFile tells a saved picture from a short error answer.
 */
#include "search/imagecache.h"

#include "shell/appshell.h"
#include "util/sjis.h"
#include "util/text.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Tomo::Search {

namespace {

QString joinPath(const QString &folder, const QString &name)
{
    // An empty folder gives the bare name; a trailing slash avoids a doubled separator.
    if (folder.isEmpty() || folder.endsWith(u'/')) {
        return folder + name;
    }
    return folder + u'/' + name;
}

// The start of the text whose UTF-8 form has at most `bytes` bytes, never splitting a surrogate pair.
QString leadingBytes(const QString &text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        // A high surrogate followed by another unit is measured together with that unit, so a pair
        // is never cut. For example, with bytes = 4, "aé😀" stops after "aé" (1 + 2 bytes, and the
        // emoji needs 4 more).
        const qsizetype step = text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const qsizetype size = text.mid(end, step).toUtf8().size();
        if (used + size > bytes) {
            break;
        }
        used += size;
        end += step;
    }
    return text.left(end);
}

} // namespace

QString cacheKeyFileText(const QString &key)
{
    QString text = Util::removeFileNameChars(Util::replaceEach(key, u":"_s, u"_"_s, u","_s));
    text.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    // The loop runs until no ".." is left, so a run of dots ends as at most one dot: "..." becomes
    // ".".
    while (text.contains(u"..")) {
        text.remove(u".."_s);
    }
    return text;
}

QString itemImageFileName(const QString &cacheFolder, const QString &key, const QString &sizeLetter)
{
    const QString prefix = u"Image_"_s;
    const QString suffix = u'_' + cacheKeyFileText(sizeLetter) + u".jpg";
    QString keyText = cacheKeyFileText(key);
    // With size letter "S" the suffix "_S.jpg" is 6 bytes, and "Image_" is 6, so room is 255 − 12
    // = 243.
    const qsizetype room = MaxFileNameBytes - prefix.toUtf8().size() - suffix.toUtf8().size();
    if (keyText.toUtf8().size() > room) {
        // The hash is taken over the raw key rather than the filtered text, so keys that filter to
        // the same start still get different names.
        const QString hash
            = QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
        // With room 243, the key keeps at most 226 bytes; with "~" and 16 hex characters the name
        // fits exactly within room.
        keyText = leadingBytes(keyText, room - 1 - hash.size()) + u'~' + hash;
    }
    return joinPath(cacheFolder, prefix + keyText + suffix);
}

QString itemImageFileName(const QString &key, const QString &sizeLetter)
{
    return itemImageFileName(Shell::imageCacheFolder(), key, sizeLetter);
}

QString hotelImageFileName(const QString &cacheFolder, qint32 hotelNo)
{
    return joinPath(cacheFolder, u"ImageHotel_" + QString::number(hotelNo) + u".jpg");
}

QString hotelImageFileName(qint32 hotelNo)
{
    return hotelImageFileName(Shell::imageCacheFolder(), hotelNo);
}

QString itemCacheKey(const WebService::ItemRecord &record)
{
    if (!record.itemCode.isEmpty()) {
        return record.itemCode.toString();
    }
    // The item code wins, then the first non-empty attribute in this order.
    for (const QString &attribute : { u"isbn"_s, u"jan"_s, u"makerCode"_s }) {
        const QString value = Util::getKeyValue(record.attributes, attribute, u","_s);
        if (!value.isEmpty()) {
            return value;
        }
    }
    // Base64 can contain "/", which would otherwise act as a folder separator in the name.
    return Util::removeFileNameChars(Util::encodeBase64(Util::encodeSjis(record.name.toString())));
}

QString auctionCacheKey(const WebService::AuctionItem &item)
{
    return item.itemCode;
}

bool isPictureFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    // A missing file or a folder gives false; a file of exactly 255 bytes also gives false.
    return info.isFile() && info.size() > MaxNonPictureBytes;
}

} // namespace Tomo::Search
