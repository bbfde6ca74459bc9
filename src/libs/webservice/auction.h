#pragma once

#include "util/currency.h"
#include "webservice/client.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace Tomo::WebService {

// One auction item of a search answer. A field whose element the answer lacks keeps its empty or zero value.
struct AuctionItem
{
    qint16 fetchOrder = 0; // not filled by the reader; shown by the debug item dump
    QString name; // "itemName", decoded
    QString catchCopy; // "catchcopy", decoded
    QString itemCode; // "itemCode"
    Util::Currency currentPrice; // "itemPrice": the current bid
    Util::Currency minimumBidPrice; // "minPrice"
    Util::Currency buyItNowPrice; // "blowPrice", when present and numeric
    QString caption; // "itemCaption", decoded
    QString itemUrl; // "itemUrl"
    QString affiliateUrl; // "affiliateUrl"
    bool hasImage = false; // "imageFlag" not 0
    QString smallImageUrl; // "smallImageUrl"
    QString mediumImageUrl; // "mediumImageUrl": the larger picture shown
    bool buyItNow = false; // "blowFlag" not 0
    bool ended = false; // "resultFlag" not 0: the auction has ended
    qint32 bidCount = 0; // "bidCount"
    qint16 tax = 0; // "taxFlag": the tax code 0 to 3 as delivered
    bool postageExtra = false; // "postageFlag" not 0: postage is charged on top of the price
    qint16 deliveryType = 0; // "deliveryType"
    bool creditCard = false; // "creditCardFlag" not 0
    float affiliateRate = 0; // "affiliateRate", percent
    QDateTime startTime; // "startTime", when it is a date
    QDateTime endTime; // "endTime", when it is a date
    Util::Currency searchWordCost; // "searchwordcost"
    QString sellerName; // "shopName", decoded
    qint16 sellerKind = 0; // "shopStatusFlag": 1 private person, 2 marketplace shop, 3 auction business
    qint32 genreId = 0; // "genreId": the auction genre
    qint32 workFlags = 0; // bit 0: the thumbnail has been fetched

    friend bool operator==(const AuctionItem &, const AuctionItem &) = default;
};

// The conditions of one auction search request.
struct AuctionQuery
{
    // A price bound that is not sent.
    static constexpr Util::Currency NoBound = Util::Currency::fromYen(-1);

    QString keyword;
    QString ngKeyword;
    qint32 auctionGenreId = 0; // 0: every genre
    qint16 hits = 30;
    qint16 page = 1;
    QString sortKey; // the sort key text, such as "+endTime" or "standard"
    Util::Currency minItemPrice = NoBound;
    Util::Currency maxItemPrice = NoBound;
    Util::Currency minBlowPrice = NoBound;
    Util::Currency maxBlowPrice = NoBound;
    quint32 flags = 0; // SearchFlag bits
    QString optionText; // "key=value" items joined by ","
};

// The auction item search request (REST, AuctionItemSearch). Takes the next developer ID of the rotation.
QString buildAuctionSearchUrl(Client &client, const AuctionQuery &query);

// Reads one page of an auction search answer; the paging header goes to client.lastPageInfo().
// Empty when the request failed or a field could not be read.
QList<AuctionItem> readAuctionItems(Client &client, const QString &url);

// Runs the search over the pages [pageFrom, pageTo] (the query's page is replaced by each of them),
// replacing the results with the items found. Stops at the first page that yields nothing.
ResultRange runAuctionSearch(Client &client, const AuctionQuery &query, int pageFrom, int pageTo,
    QList<AuctionItem> &results, ProgressSink *progress = nullptr);

} // namespace Tomo::WebService
