/*
 * Checks the naming rules of the picture cache: how a cache key and a size letter become a file
 * path in the image folder, how a hotel number becomes one, how an item record picks its key, and
 * when a file on disk counts as a cached picture. Each test slot reads rows from its _data table,
 * so a new case is one more newRow. The long-name and picture-file cases write real files into a
 * temporary folder. longNames relies on the 256-byte threshold that pictureFiles pins down, and
 * writes 300 bytes so that its file counts as a picture.
 */
#include "search/imagecache.h"

#include "util/sjis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::Search;
using namespace Tomo::WebService;

// QTest runs each private slot as a test; a slot ending in _data fills the rows for the slot of
// the same name without that suffix.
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

    // The colon between shop and item code becomes an underscore, and the size letter goes
    // unchanged before the .jpg ending.
    QTest::newRow("item code") << u"shop:10000123"_s << u"S"_s << u"Image_shop_10000123_S.jpg"_s;
    QTest::newRow("large") << u"shop:10000123"_s << u"L"_s << u"Image_shop_10000123_L.jpg"_s;
    QTest::newRow("isbn") << u"9784000000000"_s << u"S"_s << u"Image_9784000000000_S.jpg"_s;
    // An empty key still yields both separators, so the name is Image__L.jpg with two underscores.
    QTest::newRow("empty key") << QString() << u"L"_s << u"Image__L.jpg"_s;
    // Non-ASCII characters, half-width kana included, pass through; only the colon is replaced.
    QTest::newRow("japanese") << u"本屋:ｱ"_s << u"S"_s << u"Image_本屋_ｱ_S.jpg"_s;
}

void ImageCacheTest::itemNames()
{
    QFETCH(QString, key);
    QFETCH(QString, size);
    QFETCH(QString, name);
    // The folder is given with and without a trailing slash, and both must give exactly one slash
    // before the name.
    QCOMPARE(itemImageFileName(u"/data/Image"_s, key, size), u"/data/Image/"_s + name);
    QCOMPARE(itemImageFileName(u"/data/Image/"_s, key, size), u"/data/Image/"_s + name);
}

void ImageCacheTest::longNames_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("otherKey");

    // Base64 keys of long titles and long item codes; the second key differs only near the end.
    const QString base = QString(300, u'A');
    // Each pair differs only in its final character, so any shortening of the name must still keep
    // the two names apart.
    QTest::newRow("ascii") << base + u"1" << base + u"2";
    // Each あ takes three bytes in UTF-8, so 120 of them already take 360 bytes; a cut inside one
    // would show up as U+FFFD.
    const QString kana = QString(120, QChar(u'あ'));
    QTest::newRow("three-byte characters") << kana + u"x" << kana + u"y";
    QString emoji;
    // Each emoji is a surrogate pair in QString and four bytes in UTF-8; a cut between the two
    // halves would also leave U+FFFD.
    for (int i = 0; i < 80; ++i) {
        emoji += u"😀"_s;
    }
    QTest::newRow("surrogate pairs") << emoji + u"a" << emoji + u"b";
}

void ImageCacheTest::longNames()
{
    QFETCH(QString, key);
    QFETCH(QString, otherKey);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = itemImageFileName(folder.path(), key, u"S"_s);
    const QString fileName = QFileInfo(name).fileName();
    // The limit counts UTF-8 bytes of the file name alone, not QChars and not the folder part.
    QVERIFY(fileName.toUtf8().size() <= MaxFileNameBytes);
    QVERIFY(fileName.startsWith(u"Image_"));
    QVERIFY(fileName.endsWith(u"_S.jpg"));
    QVERIFY(!fileName.contains(QChar(0xFFFD)));
    // The same key always gives the same name, another key another one.
    QCOMPARE(itemImageFileName(folder.path(), key, u"S"_s), name);
    QVERIFY(itemImageFileName(folder.path(), otherKey, u"S"_s) != name);
    // The system accepts the name, so a picture stored under it is found again.
    QFile file(name);
    // Creating the file shows the system takes the shortened name; errorString is printed if it
    // does not.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    // 300 bytes is above the 256-byte minimum that pictureFiles checks, so isPictureFile can
    // answer yes.
    file.write(QByteArray(300, 'x'));
    file.close();
    QVERIFY(isPictureFile(itemImageFileName(folder.path(), key, u"S"_s)));
}

void ImageCacheTest::namesStayInFolder_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");

    // Slashes are dropped, and so are the dot runs they leave behind, so etc and passwd end up
    // joined.
    QTest::newRow("parent folder") << u"../../etc/passwd"_s << u"Image_etcpasswd_S.jpg"_s;
    QTest::newRow("backslashes") << u"..\\..\\x"_s << u"Image_x_S.jpg"_s;
    QTest::newRow("absolute") << u"/tmp/x"_s << u"Image_tmpx_S.jpg"_s;
    QTest::newRow("forbidden characters") << u"a*b?c\"d<e>f|g"_s << u"Image_abcdefg_S.jpg"_s;
    // The literal holds a real NUL; newline, tab, NUL and DEL are all removed.
    QTest::newRow("control characters") << u"a\nb\tc\u0000d\u007F"_s << u"Image_abcd_S.jpg"_s;
    // Removing the slash leaves ..x, and that pair of dots goes too, so only x remains.
    QTest::newRow("dots hidden by a removed slash") << u"./.x"_s << u"Image_x_S.jpg"_s;
    // A single dot between other characters is kept.
    QTest::newRow("single dots stay") << u"a.b"_s << u"Image_a.b_S.jpg"_s;
}

void ImageCacheTest::namesStayInFolder()
{
    QFETCH(QString, key);
    QFETCH(QString, name);
    const QString folder = u"/data/Image"_s;
    const QString path = itemImageFileName(folder, key, u"S"_s);
    // The exact name is checked, then that its parent is the folder itself, then that cleanPath
    // changes nothing, so no . or .. segment survives.
    QCOMPARE(path, folder + u'/' + name);
    QCOMPARE(QFileInfo(path).absolutePath(), folder);
    QCOMPARE(QDir::cleanPath(path), path);
}

void ImageCacheTest::hotelNames()
{
    QCOMPARE(hotelImageFileName(u"/data/Image"_s, 1217), u"/data/Image/ImageHotel_1217.jpg"_s);
    // A negative number keeps its minus sign.
    QCOMPARE(hotelImageFileName(u"/data/Image"_s, -5), u"/data/Image/ImageHotel_-5.jpg"_s);
}

void ImageCacheTest::itemKeys_data()
{
    QTest::addColumn<QString>("itemCode");
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");

    // An item code wins over any attribute.
    QTest::newRow("item code first") << u"shop:1"_s << u"isbn=978"_s << u"x"_s << u"shop:1"_s;
    // Without an item code, isbn is taken before jan and makerCode, whatever their order in the
    // list.
    QTest::newRow("isbn") << QString() << u"jan=49,isbn=978,makerCode=M"_s << u"x"_s << u"978"_s;
    // An empty isbn= entry is skipped, so jan is used.
    QTest::newRow("jan") << QString() << u"isbn=,jan=4901234567894,makerCode=M"_s << u"x"_s << u"4901234567894"_s;
    QTest::newRow("maker code") << QString() << u"makerCode=AB-12"_s << u"x"_s << u"AB-12"_s;
    // The Base64 text of the Shift_JIS bytes, with "/" (and any "+"-free forbidden character) removed.
    const QString title = u"本の題名？"_s;
    // Without code or attributes the key comes from the name: its Shift_JIS bytes in Base64, with
    // each slash dropped.
    QTest::newRow("title") << QString() << QString() << title
                           << QString::fromLatin1(Util::encodeSjis(title).toBase64()).remove(u'/');
    QTest::newRow("title with slash in base64")
        << QString() << QString() << u"???"_s << QString::fromLatin1(QByteArray("???").toBase64()).remove(u'/');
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
    // The slash check runs on every row, not only on the row built to have a slash in its Base64.
    QVERIFY(!itemCacheKey(record).contains(u'/'));
}

void ImageCacheTest::pictureFiles_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("picture");

    // -1 means no file is written at all.
    QTest::newRow("missing") << -1 << false;
    QTest::newRow("empty") << 0 << false;
    // 255 bytes is the largest size still rejected, and 256 the smallest accepted.
    QTest::newRow("255 bytes") << 255 << false;
    QTest::newRow("256 bytes") << 256 << true;
}

void ImageCacheTest::pictureFiles()
{
    QFETCH(int, bytes);
    QFETCH(bool, picture);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath(u"Image_x_S.jpg"_s);
    if (bytes >= 0) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }
    QCOMPARE(isPictureFile(name), picture);
    // A folder of that name is no picture either.
    QCOMPARE(isPictureFile(folder.path()), false);
}

// QTEST_APPLESS_MAIN runs the slots without creating an application object; the moc include is
// needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_APPLESS_MAIN(ImageCacheTest)
#include "imagecache_test.moc"
