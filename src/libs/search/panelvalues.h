#pragma once

#include <QDateTime>
#include <QString>

#include <array>

namespace Tomo::Search {

// The control values of the four search panels, as the window reads them and as a preset puts them
// back. Texts are the controls' texts as shown (price boxes keep their "\1,000" form, "∞" included);
// list positions count from 0. Defaults are the panels' start-up values.

// The entry of the delivery-area lists that limits nothing.
inline constexpr char16_t AllItemsEntry[] = u"すべての商品";
// The entry of the maximum price lists that means no upper bound.
inline constexpr char16_t NoLimitEntry[] = u"∞";

// Ichiba items panel.
struct IchibaPanelValues
{
    QString keyword; // TextKeyWord(0)
    bool anyWord = false; // CheckFlagOr(0): on = any word (OR)
    QString ngKeyword; // TextNgWord(0)
    QString shopCode; // TextShopCode(0)
    QString sortText = QStringLiteral("楽天標準"); // ComboSort(0)
    QString minPriceText = QStringLiteral("\\0"); // ComboPriceMin(0), editable
    QString maxPriceText = QStringLiteral("∞"); // ComboPriceMax(0), editable
    bool nameOnly = false; // CheckField(0) "商品名、商品番号で探す"
    bool pointRateOnly = false; // CheckPoint "倍つけ商品のみ"
    QString pointRateText = QStringLiteral("2"); // ComboPointRate "2".."10"
    bool availableOnly = false; // CheckAvailability(0)
    bool imageOnly = false; // CheckImage(0)
    bool postageFreeOnly = false; // CheckPostage(0)
    bool creditCardOnly = false; // CheckCreditCard
    QString asurakuText = QStringLiteral("すべての商品"); // ComboAsuraku: AllItemsEntry or an area name ("-" for none)
    QString overseasText = QStringLiteral("すべての商品"); // ComboOverseas
    int purchaseType = 0; // OptionPurchaseType: 0 通常, 1 定期, 2 頒布

    friend bool operator==(const IchibaPanelValues &, const IchibaPanelValues &) = default;
};

// Books panel. Which of the added texts are used depends on the Books category.
struct BooksPanelValues
{
    QString keyword; // TextKeyWord(1)
    bool anyWord = false; // CheckFlagOr(1)
    QString ngKeyword; // TextNgWord(1)
    QString sortText = QStringLiteral("標準"); // ComboSort(1)
    std::array<QString, 4> addedTexts; // TextAdded(0..3)
    int bookSizeIndex = 0; // ComboBookSize: 0 "全て" .. 10 "ムックその他"
    bool previewOnly = false; // CheckChirayomi
    bool limitedOnly = false; // CheckGenteiban
    bool nameOnly = false; // CheckField(1)
    int availabilityIndex = 0; // ComboAvailability: 0 "すべての商品" .. 6 "メーカーに在庫確認"
    bool includeUnavailable = true; // CheckAvailability(1) "購入不可商品も探す"
    int category = 0; // the Books category 0..7 of the selected genre

    friend bool operator==(const BooksPanelValues &, const BooksPanelValues &) = default;
};

// Auction panel.
struct AuctionPanelValues
{
    QString keyword; // TextKeyWord(2)
    QString ngKeyword; // TextNgWord(2)
    bool anyWord = false; // CheckFlagOr(2)
    QString sortText = QStringLiteral("残り時間が短い順"); // ComboSort(2)
    QString minPriceText = QStringLiteral("\\0"); // ComboPriceMin(2)
    QString maxPriceText = QStringLiteral("∞"); // ComboPriceMax(2)
    QString minBuyItNowPriceText = QStringLiteral("\\0"); // ComboBlowPriceMin
    QString maxBuyItNowPriceText = QStringLiteral("∞"); // ComboBlowPriceMax
    std::array<bool, 3> itemTypes = { true, true, true }; // CheckItemType: 個人, 楽天市場店舗, 楽オク事業者
    bool nameOnly = false; // CheckField(2)
    bool buyItNowOnly = false; // CheckBlow
    bool imageOnly = false; // CheckImage(2)
    bool anonymousOnly = false; // CheckAnonymous
    bool oneYenStartOnly = false; // CheckStart1Yen
    bool postageFreeOnly = false; // CheckPostage(2)
    bool excludeClosed = false; // CheckClosed
    int bidOption = 0; // OptionBid: 0 全て, 1 あり, 2 なし
    int conditionOption = 0; // OptionAuctionNew: 0 全て, 1 中古, 2 新品

    friend bool operator==(const AuctionPanelValues &, const AuctionPanelValues &) = default;
};

// The area chosen in the Travel part of the genre tree, by class: index 0 large (the country),
// 1 middle (prefecture), 2 small, 3 detail. Classes below the selected node stay empty.
struct TravelAreaSelection
{
    std::array<QString, 4> codes;
    std::array<QString, 4> names;
    int level = 0; // tree level of the selected node: 0 none or the root, 1 the country, ...
    bool hasSubAreas = false; // the selected node has child nodes

    friend bool operator==(const TravelAreaSelection &, const TravelAreaSelection &) = default;
};

// Travel panel, used by the keyword hotel search and the vacancy search.
struct TravelPanelValues
{
    QString keyword; // TextKeyWord(3): keyword hotel search only
    bool facilityNameOnly = false; // CheckField(3) "施設名のみから検索"
    QDateTime checkIn; // DTPickerCheck(0); invalid until set
    QDateTime checkOut; // DTPickerCheck(1)
    int sortIndex = 0; // ComboSort(3): 0 おすすめ順, 1 料金が安い順, 2 料金が高い順
    bool breakfast = false; // CheckBreakfast "朝食あり"
    bool dinner = false; // CheckSupper "夕食あり"
    bool nonSmoking = false; // CheckKinen "禁煙ルーム"
    bool internet = false; // CheckInternet "インターネット"
    bool largeBath = false; // CheckDaiyokujou "大浴場あり"
    bool hotSpring = false; // CheckOnsen "温泉"
    int rooms = 1; // ComboRooms "1".."10"
    // ComboMembers(0..6): adults "1".."99", then "0".."99" for upper-grade pupils, lower-grade pupils,
    // infants with meals and bedding, infants with meals, infants with bedding, infants with neither.
    std::array<int, 7> members = { 1, 0, 0, 0, 0, 0, 0 };
    QString minPriceText = QStringLiteral("\\0"); // ComboPriceMin(3)
    QString maxPriceText = QStringLiteral("∞"); // ComboPriceMax(3)
    TravelAreaSelection area; // from the genre tree's selection

    friend bool operator==(const TravelPanelValues &, const TravelPanelValues &) = default;
};

// The four panels together.
struct PanelValues
{
    IchibaPanelValues ichiba;
    BooksPanelValues books;
    AuctionPanelValues auction;
    TravelPanelValues travel;

    friend bool operator==(const PanelValues &, const PanelValues &) = default;
};

// Values of the debug window that every panel search takes.
struct DebugOverrides
{
    bool premium = false; // the hits text counts only in the Premium build
    QString hitsText = QStringLiteral("30"); // TextNumber: replaces the hits count when not empty
    QString genreIdText; // TextGenreID: replaces the genre of a search from the favorites tab
    bool mobile = false; // OptionCarrier(1) "モバイル" chosen; else "ＰＣ"

    friend bool operator==(const DebugOverrides &, const DebugOverrides &) = default;
};

// ---- Travel dates ----

// The travel service takes its dates as dates in Japan (UTC+9, without summer time) and refuses a check-in
// day that has passed there. The panel's clock is therefore the wall clock in Japan at the moment, as a
// local date and time (what the date pickers show), whatever time zone this machine is set to.
QDateTime japanWallClock(const QDateTime &moment);

// The check-in date the panel starts with: the current moment. The Premium build first sets 2010-01-30
// and moves it to now when that is earlier.
QDateTime initialCheckIn(const QDateTime &now, bool premium);
// A check-in date the user chose: one that is not later than now becomes now.
QDateTime adjustedCheckIn(const QDateTime &chosen, const QDateTime &now);
// The check-out date that follows every change of the check-in date: one day later.
QDateTime checkOutFor(const QDateTime &checkIn);

} // namespace Tomo::Search
