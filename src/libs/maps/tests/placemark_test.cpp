/*
 * Checks the KML placemark: number formatting, the exact bytes of a whole file, escaping of the
 * name, the CDATA description, and characters XML does not allow. Further checks cover writing the
 * file to the data folder, failures that must leave the old file whole, and an outside KML reader
 * loading the result. Most checks call the pure functions. The file checks use temporary folders,
 * and the reader check needs ogrinfo on the PATH and is skipped without it.
 */
#include "maps/placemark.h"

#include "shell/appshell.h"
#include "util/atomicfile.h"
#include "util/tests/writefailure_testsupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::Maps;

namespace {

WebService::HotelInfo sampleHotel()
{
    WebService::HotelInfo hotel;
    // The name holds & < > so that escaping shows in the whole-file comparison.
    hotel.hotelName = u"ホテル A&B <本館>"_s;
    hotel.hotelSpecial = u"駅から徒歩3分。"_s;
    hotel.address1 = u"東京都"_s;
    // The parenthesised part stays in the placemark, unlike the map query, and appears in the
    // expected description.
    hotel.address2 = u"港区六本木1-2-3 (東口)"_s;
    hotel.telephoneNo = u"03-1234-5678"_s;
    hotel.hotelImageUrl = u"https://img.travel.rakuten.co.jp/HOTEL/1234/1234.jpg"_s;
    hotel.latitude = 128520.0F; // 35.7 degrees
    // 503000.5 / 3600 is 139.722361..., which seven significant digits round to 139.7224.
    hotel.longitude = 503000.5F; // 139.72236... degrees
    return hotel;
}

} // namespace

class PlacemarkTest final : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data();
    void numbers();
    void wholeFile();
    void names_data();
    void names();
    void descriptionCannotEndItsSection();
    void charactersXmlDoesNotAllowAreDropped();
    void writesAndRewrites();
    void unwritableFolderKeepsNothingHalfWritten();
    void kmlReaderLoadsIt_data();
    void kmlReaderLoadsIt();
};

void PlacemarkTest::numbers_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0F << u"0"_s;
    // -0.0F compares equal to 0.0F and takes the zero shortcut.
    QTest::newRow("negative zero") << -0.0F << u"0"_s;
    QTest::newRow("range") << 1000.0F << u"1000"_s;
    QTest::newRow("tilt") << 30.0F << u"30"_s;
    QTest::newRow("altitude") << 100.0F << u"100"_s;
    QTest::newRow("128520 seconds") << secondsToDegrees(128520.0F) << u"35.7"_s;
    QTest::newRow("seven significant digits") << secondsToDegrees(503000.5F) << u"139.7224"_s;
    QTest::newRow("west and south") << -0.5F << u"-0.5"_s;
    // One second is below 1 degree with a negative exponent, and it is written out with leading
    // zeros instead of "e-04".
    QTest::newRow("one second, no exponent") << secondsToDegrees(1.0F) << u"0.0002777778"_s;
    QTest::newRow("rounding carries into a new digit") << 9.9999999F << u"10"_s;
    // The float nearest to 123456789 is 123456792. Its seven digits 1234568 are padded with zeros
    // to the nine whole places.
    QTest::newRow("large, no exponent") << 123456789.0F << u"123456800"_s;
}

void PlacemarkTest::numbers()
{
    QFETCH(float, value);
    QFETCH(QString, text);

    QCOMPARE(formatSingle(value), text);
}

void PlacemarkTest::wholeFile()
{
    // Non-ASCII text appears as its UTF-8 bytes, so the expected value is the exact file content
    // byte for byte.
    const QByteArray expected
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml xmlns=\"http://earth.google.com/kml/2.0\">\r\n"
          "<Placemark>\r\n"
          "    <description><![CDATA["
          "\xE9\xA7\x85\xE3\x81\x8B\xE3\x82\x89\xE5\xBE\x92\xE6\xAD\xA9"
          "3"
          "\xE5\x88\x86\xE3\x80\x82"
          "<br><br>"
          "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD"
          "\xE6\xB8\xAF\xE5\x8C\xBA\xE5\x85\xAD\xE6\x9C\xAC\xE6\x9C\xA8"
          "1-2-3 ("
          "\xE6\x9D\xB1\xE5\x8F\xA3"
          ")<br>Tel.03-1234-5678<br><img "
          "Src=\"https://img.travel.rakuten.co.jp/HOTEL/1234/1234.jpg\">]]></description>\r\n"
          "    <name>"
          "\xE3\x83\x9B\xE3\x83\x86\xE3\x83\xAB"
          " A&amp;B &lt;"
          "\xE6\x9C\xAC\xE9\xA4\xA8"
          "&gt;</name>\r\n"
          "    <LookAt>\r\n"
          "        <longitude>139.7224</longitude>\r\n"
          "        <latitude>35.7</latitude>\r\n"
          "        <range>1000</range>\r\n"
          "        <tilt>30</tilt>\r\n"
          "        <heading>0</heading>\r\n"
          "    </LookAt>\r\n"
          "    <visibility>1</visibility>\r\n"
          "    <Style>\r\n"
          "        <IconStyle>\r\n"
          "            <Icon>\r\n"
          "                <href>https://maps.google.com/mapfiles/ridefinder/images/mm_20_red.png</href>\r\n"
          "             </Icon>\r\n"
          "        </IconStyle>\r\n"
          "    </Style>\r\n"
          "    <Point>\r\n"
          "        <extrude>1</extrude>\r\n"
          "        <altitudeMode>relativeToGround</altitudeMode>\r\n"
          "        <coordinates>139.7224,35.7,100</coordinates>\r\n"
          "    </Point>\r\n"
          "</Placemark>\r\n"
          "</kml>\r\n";
    const QByteArray actual = placemarkBytes(sampleHotel());
    // Compared line by line first, so that a difference names its line.
    const QList<QByteArray> expectedLines = expected.split('\n');
    const QList<QByteArray> actualLines = actual.split('\n');
    // 26 lines each end in CR LF, so splitting on LF leaves 27 pieces: each line still ends in
    // "\r", and the last piece is empty.
    QCOMPARE(actualLines.size(), 27);
    for (qsizetype i = 0; i < expectedLines.size(); ++i) {
        // value(i) gives an empty array for a missing actual line, so a shorter file fails on a
        // named line instead of reading out of range.
        QCOMPARE(actualLines.value(i), expectedLines[i]);
    }
    // The whole comparison still catches any difference that splitting on LF would hide.
    QCOMPARE(actual, expected);
}

void PlacemarkTest::names_data()
{
    QTest::addColumn<QString>("hotelName");
    QTest::addColumn<QString>("name");

    QTest::newRow("ampersand") << u"A&B"_s << u"A&amp;B"_s;
    // The double quote and the apostrophe are escaped too, so the name would also be safe inside
    // an attribute.
    QTest::newRow("markup characters") << u"<\"It's\">"_s << u"&lt;&quot;It&#39;s&quot;&gt;"_s;
    // Spaces and "(C)" stay as they are: HTML-only entities would make the file unreadable.
    QTest::newRow("space and (C) unchanged") << u"Hotel (C) Tokyo"_s << u"Hotel (C) Tokyo"_s;
    // Escaping is applied once per call to the stored name, so an already escaped "&amp;" is
    // escaped again.
    QTest::newRow("an escaped name is escaped again") << u"A&amp;B"_s << u"A&amp;amp;B"_s;
    // The non-BMP character is a surrogate pair, which xmlCharacters keeps whole.
    QTest::newRow("non-BMP character") << u"宿𠮷"_s << u"宿𠮷"_s;
}

void PlacemarkTest::names()
{
    QFETCH(QString, hotelName);
    QFETCH(QString, name);

    WebService::HotelInfo hotel;
    hotel.hotelName = hotelName;
    QCOMPARE(placemarkName(hotel), name);
    // The hotel is taken by const reference, and this check confirms its name is not rewritten in
    // place.
    QCOMPARE(hotel.hotelName, hotelName);
}

void PlacemarkTest::descriptionCannotEndItsSection()
{
    WebService::HotelInfo hotel;
    hotel.hotelSpecial = u"a]]>b"_s;
    // The description begins with hotelSpecial, so the split CDATA shows at its start.
    QVERIFY(placemarkDescription(hotel).startsWith(u"a]]]]><![CDATA[>b<br><br>"_s));
}

void PlacemarkTest::charactersXmlDoesNotAllowAreDropped()
{
    WebService::HotelInfo hotel;
    // In the name, U+0001 is dropped and the tab stays. The lone high surrogate U+D800 is dropped
    // because the next character is "D", and U+FFFF is dropped too.
    hotel.hotelName = u"A"_s + QChar(0x01) + u"B\tC"_s + QChar(0xD800) + u"D"_s + QChar(0xFFFF);
    // ESC (U+001B) is a control character that XML does not allow, so the description drops it as
    // well.
    hotel.hotelSpecial = u"x"_s + QChar(0x1B) + u"y"_s;
    QCOMPARE(placemarkName(hotel), u"AB\tCD"_s);
    QVERIFY(placemarkDescription(hotel).startsWith(u"xy<br><br>"_s));
}

void PlacemarkTest::writesAndRewrites()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Pointing the data folder at the temporary directory makes placemarkFilePath land there.
    Shell::setDataFolder(dir.path());
    QCOMPARE(placemarkFilePath(), dir.filePath(u"GoogleEarth.KML"_s));

    WebService::HotelInfo hotel = sampleHotel();
    hotel.hotelName = u"A&B"_s;
    // Pressing the button again writes the same file; the stored name is never changed.
    for (int press = 0; press < 3; ++press) {
        QVERIFY(writePlacemarkFile(placemarkFilePath(), hotel));
    }
    QCOMPARE(hotel.hotelName, u"A&B"_s);
    const auto bytes = Util::readWholeFile(placemarkFilePath());
    QVERIFY(bytes.has_value());
    // The file begins with "<?xml" and has no UTF-8 byte-order mark.
    QVERIFY(!bytes->startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes->startsWith("<?xml"));
    QVERIFY(bytes->endsWith("</kml>\r\n"));
    QVERIFY(bytes->contains("\r\n    <name>A&amp;B</name>\r\n"));
    QVERIFY(bytes->contains("<latitude>35.7</latitude>"));
    QCOMPARE(*bytes, placemarkBytes(hotel));

    // The next hotel replaces the whole file.
    WebService::HotelInfo small;
    small.hotelName = u"S"_s;
    QVERIFY(writePlacemarkFile(placemarkFilePath(), small));
    QCOMPARE(Util::readWholeFile(placemarkFilePath()), std::optional<QByteArray>(placemarkBytes(small)));
    // QDir::Hidden is included so that a leftover hidden temporary file from the atomic writes
    // would also be listed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"GoogleEarth.KML"_s });
}

void PlacemarkTest::unwritableFolderKeepsNothingHalfWritten()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The parent folder does not exist, so the write fails and no file appears at the path.
    QVERIFY(!writePlacemarkFile(dir.filePath(u"missing/GoogleEarth.KML"_s), sampleHotel()));
    QVERIFY(!QFile::exists(dir.filePath(u"missing/GoogleEarth.KML"_s)));

    // A full disk: the placemark written before stays whole.
    const QString path = dir.filePath(u"GoogleEarth.KML"_s);
    QVERIFY(writePlacemarkFile(path, sampleHotel()));
    const std::optional<QByteArray> previous = Util::readWholeFile(path);
    QVERIFY(previous && previous->size() > 100);
    Util::WriteResult result;
    {
        // The limit holds only inside this block and ends when full is destroyed. Where it cannot
        // be set, the check is skipped instead of failing.
        const Util::Testing::FileSizeLimit full { 0 };
        if (!full.isActive()) {
            QSKIP("the file size limit cannot be set here");
        }
        result = writePlacemarkFile(path, sampleHotel());
    }
    // The failure message is the path followed by ": File too large".
    QCOMPARE(result.message(), path + u": File too large"_s);
    // The failed rewrite must leave the earlier, complete file unchanged.
    QCOMPARE(Util::readWholeFile(path), previous);
}

void PlacemarkTest::kmlReaderLoadsIt_data()
{
    QTest::addColumn<QString>("hotelName");
    QTest::addColumn<QString>("hotelSpecial");
    QTest::addColumn<float>("latitude");
    QTest::addColumn<float>("longitude");
    QTest::addColumn<QString>("point");

    QTest::newRow("name with spaces and markup") << u"ホテル A&B <本館> \"It's\" (C)"_s << u"駅前"_s << 128520.0F
                                                 << 503000.5F << u"POINT Z (139.7224 35.7 100)"_s;
    // The negative seconds give -33.5 latitude and -0.5 longitude, and the point lists longitude
    // first. The description also tests "]]>" and raw markup inside CDATA.
    QTest::newRow("description holding ]]>")
        << u"Inn"_s << u"a]]>b <b>bold</b>"_s << -120600.0F << -1800.0F << u"POINT Z (-0.5 -33.5 100)"_s;
}

void PlacemarkTest::kmlReaderLoadsIt()
{
    QFETCH(QString, hotelName);
    QFETCH(QString, hotelSpecial);
    QFETCH(float, latitude);
    QFETCH(float, longitude);
    QFETCH(QString, point);

    // The reader check runs only where GDAL's ogrinfo can be found on the PATH.
    const QString ogrinfo = QStandardPaths::findExecutable(u"ogrinfo"_s);
    if (ogrinfo.isEmpty()) {
        QSKIP("ogrinfo (gdal-bin) is not installed");
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"GoogleEarth.KML"_s);
    WebService::HotelInfo hotel = sampleHotel();
    hotel.hotelName = hotelName;
    hotel.hotelSpecial = hotelSpecial;
    hotel.latitude = latitude;
    hotel.longitude = longitude;
    QVERIFY(writePlacemarkFile(path, hotel));

    QProcess process;
    process.start(ogrinfo, { u"-al"_s, u"-q"_s, path });
    // A timeout of -1 waits without limit for ogrinfo to finish.
    QVERIFY(process.waitForFinished(-1));
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    // A crash or a non-zero exit code fails the check and prints the reader's error output.
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, qPrintable(errors));
    QVERIFY2(!errors.contains(u"ERROR"_s), qPrintable(errors));

    // The file must hold exactly one feature.
    QCOMPARE(output.count(u"OGRFeature("_s), 1);
    // The reader must give back the original name with the escaping undone, followed by a line
    // break.
    QVERIFY2(output.contains(u"Name (String) = "_s + hotelName + u'\n'), qPrintable(output));
    // The two KML drivers of GDAL spell the field "Description" and "description".
    const QString description = u"escription (String) = "_s + hotelSpecial + u"<br><br>"_s;
    QVERIFY2(output.contains(u'D' + description) || output.contains(u'd' + description), qPrintable(output));
    // The point text is checked with its coordinates in longitude, latitude, altitude order.
    QVERIFY2(output.contains(point), qPrintable(output));
}

QTEST_GUILESS_MAIN(PlacemarkTest)
#include "placemark_test.moc"
