#include "search/imagecache.h"
#include "simulator/server.h"
#include "ui/infopanel.h"
#include "ui/pictures.h"
#include "web/downloader.h"
#include "webservice/client.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Tomo;
using namespace Tomo::Ui;
using namespace Tomo::WebService;

namespace {

const QDateTime Now(QDate(2012, 3, 20), QTime(10, 15, 30));

ItemRecord fullRecord(const QString &pictureBase)
{
    ItemRecord r;
    r.name = u"万年筆 細字"_qs;
    r.catchCopy = u"【送料無料】"_qs;
    r.itemCode = u"bungu:10000042"_qs;
    r.price = Util::Currency::fromYen(12345);
    r.caption = Util::Utf8Text(u"書きやすい●軽い■日本製");
    r.images[0].medium = QString(pictureBase + u"/img/picture/a.png");
    r.taxExtra = true;
    r.postage = 255;
    r.creditCard = true;
    r.shopOfTheYear = true;
    r.nextDayDelivery = true;
    r.nextDayArea = u"関東,関西"_qs;
    r.shipsOverseas = true;
    r.overseasArea = u"アメリカ"_qs;
    r.startTime = QDateTime(QDate(2012, 3, 5), QTime(8, 7));
    r.endTime = QDateTime(QDate(2012, 3, 20), QTime(23, 59));
    r.pointRate = 5;
    r.pointRateStart = QDateTime(QDate(2012, 3, 20), QTime(0, 0));
    r.pointRateEnd = QDateTime(QDate(2013, 1, 2), QTime(9, 30));
    r.reviewCount = 1234;
    r.reviewAverage = 4.25f;
    r.shopName = u"文具の店"_qs;
    r.shopCode = u"bungu"_qs;
    return r;
}

} // namespace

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

private:
    template <typename T = QLabel>
    T *control(const QString &name) const
    {
        T *widget = m_panel->findChild<T *>(name);
        if (!widget) {
            qWarning("no control %s", qPrintable(name));
        }
        return widget;
    }
    QString key(const QString &name) const
    {
        return control(name)->property(InfoPanel::PictureKeyProperty).toString();
    }

    Simulator::Server m_server;
    // Shows the record and waits until its large picture has come (or failed).
    void showAndWait(const ItemRecord &record, int position);

    Web::Downloader m_downloader;
    QByteArray m_png;
    std::unique_ptr<QTemporaryDir> m_cache;
    std::unique_ptr<InfoPanel> m_panel;
};

void InfoPanelTest::initTestCase()
{
    QFile png(QFINDTESTDATA("data/picture.png"));
    QVERIFY(png.open(QIODevice::ReadOnly));
    m_png = png.readAll();
    // "/img/picture/..." answers the test picture, "/img/bytes/N" N bytes that are no picture.
    m_server.addPage(u"/img/picture/"_qs, [this](const Simulator::Request &) {
        Simulator::Response response;
        response.contentType = "image/png";
        response.body = m_png;
        return response;
    });
    m_server.addPage(u"/img/bytes/"_qs, [](const Simulator::Request &request) {
        Simulator::Response response;
        response.contentType = "image/jpeg";
        response.body = QByteArray(request.path.section(u'/', -1).toInt(), 'x');
        return response;
    });
    QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
}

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
    m_panel.reset();
    m_cache.reset();
}

void InfoPanelTest::showAndWait(const ItemRecord &record, int position)
{
    m_panel->showIchibaInfo(record, position);
    QTRY_VERIFY_WITH_TIMEOUT(!m_downloader.isBusy(), 20000);
}

void InfoPanelTest::recordFillsEveryLabel()
{
    QSignalSpy layout(m_panel.get(), &InfoPanel::layoutRequested);
    m_panel->showIchibaInfo(fullRecord(m_server.baseUrl()), 7);
    QCOMPARE(m_panel->infoFrameIndex(), int(InfoPanel::IchibaFrame));
    QCOMPARE(m_panel->currentItemPosition(), 7);
    QCOMPARE(m_panel->shownFrame(), m_panel->frame(InfoPanel::IchibaFrame));
    QCOMPARE(layout.size(), 1);

    const QList<std::tuple<QString, QString, QString>> labels = {
        { u"LabelItemName0"_qs, u"万年筆 細字"_qs, u"万年筆 細字【送料無料】"_qs },
        { u"LabelItemCode"_qs, u"bungu:10000042"_qs, u"[商品コード] bungu:10000042"_qs },
        { u"LabelSaleTime"_qs, u"5日 08:07 ～ \n今日 23:59"_qs, u"5日 08:07 ～ \n今日 23:59"_qs },
        { u"LabelPoint"_qs, u"ポイント x 5 > 今日 00:00\n ～ 2013/1/2 09:30"_qs, QString() },
        { u"LabelItemPrice"_qs, u"\\ 12,345(税別)"_qs, QString() },
        { u"LabelShopName"_qs, u"文具の店(bungu)"_qs, u"[ショップ] 文具の店(bungu)"_qs },
        { u"LabelRate0"_qs, u"4.25"_qs, u"[総合評価] 4.25"_qs },
        { u"LabelReviewCount0"_qs, u"(1234件)"_qs, u"[レビュー件数] 1234件"_qs },
    };
    for (const auto &[name, text, toolTip] : labels) {
        QLabel *label = control(name);
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->toolTip(), toolTip);
    }
    QCOMPARE(control<QPlainTextEdit>(u"TextItemCaption0"_qs)->toPlainText(), u"書きやすい\n●軽い\n■日本製"_qs);
    QCOMPARE(control<QToolButton>(u"CommandImage0"_qs)->toolTip(),
             u"商品の詳細を内部ブラウザで表示します。シフトキーを押しながらだと、外部ブラウザで開きます。"_qs);
    QVERIFY(!control(u"PictureRate"_qs)->pixmap().isNull());

    // Without a tax flag the price says the tax is included.
    ItemRecord record = fullRecord(m_server.baseUrl());
    record.taxExtra = false;
    m_panel->showIchibaInfo(record, 8);
    QCOMPARE(control(u"LabelItemPrice"_qs)->text(), u"\\ 12,345(税込)"_qs);
}

void InfoPanelTest::statusPictures_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("toolTips");

    QTest::newRow("every flag set")
        << true
        << QStringList{ u"TAX_WITHOUT"_qs, u"POSTAGE_WITHOUT"_qs, u"CREDIT_CARD_OK"_qs, u"SHOP_OF_THE_YEAR_YES"_qs,
                        u"ASURAKU"_qs, u"SHIP_OVERSEAS"_qs }
        << QStringList{ u"[税別] 別途消費税が掛かります。"_qs, u"[送料別] 別途送料が掛かります。"_qs,
                        u"[クレジットカード使用可能]"_qs, u"[ショップオブザイヤー受賞店]"_qs,
                        u"[あす楽利用可能](対象地域:関東,関西)"_qs, u"[海外配送可能](対象地域:アメリカ)"_qs };
    QTest::newRow("no flag set")
        << false
        << QStringList{ u"TAX_WITHIN"_qs, u"POSTAGE_WITHIN"_qs, u"CREDIT_CARD_NG"_qs, u"SHOP_OF_THE_YEAR_NO"_qs,
                        u"ASURAKU_NO"_qs, u"SHIP_OVERSEAS_NO"_qs }
        << QStringList{ u"[税込] 消費税は価格に含まれています。"_qs, u"[送料込] 送料は価格に含まれています。"_qs,
                        u"[クレジットカード使用不可]"_qs, u"[非ショップオブザイヤー受賞店]"_qs,
                        u"[あす楽利用不可]"_qs, u"[海外配送不可]"_qs };
}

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
    const QStringList names = { u"ImageFlagTax0"_qs, u"ImageFlagPostage0"_qs, u"ImageFlagCreditCard0"_qs,
                                u"ImageFlagShopOfTheYear"_qs, u"ImageFlagAsuraku"_qs, u"ImageFlagShipOverseas"_qs };
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(key(names[i]), keys[i]);
        QCOMPARE(control(names[i])->toolTip(), toolTips[i]);
        QVERIFY(!control(names[i])->pixmap().isNull());
        QVERIFY(hasPicture(ImageList::IchibaInfo, keys[i]));
    }
}

void InfoPanelTest::salePeriodAndPoints_data()
{
    QTest::addColumn<bool>("salePeriod");
    QTest::addColumn<int>("pointRate");
    QTest::addColumn<bool>("pointPeriod");
    QTest::addColumn<QString>("pictureKey");
    QTest::addColumn<QString>("pictureToolTip");
    QTest::addColumn<QString>("saleText");
    QTest::addColumn<QString>("pointText");

    const QString period = u"5日 08:07 ～ \n今日 23:59"_qs;
    QTest::newRow("sale period, no points")
        << true << 0 << true << u"SALETIME_YES"_qs << u"[ポイント倍つけなし]"_qs << period << QString();
    QTest::newRow("points without a period keep the sale tooltip")
        << true << 2 << false << u"SALETIME_YES"_qs << u"[販売時間] 一定期間のみ販売しています。"_qs << period
        << u"ポイント x 2"_qs;
    QTest::newRow("point period")
        << false << 10 << true << u"SALETIME_NO"_qs
        << u"[ポイント倍つけ期間] 一定期間のみポイントアップして販売しています。"_qs << u"販売中"_qs
        << u"ポイント x 10 > 今日 00:00\n ～ 2013/1/2 09:30"_qs;
    QTest::newRow("no sale period")
        << false << 1 << false << u"SALETIME_NO"_qs << u"[販売時間] 未設定"_qs << u"販売中"_qs << u"ポイント x 1"_qs;
    QTest::newRow("negative rate") << false << -3 << true << u"SALETIME_NO"_qs << u"[ポイント倍つけなし]"_qs
                                   << u"販売中"_qs << QString();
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
        record.endTime = {}; // both times are needed
    }
    record.pointRate = qint16(pointRate);
    if (!pointPeriod) {
        record.pointRateStart = {};
    }
    m_panel->showIchibaInfo(record, 0);
    QCOMPARE(key(u"ImageSaleTime"_qs), pictureKey);
    QCOMPARE(control(u"ImageSaleTime"_qs)->toolTip(), pictureToolTip);
    QCOMPARE(control(u"LabelSaleTime"_qs)->text(), saleText);
    QCOMPARE(control(u"LabelSaleTime"_qs)->toolTip(), salePeriod ? saleText : QString());
    QCOMPARE(control(u"LabelPoint"_qs)->text(), pointText);
}

void InfoPanelTest::serviceTextStaysPlain()
{
    ItemRecord record = fullRecord(m_server.baseUrl());
    record.name = u"<b>太字</b> & <img src=\"/etc/x\">"_qs;
    m_panel->showIchibaInfo(record, 0);
    QLabel *name = control(u"LabelItemName0"_qs);
    QCOMPARE(name->textFormat(), Qt::PlainText);
    QCOMPARE(name->text(), record.name);
    // The tooltip shows the text as written, not as markup.
    QVERIFY(name->toolTip().contains(u"&lt;b&gt;太字&lt;/b&gt;"));
    QVERIFY(!name->toolTip().contains(u"<img"));
}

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
            if (off.pixel(x, y) == full.pixel(x, y)) {
                continue;
            }
            ++compared;
            QCOMPARE(half.pixel(x, y), x < 69 ? full.pixel(x, y) : off.pixel(x, y));
        }
    }
    QVERIFY(compared > 100);
}

void InfoPanelTest::largePicture_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("picture");

    QTest::newRow("picture") << u"/img/picture/a.png"_qs << true;
    QTest::newRow("255 bytes") << u"/img/bytes/255"_qs << false;
    QTest::newRow("256 bytes that are no picture") << u"/img/bytes/256"_qs << false;
    QTest::newRow("not found") << u"/img/nothing.png"_qs << false;
    QTest::newRow("no address") << QString() << false;
}

void InfoPanelTest::largePicture()
{
    QFETCH(QString, path);
    QFETCH(bool, picture);
    ItemRecord record = fullRecord(m_server.baseUrl());
    record.images[0].medium = path.isEmpty() ? QString() : m_server.baseUrl() + path;
    m_server.clearRequestLog();
    showAndWait(record, 0);
    const QString file = Search::itemImageFileName(m_cache->path(), record.itemCode.toString(), u"L"_qs);
    QCOMPARE(m_server.requestLog().size(), path.isEmpty() ? 0 : 1);
    QCOMPARE(m_panel->panelPicturePath(0), picture ? file : QString());
    const QPixmap shown = m_panel->panelPicture(0);
    QVERIFY(!shown.isNull());
    // The picture at its own size inside a black one-pixel frame.
    const QSize inner = picture ? QImage(file).size()
                                : InfoPanel::fittedSize(pictureSize(u"NoImageL"), InfoPanel::LargePictureBox.width() - 2,
                                                        InfoPanel::LargePictureBox.height() - 2);
    QCOMPARE(shown.size(), inner + QSize(2, 2));
    QCOMPARE(shown.toImage().pixel(0, 0), QColor(Qt::black).rgb());

    // The picture is fetched anew every time the frame is filled.
    showAndWait(record, 0);
    QCOMPARE(m_server.requestLog().size(), path.isEmpty() ? 0 : 2);
}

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

void InfoPanelTest::fittedPictures()
{
    const QString picture = QFINDTESTDATA("data/picture.png"); // 48 x 48
    QCOMPARE(InfoPanel::makeFittedPicture(picture, 24, 30, false).size(), QSize(24, 24));
    const QPixmap framed = InfoPanel::makeFittedPicture(picture, 24, 30, true);
    QCOMPARE(framed.size(), QSize(26, 26));
    QCOMPARE(framed.toImage().pixel(0, 0), QApplication::palette().color(QPalette::Shadow).rgb());

    const QString noPicture = m_cache->filePath(u"x.jpg"_qs);
    QFile file(noPicture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1000, 'x'));
    file.close();
    QVERIFY(InfoPanel::makeFittedPicture(noPicture, 24, 30, true).isNull());
    QVERIFY(InfoPanel::makeFittedPicture(m_cache->filePath(u"missing.jpg"_qs), 24, 30, true).isNull());
    QVERIFY(InfoPanel::makeFittedPicture(picture, 0, 30, true).isNull());
}

void InfoPanelTest::resetAndCheckInfo()
{
    QCOMPARE(m_panel->infoFrameIndex(), int(InfoPanel::CommentFrame));
    QCOMPARE(m_panel->shownFrame(), m_panel->frame(InfoPanel::CommentFrame));
    QVERIFY(m_panel->frame(InfoPanel::CommentFrame)->findChild<QLabel *>(u"ImagePanelComment"_qs));
    QVERIFY(!m_panel->frame(4));

    m_panel->showIchibaInfo(fullRecord(m_server.baseUrl()), 3);
    QSignalSpy layout(m_panel.get(), &InfoPanel::layoutRequested);
    m_panel->resetInfoPanel();
    QCOMPARE(m_panel->infoFrameIndex(), int(InfoPanel::CommentFrame));
    QCOMPARE(m_panel->shownFrame(), m_panel->frame(InfoPanel::CommentFrame));
    QCOMPARE(layout.size(), 1);
    // The Ichiba frame keeps its contents.
    QCOMPARE(control(u"LabelItemCode"_qs)->text(), u"bungu:10000042"_qs);

    QCheckBox *check = m_panel->checkInfo();
    QCOMPARE(check->toolTip(), u"情報パネルの表示を切り替えます。"_qs);
    check->click();
    QCOMPARE(layout.size(), 2);
    QCOMPARE(m_panel->shownFrame(), m_panel->frame(InfoPanel::CommentFrame));
}

void InfoPanelTest::pictureButton()
{
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    m_panel->showIchibaInfo(fullRecord(m_server.baseUrl()), 0);
    QSignalSpy clicked(m_panel.get(), &InfoPanel::imageClicked);
    auto *button = control<QToolButton>(u"CommandImage0"_qs);
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(clicked.size(), 2);
    QCOMPARE(clicked[0], (QVariantList{ 0, false }));
    QCOMPARE(clicked[1], (QVariantList{ 0, true }));
}

QTEST_MAIN(InfoPanelTest)
#include "infopanel_test.moc"
