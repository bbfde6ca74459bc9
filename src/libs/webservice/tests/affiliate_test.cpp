/*
 * Checks toAffiliateUrl against tables of addresses and the link each should give. The first table
 * uses either the default endpoints or endpoints that place every host under a local base. The
 * second table keeps the default hosts and varies only the affiliate ID. The expected values set
 * the rules: an address outside the marketplace gives empty text, an existing affiliate link is
 * unwrapped to its target before a new link is built, a books item path is shortened, and the
 * target is percent-encoded into the pc parameter.
 */
#include "webservice/affiliate.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo::WebService;

namespace {

// The start of every expected link under the default endpoints and ID; each row appends the
// encoded target.
const QString Link = u"http://hb.afl.rakuten.co.jp/hgc/7c1e93b8.5d2fa71c.7c1e93b9.b48e26fa/?pc="_s;
// The same start under the local endpoints, where the affiliate host becomes a path under the
// local base.
const QString LocalLink = u"http://127.0.0.1:8080/hb/hgc/7c1e93b8.5d2fa71c.7c1e93b9.b48e26fa/?pc="_s;

} // namespace

class AffiliateTest final : public QObject
{
    Q_OBJECT

private slots:
    void toAffiliateUrl_data();
    void toAffiliateUrl();
    void withTheUsersOwnIdOrNone_data();
    void withTheUsersOwnIdOrNone();
};

void AffiliateTest::toAffiliateUrl_data()
{
    QTest::addColumn<bool>("local"); // every host at http://127.0.0.1:8080
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("link");

    QTest::newRow("outside the marketplace") << false << u"http://www.example.com/item/1/"_s << QString();
    QTest::newRow("empty") << false << QString() << QString();
    // A host that differs only in letter case is not recognised, so it counts as outside and gives
    // empty text.
    QTest::newRow("domain compared case-sensitively") << false << u"http://item.Rakuten.co.jp/shop/1/"_s << QString();

    QTest::newRow("item page") << false << u"http://item.rakuten.co.jp/shop/10000162/"_s
                               << Link + u"http%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2F10000162%2F"_s;
    // The expected text shows the encoding: a space becomes +, each kanji becomes its UTF-8 bytes,
    // and a percent sign already in the address becomes %25, so a%20b turns into a%2520b.
    QTest::newRow("query, space, kanji and percent")
        << false << u"https://search.rakuten.co.jp/search/mall/楽 箱/?f=1&p=a%20b"_s
        << Link
            + u"https%3A%2F%2Fsearch.rakuten.co.jp%2Fsearch%2Fmall%2F%E6%A5%BD+%E7%AE%B1%2F%3Ff%3D1%26p%3Da%2520b"_s;

    // An affiliate link is replaced, not wrapped: its pc target is kept in its encoded form, the m
    // part is dropped, and the configured ID is used.
    QTest::newRow("hybrid link with mobile part")
        << false
        << u"http://hb.afl.rakuten.co.jp/hgc/0a1b2c3d.4e5f6a7b.0a1b2c3e.8c9d0e1f/"
           "?pc=http%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2F1%2F&m=http%3A%2F%2Fm.rakuten.co.jp%2Fshop%2Fi%2F1%2F"_s
        << Link + u"http%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2F1%2F"_s;
    QTest::newRow("hybrid link, encoded kanji target")
        << false
        << u"http://hb.afl.rakuten.co.jp/hgc/0a1b2c3d.4e5f6a7b.0a1b2c3e.8c9d0e1f/"
           "?pc=http%3A%2F%2Fsearch.rakuten.co.jp%2Fsearch%2Fmall%2F%E6%A5%BD%2F"_s
        << Link + u"http%3A%2F%2Fsearch.rakuten.co.jp%2Fsearch%2Fmall%2F%E6%A5%BD%2F"_s;
    // Building from the program's own link gives the same link back rather than nesting it.
    QTest::newRow("own link comes back unchanged") << false << Link + u"http%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2F1%2F"_s
                                                   << Link + u"http%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2F1%2F"_s;
    // A point link gives its target through the url parameter; the next row shows the pc parameter
    // works there too.
    QTest::newRow("point link with url and mobile part")
        << false
        << u"http://pt.afl.rakuten.co.jp/c/0a1b2c3d.4e5f6a7b/?url=http%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2F2%2F&m=xyz"_s
        << Link + u"http%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2F2%2F"_s;
    QTest::newRow("point link with pc")
        << false
        << u"http://pt.afl.rakuten.co.jp/c/0a1b2c3d.4e5f6a7b/?pc=http%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2F3%2F"_s
        << Link + u"http%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2F3%2F"_s;
    // The host must match exactly; here the whole address is encoded as an ordinary target, so its
    // own %3A becomes %253A.
    QTest::newRow("affiliate host only as a prefix of another host")
        << false << u"http://hb.afl.rakuten.co.jp.example.com/?pc=http%3A%2F%2Fx"_s
        << Link + u"http%3A%2F%2Fhb.afl.rakuten.co.jp.example.com%2F%3Fpc%3Dhttp%253A%252F%252Fx"_s;

    // The title segment and the item segment are removed, leaving rb followed by the number.
    QTest::newRow("books item shortened")
        << false << u"http://books.rakuten.co.jp/rb/naruto-72-kishimoto/item/12345678/"_s
        << Link + u"http%3A%2F%2Fbooks.rakuten.co.jp%2Frb%2F12345678%2F"_s;
    QTest::newRow("books address without rb") << false << u"http://books.rakuten.co.jp/event/book/comic/"_s
                                              << Link + u"http%3A%2F%2Fbooks.rakuten.co.jp%2Fevent%2Fbook%2Fcomic%2F"_s;
    QTest::newRow("books short address kept") << false << u"http://books.rakuten.co.jp/rb/12345678/"_s
                                              << Link + u"http%3A%2F%2Fbooks.rakuten.co.jp%2Frb%2F12345678%2F"_s;
    // Unwrapping comes before shortening, so the books target inside the link is shortened too.
    QTest::newRow("books item inside a hybrid link")
        << false
        << u"http://hb.afl.rakuten.co.jp/hgc/0a1b2c3d.4e5f6a7b.0a1b2c3e.8c9d0e1f/"
           "?pc=http%3A%2F%2Fbooks.rakuten.co.jp%2Frb%2Ftitle%2Fitem%2F555%2F&m=http%3A%2F%2Fm.rakuten.co.jp%2Fbook%2F"_s
        << Link + u"http%3A%2F%2Fbooks.rakuten.co.jp%2Frb%2F555%2F"_s;

    // Under local endpoints, the real marketplace host is outside and gives empty text.
    QTest::newRow("local: outside") << true << u"http://item.rakuten.co.jp/shop/1/"_s << QString();
    QTest::newRow("local: item page") << true << u"http://127.0.0.1:8080/item/shop/1/"_s
                                      << LocalLink + u"http%3A%2F%2F127.0.0.1%3A8080%2Fitem%2Fshop%2F1%2F"_s;
    QTest::newRow("local: books item inside a hybrid link")
        << true << u"http://127.0.0.1:8080/hb/hgc/x/?pc=http%3A%2F%2F127.0.0.1%3A8080%2Fbooks%2Frb%2Ft%2Fitem%2F9%2F"_s
        << LocalLink + u"http%3A%2F%2F127.0.0.1%3A8080%2Fbooks%2Frb%2F9%2F"_s;
}

void AffiliateTest::toAffiliateUrl()
{
    QFETCH(bool, local);
    QFETCH(QString, address);
    QFETCH(QString, link);

    // Endpoints::local moves every host under the given base; otherwise the default-constructed
    // endpoints are used.
    const Endpoints endpoints = local ? Endpoints::local(u"http://127.0.0.1:8080"_s) : Endpoints {};
    QCOMPARE(Tomo::WebService::toAffiliateUrl(address, endpoints), link);
}

void AffiliateTest::withTheUsersOwnIdOrNone_data()
{
    QTest::addColumn<QString>("affiliateId");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("link");

    const QString item = u"http://item.rakuten.co.jp/shop/1/"_s;
    QTest::newRow("own ID")
        << u"0a1b2c3d.4e5f6a7b"_s << item
        << u"http://hb.afl.rakuten.co.jp/hgc/0a1b2c3d.4e5f6a7b/?pc=http%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2F1%2F"_s;
    // The ID is percent-encoded as one path segment: the slash and question mark are escaped and
    // the dots are kept.
    QTest::newRow("own ID with path characters")
        << u"a/../b?c"_s << item
        << u"http://hb.afl.rakuten.co.jp/hgc/a%2F..%2Fb%3Fc/?pc=http%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2F1%2F"_s;
    // With no affiliate ID, an address is returned as it is and a link is unwrapped to its decoded
    // target. A books address is not shortened, and an outside address still gives empty text.
    QTest::newRow("none: the address itself") << QString() << item << item;
    QTest::newRow("none: a link is unwrapped")
        << QString()
        << u"http://hb.afl.rakuten.co.jp/hgc/7c1e93b8.5d2fa71c.7c1e93b9.b48e26fa/?pc=http%3A%2F%2Fitem.rakuten.co.jp%2Fshop%2F1%2F&m=x"_s
        << item;
    QTest::newRow("none: books address left whole") << QString() << u"http://books.rakuten.co.jp/rb/title/item/555/"_s
                                                    << u"http://books.rakuten.co.jp/rb/title/item/555/"_s;
    QTest::newRow("none: outside the marketplace") << QString() << u"http://www.example.com/"_s << QString();
}

void AffiliateTest::withTheUsersOwnIdOrNone()
{
    QFETCH(QString, affiliateId);
    QFETCH(QString, address);
    QFETCH(QString, link);

    // Only the ID differs from the default endpoints, so the host and path of the expected links
    // stay the default ones.
    Endpoints endpoints;
    endpoints.affiliateId = affiliateId;
    QCOMPARE(Tomo::WebService::toAffiliateUrl(address, endpoints), link);
}

QTEST_GUILESS_MAIN(AffiliateTest)
#include "affiliate_test.moc"
