#pragma once

#include "webservice/ichiba.h"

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
class QPlainTextEdit;
class QStackedWidget;
class QToolButton;

namespace Tomo::Web {
class Downloader;
} // namespace Tomo::Web

namespace Tomo::Ui {

// The information panel beside the result list: one frame per market (0 Ichiba items, 1 Books,
// 2 auctions, 3 hotels) and the comment frame (5) shown while no row has been chosen since the last
// list was built. A frame keeps its contents until another record of its kind is shown.
//
// Every control carries the object name of its role ("LabelItemPrice", "ImageFlagTax0", ...); status
// pictures carry the key of the picture they show in the property "pictureKey".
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
    static constexpr QSize LargePictureBox{ 202, 202 };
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
    // Shows the comment frame; the market frames keep their contents.
    void resetInfoPanel();

    int infoFrameIndex() const { return m_infoFrameIndex; }
    int currentItemPosition() const { return m_currentItemPosition; }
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
    // The panel changed what it shows: the window lays itself out again.
    void layoutRequested();

private:
    QWidget *buildIchibaFrame();
    void showFrame(int index);
    QToolButton *imageButton(int index) const;
    void setStatusPicture(QLabel *label, const QString &key, const QString &toolTip);
    void startLargePicture(int frameIndex, const QString &key, const QString &url);
    void showLargePicture();
    QDateTime now() const;

    Web::Downloader *m_downloader = nullptr;
    QString m_cacheFolder;
    std::function<QDateTime()> m_clock;
    QStackedWidget *m_stack = nullptr;
    std::array<QWidget *, 6> m_frames{};
    std::array<QToolButton *, 4> m_imageButtons{};
    QPointer<QCheckBox> m_checkInfo;
    int m_infoFrameIndex = CommentFrame;
    int m_currentItemPosition = -1;

    // The large picture under way and the record it is for.
    struct PendingPicture
    {
        int frameIndex = 0;
        int position = -1;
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
    QPlainTextEdit *m_caption = nullptr;
    QLabel *m_flagTax = nullptr;
    QLabel *m_flagPostage = nullptr;
    QLabel *m_flagCreditCard = nullptr;
    QLabel *m_flagShopOfTheYear = nullptr;
    QLabel *m_flagAsuraku = nullptr;
    QLabel *m_flagShipOverseas = nullptr;
};

} // namespace Tomo::Ui
