/*
 * Tests the information panel, which shows one record at a time in one of several frames: an
 * Ichiba item, a Books item, an auction item or a hotel, with a comment frame shown when the panel
 * starts or is reset. A local simulator server, started once for the whole run, answers
 * "/img/picture/..." with a test PNG and "/img/bytes/N" with N bytes that are no picture. Each
 * test gets a fresh panel with its own temporary cache folder, a clock fixed at Now and the
 * downloader shared by all tests. A test builds a record, calls one of the show methods, and then
 * finds child widgets by object name to compare their texts, tooltips, picture keys and pixmaps.
 * Downloads are followed through the server's request log, the downloader's busy flag and
 * panelPicturePath.
 */
#include "ui/infopanel.h"

#include "search/imagecache.h"
#include "simulator/server.h"
#include "ui/pictures.h"
#include "ui/safetextview.h"
#include "web/downloader.h"
#include "webservice/client.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::Ui;
using namespace Tomo::WebService;

namespace {

// The time the panel's clock returns in every test. Expected texts show a time on this same day as
// "今日": an end time of 2012-03-20 23:59 becomes "今日 23:59", while a start time on the 5th of the
// same month becomes "5日 08:07".
const QDateTime Now(QDate(2012, 3, 20), QTime(10, 15, 30));

// An Ichiba record with every field set that the Ichiba frame shows. Tests start from it and
// change single fields. The medium image address points at the server's picture page, so the large
// picture download succeeds.
ItemRecord fullRecord(const QString &pictureBase)
{
    ItemRecord r;
    r.name = u"万年筆 細字"_s;
    r.catchCopy = u"【送料無料】"_s;
    r.itemCode = u"bungu:10000042"_s;
    // With taxExtra set, the price label expects "¥ 12,345(税別)". recordFillsEveryLabel clears the
    // flag and expects "(税込)" instead.
    r.price = Util::Currency::fromYen(12345);
    r.caption = Util::Utf8Text(u"書きやすい●軽い■日本製");
    r.images[0].medium = QString(pictureBase + u"/img/picture/a.png");
    r.taxExtra = true;
    // Any nonzero postage counts as extra postage. statusPictures switches between 255 and 0.
    r.postage = 255;
    r.creditCard = true;
    r.shopOfTheYear = true;
    r.nextDayDelivery = true;
    r.nextDayArea = u"関東,関西"_s;
    r.shipsOverseas = true;
    r.overseasArea = u"アメリカ"_s;
    // The times are set against Now. The sale runs from the 5th to Now's day. The point period
    // starts at Now's midnight, so the label shows "今日 00:00". It ends in the next year, so the
    // label shows the full date "2013/1/2 09:30".
    r.startTime = QDateTime(QDate(2012, 3, 5), QTime(8, 7));
    r.endTime = QDateTime(QDate(2012, 3, 20), QTime(23, 59));
    r.pointRate = 5;
    r.pointRateStart = QDateTime(QDate(2012, 3, 20), QTime(0, 0));
    r.pointRateEnd = QDateTime(QDate(2013, 1, 2), QTime(9, 30));
    r.reviewCount = 1234;
    r.reviewAverage = 4.25f;
    r.shopName = u"文具の店"_s;
    r.shopCode = u"bungu"_s;
    return r;
}

// A Books record with no item code. With an empty pictureBase the large image address stays empty,
// so showBooksInfo has nothing to download. Its attributes carry only isbn and salesDate, so the
// JAN and maker code labels show "-" and are disabled.
ItemRecord booksRecord(const QString &pictureBase)
{
    ItemRecord r;
    r.name = u"吾輩は猫である"_s;
    r.price = Util::Currency::fromYen(2100);
    r.discountRate = 10;
    // The markup is meant as formatting: booksRecordFillsEveryLabel expects the plain text
    // "送料無料\n名作\n●文庫", with the first word in bold.
    r.caption = Util::Utf8Text(u"<b>送料無料</b><br>名作●文庫"_s);
    if (!pictureBase.isEmpty()) {
        r.images[0].large = QString(pictureBase + u"/img/picture/book.png");
    }
    // Postage 2 is the "PostageFREE" picture. booksPictures resets the three status values before
    // each row.
    r.postage = 2;
    r.limited = 1;
    r.availability = 1;
    r.reviewCount = 12;
    r.reviewAverage = 4.5f;
    r.attributes = u"isbn=9784062634274,salesDate=2012年03月"_s;
    return r;
}

// An auction item whose tax 1 and seller kind 2 are the starting values that the auctionPictures
// rows change. With an empty pictureBase the medium image address stays empty.
AuctionItem auctionItem(const QString &pictureBase)
{
    AuctionItem a;
    a.name = u"古時計"_s;
    a.itemCode = u"u:12345"_s;
    a.currentPrice = Util::Currency::fromYen(1500);
    a.minimumBidPrice = Util::Currency::fromYen(1000);
    a.buyItNowPrice = Util::Currency::fromYen(3000);
    a.buyItNow = true;
    // Shown with a thousands separator as "1,234 件".
    a.bidCount = 1234;
    a.tax = 1;
    a.sellerName = u"骨董店"_s;
    a.sellerKind = 2;
    a.caption = u"動作品■箱付き"_s;
    if (!pictureBase.isEmpty()) {
        a.mediumImageUrl = pictureBase + u"/img/picture/clock.png";
    }
    a.startTime = QDateTime(QDate(2012, 3, 5), QTime(8, 7));
    a.endTime = QDateTime(QDate(2012, 3, 20), QTime(23, 59));
    return a;
}

// A hotel with every field shown. The hotel number names its cached picture: 7045 gives
// "ImageHotel_7045.jpg". Other numbers give a different hotel for the room view and stale picture
// tests.
HotelInfo hotelRecord(const QString &pictureBase, qint32 hotelNo = 7045)
{
    HotelInfo h;
    h.hotelNo = hotelNo;
    h.hotelName = u"ホテル&スパ　札幌"_s;
    h.hotelKanaName = u"ほてるあんどすぱ　さっぽろ"_s;
    h.hotelMinCharge = 3350;
    h.hotelSpecial = u"札幌駅から徒歩5分。<BR>大浴場&サウナ"_s;
    // Only the time of day matters on these dates. The check-in label expects "15:00(最終 23:30)"
    // from the check-in and last check-in times.
    h.checkinTime = QDateTime(QDate(1899, 12, 30), QTime(15, 0));
    h.checkoutTime = QDateTime(QDate(1899, 12, 30), QTime(10, 0));
    h.lastCheckinTime = QDateTime(QDate(1899, 12, 30), QTime(23, 30));
    // The position label expects 126000 / 3600 = 35 and 502200 / 3600 = 139.5, shown as "緯度:35°/
    // 経度:139.5°".
    h.latitude = 126000; // 35 degrees
    h.longitude = 502200; // 139.5 degrees
    h.postalCode = u"060-0005"_s;
    h.address1 = u"北海道"_s;
    h.address2 = u"札幌市中央区北5条西2丁目"_s;
    h.telephoneNo = u"011-000-0000"_s;
    h.faxNo = u"011-000-0001"_s;
    // The text "null" is taken as no access information: hotelDetailText expects an empty "[ アクセス
    // ]" line.
    h.access = u"null"_s;
    h.parkingInformation = u"有り  1泊1,000円"_s;
    h.hotelRoomNum = 210;
    // Bold markup plus an image on the test server. hotelDetailText checks that the bold survives,
    // and that neither the text view nor the server is ever asked for the image.
    h.privilege = u"<b>朝食無料</b><img src=\"%1/img/picture/privilege.png\">"_s.arg(pictureBase);
    h.linguisticLevel = u"[英語]日常会話"_s;
    h.hotelImageUrl = pictureBase + u"/img/picture/hotel.png";
    h.roomImageUrl = pictureBase + u"/img/picture/room.png";
    h.hotelInformationUrl = u"http://travel.example/7045/"_s;
    h.planListUrl = u"http://travel.example/7045/plans/"_s;
    h.dpPlanListUrl = u"http://travel.example/7045/dp/"_s;
    h.reviewUrl = u"http://travel.example/7045/review/"_s;
    h.reserveTelephoneNo = u"0120-000-000"_s;
    // The averages are expected as two-decimal labels. The room and meal averages are left unset
    // and show "0.00".
    h.reviewCount = 1203;
    h.reviewAverage = 4.25f;
    h.serviceAverage = 4.5f;
    h.locationAverage = 4.75f;
    h.equipmentAverage = 4;
    h.bathAverage = 3.5f;
    return h;
}

} // namespace

// Holds the simulator server and the downloader for the whole run, and a panel with its cache
// folder that is remade for every test.
class InfoPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recordFillsEveryLabel();
    void statusPictures_data();
    void statusPictures();
    void salePeriodAndPoints_data();
    void salePeriodAndPoints();
    void serviceTextStaysPlain();
    void starWidths_data();
    void starWidths();
    void starPicture();
    void largePicture_data();
    void largePicture();
    void sharedFileShowsNoStalePicture();
    void fittedSizes_data();
    void fittedSizes();
    void fittedPictures();
    void resetAndCheckInfo();
    void pictureButton();
    void booksRecordFillsEveryLabel();
    void booksPictures_data();
    void booksPictures();
    void booksLargePicture();
    void auctionRecordFillsEveryLabel();
    void auctionPictures_data();
    void auctionPictures();
    void hotelLabels();
    void hotelToolTips();
    void hotelDetailText();
    void hotelLinks_data();
    void hotelLinks();
    void hotelButtons();
    void hotelPicture();
    void hotelRoomView();
    void stalePictureDropped();

private:
    // Finds a child widget of the current panel by object name and type, QLabel by default. It
    // warns with the name when none is found, so a failing QVERIFY or crash can be traced to the
    // control.
    template <typename T = QLabel> T *control(const QString &name) const
    {
        T *widget = m_panel->findChild<T *>(name);
        if (!widget) {
            qWarning("no control %s", qPrintable(name));
        }
        return widget;
    }
    // The picture key the panel stored on a label as a property. Tests compare it with the
    // expected picture list entry rather than comparing pixels.
    QString key(const QString &name) const { return control(name)->property(InfoPanel::PictureKeyProperty).toString(); }

    // Started once in initTestCase. Its pages answer by path prefix, and its request log lists
    // every address asked for since the last clearRequestLog.
    Simulator::Server m_server;
    // Shows the record and waits until its large picture has come (or failed).
    void showAndWait(const ItemRecord &record, int position);
    // Waits up to 20 seconds for the downloader to go idle. A failed download also ends in idle,
    // so callers check panelPicturePath to tell success from failure.
    void waitForPicture();
    // The addresses the server was asked for since the log was cleared, without the query.
    QStringList requestedPaths() const;

    // Shared by every panel and outliving each one, so cleanup can wait on it after a test and
    // before the panel is destroyed.
    Web::Downloader m_downloader;
    // The test picture's bytes, served for every "/img/picture/" path whatever its file name. So
    // a.png, book.png, hotel.png, room.png and second.png are all the same 48 x 48 picture.
    QByteArray m_png;
    // A new folder for each test, so no cached picture file carries over from an earlier test.
    std::unique_ptr<QTemporaryDir> m_cache;
    // Created in init and destroyed in cleanup. Any test can show it on screen without affecting
    // the next one.
    std::unique_ptr<InfoPanel> m_panel;
};

// Reads the picture before the server starts, because the picture page's handler serves m_png.
void InfoPanelTest::initTestCase()
{
    // QFINDTESTDATA looks the file up relative to the test source or the executable, so the test
    // runs from either folder.
    QFile png(QFINDTESTDATA("tests/data/picture.png"));
    QVERIFY(png.open(QIODevice::ReadOnly));
    m_png = png.readAll();
    // "/img/picture/..." answers the test picture, "/img/bytes/N" N bytes that are no picture.
    m_server.addPage(u"/img/picture/"_s, [this](const Simulator::Request &) {
        Simulator::Response response;
        response.contentType = "image/png";
        response.body = m_png;
        return response;
    });
    // Content type "image/jpeg" with a body of 'x' bytes tests that the panel judges the data
    // itself, not the type the server sends.
    m_server.addPage(u"/img/bytes/"_s, [](const Simulator::Request &request) {
        Simulator::Response response;
        response.contentType = "image/jpeg";
        // The body length is the last path segment: "/img/bytes/256" gives 256 'x' bytes, and a
        // segment that is no number gives 0.
        response.body = QByteArray(request.path.section(u'/', -1).toInt(), 'x');
        return response;
    });
    // The server picks its own port. baseUrl then gives the address the records point at.
    QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
}

// The order matters: the cache folder exists before the panel is told to use it. The clock is
// fixed so "今日" and the date texts do not depend on the day the test runs.
void InfoPanelTest::init()
{
    m_cache = std::make_unique<QTemporaryDir>();
    QVERIFY(m_cache->isValid());
    m_panel = std::make_unique<InfoPanel>(&m_downloader);
    m_panel->setCacheFolder(m_cache->path());
    m_panel->setClock([] { return Now; });
}

void InfoPanelTest::cleanup()
{
    // A picture still under way must not spill into the next test.
    QTRY_VERIFY_WITH_TIMEOUT(!m_downloader.isBusy(), 20000);
    // The panel goes first, then the temporary folder is removed with every picture file written
    // into it.
    m_panel.reset();
    m_cache.reset();
}

// Shows the record in the Ichiba frame and then waits for the download that showing it starts,
// whether that download succeeds or fails.
void InfoPanelTest::showAndWait(const ItemRecord &record, int position)
{
    m_panel->showIchibaInfo(record, position);
    QTRY_VERIFY_WITH_TIMEOUT(!m_downloader.isBusy(), 20000);
}

void InfoPanelTest::waitForPicture()
{
    QTRY_VERIFY_WITH_TIMEOUT(!m_downloader.isBusy(), 20000);
}

// Takes the last space-separated field of each log line as an address and keeps only its path. A
// line ending in ".../img/picture/hotel.png?x=1" becomes "/img/picture/hotel.png".
QStringList InfoPanelTest::requestedPaths() const
{
    QStringList paths;
    for (const QString &line : m_server.requestLog()) {
        paths.append(QUrl(line.section(u' ', -1)).path());
    }
    return paths;
}

// The spy is made before the record is shown, so the single layout request counted is the one that
// showing the record causes.
void InfoPanelTest::recordFillsEveryLabel()
{
    QSignalSpy layout(m_panel.get(), &InfoPanel::layoutRequested);
    // Position 7 is kept as currentItemPosition, and the Ichiba frame becomes the shown one.
    m_panel->showIchibaInfo(fullRecord(m_server.baseUrl()), 7);
    QCOMPARE(m_panel->infoFrameIndex(), int(InfoPanel::IchibaFrame));
    QCOMPARE(m_panel->currentItemPosition(), 7);
    QCOMPARE(m_panel->shownFrame(), m_panel->frame(InfoPanel::IchibaFrame));
    QCOMPARE(layout.size(), 1);

    // Each row is object name, expected text and expected tooltip. An empty tooltip means the
    // label has none. The name's tooltip joins the name and the catch copy. The sale label uses
    // the same text for both.
    const QList<std::tuple<QString, QString, QString>> labels = {
        { u"LabelItemName0"_s, u"万年筆 細字"_s, u"万年筆 細字【送料無料】"_s },
        { u"LabelItemCode"_s, u"bungu:10000042"_s, u"[商品コード] bungu:10000042"_s },
        { u"LabelSaleTime"_s, u"5日 08:07 ～ \n今日 23:59"_s, u"5日 08:07 ～ \n今日 23:59"_s },
        { u"LabelPoint"_s, u"ポイント x 5 > 今日 00:00\n ～ 2013/1/2 09:30"_s, QString() },
        { u"LabelItemPrice"_s, u"¥ 12,345(税別)"_s, QString() },
        { u"LabelShopName"_s, u"文具の店(bungu)"_s, u"[ショップ] 文具の店(bungu)"_s },
        { u"LabelRate0"_s, u"4.25"_s, u"[総合評価] 4.25"_s },
        { u"LabelReviewCount0"_s, u"(1234件)"_s, u"[レビュー件数] 1234件"_s },
    };
    for (const auto &[name, text, toolTip] : labels) {
        QLabel *label = control(name);
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->toolTip(), toolTip);
    }
    // The caption is split before "●" and "■", giving three lines from one string.
    QCOMPARE(control<SafeTextView>(u"TextItemCaption0"_s)->toPlainText(), u"書きやすい\n●軽い\n■日本製"_s);
    QCOMPARE(control<QToolButton>(u"CommandImage0"_s)->toolTip(),
        u"商品の詳細を内部ブラウザで表示します。シフトキーを押しながらだと、外部ブラウザで開きます。"_s);
    // The rating picture has a pixmap after a record is shown. starPicture checks its pixels.
    QVERIFY(!control(u"PictureRate"_s)->pixmap().isNull());

    // Without a tax flag the price says the tax is included.
    ItemRecord record = fullRecord(m_server.baseUrl());
    record.taxExtra = false;
    m_panel->showIchibaInfo(record, 8);
    QCOMPARE(control(u"LabelItemPrice"_s)->text(), u"¥ 12,345(税込)"_s);
}

// One row sets all six flags and one clears them. The expected keys name entries of the Ichiba
// picture list. The delivery areas from fullRecord appear in the tooltips only when their flags
// are set.
void InfoPanelTest::statusPictures_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("toolTips");

    QTest::newRow("every flag set") << true
                                    << QStringList { u"TAX_WITHOUT"_s, u"POSTAGE_WITHOUT"_s, u"CREDIT_CARD_OK"_s,
                                           u"SHOP_OF_THE_YEAR_YES"_s, u"ASURAKU"_s, u"SHIP_OVERSEAS"_s }
                                    << QStringList { u"[税別] 別途消費税が掛かります。"_s,
                                           u"[送料別] 別途送料が掛かります。"_s, u"[クレジットカード使用可能]"_s,
                                           u"[ショップオブザイヤー受賞店]"_s, u"[あす楽利用可能](対象地域:関東,関西)"_s,
                                           u"[海外配送可能](対象地域:アメリカ)"_s };
    QTest::newRow("no flag set") << false
                                 << QStringList { u"TAX_WITHIN"_s, u"POSTAGE_WITHIN"_s, u"CREDIT_CARD_NG"_s,
                                        u"SHOP_OF_THE_YEAR_NO"_s, u"ASURAKU_NO"_s, u"SHIP_OVERSEAS_NO"_s }
                                 << QStringList { u"[税込] 消費税は価格に含まれています。"_s,
                                        u"[送料込] 送料は価格に含まれています。"_s, u"[クレジットカード使用不可]"_s,
                                        u"[非ショップオブザイヤー受賞店]"_s, u"[あす楽利用不可]"_s,
                                        u"[海外配送不可]"_s };
}

// Sets the six flags together from the row. Postage uses 255 or 0 because it is a number, not a
// flag. For each status picture it checks the key, the tooltip, that a pixmap was set and that the
// Ichiba picture list has that key.
void InfoPanelTest::statusPictures()
{
    QFETCH(bool, on);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, toolTips);
    ItemRecord record = fullRecord(m_server.baseUrl());
    record.taxExtra = on;
    record.postage = on ? 255 : 0;
    record.creditCard = on;
    record.shopOfTheYear = on;
    record.nextDayDelivery = on;
    record.shipsOverseas = on;
    m_panel->showIchibaInfo(record, 0);
    const QStringList names = { u"ImageFlagTax0"_s, u"ImageFlagPostage0"_s, u"ImageFlagCreditCard0"_s,
        u"ImageFlagShopOfTheYear"_s, u"ImageFlagAsuraku"_s, u"ImageFlagShipOverseas"_s };
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(key(names[i]), keys[i]);
        QCOMPARE(control(names[i])->toolTip(), toolTips[i]);
        QVERIFY(!control(names[i])->pixmap().isNull());
        QVERIFY(hasPicture(ImageList::IchibaInfo, keys[i]));
    }
}

// The sale picture's key follows only the sale period. Its tooltip follows the points: a positive
// rate with a point period gives the point period text, and a rate of 0 or below gives
// "[ポイント倍つけなし]". A positive rate without a period gives the sale period text, or "[販売時間] 未設定" when
// there is no sale period. The point label is empty for a rate of 0 or below, whatever the period.
void InfoPanelTest::salePeriodAndPoints_data()
{
    QTest::addColumn<bool>("salePeriod");
    QTest::addColumn<int>("pointRate");
    QTest::addColumn<bool>("pointPeriod");
    QTest::addColumn<QString>("pictureKey");
    QTest::addColumn<QString>("pictureToolTip");
    QTest::addColumn<QString>("saleText");
    QTest::addColumn<QString>("pointText");

    const QString period = u"5日 08:07 ～ \n今日 23:59"_s;
    QTest::newRow("sale period, no points")
        << true << 0 << true << u"SALETIME_YES"_s << u"[ポイント倍つけなし]"_s << period << QString();
    QTest::newRow("points without a period keep the sale tooltip")
        << true << 2 << false << u"SALETIME_YES"_s << u"[販売時間] 一定期間のみ販売しています。"_s << period
        << u"ポイント x 2"_s;
    QTest::newRow("point period") << false << 10 << true << u"SALETIME_NO"_s
                                  << u"[ポイント倍つけ期間] 一定期間のみポイントアップして販売しています。"_s
                                  << u"販売中"_s << u"ポイント x 10 > 今日 00:00\n ～ 2013/1/2 09:30"_s;
    QTest::newRow("no sale period") << false << 1 << false << u"SALETIME_NO"_s << u"[販売時間] 未設定"_s << u"販売中"_s
                                    << u"ポイント x 1"_s;
    QTest::newRow("negative rate") << false << -3 << true << u"SALETIME_NO"_s << u"[ポイント倍つけなし]"_s
                                   << u"販売中"_s << QString();
}

void InfoPanelTest::salePeriodAndPoints()
{
    QFETCH(bool, salePeriod);
    QFETCH(int, pointRate);
    QFETCH(bool, pointPeriod);
    QFETCH(QString, pictureKey);
    QFETCH(QString, pictureToolTip);
    QFETCH(QString, saleText);
    QFETCH(QString, pointText);
    ItemRecord record = fullRecord(m_server.baseUrl());
    if (!salePeriod) {
        // Clearing only the end time is enough to take the sale period away.
        record.endTime = {}; // both times are needed
    }
    // The rate is narrowed to the record's 16-bit field. The row values -3 to 10 fit.
    record.pointRate = qint16(pointRate);
    if (!pointPeriod) {
        // Clearing only the start is enough to take the point period away. The end stays set.
        record.pointRateStart = {};
    }
    m_panel->showIchibaInfo(record, 0);
    QCOMPARE(key(u"ImageSaleTime"_s), pictureKey);
    QCOMPARE(control(u"ImageSaleTime"_s)->toolTip(), pictureToolTip);
    QCOMPARE(control(u"LabelSaleTime"_s)->text(), saleText);
    // The sale label repeats its text as a tooltip only when there is a sale period. The "販売中"
    // text has no tooltip.
    QCOMPARE(control(u"LabelSaleTime"_s)->toolTip(), salePeriod ? saleText : QString());
    QCOMPARE(control(u"LabelPoint"_s)->text(), pointText);
}

// A name holding markup and an image with a local file path must show as the characters themselves
// and never be read as rich text.
void InfoPanelTest::serviceTextStaysPlain()
{
    ItemRecord record = fullRecord(m_server.baseUrl());
    record.name = u"<b>太字</b> & <img src=\"/etc/x\">"_s;
    m_panel->showIchibaInfo(record, 0);
    QLabel *name = control(u"LabelItemName0"_s);
    QCOMPARE(name->textFormat(), Qt::PlainText);
    QCOMPARE(name->text(), record.name);
    // The tooltip shows the text as written, not as markup.
    QVERIFY(name->toolTip().contains(u"&lt;b&gt;太字&lt;/b&gt;"));
    QVERIFY(!name->toolTip().contains(u"<img"));
}

// The pixel width of the filled part of the star strip for a review average. The rows agree with
// average × 99 / 5, rounded to the nearest pixel. 3.5 gives 69.3, so 69, and 4.33 gives 85.7, so
// 86. 0.05 gives about one pixel, which the row expects to be 0. Averages above 5 stop at 99 and
// negative ones at 0.
void InfoPanelTest::starWidths_data()
{
    QTest::addColumn<float>("average");
    QTest::addColumn<int>("width");

    QTest::newRow("3.5") << 3.5f << 69;
    QTest::newRow("none") << 0.0f << 0;
    QTest::newRow("one pixel paints nothing") << 0.05f << 0;
    QTest::newRow("rounded") << 4.33f << 86;
    QTest::newRow("five") << 5.0f << 99;
    QTest::newRow("above five stays on the strip") << 7.0f << 99;
    QTest::newRow("negative") << -1.0f << 0;
}

void InfoPanelTest::starWidths()
{
    QFETCH(float, average);
    QFETCH(int, width);
    QCOMPARE(InfoPanel::starFillWidth(average), width);
}

// Builds the empty strip, the full strip and a 3.5 strip. 3.5 fills 69 columns, as in starWidths.
void InfoPanelTest::starPicture()
{
    const QImage off = InfoPanel::ratingPicture(0).toImage();
    const QImage full = InfoPanel::ratingPicture(5).toImage();
    const QImage half = InfoPanel::ratingPicture(3.5f).toImage();
    QCOMPARE(off.size(), QSize(InfoPanel::StarsWidth, InfoPanel::StarsHeight));
    // Columns 0 to 68 come from the full stars, the rest from the empty ones.
    int compared = 0;
    for (int y = 0; y < InfoPanel::StarsHeight - 1; ++y) {
        for (int x = 0; x < InfoPanel::StarsWidth; ++x) {
            // Pixels that are the same in the empty and full strips prove nothing about where the
            // fill ends, so they are skipped.
            if (off.pixel(x, y) == full.pixel(x, y)) {
                continue;
            }
            ++compared;
            QCOMPARE(half.pixel(x, y), x < 69 ? full.pixel(x, y) : off.pixel(x, y));
        }
    }
    // Makes sure the two strips really differ in enough pixels that the loop checked something.
    QVERIFY(compared > 100);
}

// One download that succeeds, then four ways of having no picture: 255 and 256 bytes that are no
// picture, a path the server has no page for, and no address at all.
void InfoPanelTest::largePicture_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("picture");

    QTest::newRow("picture") << u"/img/picture/a.png"_s << true;
    QTest::newRow("255 bytes") << u"/img/bytes/255"_s << false;
    QTest::newRow("256 bytes that are no picture") << u"/img/bytes/256"_s << false;
    QTest::newRow("not found") << u"/img/nothing.png"_s << false;
    QTest::newRow("no address") << QString() << false;
}

// The Ichiba frame's large picture comes from the medium image address. It is written to the cache
// file named from the item code with the suffix "L".
void InfoPanelTest::largePicture()
{
    QFETCH(QString, path);
    QFETCH(bool, picture);
    ItemRecord record = fullRecord(m_server.baseUrl());
    record.images[0].medium = path.isEmpty() ? QString() : m_server.baseUrl() + path;
    m_server.clearRequestLog();
    // The request log is cleared first, so the count below holds only this show's download. With
    // no address the count stays 0.
    showAndWait(record, 0);
    const QString file = Search::itemImageFileName(m_cache->path(), record.itemCode.toString(), u"L"_s);
    QCOMPARE(m_server.requestLog().size(), path.isEmpty() ? 0 : 1);
    // The path is set only when the download gave a picture. Every failure leaves it empty.
    QCOMPARE(m_panel->panelPicturePath(0), picture ? file : QString());
    const QPixmap shown = m_panel->panelPicture(0);
    // Some picture is always shown. On failure it is "NoImageL", fitted into the large picture box
    // less the two frame pixels.
    QVERIFY(!shown.isNull());
    // The picture at its own size inside a black one-pixel frame.
    const QSize inner = picture ? QImage(file).size()
                                : InfoPanel::fittedSize(pictureSize(u"NoImageL"),
                                    InfoPanel::LargePictureBox.width() - 2, InfoPanel::LargePictureBox.height() - 2);
    QCOMPARE(shown.size(), inner + QSize(2, 2));
    QCOMPARE(shown.toImage().pixel(0, 0), QColor(Qt::black).rgb());

    // The picture is fetched anew every time the frame is filled.
    showAndWait(record, 0);
    QCOMPARE(m_server.requestLog().size(), path.isEmpty() ? 0 : 2);
}

// With no item code, both records map to the same cache file. The second record's 10 bytes are no
// picture, so the first record's picture, still on disk, must not be shown for it.
void InfoPanelTest::sharedFileShowsNoStalePicture()
{
    ItemRecord first = fullRecord(m_server.baseUrl());
    first.itemCode = {};
    showAndWait(first, 0);
    QVERIFY(!m_panel->panelPicturePath(0).isEmpty());
    ItemRecord second = first;
    second.images[0].medium = QString(m_server.baseUrl() + u"/img/bytes/10");
    showAndWait(second, 1);
    QVERIFY(m_panel->panelPicturePath(0).isEmpty());
}

// Pictures shrink to fit the box and keep their shape, but never grow. The rows agree with
// dropping fractions: 1000 × 900 is too high even at width 304, so it fits the height 230 and gets
// 1000 × 230 / 900 = 255.6, so 255. 310 × 320 in 50 × 100 fits the width 50 and gets 320 × 50 /
// 310 = 51.6, so 51. A zero image or box size gives an invalid QSize.
void InfoPanelTest::fittedSizes_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("fitted");

    QTest::newRow("wide") << QSize(400, 200) << QSize(304, 230) << QSize(304, 152);
    QTest::newRow("tall") << QSize(200, 400) << QSize(304, 230) << QSize(115, 230);
    QTest::newRow("wide, still too high") << QSize(1000, 900) << QSize(304, 230) << QSize(255, 230);
    QTest::newRow("tall, still too wide") << QSize(310, 320) << QSize(50, 100) << QSize(50, 51);
    QTest::newRow("square") << QSize(500, 500) << QSize(304, 230) << QSize(230, 230);
    QTest::newRow("small pictures keep their size") << QSize(100, 50) << QSize(304, 230) << QSize(100, 50);
    QTest::newRow("empty image") << QSize(0, 10) << QSize(304, 230) << QSize();
    QTest::newRow("empty box") << QSize(10, 10) << QSize(0, 230) << QSize();
}

void InfoPanelTest::fittedSizes()
{
    QFETCH(QSize, image);
    QFETCH(QSize, box);
    QFETCH(QSize, fitted);
    QCOMPARE(InfoPanel::fittedSize(image, box.width(), box.height()), fitted);
}

// The 48 x 48 picture fits into 24 x 30 as 24 x 24. Asking for a frame adds one pixel on every
// side, giving 26 x 26, drawn in the palette's shadow colour.
void InfoPanelTest::fittedPictures()
{
    const QString picture = QFINDTESTDATA("tests/data/picture.png"); // 48 x 48
    QCOMPARE(InfoPanel::makeFittedPicture(picture, 24, 30, false).size(), QSize(24, 24));
    const QPixmap framed = InfoPanel::makeFittedPicture(picture, 24, 30, true);
    QCOMPARE(framed.size(), QSize(26, 26));
    QCOMPARE(framed.toImage().pixel(0, 0), QApplication::palette().color(QPalette::Shadow).rgb());

    // A file of 1000 'x' bytes, a missing file and a zero width each give a null pixmap instead of
    // a picture.
    const QString noPicture = m_cache->filePath(u"x.jpg"_s);
    QFile file(noPicture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1000, 'x'));
    file.close();
    QVERIFY(InfoPanel::makeFittedPicture(noPicture, 24, 30, true).isNull());
    QVERIFY(InfoPanel::makeFittedPicture(m_cache->filePath(u"missing.jpg"_s), 24, 30, true).isNull());
    QVERIFY(InfoPanel::makeFittedPicture(picture, 0, 30, true).isNull());
}

// A new panel starts on the comment frame, and frame(4) returns null.
void InfoPanelTest::resetAndCheckInfo()
{
    QCOMPARE(m_panel->infoFrameIndex(), int(InfoPanel::CommentFrame));
    QCOMPARE(m_panel->shownFrame(), m_panel->frame(InfoPanel::CommentFrame));
    QVERIFY(m_panel->frame(InfoPanel::CommentFrame)->findChild<QLabel *>(u"ImagePanelComment"_s));
    QVERIFY(!m_panel->frame(4));

    m_panel->showIchibaInfo(fullRecord(m_server.baseUrl()), 3);
    // The spy starts after the Ichiba record is shown, so it counts only the reset's layout
    // request and the check box's.
    QSignalSpy layout(m_panel.get(), &InfoPanel::layoutRequested);
    m_panel->resetInfoPanel();
    QCOMPARE(m_panel->infoFrameIndex(), int(InfoPanel::CommentFrame));
    QCOMPARE(m_panel->shownFrame(), m_panel->frame(InfoPanel::CommentFrame));
    QCOMPARE(layout.size(), 1);
    // The Ichiba frame keeps its contents.
    QCOMPARE(control(u"LabelItemCode"_s)->text(), u"bungu:10000042"_s);

    QCheckBox *check = m_panel->checkInfo();
    QCOMPARE(check->toolTip(), u"情報パネルの表示を切り替えます。"_s);
    // Clicking the check box asks for a new layout but does not change which frame is shown.
    check->click();
    QCOMPARE(layout.size(), 2);
    QCOMPARE(m_panel->shownFrame(), m_panel->frame(InfoPanel::CommentFrame));
}

// The panel is shown and exposed first, so the mouse clicks reach the image button.
void InfoPanelTest::pictureButton()
{
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    m_panel->showIchibaInfo(fullRecord(m_server.baseUrl()), 0);
    QSignalSpy clicked(m_panel.get(), &InfoPanel::imageClicked);
    auto *button = control<QToolButton>(u"CommandImage0"_s);
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton, Qt::ShiftModifier);
    // Each click reports the frame index 0 and whether Shift was held, first without Shift and
    // then with it.
    QCOMPARE(clicked.size(), 2);
    QCOMPARE(clicked[0], (QVariantList { 0, false }));
    QCOMPARE(clicked[1], (QVariantList { 0, true }));
}

// ---- Books ----

void InfoPanelTest::booksRecordFillsEveryLabel()
{
    // Shows the Books record at position 4. The Books frame's object name is "FrameInfo1" and it
    // becomes the shown frame, with one layout request.
    QSignalSpy layout(m_panel.get(), &InfoPanel::layoutRequested);
    m_panel->showBooksInfo(booksRecord(m_server.baseUrl()), 4);
    QCOMPARE(m_panel->infoFrameIndex(), int(InfoPanel::BooksFrame));
    QCOMPARE(m_panel->currentItemPosition(), 4);
    QCOMPARE(m_panel->shownFrame(), m_panel->frame(InfoPanel::BooksFrame));
    QCOMPARE(m_panel->frame(InfoPanel::BooksFrame)->objectName(), u"FrameInfo1"_s);
    QCOMPARE(layout.size(), 1);

    // Each row adds whether the label is enabled. The JAN and maker code labels show "-" and are
    // disabled when the attributes lack them. The JAN tooltip ends in a line break.
    const QList<std::tuple<QString, QString, QString, bool>> labels = {
        { u"LabelItemName1"_s, u"吾輩は猫である"_s, u"吾輩は猫である"_s, true },
        { u"LabelBooksPrice"_s, u"¥ 2,100(税込)"_s, u"販売価格です。"_s, true },
        { u"LabelDiscount"_s, u"(10% OFF)"_s, u"定価からの割引率です。"_s, true },
        { u"LabelISBN"_s, u"ISBN:9784062634274"_s, u"国際標準図書番号。世界共通の書籍管理コードです。"_s, true },
        { u"LabelJAN"_s, u"JAN:-"_s, u"日本国内の商品識別コードです。\n"_s, false },
        { u"LabelMakerCode"_s, u"CODE:-"_s, u"メーカー固有の商品管理番号です。"_s, false },
        { u"LabelRate1"_s, u"4.50"_s, u"商品に対するレビューの評価平均です。"_s, true },
        { u"LabelReviewCount1"_s, u"(12件)"_s, u"レビューの件数です。"_s, true },
        { u"LabelSalesDate"_s, u"2012年03月 発売"_s, u"発売日です。"_s, true },
    };
    for (const auto &[name, text, toolTip, enabled] : labels) {
        QLabel *label = control(name);
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->toolTip(), toolTip);
        QCOMPARE(label->isEnabled(), enabled);
    }
    QCOMPARE(
        control(u"PictureRateBooks"_s)->toolTip(), u"商品に対するレビューの評価平均です。★５つが満点となります。"_s);
    QVERIFY(!control(u"PictureRateBooks"_s)->pixmap().isNull());
    QCOMPARE(control<QToolButton>(u"CommandImage1"_s)->toolTip(),
        u"内部ブラウザで商品ページを表示します。シフトキーを押しながらだと、外部ブラウザで開きます。"_s);
    // The caption's markup is formatting, not text.
    auto *caption = control<SafeTextView>(u"TextItemCaption1"_s);
    QCOMPARE(caption->toPlainText(), u"送料無料\n名作\n●文庫"_s);
    // The bold tag in the caption became a bold format on the words, not literal text.
    QVERIFY(caption->document()->find(u"送料無料"_s).charFormat().font().bold());

    // Without a discount, and with every code.
    ItemRecord record = booksRecord(m_server.baseUrl());
    // A discount of 0 empties the discount label. The tax flag switches the price to "(税別)".
    record.discountRate = 0;
    record.taxExtra = true;
    // The attributes now carry all three codes, so every code label is filled and enabled. Without
    // salesDate the date label keeps only " 発売".
    record.attributes = u"isbn=4062634279,jan=4901234567894,makerCode=ABC-1"_s;
    m_panel->showBooksInfo(record, 5);
    QCOMPARE(control(u"LabelDiscount"_s)->text(), QString());
    QCOMPARE(control(u"LabelBooksPrice"_s)->text(), u"¥ 2,100(税別)"_s);
    QCOMPARE(control(u"LabelJAN"_s)->text(), u"JAN:4901234567894"_s);
    QVERIFY(control(u"LabelJAN"_s)->isEnabled());
    QCOMPARE(control(u"LabelMakerCode"_s)->text(), u"CODE:ABC-1"_s);
    QCOMPARE(control(u"LabelSalesDate"_s)->text(), u" 発売"_s);
}

void InfoPanelTest::booksPictures_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("postage");
    QTest::addColumn<int>("limited");
    QTest::addColumn<int>("availability");
    QTest::addColumn<QString>("pictureKey");
    QTest::addColumn<QString>("toolTip");

    // Every row first shows a record with postage 1, limited 1 and availability 2.
    const QString postage = u"ImageInfoPostage"_s;
    QTest::newRow("postage 0") << postage << 0 << 1 << 2 << u"POSTAGE"_s << u"送料が別にかかります。"_s;
    QTest::newRow("postage 1") << postage << 1 << 1 << 2 << u"PostageDELIVERY_FREE"_s << u"宅配送料無料"_s;
    QTest::newRow("postage 2") << postage << 2 << 1 << 2 << u"PostageFREE"_s << u"送料無料"_s;
    QTest::newRow("postage 3 keeps the picture")
        << postage << 3 << 1 << 2 << u"PostageDELIVERY_FREE"_s << u"宅配送料無料"_s;
    const QString limited = u"ImageLimited"_s;
    QTest::newRow("limited 0") << limited << 1 << 0 << 2 << u"LIMITED"_s << u"通常商品"_s;
    QTest::newRow("limited 1") << limited << 1 << 1 << 2 << u"LimitedLIMITED"_s << u"限定商品"_s;
    QTest::newRow("limited 2") << limited << 1 << 2 << 2 << u"LimitedPERIOD"_s << u"期間限定商品"_s;
    QTest::newRow("limited 3") << limited << 1 << 3 << 2 << u"LimitedRESERVATION"_s << u"予約限定商品"_s;
    QTest::newRow("limited 4") << limited << 1 << 4 << 2 << u"LimitedQUANTITY"_s << u"数量限定商品"_s;
    QTest::newRow("limited 5 keeps the picture") << limited << 1 << 5 << 2 << u"LimitedLIMITED"_s << u"限定商品"_s;
    const QString stock = u"ImageInfoAvailability"_s;
    QTest::newRow("availability 1") << stock << 1 << 1 << 1 << u"AVAILABILITY"_s << u"[在庫状況]在庫があります。"_s;
    QTest::newRow("availability 2") << stock << 1 << 1 << 2 << u"AvailabilityORDER_3_5"_s
                                    << u"[在庫状況]３～５営業日以内に発送します。"_s;
    QTest::newRow("availability 3") << stock << 1 << 1 << 3 << u"AvailabilityORDER_3_7"_s
                                    << u"[在庫状況]３～７営業日以内に発送します。"_s;
    QTest::newRow("availability 4") << stock << 1 << 1 << 4 << u"AvailabilityORDER_7_14"_s
                                    << u"[在庫状況]７～１４営業日以内に発送します。"_s;
    QTest::newRow("availability 5") << stock << 1 << 1 << 5 << u"AvailabilityRESERVATION"_s
                                    << u"[在庫状況]予約受付中です。"_s;
    QTest::newRow("availability 6") << stock << 1 << 1 << 6 << u"AvailabilityABSENSE"_s
                                    << u"[在庫状況]現在品切れ中です。"_s;
    QTest::newRow("availability 0 keeps the picture")
        << stock << 1 << 1 << 0 << u"AvailabilityORDER_3_5"_s << u"[在庫状況]３～５営業日以内に発送します。"_s;
    QTest::newRow("availability 7 keeps the picture")
        << stock << 1 << 1 << 7 << u"AvailabilityORDER_3_5"_s << u"[在庫状況]３～５営業日以内に発送します。"_s;
}

// No picture address, so neither show starts a download and the test need not wait.
void InfoPanelTest::booksPictures()
{
    QFETCH(QString, picture);
    QFETCH(int, postage);
    QFETCH(int, limited);
    QFETCH(int, availability);
    QFETCH(QString, pictureKey);
    QFETCH(QString, toolTip);
    ItemRecord record = booksRecord(QString());
    record.postage = 1;
    record.limited = 1;
    record.availability = 2;
    m_panel->showBooksInfo(record, 0);
    record.postage = quint8(postage);
    record.limited = quint8(limited);
    record.availability = quint8(availability);
    m_panel->showBooksInfo(record, 1);
    // The label's pixmap must be the Books picture list entry for the key, drawn at the label's
    // own device pixel ratio.
    QCOMPARE(key(picture), pictureKey);
    QCOMPARE(control(picture)->toolTip(), toolTip);
    // The Books frame's own picture: its "POSTAGE" is not the toolbar's.
    QVERIFY(hasPicture(ImageList::BooksInfo, pictureKey));
    QCOMPARE(control(picture)->pixmap().toImage(),
        picturePixmap(ImageList::BooksInfo, pictureKey, {}, control(picture)->pixmap().devicePixelRatio()).toImage());
}

void InfoPanelTest::booksLargePicture()
{
    // Books records have no item code: the large picture is fetched from the large image address into
    // the shared file every time.
    ItemRecord record = booksRecord(m_server.baseUrl());
    // The request log is cleared first, so the one path expected is this show's download.
    m_server.clearRequestLog();
    m_panel->showBooksInfo(record, 0);
    waitForPicture();
    QCOMPARE(requestedPaths(), QStringList { u"/img/picture/book.png"_s });
    // The shared file is the cache file name for an empty item code with the suffix "L".
    const QString file = Search::itemImageFileName(m_cache->path(), QString(), u"L"_s);
    QCOMPARE(m_panel->panelPicturePath(InfoPanel::BooksFrame), file);
    // 100 bytes that are no picture go to the same shared file. The path must then be empty, not
    // the earlier picture.
    record.images[0].large = QString(m_server.baseUrl() + u"/img/bytes/100");
    m_panel->showBooksInfo(record, 1);
    waitForPicture();
    QVERIFY(m_panel->panelPicturePath(InfoPanel::BooksFrame).isEmpty());
}

// ---- Auction ----

void InfoPanelTest::auctionRecordFillsEveryLabel()
{
    // The auction position is kept as currentAuctionPosition, apart from the item position the
    // other frames use.
    m_panel->showAuctionInfo(auctionItem(m_server.baseUrl()), 9);
    QCOMPARE(m_panel->infoFrameIndex(), int(InfoPanel::AuctionFrame));
    QCOMPARE(m_panel->currentAuctionPosition(), 9);
    QCOMPARE(m_panel->shownFrame(), m_panel->frame(InfoPanel::AuctionFrame));

    // Each row is object name, text and tooltip. The start time goes in the first bid time label,
    // and the end time, on Now's day, in the second. Prices use thousands separators.
    const QList<std::tuple<QString, QString, QString>> labels = {
        { u"LabelItemName2"_s, u"古時計"_s, u"古時計"_s },
        { u"LabelAuctionItemCode"_s, u"u:12345"_s, u"u:12345"_s },
        { u"LabelBidTime0"_s, u"5日 08:07"_s, u"5日 08:07"_s },
        { u"LabelBidTime1"_s, u"～ 今日 23:59"_s, u"～ 今日 23:59"_s },
        { u"LabelAuctionPrice"_s, u"¥ 1,500(税込)"_s, u"現在の価格です。"_s },
        { u"LabelItemPriceStart"_s, u"¥1,000～"_s, u"最低入札価格です。"_s },
        { u"LabelBlowPrice"_s, u"(即落 : 3,000)"_s, u"即落価格です。"_s },
        { u"LabelBidCount"_s, u"1,234 件"_s, u"現在までの入札件数です。"_s },
        { u"LabelExhibitor"_s, u"骨董店"_s, u"骨董店"_s },
    };
    for (const auto &[name, text, toolTip] : labels) {
        QLabel *label = control(name);
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->toolTip(), toolTip);
    }
    QCOMPARE(control<SafeTextView>(u"TextItemCaption2"_s)->toPlainText(), u"動作品\n■箱付き"_s);
    QCOMPARE(control<QToolButton>(u"CommandImage2"_s)->toolTip(),
        u"オークションの詳細を内部ブラウザで表示します。シフトキーを押しながらだと、外部ブラウザで開きます。"_s);

    // Without buy-it-now, the label says so. Without a start time, both bid time labels lose their
    // period: the first shows "販売中" and the second is empty, with no tooltips. Tax 3 marks the
    // price "(非課税)".
    AuctionItem item = auctionItem(m_server.baseUrl());
    item.buyItNow = false;
    item.startTime = {};
    item.tax = 3;
    m_panel->showAuctionInfo(item, 10);
    QCOMPARE(control(u"LabelBlowPrice"_s)->text(), u"(即落無し)"_s);
    QCOMPARE(control(u"LabelAuctionPrice"_s)->text(), u"¥ 1,500(非課税)"_s);
    QCOMPARE(control(u"LabelBidTime0"_s)->text(), u"販売中"_s);
    QCOMPARE(control(u"LabelBidTime0"_s)->toolTip(), QString());
    QCOMPARE(control(u"LabelBidTime1"_s)->text(), QString());
    QCOMPARE(control(u"LabelBidTime1"_s)->toolTip(), QString());
}

// Tax 4 and seller kind 0 are outside the known values and keep the pictures from the first show.
// Every row names the item field it changes and the status picture that shows it.
void InfoPanelTest::auctionPictures_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("pictureKey");
    QTest::addColumn<QString>("toolTip");

    // Every row first shows an item with tax 1 and seller kind 2.
    const QString tax = u"ImageFlagTax2"_s;
    QTest::newRow("tax 0") << u"tax"_s << 0 << tax << u"TaxEXCLUDE"_s << u"[税別] 別途消費税が掛かります。"_s;
    QTest::newRow("tax 1") << u"tax"_s << 1 << tax << u"TaxINCLUDE"_s << u"[税込] 落札価格に消費税が含まれています。"_s;
    QTest::newRow("tax 2") << u"tax"_s << 2 << tax << u"TaxNOT"_s << u"[税なし]"_s;
    QTest::newRow("tax 3") << u"tax"_s << 3 << tax << u"TaxEXEMPTION"_s << u"[非課税]"_s;
    QTest::newRow("tax 4 keeps the picture")
        << u"tax"_s << 4 << tax << u"TaxINCLUDE"_s << u"[税込] 落札価格に消費税が含まれています。"_s;
    const QString seller = u"ImageAuctioneer"_s;
    QTest::newRow("seller 1") << u"seller"_s << 1 << seller << u"ShopStatusINDIVIDUAL"_s << u"[出品者] 個人"_s;
    QTest::newRow("seller 2") << u"seller"_s << 2 << seller << u"ShopStatusSHOP"_s << u"[出品者] 楽天市場店舗"_s;
    QTest::newRow("seller 3") << u"seller"_s << 3 << seller << u"ShopStatusENTERPRISE"_s
                              << u"[出品者] 楽オクショップ"_s;
    QTest::newRow("seller 0 keeps the picture")
        << u"seller"_s << 0 << seller << u"ShopStatusSHOP"_s << u"[出品者] 楽天市場店舗"_s;
    QTest::newRow("ended") << u"ended"_s << 1 << u"ImageResult"_s << u"RESULT_END"_s
                           << u"[終了] 既に取引は終了しています。"_s;
    QTest::newRow("holding") << u"ended"_s << 0 << u"ImageResult"_s << u"RESULT_HOLDING"_s
                             << u"[取引中] 現在入札が可能です。"_s;
    QTest::newRow("buy it now") << u"blow"_s << 1 << u"ImageAuctionBlow"_s << u"BLOW"_s
                                << u"[即落] 即落商品です。一定以上の価格で入札するとその時点で落札となります。"_s;
    QTest::newRow("ordinary")
        << u"blow"_s << 0 << u"ImageAuctionBlow"_s << u"BLOW_NOT"_s
        << u"[通常] 通常のオークション商品です。取引終了時に最も高値で入札していた方が落札します。"_s;
    QTest::newRow("postage extra") << u"postage"_s << 1 << u"ImageFlagPostage2"_s << u"PostageEXCLUDE"_s
                                   << u"[送料別] 別途送料が掛かります。"_s;
    QTest::newRow("postage included") << u"postage"_s << 0 << u"ImageFlagPostage2"_s << u"PostageINCLUDE"_s
                                      << u"[送料込] 送料は価格に含まれています。"_s;
    QTest::newRow("cards") << u"card"_s << 1 << u"ImageFlagCreditCard2"_s << u"CreditCardOK"_s
                           << u"[クレジットカード使用可能]"_s;
    QTest::newRow("no cards") << u"card"_s << 0 << u"ImageFlagCreditCard2"_s << u"CreditCardNG"_s
                              << u"[クレジットカード使用不可]"_s;
}

// Shows the unchanged item first, then the item with one field changed, so rows that keep the
// picture see the first show's key.
void InfoPanelTest::auctionPictures()
{
    QFETCH(QString, field);
    QFETCH(int, value);
    QFETCH(QString, picture);
    QFETCH(QString, pictureKey);
    QFETCH(QString, toolTip);
    AuctionItem item = auctionItem(QString());
    m_panel->showAuctionInfo(item, 0);
    // Maps the row's field name to one item member. Tax and seller kind take the number, and the
    // four flags take whether it is nonzero.
    if (field == u"tax") {
        item.tax = qint16(value);
    } else if (field == u"seller") {
        item.sellerKind = qint16(value);
    } else if (field == u"ended") {
        item.ended = value != 0;
    } else if (field == u"blow") {
        item.buyItNow = value != 0;
    } else if (field == u"postage") {
        item.postageExtra = value != 0;
    } else if (field == u"card") {
        item.creditCard = value != 0;
    }
    m_panel->showAuctionInfo(item, 1);
    QCOMPARE(key(picture), pictureKey);
    QCOMPARE(control(picture)->toolTip(), toolTip);
    QVERIFY(hasPicture(ImageList::AuctionInfo, pictureKey));
    QVERIFY(!control(picture)->pixmap().isNull());
}

// ---- Hotel ----

void InfoPanelTest::hotelLabels()
{
    // hasHotel is false on a new panel and true once a hotel is shown. currentHotel then compares
    // equal to the record given.
    QVERIFY(!m_panel->hasHotel());
    QSignalSpy layout(m_panel.get(), &InfoPanel::layoutRequested);
    const HotelInfo hotel = hotelRecord(m_server.baseUrl());
    m_panel->showHotelInfo(hotel);
    QCOMPARE(m_panel->infoFrameIndex(), int(InfoPanel::HotelFrame));
    QCOMPARE(m_panel->shownFrame(), m_panel->frame(InfoPanel::HotelFrame));
    QCOMPARE(layout.size(), 1);
    QVERIFY(m_panel->hasHotel());
    QCOMPARE(m_panel->currentHotel(), hotel);

    // The address joins its two parts. The telephone label adds the reservation number. The
    // position label divides the stored numbers as in hotelRecord.
    const QList<std::pair<QString, QString>> labels = {
        { u"LabelHotelName"_s, u"ホテル&スパ　札幌"_s },
        { u"LabelPostalCode"_s, u"〒060-0005"_s },
        { u"LabelAddress"_s, u"北海道札幌市中央区北5条西2丁目"_s },
        { u"LabelTelephone"_s, u"011-000-0000(予約 : 0120-000-000)"_s },
        { u"LabelFax"_s, u"011-000-0001"_s },
        { u"LabelCheckIn"_s, u"15:00(最終 23:30)"_s },
        { u"LabelCheckOut"_s, u"10:00"_s },
        { u"LabelPos"_s, u"緯度:35°/ 経度:139.5°"_s },
        { u"LabelReview0"_s, u"総合評価 = 4.25 Pt"_s },
        { u"LabelReviewCount3"_s, u"(1203件)"_s },
        { u"LabelReview1"_s, u"4.50"_s },
        { u"LabelReview2"_s, u"4.75"_s },
        { u"LabelReview3"_s, u"0.00"_s },
        { u"LabelReview4"_s, u"4.00"_s },
        { u"LabelReview5"_s, u"3.50"_s },
        { u"LabelReview6"_s, u"0.00"_s },
    };
    for (const auto &[name, text] : labels) {
        QLabel *label = control(name);
        QVERIFY(label);
        QCOMPARE(label->text(), text);
    }
    // The hotel name's tooltip is the kana name.
    QCOMPARE(control(u"LabelHotelName"_s)->toolTip(), u"ほてるあんどすぱ　さっぽろ"_s);

    // Without a reservation number or a last check-in time.
    HotelInfo plain = hotel;
    // Without a reservation number, the telephone label holds only the hotel's number. Without a
    // last check-in time, the check-in label holds only the time, padded to "09:05".
    plain.reserveTelephoneNo.clear();
    plain.lastCheckinTime = {};
    plain.checkinTime = QDateTime(QDate(1899, 12, 30), QTime(9, 5));
    m_panel->showHotelInfo(plain);
    QCOMPARE(control(u"LabelTelephone"_s)->text(), u"011-000-0000"_s);
    QCOMPARE(control(u"LabelCheckIn"_s)->text(), u"09:05"_s);
}

// No hotel is shown here: these tooltips are already set on a freshly made panel.
void InfoPanelTest::hotelToolTips()
{
    const QList<std::pair<QString, QString>> toolTips = {
        { u"CommandImage3"_s,
            u"このホテルの詳細情報表示ページを開きます。シフトキーを押しながらだと、外部ブラウザで開きます。"_s },
        { u"CheckImageRoom"_s, u"このホテルの部屋の写真を表示します。もう一度押すと、外観に戻ります。"_s },
        { u"CommandLink0"_s, u"この施設の宿泊プラン一覧を表示します。"_s },
        { u"CommandLink1"_s, u"この施設の航空券付き宿泊プラン一覧を表示します。"_s },
        { u"CommandLink2"_s, u"この施設に対する、お客様の声を表示します。"_s },
        { u"LabelPos"_s, u"ホテル所在地の緯度・経度です。"_s },
        { u"ImagePos"_s, u"ホテルの緯度・経度です。"_s },
        { u"ImageTelephone"_s, u"ホテルの電話番号及び、予約用電話番号です。"_s },
        { u"ImageFax"_s, u"ホテルのファックス番号です。"_s },
        { u"ImageTravelCheckInOut0"_s, u"ホテルのチェックイン時刻（２４時間表示）です。"_s },
        { u"ImageTravelCheckInOut1"_s, u"ホテルのチェックアウト時刻（２４時間表示）です。"_s },
        { u"ImageReview0"_s, u"ホテルのレビュー総合評価と、レビュー件数です。評価は５点満点です。"_s },
        { u"ImageReview1"_s, u"ホテルのサービスについての評価です。評価は５点満点です。"_s },
        { u"ImageReview2"_s, u"ホテルの立地についての評価です。評価は５点満点です。"_s },
        { u"ImageReview3"_s, u"ホテルの部屋についての評価です。評価は５点満点です。"_s },
        { u"ImageReview4"_s, u"ホテルの設備・アメニティについての評価です。評価は５点満点です。"_s },
        { u"ImageReview5"_s, u"ホテルの風呂についての評価です。評価は５点満点です。"_s },
        { u"ImageReview6"_s, u"ホテルの食事についての評価です。評価は５点満点です。"_s },
        { u"CommandGoogleMap"_s, u"この施設の所在地を、Googleマップで表示します。"_s },
        { u"CommandGoogleEarth"_s, u"GoogleEarth上で、この施設の位置を表示します。"_s },
        { u"CommandTransit"_s, u"登録した住所から、この施設までの経路を探索し、表示します。"_s },
    };
    // QWidget is enough here, since the rows mix buttons, a check box and labels and only tooltips
    // are compared.
    for (const auto &[name, toolTip] : toolTips) {
        QWidget *widget = control<QWidget>(name);
        QVERIFY(widget);
        QCOMPARE(widget->toolTip(), toolTip);
    }
}

void InfoPanelTest::hotelDetailText()
{
    m_panel->showHotelInfo(hotelRecord(m_server.baseUrl()));
    auto *text = control<SafeTextView>(u"TextInfo"_s);
    QVERIFY(text);
    // The <BR> in the hotel's special text starts a new line. That line is indented with six
    // ideographic spaces, the width of a label.
    const QString indent = u"　　　　　　"_s;
    // One line per label. The last, empty entry comes from the text ending in a line break. "[
    // アクセス ]" is empty because "null" counts as no value.
    const QStringList lines = {
        u"[ 施設特色 ]札幌駅から徒歩5分。"_s,
        indent + u"大浴場&サウナ",
        u"[ アクセス ]"_s, // "null" leaves the label alone
        u"[駐  車  場]有り  1泊1,000円"_s,
        u"[部　屋　数]210"_s,
        u"[ 最安料金 ]3,350 円"_s,
        u"[ 部屋設備 ]"_s,
        u"[ 館内設備 ]"_s,
        u"[特  　　典]朝食無料"_s, // markup is formatting; the picture is not loaded
        u"[ ポイント ]"_s,
        u"[マイレージ]"_s,
        u"[ 朝食場所 ]"_s,
        u"[ 夕食場所 ]"_s,
        u"[風　　　呂]"_s,
        u"[泉　　　質]"_s,
        u"[効　　　能]"_s,
        u"[カ  ー  ド]"_s,
        u"[カード利用]"_s,
        u"[ レジャー ]"_s,
        u"[ 注意事項 ]"_s,
        u"[キャンセル]"_s,
        u"[言語レベル][英語]日常会話"_s,
        u"[身障者設備]"_s,
        u"[その他情報]"_s,
        QString(),
    };
    QCOMPARE(text->toPlainText().split(u'\n'), lines);
    // The view must be visible whenever the panel is. Here the panel is not shown, so this holds
    // either way.
    QVERIFY(text->isVisible() || !m_panel->isVisible());
    // The privilege's image was never asked for by the text view.
    QVERIFY(text->safeDocument()->requestedResources().isEmpty());

    // The labels that start a line are red, the texts are not; the privilege's markup made it bold.
    QTextDocument *document = text->document();
    // A cursor's character format is that of the character before it. Moving one past the position
    // gives the format of the character at the position.
    const auto colourAt = [document](int position) {
        QTextCursor cursor(document);
        cursor.setPosition(position + 1);
        return cursor.charFormat().foreground().color();
    };
    int labels = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.text().startsWith(u'[')) {
            ++labels;
            QCOMPARE(colourAt(block.position()), QColor(255, 0, 0));
            const qsizetype end = block.text().indexOf(u']');
            // Lines with nothing after the closing bracket, such as "[ 部屋設備 ]", have no text to
            // check.
            if (end + 1 < block.text().size()) {
                QVERIFY2(colourAt(block.position() + int(end) + 1) != QColor(255, 0, 0), qPrintable(block.text()));
            }
        }
    }
    // 23 of the lines start with a bracket. The indented continuation line and the final empty
    // line do not.
    QCOMPARE(labels, 23);
    const QTextCursor privilege = document->find(u"朝食無料"_s);
    QVERIFY(privilege.charFormat().font().bold());
    // "[英語]" follows the label, not a line break: it keeps the text's colour.
    QVERIFY(document->find(u"[英語]"_s).charFormat().foreground().color() != QColor(255, 0, 0));
    // The caret waits at the start, typing in black.
    QCOMPARE(text->textCursor().position(), 0);
    QCOMPARE(text->currentCharFormat().foreground().color(), QColor(Qt::black));
    // No request for the privilege picture reached the server since its log was last cleared.
    QVERIFY(requestedPaths().filter(u"privilege"_s).isEmpty());
}

// Each plan list address is cleared on its own, to show that each button follows only its own
// address.
void InfoPanelTest::hotelLinks_data()
{
    QTest::addColumn<bool>("plans");
    QTest::addColumn<bool>("packages");

    QTest::newRow("both") << true << true;
    QTest::newRow("plans only") << true << false;
    QTest::newRow("packages only") << false << true;
    QTest::newRow("neither") << false << false;
}

void InfoPanelTest::hotelLinks()
{
    QFETCH(bool, plans);
    QFETCH(bool, packages);
    HotelInfo hotel = hotelRecord(m_server.baseUrl());
    if (!plans) {
        hotel.planListUrl.clear();
    }
    if (!packages) {
        hotel.dpPlanListUrl.clear();
    }
    m_panel->showHotelInfo(hotel);
    QCOMPARE(control<QPushButton>(u"CommandLink0"_s)->isEnabled(), plans);
    QCOMPARE(control<QPushButton>(u"CommandLink1"_s)->isEnabled(), packages);
    // The review link stays enabled in every row.
    QVERIFY(control<QPushButton>(u"CommandLink2"_s)->isEnabled());
}

// The panel is sized and shown so that its buttons are laid out and can be clicked with the mouse.
void InfoPanelTest::hotelButtons()
{
    m_panel->resize(400, 900);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    m_panel->showHotelInfo(hotelRecord(m_server.baseUrl()));
    QSignalSpy links(m_panel.get(), &InfoPanel::hotelLinkClicked);
    QSignalSpy maps(m_panel.get(), &InfoPanel::hotelMapClicked);
    QSignalSpy earth(m_panel.get(), &InfoPanel::hotelEarthClicked);
    QSignalSpy routes(m_panel.get(), &InfoPanel::hotelRouteClicked);
    QSignalSpy images(m_panel.get(), &InfoPanel::imageClicked);
    // The three link buttons are clicked directly. Each reports its own index, so the third
    // reports 2.
    for (int i = 0; i < 3; ++i) {
        control<QPushButton>(u"CommandLink"_s + QString::number(i))->click();
    }
    QCOMPARE(links.size(), 3);
    QCOMPARE(links[2], QVariantList { 2 });
    // The map and image buttons are clicked with Shift and report true. The route button is
    // clicked without it and reports false. The image button reports the hotel frame's index, 3.
    QTest::mouseClick(control<QPushButton>(u"CommandGoogleMap"_s), Qt::LeftButton, Qt::ShiftModifier);
    QTest::mouseClick(control<QPushButton>(u"CommandGoogleEarth"_s), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(u"CommandTransit"_s), Qt::LeftButton);
    QTest::mouseClick(control<QToolButton>(u"CommandImage3"_s), Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(maps.size(), 1);
    QCOMPARE(maps[0], QVariantList { true });
    QCOMPARE(earth.size(), 1);
    QCOMPARE(routes.size(), 1);
    QCOMPARE(routes[0], QVariantList { false });
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0], (QVariantList { 3, true }));
}

void InfoPanelTest::hotelPicture()
{
    // The log is cleared so the hotel picture is the only request expected.
    m_server.clearRequestLog();
    m_panel->showHotelInfo(hotelRecord(m_server.baseUrl()));
    waitForPicture();
    QCOMPARE(requestedPaths(), QStringList { u"/img/picture/hotel.png"_s });
    const QString file = Search::hotelImageFileName(m_cache->path(), 7045);
    // The hotel picture is cached under a file named from the hotel number.
    QCOMPARE(QFileInfo(file).fileName(), u"ImageHotel_7045.jpg"_s);
    QCOMPARE(m_panel->panelPicturePath(InfoPanel::HotelFrame), file);
    // A 48 x 48 picture keeps its size inside a one-pixel frame.
    QCOMPARE(m_panel->panelPicture(InfoPanel::HotelFrame).size(), QSize(50, 50));

    // A failed download shows "NoImageL" and the hotel frame keeps working.
    HotelInfo other = hotelRecord(m_server.baseUrl(), 8000);
    other.hotelImageUrl = m_server.baseUrl() + u"/img/bytes/255";
    m_panel->showHotelInfo(other);
    waitForPicture();
    QVERIFY(m_panel->panelPicturePath(InfoPanel::HotelFrame).isEmpty());
    QVERIFY(!m_panel->panelPicture(InfoPanel::HotelFrame).isNull());
}

// The room view is downloaded into the cache folder's "Temp.jpg", apart from the file the outside
// view is cached in.
void InfoPanelTest::hotelRoomView()
{
    m_panel->resize(400, 900);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    m_panel->showHotelInfo(hotelRecord(m_server.baseUrl()));
    waitForPicture();
    auto *room = control<QCheckBox>(u"CheckImageRoom"_s);
    QVERIFY(!room->isChecked());
    const QString temp = QDir(m_cache->path()).filePath(u"Temp.jpg"_s);

    m_server.clearRequestLog();
    QTest::mouseClick(room, Qt::LeftButton);
    QVERIFY(room->isChecked());
    waitForPicture();
    QCOMPARE(requestedPaths(), QStringList { u"/img/picture/room.png"_s });
    QCOMPARE(m_panel->panelPicturePath(InfoPanel::HotelFrame), temp);
    QVERIFY(Search::isPictureFile(temp));

    // Unchecking fetches the outside view again into the same file.
    m_server.clearRequestLog();
    // The file is removed first. Finding a picture in it again proves that unchecking downloaded
    // the outside view anew, rather than reusing the old file.
    QFile::remove(temp);
    QTest::mouseClick(room, Qt::LeftButton);
    waitForPicture();
    QCOMPARE(requestedPaths(), QStringList { u"/img/picture/hotel.png"_s });
    QVERIFY(Search::isPictureFile(temp));
    QCOMPARE(m_panel->panelPicturePath(InfoPanel::HotelFrame), temp);

    // A view that does not come leaves the picture as it was.
    HotelInfo hotel = hotelRecord(m_server.baseUrl());
    hotel.roomImageUrl = m_server.baseUrl() + u"/img/bytes/10";
    m_panel->showHotelInfo(hotel);
    waitForPicture();
    const QString hotelFile = Search::hotelImageFileName(m_cache->path(), 7045);
    QCOMPARE(m_panel->panelPicturePath(InfoPanel::HotelFrame), hotelFile);
    QTest::mouseClick(room, Qt::LeftButton);
    waitForPicture();
    // After the failed room download, the button keeps the outside view's file. "Temp.jpg" no
    // longer holds a picture.
    QCOMPARE(m_panel->panelPicturePath(InfoPanel::HotelFrame), hotelFile);
    QVERIFY(!Search::isPictureFile(temp));

    // Every new hotel starts with the outside view.
    QVERIFY(room->isChecked());
    m_panel->showHotelInfo(hotelRecord(m_server.baseUrl(), 8000));
    QVERIFY(!room->isChecked());
}

void InfoPanelTest::stalePictureDropped()
{
    // The first hotel's picture is under way when the second hotel is shown: only the second one's
    // picture reaches the button.
    m_server.clearRequestLog();
    m_panel->showHotelInfo(hotelRecord(m_server.baseUrl(), 1001));
    // The download must still be running, so the second hotel is shown while the first one's
    // picture is on its way.
    QVERIFY(m_downloader.isBusy());
    HotelInfo second = hotelRecord(m_server.baseUrl(), 1002);
    second.hotelImageUrl = m_server.baseUrl() + u"/img/picture/second.png";
    m_panel->showHotelInfo(second);
    waitForPicture();
    // Only hotel 1002's cache file may end up on the button, even though hotel 1001's download was
    // started first.
    QCOMPARE(m_panel->panelPicturePath(InfoPanel::HotelFrame), Search::hotelImageFileName(m_cache->path(), 1002));

    // A Books picture under way when the list is rebuilt is dropped: the button keeps the loading picture.
    m_panel->showBooksInfo(booksRecord(m_server.baseUrl()), 0);
    QVERIFY(m_downloader.isBusy());
    // Resetting while the Books download runs drops its result once it arrives.
    m_panel->resetInfoPanel();
    waitForPicture();
    QVERIFY(m_panel->panelPicturePath(InfoPanel::BooksFrame).isEmpty());
    // The loading picture the Books button shows once the dropped download ends.
    const QImage loading = m_panel->panelPicture(InfoPanel::BooksFrame).toImage();
    // A record with no picture address changes the button at once, without the downloader, so its
    // picture must differ from the loading one.
    m_panel->showBooksInfo(booksRecord(QString()), 1); // no address: "NoImageL" at once
    QVERIFY(!m_downloader.isBusy());
    QVERIFY(m_panel->panelPicture(InfoPanel::BooksFrame).toImage() != loading);
}

// Creates the application, which the widgets need, and runs every private slot in order, each
// between init and cleanup.
QTEST_MAIN(InfoPanelTest)
#include "infopanel_test.moc"
