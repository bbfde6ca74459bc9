/*
 * Checks the picture lookup functions of Tomo::Ui. Every key of every image list must name an
 * existing resource that renders at 1x and 2x, and keys must map one-to-one onto 1-based
 * positions. Unknown keys must give null or empty results. AllLists drives both the data-driven
 * rows and the per-list loops, so a list left out of it goes untested. Further slots pin the
 * positions the windows reach by number, the lookup order without a list, the shared shape of the
 * star strips, icon scaling, greying and centring, and the fallback when the icon theme is
 * missing. An optional slot draws every picture onto one PNG sheet.
 */
#include "ui/pictures.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo::Ui;

// Registering the enum as a metatype lets QTest::addColumn<ImageList> and QFETCH carry it through
// the data tables.
Q_DECLARE_METATYPE(Tomo::Ui::ImageList)

namespace {

// Pairs each list with the name used in row tags and matched exactly against
// TOMO_PICTURE_SHEET_LISTS.
const QList<std::pair<ImageList, const char *>> AllLists = {
    { ImageList::Toolbar, "Toolbar" },
    { ImageList::FavoriteToolbar, "FavoriteToolbar" },
    { ImageList::Button, "Button" },
    { ImageList::ItemList, "ItemList" },
    { ImageList::IchibaInfo, "IchibaInfo" },
    { ImageList::BooksInfo, "BooksInfo" },
    { ImageList::AuctionInfo, "AuctionInfo" },
    { ImageList::Label, "Label" },
    { ImageList::Tree, "Tree" },
    { ImageList::Lamp, "Lamp" },
    { ImageList::Tray, "Tray" },
};

// Share of pixels that are not fully transparent.
double coverage(const QImage &image)
{
    // Converting first lets every scanline be read as QRgb values, whatever format the pixmap
    // produced.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    qint64 painted = 0;
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            painted += qAlpha(line[x]) > 0 ? 1 : 0;
        }
    }
    // A null image gives 0 instead of a division by zero. For example, 64 painted pixels in a 16 x
    // 16 image give 64 / 256 = 0.25.
    return argb.isNull() ? 0.0 : double(painted) / (double(argb.width()) * argb.height());
}

// Counts distinct ARGB values among the pixels that are not fully transparent, so a clear
// background adds no colour. The same RGB with two different alphas counts twice.
int distinctColours(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) > 0) {
                colours.insert(line[x]);
            }
        }
    }
    return int(colours.size());
}

} // namespace

class PicturesTest final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyPictureRenders_data();
    void everyPictureRenders();
    void keysAreUniqueWithinAList();
    void unknownKeys();
    void listPositions_data();
    void listPositions();
    void lookupWithoutList();
    void starStripsShareTheirShape();
    void iconsFollowTheRequestedSize();
    void themeFallback();
    void contactSheet();
};

void PicturesTest::initTestCase()
{
    // Fails early if the Button list has no keys, since the data-driven rows would then silently
    // shrink.
    QVERIFY(!imageListKeys(ImageList::Button).isEmpty());
}

void PicturesTest::everyPictureRenders_data()
{
    QTest::addColumn<ImageList>("list");
    QTest::addColumn<QString>("key");
    for (const auto &[list, name] : AllLists) {
        for (const QString &key : imageListKeys(list)) {
            // Each row is tagged "List/key", for example "Tree/Tree_Genre", so a failure names the
            // exact picture.
            QTest::addRow("%s/%s", name, qPrintable(key)) << list << key;
        }
    }
}

void PicturesTest::everyPictureRenders()
{
    QFETCH(ImageList, list);
    QFETCH(QString, key);

    QVERIFY(hasPicture(list, key));
    QVERIFY(QFile::exists(pictureResource(list, key)));
    const QSize natural = pictureSize(list, key);
    QVERIFY(natural.width() >= 16 && natural.height() >= 16);

    // At ratio 2.0 a 16 x 16 picture must come back as a 32 x 32 pixmap that reports device pixel
    // ratio 2.
    for (qreal ratio : { 1.0, 2.0 }) {
        const QPixmap pixmap = picturePixmap(list, key, natural, ratio);
        QVERIFY(!pixmap.isNull());
        QCOMPARE(pixmap.size(), natural * ratio);
        QCOMPARE(pixmap.devicePixelRatio(), ratio);
        const QImage image = pixmap.toImage();
        // Drawn, not blank: a fair part of the area is painted and it has more than one colour.
        QVERIFY2(coverage(image) > 0.15, qPrintable(u"coverage %1"_s.arg(coverage(image))));
        QVERIFY(distinctColours(image) > 1);
    }

    const QIcon icon = pictureIcon(list, key);
    QVERIFY(!icon.isNull());
    QVERIFY(!icon.pixmap(QSize(16, 16)).isNull());
}

void PicturesTest::keysAreUniqueWithinAList()
{
    for (const auto &[list, name] : AllLists) {
        const QStringList keys = imageListKeys(list);
        // A duplicate key would make the set smaller than the list.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        for (int i = 0; i < keys.size(); ++i) {
            // Positions are 1-based and run both ways: the first key is at 1, and the key at
            // position i + 1 is keys[i].
            QCOMPARE(imageListIndexOfKey(list, keys.at(i)), i + 1);
            QCOMPARE(imageListKey(list, i + 1), keys.at(i));
        }
        // Position 0 and the position one past the last key fall outside the list and give an
        // empty key.
        QVERIFY(imageListKey(list, 0).isEmpty());
        QVERIFY(imageListKey(list, int(keys.size()) + 1).isEmpty());
    }
}

void PicturesTest::unknownKeys()
{
    // Each of these must miss in every lookup made without a list: no picture, a null icon and
    // pixmap, an invalid size and an empty resource path.
    for (const QString &key : { u"Nothing"_s, u""_s, u"notfound"_s, u"taxadd"_s }) {
        QVERIFY(!hasPicture(key));
        QVERIFY(pictureIcon(key).isNull());
        QVERIFY(picturePixmap(key, QSize(16, 16), 1.0).isNull());
        QVERIFY(!pictureSize(key).isValid());
        QVERIFY(pictureResource(key).isEmpty());
    }
    // A key of another list is not in this one.
    QVERIFY(!hasPicture(ImageList::Lamp, u"NotFound"));
    QVERIFY(pictureIcon(ImageList::Lamp, u"NotFound").isNull());
    // A missing key gives index -1, which the position checks below rely on to tell it from a real
    // 1-based position.
    QCOMPARE(imageListIndexOfKey(ImageList::Tree, u"NotFound"), -1);
}

// Places that the windows reach by number: fixed tree images, the lamp, the tray, and the pictures
// found by adding a number to a key's position.
void PicturesTest::listPositions_data()
{
    QTest::addColumn<ImageList>("list");
    QTest::addColumn<QString>("baseKey");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("expectedKey");
    QTest::addColumn<int>("expectedIndex");

    QTest::newRow("tree 1 favorites root") << ImageList::Tree << u"Tree_Favorites"_s << 0 << u"Tree_Favorites"_s << 1;
    QTest::newRow("tree 5 genre") << ImageList::Tree << u"Tree_Genre"_s << 0 << u"Tree_Genre"_s << 5;
    QTest::newRow("tree 9 travel") << ImageList::Tree << u"Tree_Travel"_s << 0 << u"Tree_Travel"_s << 9;
    QTest::newRow("tree 10 drag") << ImageList::Tree << u"Tree_Drag"_s << 0 << u"Tree_Drag"_s << 10;
    QTest::newRow("preset ichiba 11") << ImageList::Tree << u"Search_Ichiba"_s << 0 << u"Search_Ichiba"_s << 11;
    QTest::newRow("preset vacancy 14") << ImageList::Tree << u"Search_TravelVacant"_s << 0 << u"Search_TravelVacant"_s
                                       << 14;
    // Search_Books sits at 15, so adding 2 reaches Search_BooksCD at 17 and adding 7 reaches
    // Search_BooksMagazine at 22. The offset rows pin the order of consecutive keys.
    QTest::newRow("preset books cd") << ImageList::Tree << u"Search_Books"_s << 2 << u"Search_BooksCD"_s << 17;
    QTest::newRow("preset books magazine")
        << ImageList::Tree << u"Search_Books"_s << 7 << u"Search_BooksMagazine"_s << 22;
    QTest::newRow("lamp idle") << ImageList::Lamp << u"LAMP_OFF"_s << 0 << u"LAMP_OFF"_s << 2;
    QTest::newRow("lamp busy") << ImageList::Lamp << u"LAMP_ON"_s << 0 << u"LAMP_ON"_s << 3;
    QTest::newRow("tray first") << ImageList::Tray << u"TRAY"_s << 0 << u"TRAY"_s << 1;
    QTest::newRow("tray fourth") << ImageList::Tray << u"TRAY"_s << 3 << u"TRAY_OFFLINE"_s << 4;
    // POSTAGE is at 3, LIMITED at 6 and AVAILABILITY at 11; each offset row checks the key that
    // lies that many places further on.
    QTest::newRow("books postage 1") << ImageList::BooksInfo << u"POSTAGE"_s << 1 << u"PostageDELIVERY_FREE"_s << 4;
    QTest::newRow("books postage 2") << ImageList::BooksInfo << u"POSTAGE"_s << 2 << u"PostageFREE"_s << 5;
    QTest::newRow("books limited 4") << ImageList::BooksInfo << u"LIMITED"_s << 4 << u"LimitedQUANTITY"_s << 10;
    QTest::newRow("books availability 6")
        << ImageList::BooksInfo << u"AVAILABILITY"_s << 5 << u"AvailabilityABSENSE"_s << 16;
    // Here the expected index is computed from the base key's own position, so only the offset
    // between the two keys is pinned, not where they sit in the list.
    QTest::newRow("books card cd") << ImageList::Button << u"Card_RakutenBooks"_s << 2 << u"Card_RakutenBooksCD"_s
                                   << imageListIndexOfKey(ImageList::Button, u"Card_RakutenBooks") + 2;
    QTest::newRow("books card magazine") << ImageList::Button << u"Card_RakutenBooks"_s << 7
                                         << u"Card_RakutenBooksMagazine"_s
                                         << imageListIndexOfKey(ImageList::Button, u"Card_RakutenBooks") + 7;
}

void PicturesTest::listPositions()
{
    QFETCH(ImageList, list);
    QFETCH(QString, baseKey);
    QFETCH(int, offset);
    QFETCH(QString, expectedKey);
    QFETCH(int, expectedIndex);

    const int base = imageListIndexOfKey(list, baseKey);
    // Requiring a positive base stops a missing base key (-1) from landing on the expected index
    // by chance once the offset is added.
    QVERIFY(base > 0);
    QCOMPARE(base + offset, expectedIndex);
    QCOMPARE(imageListKey(list, base + offset), expectedKey);
}

void PicturesTest::lookupWithoutList()
{
    // Without a list the toolbar's filter picture wins; the Books frame keeps its own postage picture.
    QCOMPARE(pictureResource(u"POSTAGE"), pictureResource(ImageList::Toolbar, u"POSTAGE"));
    QVERIFY(pictureResource(ImageList::BooksInfo, u"POSTAGE") != pictureResource(ImageList::Toolbar, u"POSTAGE"));
    // Keys found in one list only resolve to it; keys are case-sensitive.
    QCOMPARE(pictureResource(u"TaxADD"), pictureResource(ImageList::ItemList, u"TaxADD"));
    QCOMPARE(pictureResource(u"ASURAKU"), pictureResource(ImageList::IchibaInfo, u"ASURAKU"));
    QVERIFY(pictureResource(u"Asuraku") != pictureResource(u"ASURAKU"));
    // NotFound resolves without a list, to a 320 x 200 picture, while the lower-case notfound in
    // unknownKeys does not.
    QCOMPARE(pictureSize(u"NotFound"), QSize(320, 200));
}

// The information panel paints the left part of the full strip over the empty one: both must be the
// same five-star, 100 x 20 strip.
void PicturesTest::starStripsShareTheirShape()
{
    for (ImageList list : { ImageList::IchibaInfo, ImageList::BooksInfo }) {
        QCOMPARE(pictureSize(list, u"RATING_ON"), QSize(100, 20));
        QCOMPARE(pictureSize(list, u"RATING_OFF"), QSize(100, 20));
        // The pixel loops below rely on the 100 x 20 sizes checked just above.
        const QImage on = picturePixmap(list, u"RATING_ON").toImage();
        const QImage off = picturePixmap(list, u"RATING_OFF").toImage();
        for (int x = 0; x < 100; ++x) {
            for (int y = 0; y < 20; ++y) {
                // Only whether each pixel is painted is compared, so the strips may differ in
                // colour but must share one outline; the last check makes sure they are not
                // identical.
                QCOMPARE(qAlpha(on.pixel(x, y)) > 0, qAlpha(off.pixel(x, y)) > 0);
            }
        }
        QVERIFY(on != off);
    }
}

void PicturesTest::iconsFollowTheRequestedSize()
{
    const QIcon icon = pictureIcon(ImageList::ItemList, u"TaxADD");
    for (const QSize size : { QSize(16, 16), QSize(24, 24), QSize(48, 48) }) {
        // Sizes are requested in device-independent pixels, so at ratio 2.0 the pixmap's device
        // size doubles.
        QCOMPARE(icon.pixmap(size, 1.0).size(), size);
        QCOMPARE(icon.pixmap(size, 2.0).size(), size * 2);
        QCOMPARE(icon.pixmap(size, 2.0).devicePixelRatio(), 2.0);
    }
    // The 2x picture is drawn at 2x, not enlarged: it has detail the 1x one cannot have.
    const QImage one = picturePixmap(u"TaxADD", QSize(16, 16), 1.0).toImage();
    const QImage two = picturePixmap(u"TaxADD", QSize(16, 16), 2.0).toImage();
    // QImage::scaled defaults to fast, unsmoothed scaling, so this is a plain enlargement of the
    // 1x image. Both images are converted to one format so that a format difference alone cannot
    // make them unequal.
    const QImage enlarged = one.scaled(32, 32);
    QVERIFY(two.convertToFormat(QImage::Format_ARGB32) != enlarged.convertToFormat(QImage::Format_ARGB32));

    // Disabled icons are greyed and faded.
    const QImage disabled = icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage();
    // Equal red and green at this left-middle pixel shows greying. Lower alpha than the enabled 1x
    // image at the same point shows fading.
    const QRgb centre = disabled.pixel(2, 8);
    QCOMPARE(qRed(centre), qGreen(centre));
    QVERIFY(qAlpha(centre) < qAlpha(one.pixel(2, 8)));

    // A size of another shape keeps the picture's proportions, centred.
    const QImage wide = picturePixmap(u"TaxADD", QSize(48, 16), 1.0).toImage();
    // In a 48 x 16 request the left edge at x 2 stays transparent while the middle at x 24 is
    // painted. This holds only if the picture is fitted to the height and centred, not stretched.
    QCOMPARE(qAlpha(wide.pixel(2, 8)), 0);
    QVERIFY(qAlpha(wide.pixel(24, 8)) > 0);
}

void PicturesTest::themeFallback()
{
    const QString saved = QIcon::themeName();
    // A theme name that cannot exist forces the built-in pictures for these keys. The saved name
    // is put back afterwards for the other slots.
    QIcon::setThemeName(u"no-such-theme-here"_s);
    for (const QString &key : { u"BACK"_s, u"FORWARD"_s, u"REFRESH"_s, u"SEARCH"_s }) {
        const QIcon icon = pictureIcon(key);
        QVERIFY(!icon.isNull());
        // Coverage above 0.1 at 24 x 24 means at least 58 of the 576 pixels are painted.
        QVERIFY(coverage(icon.pixmap(QSize(24, 24)).toImage()) > 0.1);
    }
    QIcon::setThemeName(saved);
}

// With TOMO_PICTURE_SHEET=file.png the test draws every picture of every list on one sheet (at 1x,
// the small ones at 2x too and the icons also disabled) for a look at the whole set;
// TOMO_PICTURE_SHEET_LISTS=ItemList,Tree limits it to some lists.
void PicturesTest::contactSheet()
{
    const QString target = qEnvironmentVariable("TOMO_PICTURE_SHEET");
    if (target.isEmpty()) {
        QSKIP("set TOMO_PICTURE_SHEET to a PNG file to draw the contact sheet");
    }
    const int width = 1400;
    const int cell = 340;
    // Integer division gives 1400 / 340 = 4 columns per row.
    const int columns = width / cell;
    const QStringList only = qEnvironmentVariable("TOMO_PICTURE_SHEET_LISTS").split(u',', Qt::SkipEmptyParts);
    QList<std::tuple<QString, ImageList, QString>> items;
    for (const auto &[list, name] : AllLists) {
        // An empty or unset TOMO_PICTURE_SHEET_LISTS keeps every list. Otherwise names must match
        // the AllLists spelling exactly, case included.
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(name))) {
            continue;
        }
        for (const QString &key : imageListKeys(list)) {
            items.append({ QString::fromLatin1(name), list, key });
        }
    }
    // Leaves room for the 2x copy plus a 22-pixel label band. A 16-pixel-high picture gives
    // max(32, 40) + 22 = 62.
    auto rowHeight = [](QSize natural) { return std::max(natural.height() * 2, 40) + 22; };
    int height = 10;
    QList<int> rowTops;
    for (int i = 0; i < items.size(); i += columns) {
        rowTops.append(height);
        int tallest = 0;
        for (int j = i; j < std::min<qsizetype>(i + columns, items.size()); ++j) {
            const QSize natural = pictureSize(std::get<1>(items[j]), std::get<2>(items[j]));
            // Pictures taller than 60 get no 2x copy below, so their row only needs the natural
            // height plus the label band.
            tallest = std::max(tallest, natural.height() > 60 ? natural.height() + 22 : rowHeight(natural));
        }
        // Each row top is recorded before its height is added, with a 10-pixel top margin and an
        // 8-pixel gap between rows.
        height += tallest + 8;
    }
    QImage sheet(width, height, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    QFont font(u"Noto Sans CJK JP"_s);
    font.setPixelSize(11);
    painter.setFont(font);
    for (int i = 0; i < items.size(); ++i) {
        const auto &[name, list, key] = items[i];
        // The column comes from i % columns and the row top from i / columns. With 4 columns, item
        // 9 lands in row 2, column 1.
        const int x = 10 + (i % columns) * cell;
        const int y = rowTops[i / columns];
        painter.setPen(Qt::darkGray);
        painter.drawText(x, y + 11, name + u" / "_s + key);
        const QSize natural = pictureSize(list, key);
        painter.drawPixmap(x, y + 16, picturePixmap(list, key, natural, 1.0));
        // Only pictures at most 60 high and 100 wide get the 2x copy, keeping each cell inside its
        // 340-pixel width.
        if (natural.height() <= 60 && natural.width() <= 100) {
            // The same picture at 2x, drawn at device size beside it.
            QPixmap big = picturePixmap(list, key, natural, 2.0);
            // Resetting the ratio to 1 makes the painter draw every device pixel, so the copy
            // appears twice as large as the 1x picture.
            big.setDevicePixelRatio(1.0);
            painter.drawPixmap(x + natural.width() + 12, y + 16, big);
            if (list == ImageList::ItemList || list == ImageList::Toolbar || list == ImageList::Tree) {
                // Skips past the 1x picture, a 12-pixel gap, the 2x copy of double width and
                // another 12-pixel gap: x + w + 12 + 2w + 12 = x + 3w + 24.
                painter.drawPixmap(x + natural.width() * 3 + 24, y + 16,
                    pictureIcon(list, key).pixmap(QSize(16, 16), 1.0, QIcon::Disabled));
            }
        }
    }
    // Ending the painter finishes all drawing on the sheet before it is saved.
    painter.end();
    QVERIFY(sheet.save(target));
}

int main(int argc, char **argv)
{
    // QPixmap and QIcon need a GUI application object, so it is created before the test object
    // runs any slot.
    QApplication app(argc, argv);
    PicturesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "pictures_test.moc"
