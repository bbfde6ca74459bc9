// The Books, Auction and hotel frames of the information panel.

#include "search/imagecache.h"
#include "search/resultlist.h"
#include "ui/infopanel.h"
#include "ui/infowidgets.h"
#include "ui/pictures.h"
#include "ui/safetextview.h"
#include "util/richtext.h"
#include "util/text.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace S = Tomo::Search;
namespace WS = Tomo::WebService;
using namespace InfoWidgets;

namespace {

// The modifiers are read when a button is clicked, so holding Shift during the click chooses the
// external browser for the map and route buttons.
bool shiftHeld()
{
    return QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
}

// A frame whose content scrolls up and down when the panel is lower than the content.
QGroupBox *scrollingFrame(const QString &title, QWidget *content, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *scroll = new QScrollArea(box);
    scroll->setFrameShape(QFrame::NoFrame);
    // With a resizable widget and the horizontal bar turned off, the content always takes the
    // viewport's width and only scrolls vertically.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // Wide enough for the content beside the scroll bar, which it never runs under.
    scroll->setMinimumWidth(
        content->minimumSizeHint().width() + scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
    layout->addWidget(scroll);
    return box;
}

QVBoxLayout *contentLayout(QWidget *content)
{
    // Sets up the shared margins and spacing of the three frames' content widgets.
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    return layout;
}

// A short text standing for a picture of the hotel frame, with the picture's tooltip.
QLabel *makeCaption(const QString &name, const QString &text, const QString &toolTip, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setToolTip(toolTip);
    // The caption uses the palette's dark colour, so it follows the style instead of a fixed
    // colour.
    label->setStyleSheet(u"color: palette(dark);"_s);
    return label;
}

// Formats the time as zero-padded hours and minutes, for example 9:05 as "09:05". An invalid time
// shows as "00:00".
QString hourMinute(const QDateTime &time)
{
    if (!time.isValid()) {
        return u"00:00"_s;
    }
    return Util::padLeft(time.time().hour(), u'0', 2) + u':' + Util::padLeft(time.time().minute(), u'0', 2);
}

// Seconds of arc as degrees, in the plain text of a single-precision number.
QString degrees(float secondsOfArc)
{
    // The division is done in float. For example, 127800 seconds of arc gives 35.5.
    return plainNumber(secondsOfArc / 3600.0f);
}

// One line of the hotel's details: the label in brackets and red, then the text, unless it is "null",
// with every "<BR>" as a line break followed by the indent; other markup in the text is shown through
// the safe subset.
void appendHotelInfoLine(QTextCursor &cursor, const QString &label, const QString &text)
{
    // For example, the text "a<BR>b" gives "[label]a", then a line separator with the indent, then
    // "b", all in one block. The text "null" leaves only the red label on its line.
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    cursor.insertText(u'[' + label + u']', red);
    if (text != u"null") {
        const QStringList pieces = text.split(u"<BR>"_s);
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0) {
                // A line separator rather than a new block keeps the pieces in one paragraph. The
                // default character format stops the red of the label from carrying over.
                cursor.insertText(
                    QChar(QChar::LineSeparator) + QString::fromUtf16(InfoPanel::HotelLineIndent), QTextCharFormat());
            }
            if (Util::looksLikeMarkup(pieces[i])) {
                cursor.insertHtml(Util::safeRichText(pieces[i]));
            } else {
                cursor.insertText(Util::decodeCharacterReferences(pieces[i]), QTextCharFormat());
            }
        }
    }
    // Every line ends with a new block in default formats, so the next label begins on its own
    // line with nothing inherited.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
}

} // namespace

// ---- Books ----

QWidget *InfoPanel::buildBooksFrame()
{
    // The content has no parent here; scrollingFrame hands it to the scroll area, which takes
    // ownership.
    auto *content = new QWidget;
    QVBoxLayout *layout = contentLayout(content);
    layout->addWidget(
        addImageButton(BooksFrame,
            u"内部ブラウザで商品ページを表示します。シフトキーを押しながらだと、外部ブラウザで開きます。"_s,
            LargePictureBox, content),
        0, Qt::AlignHCenter);

    m_booksName = makeLabel(u"LabelItemName1"_s, content, true);
    makeBold(m_booksName);
    layout->addWidget(m_booksName);

    auto *priceRow = new QHBoxLayout;
    m_booksPrice = makeLabel(u"LabelBooksPrice"_s, content);
    makeBold(m_booksPrice, 1.2);
    // The price keeps its preferred width while the discount gets stretch 1, so the discount sits
    // right after the price and takes the rest of the row.
    m_booksPrice->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_booksPrice->setToolTip(u"販売価格です。"_s);
    m_discount = makeLabel(u"LabelDiscount"_s, content);
    m_discount->setToolTip(u"定価からの割引率です。"_s);
    priceRow->addWidget(m_booksPrice);
    priceRow->addWidget(m_discount, 1);
    layout->addLayout(priceRow);

    m_isbn = makeLabel(u"LabelISBN"_s, content);
    m_isbn->setToolTip(u"国際標準図書番号。世界共通の書籍管理コードです。"_s);
    m_jan = makeLabel(u"LabelJAN"_s, content);
    m_jan->setToolTip(u"日本国内の商品識別コードです。\n"_s);
    m_makerCode = makeLabel(u"LabelMakerCode"_s, content);
    m_makerCode->setToolTip(u"メーカー固有の商品管理番号です。"_s);
    for (QLabel *code : { m_isbn, m_jan, m_makerCode }) {
        layout->addWidget(code);
    }

    auto *rateRow = new QHBoxLayout;
    m_pictureRateBooks = new QLabel(content);
    m_pictureRateBooks->setObjectName(u"PictureRateBooks"_s);
    // The stars label has a fixed size so the rating text beside it does not move when the picture
    // changes.
    m_pictureRateBooks->setFixedSize(StarsWidth, StarsHeight);
    m_pictureRateBooks->setToolTip(u"商品に対するレビューの評価平均です。★５つが満点となります。"_s);
    m_booksRate = makeLabel(u"LabelRate1"_s, content);
    m_booksRate->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_booksRate->setToolTip(u"商品に対するレビューの評価平均です。"_s);
    m_booksReviewCount = makeLabel(u"LabelReviewCount1"_s, content);
    m_booksReviewCount->setToolTip(u"レビューの件数です。"_s);
    rateRow->addWidget(m_pictureRateBooks);
    rateRow->addWidget(m_booksRate);
    rateRow->addWidget(m_booksReviewCount, 1);
    layout->addLayout(rateRow);

    auto *flags = new QHBoxLayout;
    flags->setSpacing(4);
    m_infoPostage = makePicture(u"ImageInfoPostage"_s, content);
    m_limited = makePicture(u"ImageLimited"_s, content);
    m_infoAvailability = makePicture(u"ImageInfoAvailability"_s, content);
    for (QLabel *flag : { m_infoPostage, m_limited, m_infoAvailability }) {
        flags->addWidget(flag);
    }
    flags->addStretch();
    layout->addLayout(flags);

    m_salesDate = makeLabel(u"LabelSalesDate"_s, content);
    m_salesDate->setToolTip(u"発売日です。"_s);
    layout->addWidget(m_salesDate);

    m_booksCaption = new SafeTextView(content);
    m_booksCaption->setObjectName(u"TextItemCaption1"_s);
    m_booksCaption->setMinimumHeight(80);
    layout->addWidget(m_booksCaption, 1);
    layout->addWidget(addSiblingButton(BooksFrame, content), 0, Qt::AlignRight);
    return scrollingFrame(u"ブックス情報"_s, content, this);
}

// The variant's key is found by offset from its base key in the BooksInfo list. For example, if
// "POSTAGE" is at index b, postage 2 uses the key at b + 2. Without an application instance the
// ratio falls back to 1.0. The label is fixed to the picture's device-independent size, so a
// pixmap at ratio 2 that is 32 pixels wide takes 16. The key is kept on the label as a property.
void InfoPanel::setBooksPicture(QLabel *label, const QString &baseKey, int offset, const QString &toolTip)
{
    const int base = imageListIndexOfKey(ImageList::BooksInfo, baseKey);
    const QString key = imageListKey(ImageList::BooksInfo, base + offset);
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    const QPixmap picture = picturePixmap(ImageList::BooksInfo, key, {}, ratio);
    label->setPixmap(picture);
    label->setFixedSize(picture.deviceIndependentSize().toSize());
    label->setProperty(PictureKeyProperty, key);
    label->setToolTip(toolTip);
}

void InfoPanel::showBooksInfo(const WebService::ItemRecord &record, int position)
{
    // The frame index and position are recorded before the picture fetch starts. The large picture
    // is keyed by the item code and uses the first image's large URL.
    m_infoFrameIndex = BooksFrame;
    m_currentItemPosition = position;
    startLargePicture(BooksFrame, record.itemCode.toString(), record.images[0].large.toString());

    const QString title = record.name.toString();
    setText(m_booksName, title, title);
    m_booksPrice->setText(yenPrice(record.price) + (record.taxExtra ? u"(税別)" : u"(税込)"));
    // A rate of 0 clears the label; 15 shows "(15% OFF)".
    m_discount->setText(record.discountRate != 0 ? u'(' + plainNumber(record.discountRate) + u"% OFF)" : QString());

    const QList<std::tuple<QLabel *, QString, QString>> codes = {
        { m_isbn, u"ISBN:"_s, u"isbn"_s },
        { m_jan, u"JAN:"_s, u"jan"_s },
        { m_makerCode, u"CODE:"_s, u"makerCode"_s },
    };
    // Each code is looked up in the attributes with "," as separator. A missing code shows "-"
    // after its caption and greys the label out.
    for (const auto &[label, caption, key] : codes) {
        const QString value = Util::getKeyValue(record.attributes, key, u","_s);
        label->setText(caption + (value.isEmpty() ? u"-"_s : value));
        label->setEnabled(!value.isEmpty());
    }

    m_booksRate->setText(twoDecimals(record.reviewAverage));
    m_booksReviewCount->setText(u'(' + QString::number(record.reviewCount) + u"件)");
    m_pictureRateBooks->setPixmap(ratingPicture(record.reviewAverage));

    // The pictures follow their base picture in the list in the order of the numbers; a number
    // without a picture leaves the picture as it was.
    static const QStringList postageTips = { u"送料が別にかかります。"_s, u"宅配送料無料"_s, u"送料無料"_s };
    if (record.postage < postageTips.size()) {
        setBooksPicture(m_infoPostage, u"POSTAGE"_s, record.postage, postageTips.at(record.postage));
    }
    static const QStringList limitedTips
        = { u"通常商品"_s, u"限定商品"_s, u"期間限定商品"_s, u"予約限定商品"_s, u"数量限定商品"_s };
    if (record.limited < limitedTips.size()) {
        setBooksPicture(m_limited, u"LIMITED"_s, record.limited, limitedTips.at(record.limited));
    }
    static const QStringList availabilityTips = {
        u"[在庫状況]在庫があります。"_s,
        u"[在庫状況]３～５営業日以内に発送します。"_s,
        u"[在庫状況]３～７営業日以内に発送します。"_s,
        u"[在庫状況]７～１４営業日以内に発送します。"_s,
        u"[在庫状況]予約受付中です。"_s,
        u"[在庫状況]現在品切れ中です。"_s,
    };
    // availability counts from 1, unlike postage and limited, so 1 selects index 0. For example, 6
    // selects "品切れ" and the key at the base index plus 5.
    if (record.availability >= 1 && record.availability <= availabilityTips.size()) {
        setBooksPicture(m_infoAvailability, u"AVAILABILITY"_s, record.availability - 1,
            availabilityTips.at(record.availability - 1));
    }

    m_salesDate->setText(Util::getKeyValue(record.attributes, u"salesDate"_s, u","_s) + u" 発売");
    m_booksCaption->setServiceText(record.caption.toString(), CaptionBreaks);

    // The frame is shown only after every field is filled.
    showFrame(BooksFrame);
}

// ---- Auction ----

QWidget *InfoPanel::buildAuctionFrame()
{
    auto *content = new QWidget;
    QVBoxLayout *layout = contentLayout(content);
    layout->addWidget(
        addImageButton(AuctionFrame,
            u"オークションの詳細を内部ブラウザで表示します。シフトキーを押しながらだと、外部ブラウザで開きます。"_s,
            LargePictureBox, content),
        0, Qt::AlignHCenter);

    m_auctionName = makeLabel(u"LabelItemName2"_s, content, true);
    makeBold(m_auctionName);
    layout->addWidget(m_auctionName);
    m_auctionItemCode = makeLabel(u"LabelAuctionItemCode"_s, content);
    layout->addWidget(m_auctionItemCode);

    auto *timeRow = new QHBoxLayout;
    // The two time labels are LabelBidTime0 for the start and LabelBidTime1 for the end.
    for (int i = 0; i < 2; ++i) {
        m_bidTime[std::size_t(i)] = makeLabel(u"LabelBidTime"_s + QString::number(i), content);
        timeRow->addWidget(m_bidTime[std::size_t(i)], 1);
    }
    layout->addLayout(timeRow);

    m_auctionPrice = makeLabel(u"LabelAuctionPrice"_s, content);
    makeBold(m_auctionPrice, 1.2);
    m_auctionPrice->setToolTip(u"現在の価格です。"_s);
    layout->addWidget(m_auctionPrice);

    auto *priceRow = new QHBoxLayout;
    m_priceStart = makeLabel(u"LabelItemPriceStart"_s, content);
    m_priceStart->setToolTip(u"最低入札価格です。"_s);
    m_blowPrice = makeLabel(u"LabelBlowPrice"_s, content);
    m_blowPrice->setToolTip(u"即落価格です。"_s);
    priceRow->addWidget(m_priceStart, 1);
    priceRow->addWidget(m_blowPrice, 1);
    layout->addLayout(priceRow);

    auto *sellerRow = new QHBoxLayout;
    m_bidCount = makeLabel(u"LabelBidCount"_s, content);
    m_bidCount->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_bidCount->setToolTip(u"現在までの入札件数です。"_s);
    m_auctioneer = makePicture(u"ImageAuctioneer"_s, content);
    m_exhibitor = makeLabel(u"LabelExhibitor"_s, content);
    sellerRow->addWidget(m_bidCount);
    sellerRow->addWidget(m_auctioneer);
    sellerRow->addWidget(m_exhibitor, 1);
    layout->addLayout(sellerRow);

    auto *flags = new QGridLayout;
    flags->setHorizontalSpacing(4);
    m_auctionTax = makePicture(u"ImageFlagTax2"_s, content);
    m_result = makePicture(u"ImageResult"_s, content);
    m_auctionBlow = makePicture(u"ImageAuctionBlow"_s, content);
    m_auctionPostage = makePicture(u"ImageFlagPostage2"_s, content);
    m_auctionCreditCard = makePicture(u"ImageFlagCreditCard2"_s, content);
    // Five flags fill a grid three columns wide: tax, result and buy-it-now in row 0, then postage
    // and card in row 1. The stretch on the unused column 3 keeps them packed to the left.
    int cell = 0;
    for (QLabel *flag : { m_auctionTax, m_result, m_auctionBlow, m_auctionPostage, m_auctionCreditCard }) {
        flags->addWidget(flag, cell / 3, cell % 3);
        ++cell;
    }
    flags->setColumnStretch(3, 1);
    layout->addLayout(flags);

    m_auctionCaption = new SafeTextView(content);
    m_auctionCaption->setObjectName(u"TextItemCaption2"_s);
    m_auctionCaption->setMinimumHeight(80);
    layout->addWidget(m_auctionCaption, 1);
    layout->addWidget(addSiblingButton(AuctionFrame, content), 0, Qt::AlignRight);
    return scrollingFrame(u"オークション情報"_s, content, this);
}

void InfoPanel::showAuctionInfo(const WebService::AuctionItem &item, int position)
{
    // The time is read once, so the start and end are formatted against the same moment.
    const QDateTime current = now();
    m_infoFrameIndex = AuctionFrame;
    m_currentAuctionPosition = position;
    startLargePicture(AuctionFrame, S::auctionCacheKey(item), item.mediumImageUrl);

    setText(m_auctionName, item.name, item.name);
    setText(m_auctionItemCode, item.itemCode, item.itemCode);

    // Both times must be valid; otherwise the first label shows that the item is on sale and the
    // second is cleared.
    if (item.startTime.isValid() && item.endTime.isValid()) {
        const QString start = S::formatListTime(item.startTime, current);
        const QString end = u"～ " + S::formatListTime(item.endTime, current);
        setText(m_bidTime[0], start, start);
        setText(m_bidTime[1], end, end);
    } else {
        setText(m_bidTime[0], u"販売中"_s, QString());
        setText(m_bidTime[1], QString(), QString());
    }

    static const QStringList taxWords = { u"税別"_s, u"税込"_s, u"税なし"_s, u"非課税"_s };
    // Only tax 0 to 3 adds a suffix. For example, tax 1 gives the price followed by "(税込)", while
    // 7 gives the bare price.
    const bool knownTax = item.tax >= 0 && item.tax < taxWords.size();
    m_auctionPrice->setText(yenPrice(item.currentPrice) + (knownTax ? u'(' + taxWords.at(item.tax) + u')' : QString()));
    m_priceStart->setText(QChar(S::YenSign) + S::groupedAmount(item.minimumBidPrice) + u'～');
    m_blowPrice->setText(item.buyItNow ? u"(即落 : " + S::groupedAmount(item.buyItNowPrice) + u')' : u"(即落無し)"_s);
    m_bidCount->setText(S::groupedNumber(item.bidCount) + u" 件");
    setText(m_exhibitor, item.sellerName, item.sellerName);

    // A seller kind other than 1 to 3 leaves the picture and tooltip of the previously shown item.
    // The tax switch below behaves the same for values outside 0 to 3.
    switch (item.sellerKind) {
    case 1:
        setStatusPicture(m_auctioneer, u"ShopStatusINDIVIDUAL"_s, u"[出品者] 個人"_s);
        break;
    case 2:
        setStatusPicture(m_auctioneer, u"ShopStatusSHOP"_s, u"[出品者] 楽天市場店舗"_s);
        break;
    case 3:
        setStatusPicture(m_auctioneer, u"ShopStatusENTERPRISE"_s, u"[出品者] 楽オクショップ"_s);
        break;
    default:
        break;
    }

    m_auctionCaption->setServiceText(item.caption, CaptionBreaks);

    switch (item.tax) {
    case 0:
        setStatusPicture(m_auctionTax, u"TaxEXCLUDE"_s, u"[税別] 別途消費税が掛かります。"_s);
        break;
    case 1:
        setStatusPicture(m_auctionTax, u"TaxINCLUDE"_s, u"[税込] 落札価格に消費税が含まれています。"_s);
        break;
    case 2:
        setStatusPicture(m_auctionTax, u"TaxNOT"_s, u"[税なし]"_s);
        break;
    case 3:
        setStatusPicture(m_auctionTax, u"TaxEXEMPTION"_s, u"[非課税]"_s);
        break;
    default:
        break;
    }
    // The remaining flags are booleans, so each of them always gets one of its two pictures.
    if (item.ended) {
        setStatusPicture(m_result, u"RESULT_END"_s, u"[終了] 既に取引は終了しています。"_s);
    } else {
        setStatusPicture(m_result, u"RESULT_HOLDING"_s, u"[取引中] 現在入札が可能です。"_s);
    }
    if (item.buyItNow) {
        setStatusPicture(
            m_auctionBlow, u"BLOW"_s, u"[即落] 即落商品です。一定以上の価格で入札するとその時点で落札となります。"_s);
    } else {
        setStatusPicture(m_auctionBlow, u"BLOW_NOT"_s,
            u"[通常] 通常のオークション商品です。取引終了時に最も高値で入札していた方が落札します。"_s);
    }
    if (item.postageExtra) {
        setStatusPicture(m_auctionPostage, u"PostageEXCLUDE"_s, u"[送料別] 別途送料が掛かります。"_s);
    } else {
        setStatusPicture(m_auctionPostage, u"PostageINCLUDE"_s, u"[送料込] 送料は価格に含まれています。"_s);
    }
    if (item.creditCard) {
        setStatusPicture(m_auctionCreditCard, u"CreditCardOK"_s, u"[クレジットカード使用可能]"_s);
    } else {
        setStatusPicture(m_auctionCreditCard, u"CreditCardNG"_s, u"[クレジットカード使用不可]"_s);
    }

    showFrame(AuctionFrame);
}

// ---- Hotel ----

QWidget *InfoPanel::buildHotelFrame()
{
    auto *content = new QWidget;
    QVBoxLayout *layout = contentLayout(content);
    // The picture button is 2 pixels wider and taller than HotelPictureBox.
    constexpr QSize framedPicture = HotelPictureBox + QSize(2, 2);
    layout->addWidget(
        addImageButton(HotelFrame,
            u"このホテルの詳細情報表示ページを開きます。シフトキーを押しながらだと、外部ブラウザで開きます。"_s,
            framedPicture, content),
        0, Qt::AlignHCenter);

    m_imageRoom = new QCheckBox(u"部屋の写真"_s, content);
    m_imageRoom->setObjectName(u"CheckImageRoom"_s);
    m_imageRoom->setToolTip(u"このホテルの部屋の写真を表示します。もう一度押すと、外観に戻ります。"_s);
    // clicked passes the new check state as startHotelView's room flag. Checking fetches the room
    // picture, and unchecking goes back to the exterior.
    connect(m_imageRoom, &QCheckBox::clicked, this, &InfoPanel::startHotelView);
    layout->addWidget(m_imageRoom, 0, Qt::AlignHCenter);

    m_hotelName = makeLabel(u"LabelHotelName"_s, content, true);
    makeBold(m_hotelName, 1.1);
    layout->addWidget(m_hotelName);
    m_postalCode = makeLabel(u"LabelPostalCode"_s, content);
    layout->addWidget(m_postalCode);
    m_address = makeLabel(u"LabelAddress"_s, content, true);
    layout->addWidget(m_address);

    auto *facts = new QGridLayout;
    facts->setHorizontalSpacing(6);
    facts->setVerticalSpacing(2);
    m_telephone = makeLabel(u"LabelTelephone"_s, content, true);
    m_fax = makeLabel(u"LabelFax"_s, content);
    m_checkIn = makeLabel(u"LabelCheckIn"_s, content);
    m_checkOut = makeLabel(u"LabelCheckOut"_s, content);
    m_position = makeLabel(u"LabelPos"_s, content, true);
    m_position->setToolTip(u"ホテル所在地の緯度・経度です。"_s);
    const QList<std::tuple<QString, QString, QString, QLabel *>> rows = {
        { u"ImageTelephone"_s, u"TEL"_s, u"ホテルの電話番号及び、予約用電話番号です。"_s, m_telephone },
        { u"ImageFax"_s, u"FAX"_s, u"ホテルのファックス番号です。"_s, m_fax },
        { u"ImageTravelCheckInOut0"_s, u"IN"_s, u"ホテルのチェックイン時刻（２４時間表示）です。"_s, m_checkIn },
        { u"ImageTravelCheckInOut1"_s, u"OUT"_s, u"ホテルのチェックアウト時刻（２４時間表示）です。"_s, m_checkOut },
        { u"ImagePos"_s, u"位置"_s, u"ホテルの緯度・経度です。"_s, m_position },
    };
    int row = 0;
    // Each caption is top-aligned in column 0, so it stays level with the first line of a value
    // that wraps.
    for (const auto &[name, text, toolTip, label] : rows) {
        facts->addWidget(makeCaption(name, text, toolTip, content), row, 0, Qt::AlignTop);
        facts->addWidget(label, row, 1);
        ++row;
    }
    facts->setColumnStretch(1, 1);
    layout->addLayout(facts);

    auto *reviews = new QGridLayout;
    reviews->setHorizontalSpacing(6);
    reviews->setVerticalSpacing(2);
    // The overall score and review count share row 0 across columns 1 to 3.
    reviews->addWidget(makeCaption(u"ImageReview0"_s, u"総合"_s,
                           u"ホテルのレビュー総合評価と、レビュー件数です。評価は５点満点です。"_s, content),
        0, 0);
    m_review[0] = makeLabel(u"LabelReview0"_s, content);
    m_hotelReviewCount = makeLabel(u"LabelReviewCount3"_s, content);
    auto *overall = new QHBoxLayout;
    overall->addWidget(m_review[0], 1);
    overall->addWidget(m_hotelReviewCount, 1);
    reviews->addLayout(overall, 0, 1, 1, 3);
    const QStringList aspects = { u"サービス"_s, u"立地"_s, u"部屋"_s, u"設備・アメニティ"_s, u"風呂"_s, u"食事"_s };
    const QStringList shortNames = { u"サービス"_s, u"立地"_s, u"部屋"_s, u"設備"_s, u"風呂"_s, u"食事"_s };
    // The six aspects fill two pairs of columns. i = 1 goes to row 1, column 0; i = 2 to row 1,
    // column 2; i = 6 to row 3, column 2; each value sits one column right of its caption.
    // m_review[0] is the overall score and 1 to 6 are the aspects.
    for (int i = 1; i <= 6; ++i) {
        const int gridRow = 1 + (i - 1) / 2;
        const int gridColumn = ((i - 1) % 2) * 2;
        reviews->addWidget(makeCaption(u"ImageReview"_s + QString::number(i), shortNames.at(i - 1),
                               u"ホテルの" + aspects.at(i - 1) + u"についての評価です。評価は５点満点です。", content),
            gridRow, gridColumn);
        m_review[std::size_t(i)] = makeLabel(u"LabelReview"_s + QString::number(i), content);
        reviews->addWidget(m_review[std::size_t(i)], gridRow, gridColumn + 1);
    }
    reviews->setColumnStretch(1, 1);
    reviews->setColumnStretch(3, 1);
    layout->addLayout(reviews);

    auto *links = new QHBoxLayout;
    links->setSpacing(2);
    const QList<std::pair<QString, QString>> linkTexts = {
        { u"宿泊プラン"_s, u"この施設の宿泊プラン一覧を表示します。"_s },
        { u"航空券付"_s, u"この施設の航空券付き宿泊プラン一覧を表示します。"_s },
        { u"お客様の声"_s, u"この施設に対する、お客様の声を表示します。"_s },
    };
    // Ignored horizontal sizing makes the three buttons share the width equally whatever their
    // text. Each button emits hotelLinkClicked with its own index, captured by value.
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(linkTexts.at(i).first, content);
        button->setObjectName(u"CommandLink"_s + QString::number(i));
        button->setToolTip(linkTexts.at(i).second);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(button, &QPushButton::clicked, this, [this, i] { Q_EMIT hotelLinkClicked(i); });
        m_links[std::size_t(i)] = button;
        links->addWidget(button, 1);
    }
    layout->addLayout(links);

    auto *maps = new QHBoxLayout;
    maps->setSpacing(2);
    // Creates a button, appends it to the map row and returns it so the caller can connect it.
    const auto mapButton = [content, maps](const QString &name, const QString &text, const QString &toolTip) {
        auto *button = new QPushButton(text, content);
        button->setObjectName(name);
        button->setToolTip(toolTip);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        maps->addWidget(button, 1);
        return button;
    };
    connect(mapButton(u"CommandGoogleMap"_s, u"地図"_s, u"この施設の所在地を、Googleマップで表示します。"_s),
        &QPushButton::clicked, this, [this] { Q_EMIT hotelMapClicked(shiftHeld()); });
    connect(mapButton(u"CommandGoogleEarth"_s, u"GoogleEarth"_s, u"GoogleEarth上で、この施設の位置を表示します。"_s),
        &QPushButton::clicked, this, [this] { Q_EMIT hotelEarthClicked(); });
    connect(mapButton(u"CommandTransit"_s, u"経路"_s, u"登録した住所から、この施設までの経路を探索し、表示します。"_s),
        &QPushButton::clicked, this, [this] { Q_EMIT hotelRouteClicked(shiftHeld()); });
    layout->addLayout(maps);

    m_hotelText = new SafeTextView(content);
    m_hotelText->setObjectName(u"TextInfo"_s);
    m_hotelText->setMinimumHeight(160);
    layout->addWidget(m_hotelText, 1);
    return scrollingFrame(u"施設情報"_s, content, this);
}

void InfoPanel::showHotelInfo(const WebService::HotelInfo &hotel)
{
    m_infoFrameIndex = HotelFrame;
    // The hotel is copied and m_hasHotel is set so that startHotelView can later use its picture
    // URLs.
    m_currentHotel = hotel;
    m_hasHotel = true;
    startPicture(
        PictureKind::Hotel, HotelFrame, S::hotelImageFileName(pictureFolder(), hotel.hotelNo), hotel.hotelImageUrl);
    // setChecked does not emit clicked, so no room view is fetched; the box just returns to the
    // exterior state for the new hotel.
    m_imageRoom->setChecked(false);

    setText(m_hotelName, hotel.hotelName, hotel.hotelKanaName);
    m_postalCode->setText(u"〒" + hotel.postalCode);
    m_address->setText(hotel.address1 + hotel.address2);
    // The reservation number is appended only when it is non-empty.
    m_telephone->setText(hotel.telephoneNo
        + (hotel.reserveTelephoneNo.isEmpty() ? QString() : u"(予約 : " + hotel.reserveTelephoneNo + u')'));
    m_fax->setText(hotel.faxNo);
    // The last check-in time is appended only when it is valid.
    m_checkIn->setText(hourMinute(hotel.checkinTime)
        + (hotel.lastCheckinTime.isValid() ? u"(最終 " + hourMinute(hotel.lastCheckinTime) + u')' : QString()));
    m_checkOut->setText(hourMinute(hotel.checkoutTime));
    // The stored values are seconds of arc; for example, a latitude of 127800 shows as 35.5.
    m_position->setText(u"緯度:" + degrees(hotel.latitude) + u"°/ 経度:" + degrees(hotel.longitude) + u'°');

    m_review[0]->setText(u"総合評価 = " + plainNumber(hotel.reviewAverage) + u" Pt");
    m_hotelReviewCount->setText(u'(' + QString::number(hotel.reviewCount) + u"件)");
    // The order matches the captions built in buildHotelFrame: service, location, room, equipment,
    // bath and meal go to m_review[1] to m_review[6].
    const float aspects[] = { hotel.serviceAverage, hotel.locationAverage, hotel.roomAverage, hotel.equipmentAverage,
        hotel.bathAverage, hotel.mealAverage };
    for (int i = 0; i < 6; ++i) {
        m_review[std::size_t(i + 1)]->setText(twoDecimals(aspects[i]));
    }

    fillHotelDetails(hotel);
    // The plan and flight-plan buttons are enabled only when their URL is non-empty. The third
    // link's state is not changed here.
    m_links[0]->setEnabled(!hotel.planListUrl.isEmpty());
    m_links[1]->setEnabled(!hotel.dpPlanListUrl.isEmpty());

    showFrame(HotelFrame);
}

void InfoPanel::fillHotelDetails(const WebService::HotelInfo &hotel)
{
    // The view is hidden while the document is cleared and refilled, and shown again at the end.
    m_hotelText->hide();
    SafeTextDocument *document = m_hotelText->safeDocument();
    document->clear();
    QTextCursor cursor(document);
    const QList<std::pair<const char16_t *, QString>> lines = {
        { u" 施設特色 ", hotel.hotelSpecial },
        { u" アクセス ", hotel.access },
        { u"駐  車  場", hotel.parkingInformation },
        { u"部　屋　数", QString::number(hotel.hotelRoomNum) },
        { u" 最安料金 ", S::groupedNumber(hotel.hotelMinCharge) + u" 円" },
        { u" 部屋設備 ", hotel.roomFacilities },
        { u" 館内設備 ", hotel.hotelFacilities },
        { u"特  　　典", hotel.privilege },
        { u" ポイント ", hotel.aboutPointAdd },
        { u"マイレージ", hotel.aboutMileageAdd },
        { u" 朝食場所 ", hotel.breakfastPlace },
        { u" 夕食場所 ", hotel.dinnerPlace },
        { u"風　　　呂", hotel.bathType },
        { u"泉　　　質", hotel.bathQuality },
        { u"効　　　能", hotel.bathBenefits },
        { u"カ  ー  ド", hotel.availableCreditCard },
        { u"カード利用", hotel.aboutCreditCardNote },
        { u" レジャー ", hotel.aboutLeisure },
        { u" 注意事項 ", hotel.note },
        { u"キャンセル", hotel.cancelPolicy },
        { u"言語レベル", hotel.linguisticLevel },
        { u"身障者設備", hotel.handicappedFacilities },
        { u"その他情報", hotel.otherInformation },
    };
    // Every line is written, even when its text is empty. Room count and minimum charge are
    // formatted numbers, so they are never "null" and always show their text.
    for (const auto &[label, text] : lines) {
        appendHotelInfoLine(cursor, QString::fromUtf16(label), text);
    }
    // The cursor is moved back to the start so the view opens at the first line. The black
    // character format keeps later input from taking on the red of the labels.
    cursor.movePosition(QTextCursor::Start);
    m_hotelText->setTextCursor(cursor);
    QTextCharFormat black;
    black.setForeground(QColor(Qt::black));
    m_hotelText->setCurrentCharFormat(black);
    m_hotelText->show();
}

void InfoPanel::startHotelView(bool room)
{
    // Before any hotel has been shown there is no URL to fetch, so the check box does nothing.
    if (!m_hasHotel) {
        return;
    }
    // One file for every hotel: a view that does not come must not show the one fetched before.
    const QString fileName = QDir(pictureFolder()).filePath(u"Temp.jpg"_s);
    QFile::remove(fileName);
    // room chooses the room picture URL; otherwise the exterior picture is fetched again into the
    // same file.
    startPicture(PictureKind::HotelView, HotelFrame, fileName,
        room ? m_currentHotel.roomImageUrl : m_currentHotel.hotelImageUrl);
}

} // namespace Tomo::Ui
