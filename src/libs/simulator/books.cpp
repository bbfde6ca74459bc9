// The Books searches: a generated catalogue of books, CDs, DVDs, PC software, foreign books, games
// and magazines filed under the Books genres, the eight search operations over it, and the item
// pages and pictures their answers link to.

#include "books.h"

#include "genrecatalogues.h"
#include "itemwriter.h"
#include "picture.h"
#include "random.h"
#include "server.h"
#include "xmlwriter.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <functional>

using namespace Qt::StringLiterals;

namespace Tomo::Simulator {

namespace {

// Mixed with CatalogueSeed to seed the catalogue; BooksSeed + 1 seeds each item's texts and
// BooksSeed + 2 each picture, so the three streams stay apart and a change to one leaves the
// others as they were.
constexpr std::uint64_t BooksSeed = 0x626f6f6b69746d73ULL;
// Both the default and the upper bound of the "hits" parameter in booksSearch, so a page never
// holds more than 30 items.
constexpr int MaxHits = 30;
// The highest "page" booksSearch accepts; it is also handed to writeSearchPage.
constexpr int MaxPage = 100;
// Item numbers in URLs are this plus the catalogue index, so index 5 is item 11000005; findItem
// turns a number back into an index.
constexpr std::uint32_t FirstItemNumber = 11000000;

// ---- Kinds ----

enum Kind : std::uint8_t { Total, Book, Cd, Dvd, Software, ForeignBook, Game, Magazine, KindCount };

// One row per Kind, read by index, so the rows of Kinds must stay in the enum's order.
struct KindInfo
{
    // The REST operation name that registerBooksServices registers for the kind.
    const char16_t *operation;
    const char16_t *topGenre; // the first-level Books genre of its items
    int items; // how many the catalogue holds
};

// Total has no genre and no items of its own: the constructor starts at Book, and range() answers
// the whole catalogue for Total. The kinds are filled in this order, so book items take the first
// indices.
constexpr KindInfo Kinds[KindCount] = {
    { u"BooksTotalSearch", u"", 0 },
    { u"BooksBookSearch", u"001", 4200 },
    { u"BooksCDSearch", u"002", 1500 },
    { u"BooksDVDSearch", u"003", 1400 },
    { u"BooksSoftwareSearch", u"004", 700 },
    { u"BooksForeignBookSearch", u"005", 1100 },
    { u"BooksGameSearch", u"006", 1000 },
    { u"BooksMagazineSearch", u"007", 1300 },
};

// The book sizes the "size" parameter chooses by number (0: every size).
const QStringList &sizeNames()
{
    // Index 0 holds no name because size 0 means every size to the size parameter and no size on
    // non-book items; booksSearch bounds the size parameter by this list's length.
    static const QStringList names { QString(), u"単行本"_s, u"文庫"_s, u"新書"_s, u"全集・双書"_s, u"事・辞典"_s,
        u"図鑑"_s, u"絵本"_s, u"カセット・CDなど"_s, u"コミック"_s, u"ムック・その他"_s };
    return names;
}

// ---- Catalogue ----

struct BookData
{
    // Bits of flags: Chirayomi gives an item a preview page, Image a real picture instead of
    // "noimage", MonthOnly a sales date without the day, and Set a contents list of volumes.
    enum Flag : std::uint8_t { Chirayomi = 0x1, Image = 0x2, MonthOnly = 0x4, Set = 0x8 };

    // Always a leaf, since the constructor draws it from the leaves under the kind's top genre.
    std::int32_t genre = 0; // node index of its genre
    // Also a leaf; it stays -1 when the second draw hits the main genre.
    std::int32_t secondGenre = -1; // a second genre it is also filed under, or -1
    std::uint32_t price = 0; // yen, tax included
    std::uint32_t listPrice = 0; // the price before a discount; 0 when not discounted
    std::int32_t salesDay = 0; // release day, days after 2000-01-01
    // Drawn log-uniformly between 1 and 200000; the "sales" sort orders by it and the "standard"
    // sort by a weighted form of it.
    std::uint32_t sales = 0;
    std::uint16_t reviewCount = 0;
    std::uint16_t reviewAverage = 0; // hundredths
    std::uint8_t kind = Book;
    std::uint8_t availability = 1; // 1 in stock ... 5 reservation, 6 sold out
    std::uint8_t limited = 0; // 0 normal, 1 limited, 2 time-limited, 3 reservation-limited, 4 quantity-limited
    std::uint8_t postage = 2; // 0 extra, 1 free delivery, 2 free including convenience stores
    std::uint8_t discount = 0; // percent
    std::uint8_t size = 0; // index into sizeNames() for books
    std::uint8_t flags = 0;

    // True when the flag's bit is set in flags.
    bool has(Flag flag) const { return (flags & flag) != 0; }
};

// The texts of an item, generated from its index when asked for.
struct BookTexts
{
    // All the texts of every kind in one record; texts() fills only the fields of the item's kind
    // and the rest stay empty, which matters when a total search writes every field.
    QString title, titleKana, subTitle, subTitleKana, seriesName, seriesNameKana, contents, contentsKana;
    QString author, authorKana, publisherName, size, isbn, jan, artistName, artistNameKana, label, makerCode;
    QString playList, cycle, hardware, os, caption;
};

// A word with its kana reading; the generators pick one entry and take both halves, so a name or
// title always agrees with its kana.
struct Reading
{
    const char16_t *text;
    const char16_t *kana;
};

// Pools for generated names and titles; texts() picks from them with the per-item generator, so
// the order of entries decides which words each item gets.
constexpr Reading FamilyNames[] = { { u"山田", u"ヤマダ" }, { u"佐藤", u"サトウ" }, { u"鈴木", u"スズキ" },
    { u"高橋", u"タカハシ" }, { u"田中", u"タナカ" }, { u"伊藤", u"イトウ" }, { u"渡辺", u"ワタナベ" },
    { u"中村", u"ナカムラ" }, { u"小林", u"コバヤシ" }, { u"加藤", u"カトウ" }, { u"吉田", u"ヨシダ" },
    { u"松本", u"マツモト" }, { u"井上", u"イノウエ" }, { u"木村", u"キムラ" }, { u"林", u"ハヤシ" },
    { u"清水", u"シミズ" }, { u"森", u"モリ" }, { u"池田", u"イケダ" } };
constexpr Reading GivenNames[] = { { u"太郎", u"タロウ" }, { u"花子", u"ハナコ" }, { u"健一", u"ケンイチ" },
    { u"美咲", u"ミサキ" }, { u"翔", u"ショウ" }, { u"さくら", u"サクラ" }, { u"大輔", u"ダイスケ" },
    { u"由美", u"ユミ" }, { u"浩", u"ヒロシ" }, { u"陽子", u"ヨウコ" }, { u"拓海", u"タクミ" }, { u"葵", u"アオイ" },
    { u"直樹", u"ナオキ" }, { u"千尋", u"チヒロ" } };
constexpr Reading TitleWords[] = { { u"春", u"ハル" }, { u"夜明け", u"ヨアケ" }, { u"海", u"ウミ" }, { u"星", u"ホシ" },
    { u"風", u"カゼ" }, { u"月", u"ツキ" }, { u"猫", u"ネコ" }, { u"旅", u"タビ" }, { u"街", u"マチ" },
    { u"森", u"モリ" }, { u"空", u"ソラ" }, { u"雨", u"アメ" }, { u"夏", u"ナツ" }, { u"約束", u"ヤクソク" },
    { u"記憶", u"キオク" }, { u"光", u"ヒカリ" }, { u"銀河", u"ギンガ" }, { u"桜", u"サクラ" } };
constexpr Reading TitleEndings[] = { { u"物語", u"モノガタリ" }, { u"の向こう側", u"ノムコウガワ" },
    { u"を待つ人", u"ヲマツヒト" }, { u"と僕", u"トボク" }, { u"の研究", u"ノケンキュウ" }, { u"入門", u"ニュウモン" },
    { u"の歌", u"ノウタ" }, { u"の時間", u"ノジカン" }, { u"日記", u"ニッキ" }, { u"のレシピ", u"ノレシピ" },
    { u"の教科書", u"ノキョウカショ" }, { u"殺人事件", u"サツジンジケン" } };
constexpr Reading Artists[] = { { u"ザ・ブルーバーズ", u"ザ・ブルーバーズ" }, { u"星野ハルカ", u"ホシノハルカ" },
    { u"Midnight Echo", u"ミッドナイトエコー" }, { u"東京ストリングス", u"トウキョウストリングス" },
    { u"さくら合唱団", u"サクラガッショウダン" }, { u"KAZE", u"カゼ" }, { u"月見里ユウ", u"ヤマナシユウ" },
    { u"オーケストラ・ルミエール", u"オーケストラルミエール" },
    { u"Rock&Roll Brothers", u"ロックンロールブラザーズ" } };

const QStringList &publishers()
{
    // Publisher pool for books and magazines; foreign books draw from their own list in texts().
    static const QStringList list { u"さくら書房"_s, u"青空出版"_s, u"東西社"_s, u"みなと書店"_s, u"北斗舎"_s,
        u"ひかり文庫"_s, u"学び舎出版"_s, u"未来堂"_s, u"春秋館"_s, u"Q&A出版"_s };
    return list;
}

const QStringList &labels(std::uint8_t kind)
{
    static const QStringList music { u"ソニック・レコード"_s, u"ビクトリア・エンタテインメント"_s,
        u"ユニバース・ミュージック"_s, u"ポニー映像"_s, u"キングダム・レコード"_s };
    static const QStringList software { u"アルテソフト"_s, u"スターライトソフト"_s, u"ミヤビエンタテインメント"_s,
        u"ゲームスタジオ北斗"_s, u"ジャスト・システムズ"_s };
    // Software and Game draw from the software labels; every other kind, in practice CD and DVD,
    // from the music labels.
    return kind == Software || kind == Game ? software : music;
}

const QStringList &foreignWords()
{
    // Words from which texts() builds foreign titles as "The" followed by two or three of them.
    static const QStringList list { u"Silent"_s, u"Harbor"_s, u"River"_s, u"Garden"_s, u"Winter"_s, u"Stories"_s,
        u"History"_s, u"Clouds"_s, u"Kingdom"_s, u"Letters"_s, u"Science"_s, u"Journey"_s };
    return list;
}

const QStringList &foreignNames()
{
    static const QStringList list { u"John Smith"_s, u"Emily Brown"_s, u"Oliver Stone"_s, u"Grace Miller"_s,
        u"Lucas Martin"_s, u"Sophie Laurent"_s, u"Hannah O'Neil"_s };
    return list;
}

// The check digit of a 12-digit EAN/ISBN-13 prefix.
QString withCheckDigit(const QString &digits)
{
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i) {
        // Weights alternate 1, 3, 1, ... from the first digit. For "978410000000" the sum is 9 +
        // 21 + 8 + 12 + 1 = 51, so the check digit is (10 - 1) % 10 = 9, giving "9784100000009".
        sum += digits.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    }
    // The outer % 10 turns a sum that is already a multiple of ten into check digit 0 instead of
    // 10.
    return digits + QString::number((10 - sum % 10) % 10);
}

bool containsAll(const QString &text, const QStringList &parts)
{
    // Each part must appear somewhere in the text, ignoring case, in any order; an empty list
    // matches every text.
    return std::all_of(parts.cbegin(), parts.cend(),
        [&text](const QString &part) { return text.contains(part, Qt::CaseInsensitive); });
}

// Holds only the numeric BookData of each item and rebuilds an item's texts from its index
// whenever they are asked for, so any text test regenerates strings per item.
class BooksCatalogue final
{
public:
    static const BooksCatalogue &instance()
    {
        // Function-local static: built on the first call from any search, page or order, then
        // shared read-only.
        static const BooksCatalogue catalogue;
        return catalogue;
    }

    const GenreTree &genres() const { return booksGenreTree(); }
    qint64 itemCount() const { return m_items.size(); }
    // index must lie in [0, itemCount()); callers get indices from range() or findItem().
    const BookData &item(qint64 index) const { return m_items.at(index); }
    // The items of a kind: [begin, end); every item for the total search.
    std::pair<qint64, qint64> range(std::uint8_t kind) const
    {
        // A kind whose top genre has no leaves is skipped by the constructor and keeps the
        // zero-initialised range (0, 0), so its search finds nothing.
        return kind == Total ? std::pair<qint64, qint64>(0, m_items.size()) : m_kindRanges.at(kind);
    }
    // Whether the item is filed under the genre node or a genre below it.
    bool inGenre(const BookData &item, int node) const
    {
        // Uses the depth-first numbers: a node's subtree, itself included, is numbered within [in,
        // out). With in 5 and out 9, genres numbered 5 to 8 lie under it. The genre >= 0 test
        // makes a missing second genre (-1) fail instead of indexing the lists.
        const auto inside = [this, node](int genre) {
            return genre >= 0 && m_dfsIn.at(genre) >= m_dfsIn.at(node) && m_dfsIn.at(genre) < m_dfsOut.at(node);
        };
        // An item is in the genre if either its main or its second genre lies there.
        return inside(item.genre) || inside(item.secondGenre);
    }
    // The child of the node that the item's (first matching) genre lies under; -1 for none.
    int childHolding(const BookData &item, int node) const
    {
        // Children are tried in tree order, so an item whose two genres lie under different
        // children is counted only under the first one.
        for (const int child : genres().node(node).children) {
            if (inGenre(item, child)) {
                return child;
            }
        }
        return -1;
    }

    static QString itemNumber(qint64 index) { return QString::number(FirstItemNumber + index); }
    qint64 findItem(const QString &number) const
    {
        bool ok = false;
        // A non-number leaves ok false; "11000005" gives index 5, while numbers below
        // FirstItemNumber or past the catalogue give -1.
        const qint64 index = number.toLongLong(&ok) - FirstItemNumber;
        return ok && index >= 0 && index < m_items.size() ? index : -1;
    }
    // The ISBN of a book, else the JAN code: the item's picture name.
    QString code(qint64 index) const
    {
        const BookTexts t = texts(index);
        // Only books and foreign books get an ISBN and the other kinds a JAN, so the picture name
        // is a 13-digit code either way.
        return t.isbn.isEmpty() ? t.jan : t.isbn;
    }

    BookTexts texts(qint64 index) const;
    QString salesDate(qint64 index) const;
    QString genreIdText(const BookData &item) const
    {
        // The main genre's ID, followed by '/' and the second genre's ID when the item has one.
        QString text = genres().node(item.genre).id;
        if (item.secondGenre >= 0) {
            text += u'/' + genres().node(item.secondGenre).id;
        }
        return text;
    }

    // How long the constructor took, measured with QElapsedTimer.
    qint64 buildMilliseconds() const { return m_buildMilliseconds; }

private:
    BooksCatalogue();

    QList<BookData> m_items;
    // Indexed by Kind; the Total entry is never set, since range() answers Total itself.
    std::array<std::pair<qint64, qint64>, KindCount> m_kindRanges {};
    // Depth-first entry number of each genre node, indexed by node; with m_dfsOut it gives the
    // subtree intervals inGenre tests.
    QList<int> m_dfsIn;
    QList<int> m_dfsOut;
    qint64 m_buildMilliseconds = 0;
};

// A book's size by its genre: comics, pocket books and the rest.
std::uint8_t sizeForGenre(const QString &genreId, Random &random)
{
    // Return values index sizeNames(): 9 is コミック, 2 is 文庫 and 3 is 新書.
    if (genreId.startsWith(u"001001") || genreId.startsWith(u"001025")) {
        return 9;
    }
    if (genreId.startsWith(u"001019") || genreId.startsWith(u"001017")) {
        return 2;
    }
    if (genreId.startsWith(u"001020")) {
        return 3;
    }
    if (genreId.startsWith(u"001003")) {
        // Half 絵本 (7), half 図鑑 (6).
        return std::uint8_t(random.chance(0.5) ? 7 : 6);
    }
    if (genreId.startsWith(u"001002")) {
        // 30% 事・辞典 (5), the rest 単行本 (1).
        return std::uint8_t(random.chance(0.3) ? 5 : 1);
    }
    // Other genres: rolls 0–69 give 単行本 (1), 70–79 ムック・その他 (10), 80–87 全集・双書 (4), 88–93 カセット・CDなど
    // (8) and 94–99 文庫 (2).
    const int roll = random.between(0, 99);
    return std::uint8_t(roll < 70 ? 1 : roll < 80 ? 10 : roll < 88 ? 4 : roll < 94 ? 8 : 2);
}

std::pair<double, double> priceRange(std::uint8_t kind, std::uint8_t size)
{
    // Bounds in yen for the log-uniform price draw; comics and pocket sizes (9, 2 and 3) take the
    // cheaper book band.
    switch (kind) {
    case Book:
        return size == 9 || size == 2 || size == 3 ? std::pair { 420.0, 1100.0 } : std::pair { 900.0, 5500.0 };
    case Cd:
        return { 1000, 4200 };
    case Dvd:
        return { 1800, 9800 };
    case Software:
        return { 1980, 39800 };
    case ForeignBook:
        return { 700, 7000 };
    case Game:
        return { 1980, 8800 };
    // Magazines land here; the constructor never calls this for Total.
    default:
        return { 390, 1600 };
    }
}

BooksCatalogue::BooksCatalogue()
{
    QElapsedTimer timer;
    timer.start();
    const GenreTree &tree = genres();

    // Depth-first numbering: a genre holds the genres numbered within [in, out).
    m_dfsIn = QList<int>(tree.size(), 0);
    m_dfsOut = QList<int>(tree.size(), 0);
    // The counter advances only on entry, so out is one past the highest number in the subtree: a
    // leaf numbered 7 gets [7, 8). The recursion goes through std::function because a lambda
    // cannot call itself by name.
    int counter = 0;
    const std::function<void(int)> number = [&](int node) {
        m_dfsIn[node] = counter++;
        for (const int child : tree.node(node).children) {
            number(child);
        }
        m_dfsOut[node] = counter;
    };
    // Node 0 is the root, so every genre gets numbered, and genre 0 in booksSearch means no genre
    // filter.
    number(0);

    // One generator feeds every item in turn, so each draw depends on all draws before it: adding,
    // dropping or reordering a draw below changes every later item behind its item number.
    Random random(mixSeed(CatalogueSeed, BooksSeed));
    const QDate epoch(2000, 1, 1);
    // A fixed day stands for today, so release dates and the standard order come out the same
    // whatever day the simulator runs.
    const int today = int(epoch.daysTo(QDate(2026, 1, 1)));
    // Kinds are built in enum order from Book, which fixes each kind's index range and, through
    // the indices, the item numbers and codes.
    for (std::uint8_t kind = Book; kind < KindCount; ++kind) {
        // top is -1 when the tree lacks the kind's genre; the kind then gets no items and keeps an
        // empty range.
        const int top = tree.find(QString::fromUtf16(Kinds[kind].topGenre));
        QList<int> leaves;
        const std::function<void(int)> collect = [&](int node) {
            // Only leaves receive items; inner genres find them through inGenre's subtree test.
            if (tree.node(node).children.isEmpty()) {
                leaves.append(node);
            }
            for (const int child : tree.node(node).children) {
                collect(child);
            }
        };
        if (top >= 0) {
            collect(top);
        }
        if (leaves.isEmpty()) {
            continue;
        }
        const qint64 begin = m_items.size();
        for (int i = 0; i < Kinds[kind].items; ++i) {
            BookData item;
            item.kind = kind;
            // Uniform over leaves, so a leaf in a small branch gets as many items on average as
            // one in a large branch.
            item.genre = leaves.at(random.between(0, int(leaves.size()) - 1));
            // About 12% draw a second leaf; when it equals the first, secondGenre stays -1 but the
            // draw is still consumed.
            if (random.chance(0.12)) {
                const int other = leaves.at(random.between(0, int(leaves.size()) - 1));
                item.secondGenre = other == item.genre ? -1 : other;
            }
            const QString genreId = tree.node(item.genre).id;
            // Only books get a size; other kinds keep 0, which the size filter treats as no size.
            if (kind == Book) {
                item.size = sizeForGenre(genreId, random);
            }
            const auto [low, high] = priceRange(kind, item.size);
            // Rounded down to whole tens of yen: a draw of 1234.5 gives 1230.
            std::uint32_t price = std::uint32_t(random.logBetween(low, high) / 10) * 10;
            // Genre 001023 always gets 30–70% off; any other item has a 4% chance of 5–20% off.
            if (genreId.startsWith(u"001023") || random.chance(0.04)) {
                // Bargain books and a few others are sold below their list price.
                item.discount
                    = std::uint8_t(genreId.startsWith(u"001023") ? random.between(30, 70) : random.between(5, 20));
                item.listPrice = price;
                // The discounted price is rounded down to tens and kept at 100 or more: 1000 yen
                // at 30% gives 700 with listPrice 1000; 120 yen at 70% gives 36, rounded to 30,
                // raised to 100.
                price = std::max<std::uint32_t>(100, price * (100 - item.discount) / 100 / 10 * 10);
            }
            item.price = price;

            // Rolls 0–61 give in stock (62%), 62–70 give 2, 71–77 give 3, 78–82 give 4, 83–90
            // reservation (5) and 91–99 sold out (6).
            const int roll = random.between(0, 99);
            item.availability = std::uint8_t(roll < 62 ? 1
                    : roll < 71                        ? 2
                    : roll < 78                        ? 3
                    : roll < 83                        ? 4
                    : roll < 91                        ? 5
                                                       : 6);
            // Reservation items come out 3 to 150 days after the fixed today; every other item
            // came out 2 to about 9000 days before it, weighted towards recent days by the log
            // draw.
            item.salesDay
                = item.availability == 5 ? today + random.between(3, 150) : today - int(random.logBetween(2, 9000));
            const int limitedRoll = random.between(0, 99);
            // Rolls give 88% normal, then 4%, 3%, 2% and 3% for the values 1 to 4.
            item.limited = std::uint8_t(limitedRoll < 88 ? 0
                    : limitedRoll < 92                   ? 1
                    : limitedRoll < 95                   ? 2
                    : limitedRoll < 97                   ? 3
                                                         : 4);
            const int postageRoll = random.between(0, 99);
            // 10% extra postage, 20% free delivery, 70% free including convenience stores.
            item.postage = std::uint8_t(postageRoll < 10 ? 0 : postageRoll < 30 ? 1 : 2);
            item.sales = std::uint32_t(random.logBetween(1, 200000));
            // The other 30% keep zero reviews and an average of 0; drawn averages run from 2.50 to
            // 5.00 in hundredths.
            if (random.chance(0.7)) {
                item.reviewCount = std::uint16_t(random.logBetween(1, 3000));
                item.reviewAverage = std::uint16_t(random.between(250, 500));
            }
            std::uint8_t flags = 0;
            // The && short-circuits, so this chance is drawn only for books and magazines; how
            // many draws an item consumes depends on its kind.
            if ((kind == Book || kind == Magazine) && random.chance(0.25)) {
                flags |= BookData::Chirayomi;
            }
            if (random.chance(0.9)) {
                flags |= BookData::Image;
            }
            if (random.chance(0.15)) {
                flags |= BookData::MonthOnly;
            }
            if (kind == Book && random.chance(0.06)) {
                flags |= BookData::Set;
            }
            item.flags = flags;
            m_items.append(item);
        }
        // The half-open index range of the kind's items, read back by range().
        m_kindRanges[kind] = { begin, m_items.size() };
    }
    m_buildMilliseconds = timer.elapsed();
}

BookTexts BooksCatalogue::texts(qint64 index) const
{
    const BookData &item = m_items.at(index);
    // Seeded from the item's index alone, so each call rebuilds the same texts for the same item
    // without storing them, independent of other items; within a case, draws must keep their order
    // or every later text of the item changes.
    Random random = Random::forRecord(mixSeed(CatalogueSeed, BooksSeed + 1, std::uint64_t(index)));
    // Returns a reference into the constant arrays, so the picked entry outlives the call.
    const auto pick = [&random](const auto &array) -> const Reading & {
        return array[random.between(0, int(std::size(array)) - 1)];
    };
    // The main genre's name, from which subtitles, software titles, game hardware and magazine
    // titles are built.
    const QString genreName = genres().node(item.genre).name;
    BookTexts t;

    const auto japaneseTitle = [&] {
        const Reading &word = pick(TitleWords);
        const Reading &ending = pick(TitleEndings);
        t.title = QString::fromUtf16(word.text) + QString::fromUtf16(ending.text);
        t.titleKana = QString::fromUtf16(word.kana) + QString::fromUtf16(ending.kana);
    };
    const auto person = [&](QString &name, QString &kana) {
        const Reading &family = pick(FamilyNames);
        const Reading &given = pick(GivenNames);
        name = QString::fromUtf16(family.text) + QString::fromUtf16(given.text);
        kana = QString::fromUtf16(family.kana) + QString::fromUtf16(given.kana);
    };
    const auto artist = [&] {
        const Reading &who = pick(Artists);
        t.artistName = QString::fromUtf16(who.text);
        t.artistNameKana = QString::fromUtf16(who.kana);
    };

    switch (item.kind) {
    case Book: {
        // The title is drawn before the author, so swapping these calls changes every book's title
        // and author.
        japaneseTitle();
        person(t.author, t.authorKana);
        // 20% get a second author, joined to the first with '/' in both the name and the kana.
        if (random.chance(0.2)) {
            QString second;
            QString secondKana;
            person(second, secondKana);
            t.author += u'/' + second;
            t.authorKana += u'/' + secondKana;
        }
        if (random.chance(0.3)) {
            t.subTitle = genreName + u"の世界";
            t.subTitleKana = u"セカイ"_s;
        }
        // Every comic (size 9) and 15% of other books are a series volume; the series name is
        // built from the title before the volume number 1 to 40 is appended, so it carries no
        // volume.
        if (item.size == 9 || random.chance(0.15)) {
            const int volume = random.between(1, 40);
            t.seriesName = t.title + u"シリーズ";
            t.seriesNameKana = t.titleKana + u"シリーズ";
            t.title += u"（" + QString::number(volume) + u"）";
        }
        if (item.has(BookData::Set)) {
            // Sets list their volumes; some of them with a comma, as the shops write them.
            t.contents = random.chance(0.5) ? u"上巻, 下巻"_s : u"第1巻 出発、第2巻 帰還"_s;
            // The kana of the first contents choice, used with either.
            t.contentsKana = u"ジョウカン, ゲカン"_s;
        }
        t.publisherName = random.pick(publishers());
        t.size = sizeNames().at(item.size);
        // "9784" plus 10000000 + index makes 12 digits while index stays below 90000000, and
        // withCheckDigit adds the 13th; book indices start at 0, so the first ISBN is
        // 9784100000009.
        t.isbn = withCheckDigit(u"9784"_s + QString::number(10000000 + index));
        break;
    }
    case Cd:
    case Dvd:
        artist();
        japaneseTitle();
        // DVDs in a genre whose name holds ブルーレイ are marked Blu-ray and never also 初回限定盤; other
        // CDs and DVDs get 初回限定盤 20% of the time.
        if (item.kind == Dvd && genreName.contains(u"ブルーレイ")) {
            t.title += u" 【Blu-ray】";
        } else if (random.chance(0.2)) {
            t.title += u" (初回限定盤)";
        }
        t.label = random.pick(labels(item.kind));
        // right(8) keeps the last eight digits of 10000000 + index, so "4988" plus them is always
        // 12 digits.
        t.jan = withCheckDigit(u"4988"_s + QString::number(10000000 + index).right(8));
        // Cycles through 50000–99999 by index, so items 50000 apart share a maker code.
        t.makerCode = (item.kind == Cd ? u"VICL-"_s : u"PCBP-"_s) + QString::number(50000 + index % 50000);
        if (item.kind == Cd) {
            QStringList tracks;
            const int count = random.between(3, 10);
            // Tracks are numbered from 1 and joined with '/' into playList.
            for (int i = 1; i <= count; ++i) {
                const Reading &word = pick(TitleWords);
                tracks.append(QString::number(i) + u". " + QString::fromUtf16(word.text) + u"のうた");
            }
            t.playList = tracks.join(u'/');
        }
        break;
    case Software:
        japaneseTitle();
        // Software titles read genre name, generated title and a version year from 2018 to 2026.
        t.title = genreName + u" " + t.title + u" " + QString::number(random.between(2018, 2026)) + u"年版";
        t.os = random.pick(
            QStringList { u"Windows 11/10"_s, u"Windows 10"_s, u"Mac OS X"_s, u"Windows/Mac"_s, u"iOS/Android"_s });
        t.label = random.pick(labels(item.kind));
        t.jan = withCheckDigit(u"4589"_s + QString::number(10000000 + index).right(8));
        t.makerCode = u"SW-"_s + QString::number(1000 + index % 9000);
        break;
    case ForeignBook: {
        QStringList title;
        // The count, two or three words, is drawn once before the loop.
        for (int i = random.between(2, 3); i > 0; --i) {
            title.append(random.pick(foreignWords()));
        }
        t.title = u"The "_s + title.join(u' ');
        t.author = random.pick(foreignNames());
        t.publisherName = random.pick(QStringList { u"Northwind Press"_s, u"Harbor House"_s, u"Oak & Ivy Books"_s });
        // Same scheme as books with prefix "9780"; foreign books get no kana fields.
        t.isbn = withCheckDigit(u"9780"_s + QString::number(10000000 + index));
        t.size = u"Paperback"_s;
        break;
    }
    case Game: {
        japaneseTitle();
        // Games take their hardware from the genre name; genres named その他 or おもちゃ both become その他.
        const QString hardware = genreName == u"その他" || genreName == u"おもちゃ" ? u"その他"_s : genreName;
        t.title += u" " + hardware + u"版";
        t.hardware = hardware;
        t.label = random.pick(labels(item.kind));
        t.jan = withCheckDigit(u"4976"_s + QString::number(10000000 + index).right(8));
        // Cycles through 20000–89999 by index.
        t.makerCode = u"GM-"_s + QString::number(20000 + index % 70000);
        break;
    }
    // Magazine, the one kind left that the constructor creates.
    default: {
        const Reading &word = pick(TitleWords);
        t.title = u"月刊 "_s + QString::fromUtf16(word.text) + u"と" + genreName;
        t.titleKana = u"ゲッカン "_s + QString::fromUtf16(word.kana);
        t.publisherName = random.pick(publishers());
        t.cycle = random.pick(QStringList { u"月刊"_s, u"週刊"_s, u"隔月刊"_s, u"季刊"_s });
        t.jan = withCheckDigit(u"4910"_s + QString::number(10000000 + index).right(8));
        break;
    }
    }

    // The sentences carry tag text, an entity, quotes and an emoji, characters that the XML writer
    // and escapeXml have to handle.
    static const QStringList sentences { u"話題の一冊がついに登場。"_s, u"<b>待望の新装版</b>です。"_s,
        u"初回特典&amp;ポストカード付き（数量限定）🎁"_s, u"ロングセラーの\"決定版\"。"_s,
        u"全国の書店員が選んだおすすめ作品。"_s, u"映像化も決定した人気作です。"_s };
    // Two independent picks, so the same sentence can appear twice.
    t.caption = t.title + u"。" + random.pick(sentences) + random.pick(sentences);
    return t;
}

QString BooksCatalogue::salesDate(qint64 index) const
{
    const BookData &item = m_items.at(index);
    // salesDay counts from the same epoch the constructor used.
    const QDate date = QDate(2000, 1, 1).addDays(item.salesDay);
    // MonthOnly items show only year and month.
    return item.has(BookData::MonthOnly) ? date.toString(u"yyyy年MM月"_s) : date.toString(u"yyyy年MM月dd日"_s);
}

// ---- Requests ----

// The text criteria of one kind: parameter names and the texts they look at.
struct Criterion
{
    QStringList parameters; // the first is the documented name; the others are accepted too
    // Pointer to the BookTexts member the parameter is matched against; booksSearch reads it with
    // .*.
    QString BookTexts::*field;
    bool exact = false; // codes match whole
};

// The text parameters each kind's operation accepts; Total gets none and is searched through
// keyword and isbnjan only.
QList<Criterion> criteria(std::uint8_t kind)
{
    switch (kind) {
    case Book:
        return { { { u"title"_s }, &BookTexts::title }, { { u"author"_s }, &BookTexts::author },
            { { u"publisherName"_s }, &BookTexts::publisherName }, { { u"isbn"_s }, &BookTexts::isbn, true } };
    case Cd:
    case Dvd:
        return { { { u"title"_s }, &BookTexts::title }, { { u"artistName"_s }, &BookTexts::artistName },
            { { u"label"_s }, &BookTexts::label }, { { u"jan"_s }, &BookTexts::jan, true } };
    case Software:
        return { { { u"title"_s }, &BookTexts::title }, { { u"os"_s }, &BookTexts::os },
            { { u"makerCode"_s, u"makercode"_s }, &BookTexts::makerCode }, { { u"label"_s }, &BookTexts::label },
            { { u"jan"_s }, &BookTexts::jan, true } };
    case ForeignBook:
        return { { { u"title"_s }, &BookTexts::title }, { { u"author"_s }, &BookTexts::author },
            { { u"publisherName"_s, u"publisher"_s }, &BookTexts::publisherName },
            { { u"isbn"_s }, &BookTexts::isbn, true } };
    case Game:
        return { { { u"title"_s }, &BookTexts::title }, { { u"hardware"_s }, &BookTexts::hardware },
            { { u"makerCode"_s, u"makercode"_s }, &BookTexts::makerCode }, { { u"label"_s }, &BookTexts::label },
            { { u"jan"_s }, &BookTexts::jan, true } };
    case Magazine:
        return { { { u"title"_s }, &BookTexts::title },
            { { u"publisherName"_s, u"publisher"_s }, &BookTexts::publisherName },
            { { u"jan"_s }, &BookTexts::jan, true } };
    default:
        return {};
    }
}

using BookOrder = std::function<bool(qint64, qint64)>;

// Returns an empty function for an unknown sort, which booksSearch turns into a ClientError.
BookOrder bookOrder(const QString &sort)
{
    const BooksCatalogue &catalogue = BooksCatalogue::instance();
    // Builds a comparator on one key. Equal keys fall back to ascending index, so the order is
    // total and the same query always pages the same way.
    const auto by = [&catalogue](auto key, bool ascending) -> BookOrder {
        return [&catalogue, key, ascending](qint64 a, qint64 b) {
            const auto ka = key(catalogue.item(a));
            const auto kb = key(catalogue.item(b));
            if (ka != kb) {
                return ascending ? ka < kb : ka > kb;
            }
            return a < b;
        };
    };
    if (sort == u"standard") {
        // Popular and recent titles first.
        return by([](const BookData &item) { return double(item.sales) * (item.salesDay > 9100 ? 3.0 : 1.0); }, false);
    }
    if (sort == u"sales") {
        return by([](const BookData &item) { return item.sales; }, false);
    }
    // "+" sorts ascending and "-" descending; every other sort is descending.
    if (sort == u"+releaseDate" || sort == u"-releaseDate") {
        return by([](const BookData &item) { return item.salesDay; }, sort.startsWith(u'+'));
    }
    if (sort == u"+itemPrice" || sort == u"-itemPrice") {
        return by([](const BookData &item) { return item.price; }, sort.startsWith(u'+'));
    }
    if (sort == u"reviewCount") {
        return by([](const BookData &item) { return item.reviewCount; }, false);
    }
    if (sort == u"reviewAverage") {
        return by([](const BookData &item) { return item.reviewAverage; }, false);
    }
    return {};
}

QString booksBase(const Request &request)
{
    // Item and preview page URLs sit under this prefix, which registerBooksServices serves as
    // "/books/".
    return request.baseUrl + u"/books";
}

QString bookPictureUrl(const Request &request, const BookData &item, const QString &code, int size)
{
    // Items without the Image flag all point at the shared "noimage" picture; size goes into _ex
    // as width and height, so 64 gives "_ex=64x64".
    const QString name = item.has(BookData::Image) ? code : u"noimage"_s;
    return request.baseUrl + u"/img/books/" + name + u".png?_ex=" + QString::number(size) + u'x'
        + QString::number(size);
}

void writeBook(XmlWriter &xml, const Request &request, qint64 index, std::uint8_t kind)
{
    const BooksCatalogue &catalogue = BooksCatalogue::instance();
    const BookData &item = catalogue.item(index);
    const BookTexts t = catalogue.texts(index);
    const QString url = booksBase(request) + u"/rb/" + BooksCatalogue::itemNumber(index) + u'/';
    // The same choice as BooksCatalogue::code, made here from the texts already generated.
    const QString code = t.isbn.isEmpty() ? t.jan : t.isbn;
    // A total search writes every optional element, empty where the item's kind has no such text;
    // a kind's own search writes only its kind's elements. A CD thus gets an empty isbn in a total
    // search and none in the CD search.
    const bool any = kind == Total;
    const std::uint8_t own = item.kind;
    const auto optional = [&xml, any](bool applies, QStringView name, const QString &value) {
        if (applies || any) {
            xml.element(name, value);
        }
    };

    xml.start(u"Item");
    xml.element(u"title", t.title);
    optional(own != ForeignBook, u"titleKana", t.titleKana);
    optional(own == Book, u"subTitle", t.subTitle);
    optional(own == Book, u"subTitleKana", t.subTitleKana);
    optional(own == Book, u"seriesName", t.seriesName);
    optional(own == Book, u"seriesNameKana", t.seriesNameKana);
    optional(own == Book, u"contents", t.contents);
    optional(own == Book, u"contentsKana", t.contentsKana);
    optional(own == Book || own == ForeignBook, u"author", t.author);
    optional(own == Book || own == ForeignBook, u"authorKana", t.authorKana);
    optional(own == Cd || own == Dvd, u"artistName", t.artistName);
    optional(own == Cd || own == Dvd, u"artistNameKana", t.artistNameKana);
    optional(own == Book || own == ForeignBook || own == Magazine, u"publisherName", t.publisherName);
    optional(own == Cd || own == Dvd || own == Software || own == Game, u"label", t.label);
    optional(own == Book || own == ForeignBook, u"size", t.size);
    optional(own == Book || own == ForeignBook, u"isbn", t.isbn);
    optional(own != Book && own != ForeignBook, u"jan", t.jan);
    optional(own == Cd || own == Dvd || own == Software || own == Game, u"makerCode", t.makerCode);
    optional(own == Cd, u"playList", t.playList);
    optional(own == Magazine, u"cycle", t.cycle);
    optional(own == Game, u"hardware", t.hardware);
    optional(own == Software, u"os", t.os);
    xml.element(u"itemCaption", t.caption);
    xml.element(u"salesDate", catalogue.salesDate(index));
    xml.element(u"itemPrice", item.price);
    xml.element(u"listPrice", item.listPrice);
    xml.element(u"discountRate", item.discount);
    // listPrice is 0 on undiscounted items and both fields are unsigned, so the test keeps the
    // subtraction from wrapping round; undiscounted items get 0.
    xml.element(u"discountPrice", item.listPrice > item.price ? item.listPrice - item.price : 0);
    xml.element(u"itemUrl", url);
    xml.element(u"affiliateUrl", affiliateUrl(request.baseUrl, request.value(u"affiliateId"_s), url));
    xml.element(u"imageFlag", item.has(BookData::Image) ? 1 : 0);
    xml.element(u"smallImageUrl", bookPictureUrl(request, item, code, 64));
    xml.element(u"mediumImageUrl", bookPictureUrl(request, item, code, 120));
    xml.element(u"largeImageUrl", bookPictureUrl(request, item, code, 200));
    // Only items with the Chirayomi flag get a preview link; the others get an empty element.
    xml.element(u"chirayomiUrl",
        item.has(BookData::Chirayomi) ? booksBase(request) + u"/chirayomi/" + BooksCatalogue::itemNumber(index) + u'/'
                                      : QString());
    xml.element(u"availability", item.availability);
    xml.element(u"postageFlag", item.postage);
    xml.element(u"limitedFlag", item.limited);
    xml.element(u"reviewCount", item.reviewCount);
    // The average is stored in hundredths and written through decimalText with divisor 100.
    xml.element(u"reviewAverage", decimalText(item.reviewAverage, 100));
    xml.element(u"booksGenreId", catalogue.genreIdText(item));
    xml.end();
}

// One entry of GenreInformation; element is "parent", "current" or "child".
void writeGenreEntry(XmlWriter &xml, QStringView element, const GenreNode &node, qint64 count)
{
    xml.start(element);
    xml.element(u"booksGenreId", node.id);
    xml.element(u"booksGenreName", node.name);
    xml.element(u"itemCount", count);
    xml.element(u"genreLevel", node.level);
    xml.end();
}

RestAnswer booksSearch(const Request &request, std::uint8_t kind)
{
    const BooksCatalogue &catalogue = BooksCatalogue::instance();
    const GenreTree &tree = catalogue.genres();
    const auto clientError = [](const QString &message) { return RestAnswer::failure(u"ClientError"_s, message); };

    // parameters.error is checked once, after every read below.
    ParameterReader parameters { request, {} };
    // Default and maximum are both MaxHits.
    const int hits = parameters.integer(u"hits"_s, MaxHits, 1, MaxHits);
    const int page = parameters.integer(u"page"_s, 1, 1, MaxPage);
    const int availability = parameters.integer(u"availability"_s, 0, 0, 6);
    const int carrier = parameters.integer(u"carrier"_s, 0, 0, 1);
    const bool outOfStock = parameters.flag(u"outOfStockFlag"_s);
    const bool chirayomiOnly = parameters.flag(u"chirayomiFlag"_s);
    const bool limitedOnly = parameters.flag(u"limitedFlag"_s);
    const bool genreInformation = parameters.flag(u"genreInformationFlag"_s);
    // orFlag and field apply only to the total search; the kinds' own searches always need every
    // keyword and never search captions.
    const bool anyKeyword = kind == Total && parameters.flag(u"orFlag"_s);
    const bool wideField = kind == Total && parameters.integer(u"field"_s, 1, 0, 1) == 0;
    // Only book searches read size, bounded by sizeNames(), so 1 to 10 name a size and 0 leaves it
    // free.
    const int size = kind == Book ? parameters.integer(u"size"_s, 0, 0, int(sizeNames().size()) - 1) : 0;
    if (!parameters.error.isEmpty()) {
        return clientError(parameters.error);
    }
    // Without sort the standard order applies; a present but empty or unknown value fails in
    // bookOrder.
    const QString sort = request.contains(u"sort"_s) ? request.value(u"sort"_s) : u"standard"_s;
    const BookOrder order = bookOrder(sort);
    if (!order) {
        return clientError(u"sortパラメータが正しくありません。"_s);
    }

    // The genre: empty for every genre; otherwise a known Books genre ID.
    int genre = 0;
    const QString genreId = request.value(u"booksGenreId"_s).trimmed();
    if (!genreId.isEmpty()) {
        // Three to twelve digits, or a ClientError; a well-formed ID missing from the tree is
        // NotFound instead.
        static const QRegularExpression digits(u"^[0-9]{3,12}$"_s);
        if (!digits.match(genreId).hasMatch()) {
            return clientError(u"booksGenreIdパラメータが正しくありません。"_s);
        }
        genre = tree.find(genreId);
        if (genre < 0) {
            return RestAnswer::failure(u"NotFound"_s, {});
        }
    }

    // The text criteria: words of free texts must all appear; codes must match whole.
    struct Condition
    {
        QString BookTexts::*field;
        QStringList parts;
        bool exact;
    };
    QList<Condition> conditions;
    // For each criterion the first of its parameter names holding a non-blank value wins, so
    // "makerCode" hides "makercode" when both are given. Exact criteria keep the trimmed value
    // whole; the others split into words that must all appear.
    for (const Criterion &criterion : criteria(kind)) {
        for (const QString &name : criterion.parameters) {
            const QString value = request.value(name).trimmed();
            if (!value.isEmpty()) {
                conditions.append(
                    { criterion.field, criterion.exact ? QStringList { value } : searchWords(value), criterion.exact });
                break;
            }
        }
    }
    const QStringList keywords = searchWords(request.value(u"keyword"_s));
    const QStringList ngKeywords = searchWords(request.value(u"NGKeyword"_s));
    const QString isbnjan = request.value(u"isbnjan"_s).trimmed();
    // A total search needs keyword, isbnjan or a genre, so NGKeyword alone is not enough; the
    // other kinds need a text criterion, a genre or a book size.
    if (kind == Total) {
        if (keywords.isEmpty() && isbnjan.isEmpty() && genreId.isEmpty()) {
            return clientError(
                u"keywordパラメータ、isbnjanパラメータ、booksGenreIdパラメータのいずれかを指定してください。"_s);
        }
    } else if (conditions.isEmpty() && genreId.isEmpty() && size == 0) {
        return clientError(u"検索条件パラメータ、もしくはbooksGenreIdパラメータを指定してください。"_s);
    }
    // Genre 0 is the root, so only a real genre is checked against the kind's top-level genre.
    if (genre > 0 && kind != Total) {
        // A genre of another kind finds nothing in this one.
        const int top = tree.topLevel(genre);
        if (tree.node(top).id != QStringView(Kinds[kind].topGenre)) {
            return RestAnswer::failure(u"NotFound"_s, {});
        }
    }

    // Generating texts is the costly step, so it happens only when some text test exists and only
    // for items that passed the numeric filters.
    const bool needTexts = !conditions.isEmpty() || !keywords.isEmpty() || !ngKeywords.isEmpty() || !isbnjan.isEmpty();
    const auto [begin, end] = catalogue.range(kind);
    QList<qint64> found;
    for (qint64 index = begin; index < end; ++index) {
        const BookData &item = catalogue.item(index);
        // Sold-out items (6) are dropped unless outOfStockFlag is set; availability, when above 0,
        // must match exactly.
        if ((item.availability == 6 && !outOfStock) || (availability > 0 && item.availability != availability)
            || (chirayomiOnly && !item.has(BookData::Chirayomi)) || (limitedOnly && item.limited == 0)
            || (size > 0 && item.size != size) || (genre > 0 && !catalogue.inGenre(item, genre))) {
            continue;
        }
        if (needTexts) {
            const BookTexts t = catalogue.texts(index);
            bool matches = true;
            for (const Condition &condition : conditions) {
                const QString &text = t.*condition.field;
                // Exact conditions compare the whole field with the single value; the others need
                // every word somewhere in the field.
                if (condition.exact ? text != condition.parts.first() : !containsAll(text, condition.parts)) {
                    matches = false;
                    break;
                }
            }
            if (matches && !isbnjan.isEmpty()) {
                // isbnjan must equal one of the two codes whole, so it serves books and other
                // kinds alike.
                matches = t.isbn == isbnjan || t.jan == isbnjan;
            }
            if (matches && (!keywords.isEmpty() || !ngKeywords.isEmpty())) {
                // Joined with newlines so that a keyword without a line break cannot match across
                // the end of one field and the start of the next.
                QString text = t.title + u'\n' + t.subTitle + u'\n' + t.seriesName + u'\n' + t.author + u'\n'
                    + t.artistName + u'\n' + t.publisherName + u'\n' + t.label;
                // field=0 also searches the caption.
                if (wideField) {
                    text += u'\n' + t.caption;
                }
                matches = matchesKeywords(text, keywords, ngKeywords, anyKeyword);
            }
            if (!matches) {
                continue;
            }
        }
        found.append(index);
    }

    // The number of all matches, written as the current genre's count whatever page is shown.
    const qint64 count = found.size();
    XmlWriter xml;
    const auto writeRecord = [&](qint64 index) { writeBook(xml, request, index, kind); };
    // writeSearchPage orders the matches and writes the requested page; when it reports failure
    // the answer is NotFound.
    if (!writeSearchPage(xml, found, page, hits, carrier, MaxPage, order, writeRecord)) {
        return RestAnswer::failure(u"NotFound"_s, {});
    }
    if (genreInformation) {
        // The requested genre with its parents and its children, each with the items found in it.
        const GenreNode &current = tree.node(genre);
        QHash<int, qint64> perChild;
        for (const qint64 index : std::as_const(found)) {
            // Counts run over all found items, not only the written page, and each item adds to at
            // most one child.
            const int child = catalogue.childHolding(catalogue.item(index), genre);
            if (child >= 0) {
                ++perChild[child];
            }
        }
        xml.start(u"GenreInformation");
        for (const int parent : tree.ancestors(genre)) {
            // Parents carry the count 0.
            writeGenreEntry(xml, u"parent", tree.node(parent), 0);
        }
        writeGenreEntry(xml, u"current", current, count);
        for (const int child : current.children) {
            // value() gives 0 for children with no found items.
            writeGenreEntry(xml, u"child", tree.node(child), perChild.value(child));
        }
        xml.end();
    }
    return RestAnswer::success(xml.finish());
}

// ---- Pages and pictures ----

// "/books/rb/<number>/" and "/books/chirayomi/<number>/"
Response bookPage(const Request &request)
{
    // "/books/rb/11000005/" splits into "books", "rb" and "11000005"; any other part count gives
    // -1, and the index test runs first, so parts[1] is read only when there are three parts.
    const QStringList parts = request.path.split(u'/', Qt::SkipEmptyParts);
    const BooksCatalogue &catalogue = BooksCatalogue::instance();
    const qint64 index = parts.size() == 3 ? catalogue.findItem(parts[2]) : -1;
    if (index < 0 || (parts[1] != u"rb" && parts[1] != u"chirayomi")) {
        return notFoundPage();
    }
    const BookData &item = catalogue.item(index);
    const BookTexts t = catalogue.texts(index);
    // Preview pages exist only for items with the Chirayomi flag; the others get the not-found
    // page.
    if (parts[1] == u"chirayomi") {
        if (!item.has(BookData::Chirayomi)) {
            return notFoundPage();
        }
        return Response::html(pageHead(u"立ち読み："_s + t.title) + u"<h1>" + escapeXml(t.title)
            + u"</h1>\n<p class=\"preview\">" + escapeXml(t.caption) + u"</p>\n</body></html>\n");
    }
    QString page = pageHead(u"楽天ブックス: "_s + t.title);
    page += u"<h1 class=\"title\">" + escapeXml(t.title) + u"</h1>\n";
    page += u"<img src=\"" + escapeXml(bookPictureUrl(request, item, catalogue.code(index), 200), true)
        + u"\" width=\"200\" height=\"200\" alt=\"\">\n";
    // Books and foreign books show the author, CDs and DVDs the artist; other kinds show no name
    // line.
    const QString who = !t.author.isEmpty() ? t.author : t.artistName;
    if (!who.isEmpty()) {
        page += u"<p class=\"author\">" + escapeXml(who) + u"</p>\n";
    }
    page += u"<p class=\"price\">" + QString::number(item.price) + u"円 (税込)</p>\n";
    // salesDate text is built from digits and fixed characters, so it goes in unescaped.
    page += u"<p class=\"salesDate\">" + catalogue.salesDate(index) + u" 発売</p>\n";
    page += u"<p class=\"genre\">" + escapeXml(catalogue.genres().node(item.genre).name) + u"</p>\n";
    page += u"<div class=\"caption\">" + escapeXml(t.caption) + u"</div>\n</body></html>\n";
    return Response::html(page);
}

// "/img/books/<code>.png?_ex=<w>x<h>"; "noimage" is the grey picture of items without one.
Response bookPicture(const Request &request)
{
    // An empty result means the path names no picture file, answered with the not-found page.
    const std::optional<PictureFile> picturePath = pictureFile(request);
    if (!picturePath) {
        return notFoundPage();
    }
    const QString &code = picturePath->name;
    bool ok = false;
    const qint64 number = code.toLongLong(&ok);
    // Besides "noimage", only 13-digit numbers are accepted, the length of the ISBN and JAN codes;
    // the number need not belong to any item.
    if (code != u"noimage" && (!ok || code.size() != 13)) {
        return notFoundPage();
    }
    // 120 pixels unless the request asks for another size.
    const int size = requestedPictureSize(request, 120);
    if (code == u"noimage") {
        // Three bytes per pixel, every byte the same value, so the picture is a flat grey.
        return pngResponse(encodePng(size, size, QByteArray(size * size * 3, char(0xd0))));
    }
    // Seeded from the code's number, so one code always yields the same picture, on a stream apart
    // from the catalogue's and the texts'.
    return pngResponse(generatedPicture(mixSeed(CatalogueSeed, BooksSeed + 2, std::uint64_t(number)), size));
}

} // namespace

// Registers the eight search operations under one version, then the item pages and pictures; the
// catalogue is built on first use, not here.
void registerBooksServices(Server &server)
{
    const QStringList versions { u"2011-07-07"_s };
    // kind is captured by value, so each operation keeps its own kind.
    for (std::uint8_t kind = Total; kind < KindCount; ++kind) {
        server.addRestOperation(QString::fromUtf16(Kinds[kind].operation), versions,
            [kind](const Request &request) { return booksSearch(request, kind); });
    }
    server.addPage(u"/books/"_s, bookPage);
    server.addPage(u"/img/books/"_s, bookPicture);
}

} // namespace Tomo::Simulator
