#pragma once

#include "webservice/auction.h"
#include "webservice/ichiba.h"

#include <QString>

namespace Tomo::Search {

// File names of the image cache (the "Image" folder of the data folder).
//
// A picture is kept under a name made from its record's cache key, so that every list and the
// information panel find the same file again; the download writes under exactly the name the lookup
// uses. Whatever a key holds, the name stays a plain file name inside the cache folder.

inline constexpr char16_t SmallPicture[] = u"S"; // thumbnails of the result list
inline constexpr char16_t LargePicture[] = u"L"; // the picture of the information panel

// A file of this size or smaller is no picture (an error page or an empty answer saved under the
// picture's name).
inline constexpr qint64 MaxNonPictureBytes = 255;

// The longest file name (in UTF-8 bytes) the cache writes; longer names are shortened by a hash.
inline constexpr qsizetype MaxFileNameBytes = 255;

// The key part of a cache file name: every ":" becomes "_", and every character a file name may not
// hold (\ / : * ? " < > |, control characters) as well as every ".." is removed.
QString cacheKeyFileText(const QString &key);

// "Image_" key "_" size letter ".jpg" inside the folder. A name that would exceed MaxFileNameBytes keeps
// the start of the key followed by "~" and a hash of the whole key, so distinct keys keep distinct names.
QString itemImageFileName(const QString &cacheFolder, const QString &key, const QString &sizeLetter);
// The same inside the image cache folder of this run.
QString itemImageFileName(const QString &key, const QString &sizeLetter);

// "ImageHotel_" hotel number (decimal) ".jpg" inside the folder.
QString hotelImageFileName(const QString &cacheFolder, qint32 hotelNo);
QString hotelImageFileName(qint32 hotelNo);

// The cache key of an Ichiba, ranking or Books item: the item code; else the "isbn", "jan" or
// "makerCode" attribute; else the Base64 text of the name's Shift_JIS bytes without the characters
// a file name may not hold.
QString itemCacheKey(const WebService::ItemRecord &record);
// The cache key of an auction item: its item code.
QString auctionCacheKey(const WebService::AuctionItem &item);

// True when the file exists and is longer than MaxNonPictureBytes.
bool isPictureFile(const QString &fileName);

} // namespace Tomo::Search
