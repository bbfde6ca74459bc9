#pragma once

#include "webservice/auction.h"
#include "webservice/ichiba.h"
#include "webservice/travel.h"

#include <QCheckBox>
#include <QDateTime>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace Tomo::Web {
class Downloader;
} // namespace Tomo::Web

namespace Tomo::Ui {

class SafeTextView;

// The information panel beside the result list: one frame per market (0 Ichiba items, 1 Books,
// 2 auctions, 3 hotels) and the comment frame (5) shown while no row has been chosen since the last
// list was built. A frame keeps its contents until another record of its kind is shown.
//
// Every control carries the object name of its role ("LabelItemPrice", "ImageFlagTax0", ...); status
// pictures carry the key of the picture they show in the property "pictureKey". Texts of the service
// that may hold markup (captions, the hotel's details) are shown through SafeTextView.
class InfoPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InfoPanel)

public:
    static constexpr int IchibaFrame = 0;
    static constexpr int BooksFrame = 1;
    static constexpr int AuctionFrame = 2;
    static constexpr int HotelFrame = 3;
    static constexpr int CommentFrame = 5;
    static constexpr int StarsWidth = 100; // five stars, 20 pixels each
    static constexpr int StarsHeight = 20;
    // The room for the large picture of an item frame.
    static constexpr QSize LargePictureBox { 202, 202 };
    // The room for the hotel's picture (framed: 2 pixels more each way).
    static constexpr QSize HotelPictureBox { 304, 230 };
    // The indent of the line that follows a "<BR>" in a hotel detail.
    static constexpr char16_t HotelLineIndent[] = u"　　　　　　";
    static constexpr char PictureKeyProperty[] = "pictureKey";

    // The large pictures are fetched through the downloader (the panel's own instance).
    explicit InfoPanel(Web::Downloader *downloader, QWidget *parent = nullptr);
    ~InfoPanel() override;

    // The image cache folder; empty (the default) means the cache of this run.
    void setCacheFolder(const QString &folder) { m_cacheFolder = folder; }
    // The clock of the sale and point periods (the current time by default).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // Fills the Ichiba frame with the record at that position of the item store and shows it. The panel
    // keeps nothing of the record: its large picture is fetched in the background and shown when it
    // arrives, unless another record or a new list is shown by then.
    void showIchibaInfo(const WebService::ItemRecord &record, int position);
    // Fills the Books frame with the record at that position of the item store and shows it, the same way.
    void showBooksInfo(const WebService::ItemRecord &record, int position);
    // Fills the Auction frame with the item at that position of the auction store and shows it.
    void showAuctionInfo(const WebService::AuctionItem &item, int position);
    // Fills the hotel frame with the hotel's full record (fetched by the window) and shows it; the
    // panel keeps the record for the frame's buttons (currentHotel()). The hotel's picture is fetched
    // in the background; "CheckImageRoom" starts unchecked.
    void showHotelInfo(const WebService::HotelInfo &hotel);
    // Shows the comment frame; the market frames keep their contents.
    void resetInfoPanel();

    int infoFrameIndex() const { return m_infoFrameIndex; }
    int currentItemPosition() const { return m_currentItemPosition; }
    int currentAuctionPosition() const { return m_currentAuctionPosition; }
    // The hotel shown last; an empty record until one has been shown.
    const WebService::HotelInfo &currentHotel() const { return m_currentHotel; }
    bool hasHotel() const { return m_hasHotel; }
    // FrameInfo(index); nullptr for an index without a frame.
    QWidget *frame(int index) const;
    // The frame shown now.
    QWidget *shownFrame() const;

    // The check box that shows or hides the panel ("CheckInfo"). It belongs to the panel until the
    // window puts it into a layout of its own; the window lays itself out again on layoutRequested().
    QCheckBox *checkInfo() const { return m_checkInfo; }

    // The large picture on the picture button of a frame: the picture at its size, fitted into
    // LargePictureBox less the frame; when the path is not empty the file is drawn instead of the
    // picture. A black one-pixel frame is drawn around it.
    void showPanelPicture(int buttonIndex, const QPixmap &picture, const QString &path);
    // The picture on the picture button of a frame, and the image file drawn (empty for a picture
    // such as "NoImageL").
    QPixmap panelPicture(int buttonIndex) const;
    QString panelPicturePath(int buttonIndex) const;

    // The image file fitted into maxWidth x maxHeight keeping its aspect ratio (never enlarged),
    // framed with one pixel in the dark shadow colour when asked. A null picture on any failure.
    static QPixmap makeFittedPicture(const QString &path, int maxWidth, int maxHeight, bool framed);
    static QSize fittedSize(const QSize &image, int maxWidth, int maxHeight);
    // How many pixels of the full-star strip are painted over the empty one for the review average.
    static int starFillWidth(float reviewAverage);
    // The rating picture: the empty stars with starFillWidth() pixels of the full stars over them.
    static QPixmap ratingPicture(float reviewAverage);

Q_SIGNALS:
    // The picture button of a frame was clicked; Shift asks for the external browser.
    void imageClicked(int frameIndex, bool externalBrowser);
    // A link button of the hotel frame: 0 the plans, 1 the plans with flights, 2 the reviews.
    void hotelLinkClicked(int linkIndex);
    // The map, Earth and route buttons of the hotel frame; Shift asks for the external browser.
    void hotelMapClicked(bool externalBrowser);
    void hotelEarthClicked();
    void hotelRouteClicked(bool externalBrowser);
    // The sibling program's button of an item frame: Belltrail for Ichiba and Books, Hammerlook for Auction.
    void siblingClicked(int frameIndex);
    // The panel changed what it shows: the window lays itself out again.
    void layoutRequested();

private:
    // What a picture under way is for.
    enum class PictureKind {
        Large, // the large picture of an item frame
        Hotel, // the hotel's picture, kept in the image cache
        HotelView, // the room or the outside view asked for by "CheckImageRoom"
    };

    QWidget *buildIchibaFrame();
    QWidget *buildBooksFrame();
    QWidget *buildAuctionFrame();
    QWidget *buildHotelFrame();
    QToolButton *addImageButton(int frameIndex, const QString &toolTip, QSize pictureBox, QWidget *parent);
    QPushButton *addSiblingButton(int frameIndex, QWidget *parent);
    void showFrame(int index);
    QToolButton *imageButton(int index) const;
    void setStatusPicture(QLabel *label, const QString &key, const QString &toolTip);
    void setBooksPicture(QLabel *label, const QString &baseKey, int offset, const QString &toolTip);
    void setButtonPicture(int buttonIndex, const QPixmap &picture, const QString &path);
    void startLargePicture(int frameIndex, const QString &key, const QString &url);
    void startPicture(PictureKind kind, int frameIndex, const QString &fileName, const QString &url);
    void startHotelView(bool room);
    void pictureFinished();
    void fillHotelDetails(const WebService::HotelInfo &hotel);
    QString pictureFolder() const;
    QDateTime now() const;

    Web::Downloader *m_downloader = nullptr;
    QString m_cacheFolder;
    std::function<QDateTime()> m_clock;
    QStackedWidget *m_stack = nullptr;
    std::array<QWidget *, 6> m_frames {};
    std::array<QToolButton *, 4> m_imageButtons {};
    QPointer<QCheckBox> m_checkInfo;
    int m_infoFrameIndex = CommentFrame;
    int m_currentItemPosition = -1;
    int m_currentAuctionPosition = -1;
    WebService::HotelInfo m_currentHotel;
    bool m_hasHotel = false;

    // The picture under way and the record it is for: the store position for an item frame, the hotel
    // number for the hotel frame.
    struct PendingPicture
    {
        PictureKind kind = PictureKind::Large;
        int frameIndex = 0;
        qint64 record = -1;
        QString fileName;
        quint64 generation = 0;
    };
    std::optional<PendingPicture> m_pendingPicture;
    quint64 m_pictureGeneration = 0;

    // Ichiba frame
    QLabel *m_itemName = nullptr;
    QLabel *m_itemCode = nullptr;
    QLabel *m_imageSaleTime = nullptr;
    QLabel *m_saleTime = nullptr;
    QLabel *m_point = nullptr;
    QLabel *m_itemPrice = nullptr;
    QLabel *m_shopName = nullptr;
    QLabel *m_rate = nullptr;
    QLabel *m_reviewCount = nullptr;
    QLabel *m_pictureRate = nullptr;
    SafeTextView *m_caption = nullptr;
    QLabel *m_flagTax = nullptr;
    QLabel *m_flagPostage = nullptr;
    QLabel *m_flagCreditCard = nullptr;
    QLabel *m_flagShopOfTheYear = nullptr;
    QLabel *m_flagAsuraku = nullptr;
    QLabel *m_flagShipOverseas = nullptr;

    // Books frame
    QLabel *m_booksName = nullptr;
    QLabel *m_booksPrice = nullptr;
    QLabel *m_discount = nullptr;
    QLabel *m_isbn = nullptr;
    QLabel *m_jan = nullptr;
    QLabel *m_makerCode = nullptr;
    QLabel *m_booksRate = nullptr;
    QLabel *m_booksReviewCount = nullptr;
    QLabel *m_pictureRateBooks = nullptr;
    QLabel *m_infoPostage = nullptr;
    QLabel *m_limited = nullptr;
    QLabel *m_infoAvailability = nullptr;
    QLabel *m_salesDate = nullptr;
    SafeTextView *m_booksCaption = nullptr;

    // Auction frame
    QLabel *m_auctionName = nullptr;
    QLabel *m_auctionItemCode = nullptr;
    std::array<QLabel *, 2> m_bidTime {};
    QLabel *m_auctionPrice = nullptr;
    QLabel *m_priceStart = nullptr;
    QLabel *m_blowPrice = nullptr;
    QLabel *m_bidCount = nullptr;
    QLabel *m_exhibitor = nullptr;
    QLabel *m_auctioneer = nullptr;
    SafeTextView *m_auctionCaption = nullptr;
    QLabel *m_auctionTax = nullptr;
    QLabel *m_result = nullptr;
    QLabel *m_auctionBlow = nullptr;
    QLabel *m_auctionPostage = nullptr;
    QLabel *m_auctionCreditCard = nullptr;

    // Hotel frame
    QLabel *m_hotelName = nullptr;
    QLabel *m_postalCode = nullptr;
    QLabel *m_address = nullptr;
    QLabel *m_telephone = nullptr;
    QLabel *m_fax = nullptr;
    QLabel *m_checkIn = nullptr;
    QLabel *m_checkOut = nullptr;
    QLabel *m_position = nullptr;
    std::array<QLabel *, 7> m_review {};
    QLabel *m_hotelReviewCount = nullptr;
    QCheckBox *m_imageRoom = nullptr;
    std::array<QPushButton *, 3> m_links {};
    SafeTextView *m_hotelText = nullptr;
};

} // namespace Tomo::Ui
