#include "search/imagecache.h"

#include "util/sjis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Tomo;
using namespace Tomo::Search;
using namespace Tomo::WebService;

class ImageCacheTest : public QObject
{
    Q_OBJECT

private slots:
    void itemNames_data();
    void itemNames();
    void longNames_data();
    void longNames();
    void namesStayInFolder_data();
    void namesStayInFolder();
    void hotelNames();
    void itemKeys_data();
    void itemKeys();
    void pictureFiles_data();
    void pictureFiles();
};

void ImageCacheTest::itemNames_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("name");

    QTest::newRow("item code") << u"shop:10000123"_qs << u"S"_qs << u"Image_shop_10000123_S.jpg"_qs;
    QTest::newRow("large") << u"shop:10000123"_qs << u"L"_qs << u"Image_shop_10000123_L.jpg"_qs;
    QTest::newRow("isbn") << u"9784000000000"_qs << u"S"_qs << u"Image_9784000000000_S.jpg"_qs;
    QTest::newRow("empty key") << QString() << u"L"_qs << u"Image__L.jpg"_qs;
    QTest::newRow("japanese") << u"本屋:ｱ"_qs << u"S"_qs << u"Image_本屋_ｱ_S.jpg"_qs;
}

void ImageCacheTest::itemNames()
{
    QFETCH(QString, key);
    QFETCH(QString, size);
    QFETCH(QString, name);
    QCOMPARE(itemImageFileName(u"/data/Image"_qs, key, size), u"/data/Image/"_qs + name);
    QCOMPARE(itemImageFileName(u"/data/Image/"_qs, key, size), u"/data/Image/"_qs + name);
}

void ImageCacheTest::longNames_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("otherKey");

    // Base64 keys of long titles and long item codes; the second key differs only near the end.
    const QString base = QString(300, u'A');
    QTest::newRow("ascii") << base + u"1" << base + u"2";
    const QString kana = QString(120, QChar(u'あ'));
    QTest::newRow("three-byte characters") << kana + u"x" << kana + u"y";
    QString emoji;
    for (int i = 0; i < 80; ++i) {
        emoji += u"😀"_qs;
    }
    QTest::newRow("surrogate pairs") << emoji + u"a" << emoji + u"b";
}

void ImageCacheTest::longNames()
{
    QFETCH(QString, key);
    QFETCH(QString, otherKey);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = itemImageFileName(folder.path(), key, u"S"_qs);
    const QString fileName = QFileInfo(name).fileName();
    QVERIFY(fileName.toUtf8().size() <= MaxFileNameBytes);
    QVERIFY(fileName.startsWith(u"Image_"));
    QVERIFY(fileName.endsWith(u"_S.jpg"));
    QVERIFY(!fileName.contains(QChar(0xFFFD)));
    // The same key always gives the same name, another key another one.
    QCOMPARE(itemImageFileName(folder.path(), key, u"S"_qs), name);
    QVERIFY(itemImageFileName(folder.path(), otherKey, u"S"_qs) != name);
    // The system accepts the name, so a picture stored under it is found again.
    QFile file(name);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    file.write(QByteArray(300, 'x'));
    file.close();
    QVERIFY(isPictureFile(itemImageFileName(folder.path(), key, u"S"_qs)));
}

void ImageCacheTest::namesStayInFolder_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");

    QTest::newRow("parent folder") << u"../../etc/passwd"_qs << u"Image_etcpasswd_S.jpg"_qs;
    QTest::newRow("backslashes") << u"..\\..\\x"_qs << u"Image_x_S.jpg"_qs;
    QTest::newRow("absolute") << u"/tmp/x"_qs << u"Image_tmpx_S.jpg"_qs;
    QTest::newRow("forbidden characters") << u"a*b?c\"d<e>f|g"_qs << u"Image_abcdefg_S.jpg"_qs;
    QTest::newRow("control characters") << u"a\nb\tc\u0000d\u007F"_qs << u"Image_abcd_S.jpg"_qs;
    QTest::newRow("dots hidden by a removed slash") << u"./.x"_qs << u"Image_x_S.jpg"_qs;
    QTest::newRow("single dots stay") << u"a.b"_qs << u"Image_a.b_S.jpg"_qs;
}

void ImageCacheTest::namesStayInFolder()
{
    QFETCH(QString, key);
    QFETCH(QString, name);
    const QString folder = u"/data/Image"_qs;
    const QString path = itemImageFileName(folder, key, u"S"_qs);
    QCOMPARE(path, folder + u'/' + name);
    QCOMPARE(QFileInfo(path).absolutePath(), folder);
    QCOMPARE(QDir::cleanPath(path), path);
}

void ImageCacheTest::hotelNames()
{
    QCOMPARE(hotelImageFileName(u"/data/Image"_qs, 1217), u"/data/Image/ImageHotel_1217.jpg"_qs);
    QCOMPARE(hotelImageFileName(u"/data/Image"_qs, -5), u"/data/Image/ImageHotel_-5.jpg"_qs);
}

void ImageCacheTest::itemKeys_data()
{
    QTest::addColumn<QString>("itemCode");
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");

    QTest::newRow("item code first") << u"shop:1"_qs << u"isbn=978"_qs << u"x"_qs << u"shop:1"_qs;
    QTest::newRow("isbn") << QString() << u"jan=49,isbn=978,makerCode=M"_qs << u"x"_qs << u"978"_qs;
    QTest::newRow("jan") << QString() << u"isbn=,jan=4901234567894,makerCode=M"_qs << u"x"_qs << u"4901234567894"_qs;
    QTest::newRow("maker code") << QString() << u"makerCode=AB-12"_qs << u"x"_qs << u"AB-12"_qs;
    // The Base64 text of the Shift_JIS bytes, with "/" (and any "+"-free forbidden character) removed.
    const QString title = u"本の題名？"_qs;
    QTest::newRow("title") << QString() << QString() << title
                           << QString::fromLatin1(Util::encodeSjis(title).toBase64()).remove(u'/');
    QTest::newRow("title with slash in base64")
        << QString() << QString() << u"???"_qs << QString::fromLatin1(QByteArray("???").toBase64()).remove(u'/');
}

void ImageCacheTest::itemKeys()
{
    QFETCH(QString, itemCode);
    QFETCH(QString, attributes);
    QFETCH(QString, name);
    QFETCH(QString, key);
    ItemRecord record;
    record.itemCode = itemCode;
    record.attributes = attributes;
    record.name = name;
    QCOMPARE(itemCacheKey(record), key);
    QVERIFY(!itemCacheKey(record).contains(u'/'));
}

void ImageCacheTest::pictureFiles_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("picture");

    QTest::newRow("missing") << -1 << false;
    QTest::newRow("empty") << 0 << false;
    QTest::newRow("255 bytes") << 255 << false;
    QTest::newRow("256 bytes") << 256 << true;
}

void ImageCacheTest::pictureFiles()
{
    QFETCH(int, bytes);
    QFETCH(bool, picture);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath(u"Image_x_S.jpg"_qs);
    if (bytes >= 0) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }
    QCOMPARE(isPictureFile(name), picture);
    // A folder of that name is no picture either.
    QCOMPARE(isPictureFile(folder.path()), false);
}

QTEST_APPLESS_MAIN(ImageCacheTest)
#include "imagecache_test.moc"
