/*
 * Checks the Books search panel field sets for each category 0 to 7 and that the query sends only
 * fields the category shows. Each data row gives the keyword label key, the four added label keys
 * (empty for an unused slot) and four visibility or enable flags.
 */
#include "search/booksfields.h"

#include "search/requests.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo::Search;

class BooksFieldsTest : public QObject
{
    Q_OBJECT

private slots:
    void fieldSets_data();
    void fieldSets();
    void hiddenTextIsNotSent();
};

void BooksFieldsTest::fieldSets_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("keywordLabel");
    QTest::addColumn<QStringList>("addedLabels");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("ngWord");
    QTest::addColumn<bool>("bookSize");
    QTest::addColumn<bool>("orToggle");
    // Category 0 uses the KEYWORD label and only the fourth added slot. It is the only category
    // with the NG word field and the OR toggle.
    QTest::newRow("all Books") << 0 << u"KEYWORD"_s << QStringList { {}, {}, {}, u"ISBN_JAN"_s } << true << true
                               << false << true;
    QTest::newRow("books") << 1 << u"TITLE"_s << QStringList { u"AUTHOR"_s, u"PUBLISHER"_s, {}, u"ISBN"_s } << true
                           << false << true << false;
    QTest::newRow("CD") << 2 << u"TITLE"_s << QStringList { u"ARTIST"_s, u"MAKER"_s, {}, u"JAN"_s } << false << false
                        << false << false;
    QTest::newRow("DVD") << 3 << u"TITLE"_s << QStringList { u"ACTOR"_s, u"MAKER"_s, {}, u"JAN"_s } << false << false
                         << false << false;
    // Software and games fill all four added slots, and the third is the maker.
    QTest::newRow("software") << 4 << u"TITLE"_s << QStringList { u"OS"_s, u"MAKER_CODE"_s, u"MAKER"_s, u"JAN"_s }
                              << false << false << false << false;
    QTest::newRow("foreign books") << 5 << u"TITLE"_s << QStringList { u"AUTHOR"_s, u"PUBLISHER"_s, {}, u"ISBN"_s }
                                   << false << false << false << false;
    QTest::newRow("games") << 6 << u"TITLE"_s << QStringList { u"PLATFORM"_s, u"MAKER_CODE"_s, u"MAKER"_s, u"JAN"_s }
                           << false << false << false << false;
    QTest::newRow("magazines") << 7 << u"TITLE"_s << QStringList { {}, u"PUBLISHER"_s, {}, u"JAN"_s } << true << false
                               << false << false;
}

void BooksFieldsTest::fieldSets()
{
    QFETCH(int, category);
    QFETCH(QString, keywordLabel);
    QFETCH(QStringList, addedLabels);
    QFETCH(bool, preview);
    QFETCH(bool, ngWord);
    QFETCH(bool, bookSize);
    QFETCH(bool, orToggle);
    // A null result would mean the category has no field set, so it is checked before any member
    // is read.
    const auto set = booksFieldSet(category);
    QVERIFY(set);
    QCOMPARE(set->keyword.labelKey, keywordLabel);
    QVERIFY(!set->keyword.tooltip.isEmpty());
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(set->added[i].labelKey, addedLabels.at(i));
        // A slot has a tooltip exactly when it has a label, so unused slots carry neither.
        QCOMPARE(set->added[i].tooltip.isEmpty(), addedLabels.at(i).isEmpty());
    }
    QCOMPARE(set->previewShown, preview);
    QCOMPARE(set->ngWordShown, ngWord);
    QCOMPARE(set->bookSizeShown, bookSize);
    QCOMPARE(set->orToggleEnabled, orToggle);
}

void BooksFieldsTest::hiddenTextIsNotSent()
{
    // Categories past 7 and negative ones have no field set.
    QVERIFY(!booksFieldSet(8));
    QVERIFY(!booksFieldSet(-1));
    QCOMPARE(booksFieldSet(2)->added[3].tooltip, u"CDのJANコードで検索します。"_s);

    // A publisher typed for a book stays in its box but a CD search does not send it.
    BooksPanelValues values;
    values.keyword = u"ベスト"_s;
    // The third added text is typed but belongs to a slot that CD leaves unlabelled.
    values.addedTexts = { u"歌手"_s, u"レーベル"_s, u"出版社"_s, u"4988000000000"_s };
    // The second argument carries "002" and 2, the CD category of the data rows.
    const auto query = booksQuery(values, { u"002"_s, 2 }, DebugOverrides {});
    // The keyword and the first two added texts come first. The JAN from the fourth slot follows,
    // and the publisher text from the hidden third slot appears in none of the five query texts.
    QCOMPARE((QStringList { query.text1, query.text2, query.text3, query.text4, query.text5 }),
        (QStringList { u"ベスト"_s, u"歌手"_s, u"レーベル"_s, u"4988000000000"_s, {} }));
}

QTEST_GUILESS_MAIN(BooksFieldsTest)
#include "booksfields_test.moc"
