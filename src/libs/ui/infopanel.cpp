/*
 * Shows the details of one selected search record in a stacked panel: there is one frame per
 * record kind (Ichiba, Books, Auction, Hotel), plus a comment frame shown while nothing is
 * selected. Pictures come through the shared downloader. startPicture stamps a pending picture
 * with the current generation, frame and record. pictureFinished runs on the downloader's finished
 * signal, or at once when no download starts, and shows the picture only if all three still match.
 * resetInfoPanel and every new picture raise the generation, so late results are dropped.
 * fittedSize sets the scaled size for both the large button picture and the hotel pictures.
 */
#include "ui/infopanel.h"

#include "search/imagecache.h"
#include "search/resultlist.h"
#include "shell/appshell.h"
#include "ui/infowidgets.h"
#include "ui/pictures.h"
#include "ui/resultgrid.h"
#include "ui/safetextview.h"
#include "web/downloader.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace S = Tomo::Search;

using namespace InfoWidgets;

InfoPanel::InfoPanel(Web::Downloader *downloader, QWidget *parent)
    : QWidget(parent)
    , m_downloader(downloader)
    , m_stack(new QStackedWidget(this))
{
    // Without a downloader, startPicture finishes each picture synchronously, so nothing else
    // needs the signal.
    if (m_downloader) {
        connect(m_downloader, &Web::Downloader::finished, this, &InfoPanel::pictureFinished);
    }
    setObjectName(u"InfoPanel"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    // buildIchibaFrame registers its image button in m_imageButtons through addImageButton while
    // it builds the frame.
    m_frames[IchibaFrame] = buildIchibaFrame();
    m_frames[BooksFrame] = buildBooksFrame();
    m_frames[AuctionFrame] = buildAuctionFrame();
    m_frames[HotelFrame] = buildHotelFrame();
    auto *comment = new QWidget(this);
    auto *commentLayout = new QVBoxLayout(comment);
    auto *commentPicture = new QLabel(comment);
    commentPicture->setObjectName(u"ImagePanelComment"_s);
    commentPicture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    commentPicture->setPixmap(listPicture(u"PanelComment"_s, QSize()));
    commentLayout->addWidget(commentPicture);
    commentLayout->addStretch();
    m_frames[CommentFrame] = comment;
    // The object name carries the array index, so index 2 gives "FrameInfo2". Null frames are
    // skipped, so stack positions need not match array indices; showFrame therefore selects by
    // widget, not by stack index.
    for (std::size_t index = 0; index < m_frames.size(); ++index) {
        if (m_frames[index]) {
            m_frames[index]->setObjectName(u"FrameInfo"_s + QString::number(index));
            m_stack->addWidget(m_frames[index]);
        }
    }

    // The check box has no parent, so the window can place it; the destructor deletes it only
    // while it is still unparented. A click re-shows the current info frame and asks for a new
    // layout.
    m_checkInfo = new QCheckBox(u"情報パネル"_s);
    m_checkInfo->setObjectName(u"CheckInfo"_s);
    m_checkInfo->setToolTip(u"情報パネルの表示を切り替えます。"_s);
    m_checkInfo->setChecked(true);
    connect(m_checkInfo, &QCheckBox::clicked, this, [this] { showFrame(m_infoFrameIndex); });

    // The panel starts on the comment frame with a fresh picture generation.
    resetInfoPanel();
}

InfoPanel::~InfoPanel()
{
    // The check box is the panel's until the window has placed it.
    if (m_checkInfo && !m_checkInfo->parent()) {
        delete m_checkInfo;
    }
}

// Builds the Ichiba frame from top to bottom: image button, name, code, sale time, points, price,
// shop, rating row, flag grid, caption and sibling button.
QWidget *InfoPanel::buildIchibaFrame()
{
    auto *box = new QGroupBox(u"商品情報"_s, this);
    auto *layout = new QVBoxLayout(box);
    layout->setSpacing(4);

    layout->addWidget(
        addImageButton(IchibaFrame,
            u"商品の詳細を内部ブラウザで表示します。シフトキーを押しながらだと、外部ブラウザで開きます。"_s,
            LargePictureBox, box),
        0, Qt::AlignHCenter);

    m_itemName = makeLabel(u"LabelItemName0"_s, box, true);
    makeBold(m_itemName);
    layout->addWidget(m_itemName);
    m_itemCode = makeLabel(u"LabelItemCode"_s, box);
    layout->addWidget(m_itemCode);

    auto *saleRow = new QHBoxLayout;
    m_imageSaleTime = makePicture(u"ImageSaleTime"_s, box);
    m_saleTime = makeLabel(u"LabelSaleTime"_s, box, true);
    saleRow->addWidget(m_imageSaleTime, 0, Qt::AlignTop);
    saleRow->addWidget(m_saleTime, 1);
    layout->addLayout(saleRow);
    m_point = makeLabel(u"LabelPoint"_s, box, true);
    layout->addWidget(m_point);

    m_itemPrice = makeLabel(u"LabelItemPrice"_s, box);
    makeBold(m_itemPrice, 1.2);
    layout->addWidget(m_itemPrice);
    m_shopName = makeLabel(u"LabelShopName"_s, box, true);
    layout->addWidget(m_shopName);

    auto *rateRow = new QHBoxLayout;
    m_pictureRate = new QLabel(box);
    m_pictureRate->setObjectName(u"PictureRate"_s);
    m_pictureRate->setFixedSize(StarsWidth, StarsHeight);
    m_rate = makeLabel(u"LabelRate0"_s, box);
    m_rate->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_reviewCount = makeLabel(u"LabelReviewCount0"_s, box);
    rateRow->addWidget(m_pictureRate);
    rateRow->addWidget(m_rate);
    rateRow->addWidget(m_reviewCount, 1);
    layout->addLayout(rateRow);

    auto *flags = new QGridLayout;
    flags->setHorizontalSpacing(4);
    m_flagTax = makePicture(u"ImageFlagTax0"_s, box);
    m_flagPostage = makePicture(u"ImageFlagPostage0"_s, box);
    m_flagCreditCard = makePicture(u"ImageFlagCreditCard0"_s, box);
    m_flagShopOfTheYear = makePicture(u"ImageFlagShopOfTheYear"_s, box);
    m_flagAsuraku = makePicture(u"ImageFlagAsuraku"_s, box);
    m_flagShipOverseas = makePicture(u"ImageFlagShipOverseas"_s, box);
    // The six flags fill a three-column grid in list order, so cell 4 goes to row 1, column 1. The
    // stretch on column 3 keeps the icons packed to the left.
    int cell = 0;
    for (QLabel *flag :
        { m_flagTax, m_flagPostage, m_flagCreditCard, m_flagShopOfTheYear, m_flagAsuraku, m_flagShipOverseas }) {
        flags->addWidget(flag, cell / 3, cell % 3);
        ++cell;
    }
    flags->setColumnStretch(3, 1);
    layout->addLayout(flags);

    m_caption = new SafeTextView(box);
    m_caption->setObjectName(u"TextItemCaption0"_s);
    layout->addWidget(m_caption, 1);
    layout->addWidget(addSiblingButton(IchibaFrame, box), 0, Qt::AlignRight);
    return box;
}

// The auction frame gets a Hammerlook button; every other frame gets a Belltrail button. By
// operator precedence, the number is appended only in the Belltrail branch, giving
// "CommandBelltrail1" for Books, "CommandBelltrail0" for the rest, and plain "CommandHammerlook".
QPushButton *InfoPanel::addSiblingButton(int frameIndex, QWidget *parent)
{
    const bool auction = frameIndex == AuctionFrame;
    const QString name = auction ? u"Hammerlook"_s : u"Belltrail"_s;
    auto *button = new QPushButton(name + u"で開く"_s, parent);
    button->setObjectName(
        auction ? u"CommandHammerlook"_s : u"CommandBelltrail"_s + QString::number(frameIndex == BooksFrame ? 1 : 0));
    button->setToolTip(u"この商品を"_s + name + u"で開きます。"_s);
    connect(button, &QPushButton::clicked, this, [this, frameIndex] { Q_EMIT siblingClicked(frameIndex); });
    return button;
}

// The button is 8 pixels larger than the picture box in each direction, to leave room for its
// frame. frameIndex must be a valid slot of m_imageButtons, because it is stored there without a
// bounds check.
QToolButton *InfoPanel::addImageButton(int frameIndex, const QString &toolTip, QSize pictureBox, QWidget *parent)
{
    auto *image = new QToolButton(parent);
    image->setObjectName(u"CommandImage"_s + QString::number(frameIndex));
    image->setToolTip(toolTip);
    image->setAutoRaise(true);
    image->setIconSize(pictureBox);
    image->setFixedSize(pictureBox + QSize(8, 8));
    connect(image, &QToolButton::clicked, this, [this, frameIndex] {
        // The Shift state is read at click time, so the receiver can choose between the internal
        // and external browser.
        Q_EMIT imageClicked(frameIndex, QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
    });
    m_imageButtons[std::size_t(frameIndex)] = image;
    return image;
}

// An injected clock takes precedence over the system time; sale and point periods are formatted
// relative to this value.
QDateTime InfoPanel::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

// An index out of range, or a slot that no frame filled, yields null.
QWidget *InfoPanel::frame(int index) const
{
    return index >= 0 && index < int(m_frames.size()) ? m_frames[std::size_t(index)] : nullptr;
}

// Same bounds rule as frame(); slots without a registered button are null.
QToolButton *InfoPanel::imageButton(int index) const
{
    return index >= 0 && index < int(m_imageButtons.size()) ? m_imageButtons[std::size_t(index)] : nullptr;
}

QWidget *InfoPanel::shownFrame() const
{
    return m_stack->currentWidget();
}

// An invalid index leaves the current frame in place, but a layout is still requested.
void InfoPanel::showFrame(int index)
{
    if (QWidget *shown = frame(index)) {
        m_stack->setCurrentWidget(shown);
    }
    Q_EMIT layoutRequested();
}

// Raising the generation makes any result still under way fail the match in pictureFinished. A
// cancel is sent only while a picture is pending; m_pendingPicture itself is cleared by
// pictureFinished.
void InfoPanel::resetInfoPanel()
{
    ++m_pictureGeneration;
    if (m_pendingPicture && m_downloader) {
        m_downloader->cancel();
    }
    m_infoFrameIndex = CommentFrame;
    showFrame(CommentFrame);
}

// The label takes the picture's device-independent size, so a high-DPI pixmap does not enlarge it.
// The key is kept as a property so the chosen status can be read back later.
void InfoPanel::setStatusPicture(QLabel *label, const QString &key, const QString &toolTip)
{
    const QPixmap picture = listPicture(key, QSize());
    label->setPixmap(picture);
    label->setFixedSize(picture.deviceIndependentSize().toSize());
    label->setProperty(PictureKeyProperty, key);
    label->setToolTip(plainToolTip(toolTip));
}

// A folder set on the panel overrides the shell's image cache folder.
QString InfoPanel::pictureFolder() const
{
    return m_cacheFolder.isEmpty() ? Shell::imageCacheFolder() : m_cacheFolder;
}

void InfoPanel::startLargePicture(int frameIndex, const QString &key, const QString &url)
{
    // The file name is built from the cache folder, the item key and the large-picture suffix.
    const QString fileName = S::itemImageFileName(pictureFolder(), key, QString::fromUtf16(S::LargePicture));
    if (key.isEmpty()) {
        // Records without a key share one file: a failed download must not show the picture of
        // the record shown before.
        QFile::remove(fileName);
    }
    startPicture(PictureKind::Large, frameIndex, fileName, url);
}

void InfoPanel::startPicture(PictureKind kind, int frameIndex, const QString &fileName, const QString &url)
{
    // A picture still under way belongs to the record shown before: it is not wanted any more.
    ++m_pictureGeneration;
    if (m_downloader && m_downloader->isBusy()) {
        m_downloader->cancel();
    }
    if (kind != PictureKind::HotelView) {
        // The room and outside views replace the picture only when they come.
        const int side = LargePictureBox.width() - 2;
        showPanelPicture(frameIndex, picturePixmap(ImageList::Button, S::ImageNowLoading, QSize(side, side / 2)), {});
    }
    // Books and any other frame use the item position; Auction uses its own position and Hotel
    // uses the hotel number. pictureFinished compares against the same values.
    qint64 record = m_currentItemPosition;
    if (frameIndex == AuctionFrame) {
        record = m_currentAuctionPosition;
    } else if (frameIndex == HotelFrame) {
        record = m_currentHotel.hotelNo;
    }
    m_pendingPicture = PendingPicture { kind, frameIndex, record, fileName, m_pictureGeneration };
    // If there is no downloader, the URL is empty or the start fails, pictureFinished runs now. It
    // then shows whatever file is already on disk or the no-image picture, instead of leaving the
    // loading picture.
    if (!m_downloader || url.isEmpty()
        || !m_downloader->start(url, fileName, Web::Downloader::DefaultTimeLimitSeconds)) {
        pictureFinished();
    }
}

// The pending picture is copied and cleared first, so each request is handled at most once and a
// repeated finished signal returns early.
void InfoPanel::pictureFinished()
{
    if (!m_pendingPicture) {
        return;
    }
    const PendingPicture pending = *m_pendingPicture;
    m_pendingPicture.reset();
    // Drops the result if a newer picture was started, the panel was reset, or another frame is
    // now the info frame.
    if (pending.generation != m_pictureGeneration || pending.frameIndex != m_infoFrameIndex) {
        return;
    }
    switch (pending.kind) {
    case PictureKind::Large: {
        const int position = pending.frameIndex == AuctionFrame ? m_currentAuctionPosition : m_currentItemPosition;
        if (pending.record != position) {
            return;
        }
        QPixmap picture;
        // The type check runs before loading; a missing or non-picture file falls back to the
        // large no-image picture.
        if (S::isPictureFile(pending.fileName) && picture.load(pending.fileName)) {
            showPanelPicture(pending.frameIndex, picture, pending.fileName);
        } else {
            showPanelPicture(pending.frameIndex, listPicture(u"NoImageL"_s, QSize()), {});
        }
        return;
    }
    case PictureKind::Hotel:
    case PictureKind::HotelView: {
        // The hotel must still be shown and must be the same hotel the request was made for.
        if (!m_hasHotel || pending.record != m_currentHotel.hotelNo) {
            return;
        }
        // Hotel pictures are fitted into HotelPictureBox with a shadow-coloured frame and set on
        // the button directly, without showPanelPicture's black border.
        const QPixmap fitted = S::isPictureFile(pending.fileName)
            ? makeFittedPicture(pending.fileName, HotelPictureBox.width(), HotelPictureBox.height(), true)
            : QPixmap();
        if (!fitted.isNull()) {
            setButtonPicture(HotelFrame, fitted, pending.fileName);
        } else if (pending.kind == PictureKind::Hotel) {
            showPanelPicture(HotelFrame, listPicture(u"NoImageL"_s, QSize()), {});
        }
        return;
    }
    }
}

void InfoPanel::showIchibaInfo(const WebService::ItemRecord &record, int position)
{
    const QDateTime current = now();
    // The frame index and position must be set before startLargePicture. startPicture records the
    // position, and a synchronous pictureFinished compares against both values.
    m_infoFrameIndex = IchibaFrame;
    m_currentItemPosition = position;
    const QString itemCode = record.itemCode.toString();
    startLargePicture(IchibaFrame, itemCode, record.images[0].medium.toString());

    const QString name = record.name.toString();
    // The tool tip adds the catch copy to the name.
    setText(m_itemName, name, name + record.catchCopy.toString());
    setText(m_itemCode, itemCode, u"[商品コード] " + itemCode);

    // A sale period is shown only when both ends are valid; otherwise the label reads as on sale
    // with no tool tip.
    if (record.startTime.isValid() && record.endTime.isValid()) {
        setStatusPicture(m_imageSaleTime, u"SALETIME_YES"_s, u"[販売時間] 一定期間のみ販売しています。"_s);
        const QString period
            = S::formatListTime(record.startTime, current) + u" ～ \n" + S::formatListTime(record.endTime, current);
        setText(m_saleTime, period, period);
    } else {
        setStatusPicture(m_imageSaleTime, u"SALETIME_NO"_s, u"[販売時間] 未設定"_s);
        setText(m_saleTime, u"販売中"_s, QString());
    }

    // A rate below 1 empties the point label and replaces the sale-time picture's tool tip. A rate
    // of 1 or more without a valid period keeps the sale-time tool tip.
    if (record.pointRate < 1) {
        m_imageSaleTime->setToolTip(u"[ポイント倍つけなし]"_s);
        setText(m_point, QString(), QString());
    } else {
        QString point = u"ポイント x " + QString::number(record.pointRate);
        if (record.pointRateStart.isValid() && record.pointRateEnd.isValid()) {
            point += u" > " + S::formatListTime(record.pointRateStart, current) + u"\n ～ "
                + S::formatListTime(record.pointRateEnd, current);
            m_imageSaleTime->setToolTip(u"[ポイント倍つけ期間] 一定期間のみポイントアップして販売しています。"_s);
        }
        m_point->setText(point);
    }

    // taxExtra picks the tax-excluded marker; otherwise the price is marked as tax-included.
    m_itemPrice->setText(yenPrice(record.price) + (record.taxExtra ? u"(税別)" : u"(税込)"));
    const QString shop = record.shopName.toString() + u'(' + record.shopCode.toString() + u')';
    setText(m_shopName, shop, u"[ショップ] " + shop);

    // The same average drives the two-decimal text and the star picture.
    const QString rate = twoDecimals(record.reviewAverage);
    setText(m_rate, rate, u"[総合評価] " + rate);
    const QString count = QString::number(record.reviewCount);
    setText(m_reviewCount, u'(' + count + u"件)", u"[レビュー件数] " + count + u'件');
    m_pictureRate->setPixmap(ratingPicture(record.reviewAverage));

    m_caption->setServiceText(record.caption.toString(), CaptionBreaks);

    // Each flag shows one of two status pictures. Any nonzero postage value counts as postage
    // charged separately.
    if (record.taxExtra) {
        setStatusPicture(m_flagTax, u"TAX_WITHOUT"_s, u"[税別] 別途消費税が掛かります。"_s);
    } else {
        setStatusPicture(m_flagTax, u"TAX_WITHIN"_s, u"[税込] 消費税は価格に含まれています。"_s);
    }
    if (record.postage != 0) {
        setStatusPicture(m_flagPostage, u"POSTAGE_WITHOUT"_s, u"[送料別] 別途送料が掛かります。"_s);
    } else {
        setStatusPicture(m_flagPostage, u"POSTAGE_WITHIN"_s, u"[送料込] 送料は価格に含まれています。"_s);
    }
    if (record.creditCard) {
        setStatusPicture(m_flagCreditCard, u"CREDIT_CARD_OK"_s, u"[クレジットカード使用可能]"_s);
    } else {
        setStatusPicture(m_flagCreditCard, u"CREDIT_CARD_NG"_s, u"[クレジットカード使用不可]"_s);
    }
    if (record.shopOfTheYear) {
        setStatusPicture(m_flagShopOfTheYear, u"SHOP_OF_THE_YEAR_YES"_s, u"[ショップオブザイヤー受賞店]"_s);
    } else {
        setStatusPicture(m_flagShopOfTheYear, u"SHOP_OF_THE_YEAR_NO"_s, u"[非ショップオブザイヤー受賞店]"_s);
    }
    if (record.nextDayDelivery) {
        setStatusPicture(
            m_flagAsuraku, u"ASURAKU"_s, u"[あす楽利用可能](対象地域:" + record.nextDayArea.toString() + u')');
    } else {
        setStatusPicture(m_flagAsuraku, u"ASURAKU_NO"_s, u"[あす楽利用不可]"_s);
    }
    if (record.shipsOverseas) {
        setStatusPicture(m_flagShipOverseas, u"SHIP_OVERSEAS"_s,
            u"[海外配送可能](対象地域:" + record.overseasArea.toString() + u')');
    } else {
        setStatusPicture(m_flagShipOverseas, u"SHIP_OVERSEAS_NO"_s, u"[海外配送不可]"_s);
    }

    // The frame is shown only after every field has been filled.
    showFrame(IchibaFrame);
}

int InfoPanel::starFillWidth(float reviewAverage)
{
    const int width = int(std::lround(double(reviewAverage) * 20.0));
    return width > 0 ? std::min(width, StarsWidth) - 1 : 0;
}

// The filled stars replace the left part of the empty stars. Source composition copies pixels with
// their alpha instead of blending them.
QPixmap InfoPanel::ratingPicture(float reviewAverage)
{
    QPixmap stars = listPicture(u"RATING_OFF"_s, QSize(StarsWidth, StarsHeight));
    const int width = starFillWidth(reviewAverage);
    if (width > 0) {
        const QPixmap full = listPicture(u"RATING_ON"_s, QSize(StarsWidth, StarsHeight));
        QPainter painter(&stars);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        const QRectF part(0, 0, width, StarsHeight - 1);
        const qreal ratio = full.devicePixelRatio();
        // The source rectangle is in device pixels, so it is scaled by the pixmap's ratio, while
        // the target stays in logical pixels.
        painter.drawPixmap(part, full, QRectF(0, 0, width * ratio, (StarsHeight - 1) * ratio));
    }
    return stars;
}

// Keeps the aspect ratio within the box. A taller-than-wide image fits the height first; any other
// fits the width first. Either is corrected if the other side overflows. Products use 64-bit
// values, divisions truncate and each side is at least 1. Non-positive input returns an empty
// size.
QSize InfoPanel::fittedSize(const QSize &image, int maxWidth, int maxHeight)
{
    const qint64 w = image.width();
    const qint64 h = image.height();
    if (w <= 0 || h <= 0 || maxWidth <= 0 || maxHeight <= 0) {
        return {};
    }
    qint64 width = 0;
    qint64 height = 0;
    if (h > w) {
        height = maxHeight;
        width = w * maxHeight / h;
        if (width > maxWidth) {
            width = maxWidth;
            height = h * maxWidth / w;
        }
    } else {
        width = maxWidth;
        // For example, 400×300 into 128×128 gives width 128 and height 300×128/400 = 96.
        height = h * maxWidth / w;
        if (height > maxHeight) {
            height = maxHeight;
            width = w * maxHeight / h;
        }
    }
    // A fit larger in area than the original keeps the original size: 50×40 into 128×128 would
    // give 128×102, so 50×40 is returned.
    if (width * height > w * h) {
        width = w;
        height = h;
    }
    return QSize(int(std::max<qint64>(width, 1)), int(std::max<qint64>(height, 1)));
}

// Returns a null pixmap for an empty path, a failed load or an empty fitted size; callers test for
// null. The picture sits on white, with an optional 1-pixel frame.
QPixmap InfoPanel::makeFittedPicture(const QString &path, int maxWidth, int maxHeight, bool framed)
{
    QImage image;
    if (path.isEmpty() || !image.load(path)) {
        return {};
    }
    const QSize size = fittedSize(image.size(), maxWidth, maxHeight);
    if (size.isEmpty()) {
        return {};
    }
    const int border = framed ? 1 : 0;
    QPixmap picture(size + QSize(2 * border, 2 * border));
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(border, border), size), image);
    if (framed) {
        painter.setPen(QApplication::palette().color(QPalette::Shadow));
        painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    }
    return picture;
}

// Fits the picture into the large box minus 2 pixels and adds a 1-pixel black border around it.
// Does nothing when there is no button, the picture is null or the fit is empty.
void InfoPanel::showPanelPicture(int buttonIndex, const QPixmap &picture, const QString &path)
{
    QToolButton *button = imageButton(buttonIndex);
    if (!button || picture.isNull()) {
        return;
    }
    const QSize size = fittedSize(
        picture.deviceIndependentSize().toSize(), LargePictureBox.width() - 2, LargePictureBox.height() - 2);
    if (size.isEmpty()) {
        return;
    }
    QPixmap box(size + QSize(2, 2));
    box.fill(Qt::white);
    QPainter painter(&box);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect inside(QPoint(1, 1), size);
    QImage file;
    // When the file loads, it is drawn from the file at full resolution; otherwise the given
    // pixmap is scaled.
    if (!path.isEmpty() && file.load(path)) {
        painter.drawImage(inside, file);
    } else {
        painter.drawPixmap(inside, picture);
    }
    painter.setPen(Qt::black);
    painter.drawRect(box.rect().adjusted(0, 0, -1, -1));
    // The painter is ended before the pixmap is copied into the button's icon.
    painter.end();
    setButtonPicture(buttonIndex, box, path);
}

// The icon size follows the picture, so the icon is not rescaled. The picture and path are stored
// as properties for panelPicture and panelPicturePath.
void InfoPanel::setButtonPicture(int buttonIndex, const QPixmap &picture, const QString &path)
{
    QToolButton *button = imageButton(buttonIndex);
    if (!button) {
        return;
    }
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    button->setProperty("picture", picture);
    button->setProperty("picturePath", path);
}

// A missing button or a picture never set yields a null pixmap.
QPixmap InfoPanel::panelPicture(int buttonIndex) const
{
    const QToolButton *button = imageButton(buttonIndex);
    return button ? button->property("picture").value<QPixmap>() : QPixmap();
}

// A missing button or a path never set yields an empty string.
QString InfoPanel::panelPicturePath(int buttonIndex) const
{
    const QToolButton *button = imageButton(buttonIndex);
    return button ? button->property("picturePath").toString() : QString();
}

} // namespace Tomo::Ui
