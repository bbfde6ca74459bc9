/*
 * Checks EndpointTable's reading of the endpoint text and its search for the endpoint file. The
 * text tests derive each case from the built-in text by replacing or appending one line, then ask
 * fromBytes() for a table and compare either the parsed value or a fragment of the reason it
 * reports. The file tests build folder layouts and check which folders searchFolders() lists and
 * which file findFile() picks, including loadFile() falling back to the built-in table and logging
 * why.
 */
#include "shell/logging.h"
#include "webservice/endpointtable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::WebService;

namespace {

// The shipped table with its host line replaced.
QByteArray withHost(const QByteArray &host)
{
    // This depends on the built-in text holding exactly this tab-separated host line; if that line
    // changes, replace() matches nothing and every row silently tests the shipped host instead.
    return EndpointTable::builtInText().replace(
        "host\thttps://openapi.rakuten.co.jp", QByteArray(QByteArray("host\t") + host));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    QFile file(path);
    // True only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class EndpointFileTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hosts_data();
    void hosts();
    void trailingCommentsAreComments_data();
    void trailingCommentsAreComments();
    void secondEndpointOfAnOperationIsRefused();
    void searchFolders_data();
    void searchFolders();
    void fileOutsideTheInstallationIsNotRead();
    void firstFolderWithTheFileWins();
};

void EndpointFileTest::hosts_data()
{
    QTest::addColumn<QByteArray>("host");
    // A fragment expected in the refusal message; an empty value means the host must be accepted.
    QTest::addColumn<QString>("problem"); // empty: accepted
    QTest::newRow("https") << QByteArray("https://openapi.rakuten.co.jp") << QString();
    QTest::newRow("https with port and path") << QByteArray("https://api.example.com:8443/base") << QString();
    QTest::newRow("http loopback address") << QByteArray("http://127.0.0.1:8080") << QString();
    QTest::newRow("http localhost") << QByteArray("http://localhost:8080") << QString();
    QTest::newRow("http ipv6 loopback") << QByteArray("http://[::1]:8080") << QString();
    QTest::newRow("http remote") << QByteArray("http://openapi.rakuten.co.jp") << u"https address"_s;
    QTest::newRow("http look-alike of loopback") << QByteArray("http://127.0.0.1.example.com") << u"https address"_s;
    QTest::newRow("ftp") << QByteArray("ftp://openapi.rakuten.co.jp") << u"https address"_s;
    QTest::newRow("query") << QByteArray("https://openapi.rakuten.co.jp?x=1") << u"no query or fragment"_s;
    QTest::newRow("fragment") << QByteArray("https://openapi.rakuten.co.jp#x") << u"no query or fragment"_s;
    QTest::newRow("user and password") << QByteArray("https://user:pw@openapi.rakuten.co.jp")
                                       << u"no user name or password"_s;
    QTest::newRow("user only") << QByteArray("https://user@openapi.rakuten.co.jp") << u"no user name or password"_s;
    QTest::newRow("trailing slash") << QByteArray("https://openapi.rakuten.co.jp/") << u"trailing"_s;
    // A scheme with no host reports the same "trailing" fragment as a trailing slash.
    QTest::newRow("no host") << QByteArray("https://") << u"trailing"_s;
}

void EndpointFileTest::hosts()
{
    QFETCH(QByteArray, host);
    QFETCH(QString, problem);
    QString said;
    // On refusal fromBytes() returns no table and writes its reason into said, which is printed if
    // a check fails.
    const std::optional<EndpointTable> table = EndpointTable::fromBytes(withHost(host), &said);
    if (problem.isEmpty()) {
        QVERIFY2(table, qPrintable(said));
        // The host is kept exactly as written, port and path included.
        QCOMPARE(table->host(), QString::fromUtf8(host));
    } else {
        QVERIFY(!table);
        QVERIFY2(said.contains(problem), qPrintable(said));
    }
}

void EndpointFileTest::trailingCommentsAreComments_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<AccessKeyPlacement>("placement");
    // A '#' after the value starts a comment, so only the first word, "query", is taken as the
    // value.
    QTest::newRow("README's example line")
        << QByteArray("accessKey\tquery          # or: header (an \"accessKey\" request header)")
        << AccessKeyPlacement::Query;
    QTest::newRow("comment after a tab") << QByteArray("accessKey\theader\t# a request header")
                                         << AccessKeyPlacement::Header;
    // Trailing spaces after the value are ignored.
    QTest::newRow("spaces before the end") << QByteArray("accessKey\theader   ") << AccessKeyPlacement::Header;
}

void EndpointFileTest::trailingCommentsAreComments()
{
    QFETCH(QByteArray, line);
    QFETCH(AccessKeyPlacement, placement);
    // Replaces the built-in accessKey line, whose value is query, with the row's line.
    const QByteArray file = EndpointTable::builtInText().replace("accessKey\tquery", line);
    QString said;
    const std::optional<EndpointTable> table = EndpointTable::fromBytes(file, &said);
    QVERIFY2(table, qPrintable(said));
    QCOMPARE(table->accessKeyPlacement(), placement);
}

void EndpointFileTest::secondEndpointOfAnOperationIsRefused()
{
    // Appends a second GetAreaClass line after the built-in one; the refusal must name the line of
    // the first.
    const QByteArray file = EndpointTable::builtInText() + "operation\tGetAreaClass\tengine\tTravel\tGetAreaClass\t1\n";
    QString said;
    QVERIFY(!EndpointTable::fromBytes(file, &said));
    QVERIFY2(said.contains(u"a second endpoint for GetAreaClass (the first is on line "_s), qPrintable(said));

    // Read from a file, the refusal reaches the log and the built-in table is used, not the later line.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(u"service-endpoints.txt"_s);
    QVERIFY(writeFile(path, file));
    QStringList lines;
    // The lambda captures the local list by reference, so the connection is removed straight after
    // loadFile(); left connected, later log lines would be appended to a list that no longer
    // exists.
    const QMetaObject::Connection connection = connect(Shell::DebugLogger::instance(), &Shell::DebugLogger::lineLogged,
        this, [&lines](const QString &line) { lines.append(line); });
    const EndpointTable table = EndpointTable::loadFile(path);
    disconnect(connection);
    // The version comes from the built-in table, not from the appended line's "1": a refused file
    // is discarded whole.
    QCOMPARE(table.entry(Operation::GetAreaClass)->version, u"20140210"_s);
    QVERIFY2(lines.join(u'\n').contains(u"a second endpoint for GetAreaClass"), qPrintable(lines.join(u'\n')));
}

void EndpointFileTest::searchFolders_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QStringList>("expected");
    const QString config = u"/home/u/.config/tomobrowse"_s;
    const QString source = u"/src/tomo/data"_s;
    // The first folder is share/tomobrowse/data beside the program folder's parent: /usr/bin gives
    // /usr/share/tomobrowse/data. The user's config folder is always listed last.
    QTest::newRow("installed in /usr") << u"/usr/bin"_s << QStringList { u"/usr/share/tomobrowse/data"_s, config };
    QTest::newRow("installed in ~/.local")
        << u"/home/u/.local/bin"_s << QStringList { u"/home/u/.local/share/tomobrowse/data"_s, config };
    // A program folder inside buildFolder adds buildDataFolders after the share folder; the next
    // row shows that a deeper folder such as build/src/libs/webservice counts too, with its share
    // folder taken from its own parent, build/src/libs.
    QTest::newRow("in the build tree") << u"/src/tomo/build/bin"_s
                                       << QStringList { u"/src/tomo/build/share/tomobrowse/data"_s,
                                              u"/src/tomo/build/bin/Data"_s, source, config };
    QTest::newRow("a test of the build tree") << u"/src/tomo/build/src/libs/webservice"_s
                                              << QStringList { u"/src/tomo/build/src/libs/share/tomobrowse/data"_s,
                                                     u"/src/tomo/build/bin/Data"_s, source, config };
    // build-other shares a name prefix with build but is not inside it, so no build data folders
    // are added.
    QTest::newRow("beside the build tree")
        << u"/src/tomo/build-other/bin"_s << QStringList { u"/src/tomo/build-other/share/tomobrowse/data"_s, config };
    // With no program folder only the user's config folder is searched.
    QTest::newRow("no program folder") << QString() << QStringList { config };
}

void EndpointFileTest::searchFolders()
{
    QFETCH(QString, programFolder);
    QFETCH(QStringList, expected);
    EndpointTable::Places places;
    places.programFolder = programFolder;
    places.buildFolder = u"/src/tomo/build"_s;
    places.buildDataFolders = QStringList { u"/src/tomo/build/bin/Data"_s, u"/src/tomo/data"_s };
    places.userConfigFolder = u"/home/u/.config/tomobrowse"_s;
    QCOMPARE(EndpointTable::searchFolders(places), expected);
}

void EndpointFileTest::fileOutsideTheInstallationIsNotRead()
{
    // An installation in <root>/prefix with files in <root>/prefix/data and <root>/data, the folders above its bin.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // FileName is a UTF-16 constant, hence fromUtf16().
    const QString name = QString::fromUtf16(EndpointTable::FileName);
    QVERIFY(QDir().mkpath(root.filePath(u"prefix/bin"_s)));
    QVERIFY(writeFile(root.filePath(u"prefix/data/"_s + name), withHost("https://one.example.com")));
    QVERIFY(writeFile(root.filePath(u"data/"_s + name), withHost("https://two.example.com")));
    EndpointTable::Places places;
    places.programFolder = root.filePath(u"prefix/bin"_s);
    places.userConfigFolder = root.filePath(u"config"_s);
    // Neither prefix/data nor <root>/data is a search folder for a program in prefix/bin, so no
    // file is found even though both exist.
    QCOMPARE(EndpointTable::findFile(places), QString());

    // The user's own file is read when the installation has none.
    QVERIFY(writeFile(root.filePath(u"config/"_s + name), withHost("https://three.example.com")));
    QCOMPARE(EndpointTable::findFile(places), root.filePath(u"config/"_s + name));
}

void EndpointFileTest::firstFolderWithTheFileWins()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString name = QString::fromUtf16(EndpointTable::FileName);
    QVERIFY(QDir().mkpath(root.filePath(u"build/bin"_s)));
    // The contents are no endpoint table at all; findFile() still returns the path, so it chooses
    // by the file's presence alone.
    QVERIFY(writeFile(root.filePath(u"build/bin/Data/"_s + name), "built"));
    QVERIFY(writeFile(root.filePath(u"config/"_s + name), "user's"));
    EndpointTable::Places places;
    places.programFolder = root.filePath(u"build/bin"_s);
    places.buildFolder = root.filePath(u"build"_s);
    places.buildDataFolders = QStringList { root.filePath(u"build/bin/Data"_s) };
    places.userConfigFolder = root.filePath(u"config"_s);
    // The build data folder comes before the user's config folder in the search order.
    QCOMPARE(EndpointTable::findFile(places), root.filePath(u"build/bin/Data/"_s + name));

    QVERIFY(writeFile(root.filePath(u"build/share/tomobrowse/data/"_s + name), "installed"));
    // Once the installed share folder holds the file, it wins over the build data folder, matching
    // the order in searchFolders().
    QCOMPARE(EndpointTable::findFile(places), root.filePath(u"build/share/tomobrowse/data/"_s + name));
}

QTEST_GUILESS_MAIN(EndpointFileTest)
#include "endpointfile_test.moc"
