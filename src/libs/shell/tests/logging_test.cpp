/*
 * Tests the shell's logging helpers. appendBounded keeps console text under a size by dropping
 * whole lines from the front. The DebugLogger instance emits each line, keeps the console text,
 * can append lines to a file and masks registered secrets. The log-file helpers append to and
 * delete a log file, and the StatusModel instance holds the API status text and the lamp.
 * DebugLogger and StatusModel are shared by every case, so tests that change the file name, file
 * logging or secrets restore them before any check.
 */
#include "shell/logging.h"

#include "shell/appshell.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Tomo::Shell;

// QtTest runs the private slots in declaration order. A slot with a _data twin runs once for each
// row that twin adds.
class LoggingTest final : public QObject
{
    Q_OBJECT

private slots:
    void appendBounded_data();
    void appendBounded();
    void consoleKeepsWholeLines();
    void debugFile_data();
    void debugFile();
    void secretsAreMasked();
    void everyFormOfASecretIsMasked_data();
    void everyFormOfASecretIsMasked();
    void logFileHelpers();
    void apiStatus_data();
    void apiStatus();
    void lamp();
};

void LoggingTest::appendBounded_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("expected");

    QTest::newRow("short") << u"a"_s << u"b"_s << 100 << u"a\r\nb"_s;
    // An empty box still gets the CRLF in front of the new line.
    QTest::newRow("empty box") << QString() << u"b"_s << 100 << u"\r\nb"_s;
    // Joined, "1111\r\n2222\r\n33" is 14 characters against a limit of 10. Whole lines go from the
    // front until the 8 characters "2222\r\n33" remain.
    QTest::newRow("cut to a line start") << u"1111\r\n2222"_s << u"33"_s << 10 << u"2222\r\n33"_s;
    QTest::newRow("cut keeps later lines") << u"11\r\n22"_s << u"33"_s << 9 << u"22\r\n33"_s;
    // With no line break to cut at, only the last 4 characters of "\r\nabcdefghij" survive.
    QTest::newRow("long line without break") << QString() << u"abcdefghij"_s << 4 << u"ghij"_s;
    // A result of exactly the limit counts as too long. "ab\r\ncd" is 6 characters, so with limit
    // 6 the first line goes, and with limit 7 it stays.
    QTest::newRow("exactly the limit is cut") << u"ab"_s << u"cd"_s << 6 << u"cd"_s;
    QTest::newRow("one below the limit is kept") << u"ab"_s << u"cd"_s << 7 << u"ab\r\ncd"_s;
}

void LoggingTest::appendBounded()
{
    QFETCH(QString, current);
    QFETCH(QString, line);
    QFETCH(int, limit);
    QFETCH(QString, expected);
    QCOMPARE(Tomo::Shell::appendBounded(current, line, limit), expected);
}

void LoggingTest::consoleKeepsWholeLines()
{
    QString text;
    int total = 0;
    // Lines of varying length are appended until about 10000 characters, each counted with its
    // CRLF, have gone in. The text must then still fit and begin at the start of a whole line.
    for (int i = 0; total < 10000; ++i) {
        const QString line = u"line %1 "_s.arg(i) + QString(i % 37, u'x');
        text = Tomo::Shell::appendBounded(text, line, DebugLogger::ConsoleLimit);
        total += line.size() + 2;
    }
    QVERIFY(text.size() <= DebugLogger::ConsoleLimit);
    QVERIFY(text.startsWith(u"line "));
}

void LoggingTest::debugFile_data()
{
    QTest::addColumn<bool>("fileLogging");
    QTest::newRow("standard build writes no file") << false;
    QTest::newRow("premium build writes every line") << true;
}

void LoggingTest::debugFile()
{
    QFETCH(bool, fileLogging);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Debug.Log"_s);
    DebugLogger *logger = DebugLogger::instance();
    logger->setLogFileName(path);
    logger->setFileLogging(fileLogging);
    // The spy is attached before logging so that both lines are counted.
    QSignalSpy spy(logger, &DebugLogger::lineLogged);

    debugLog(u"first"_s);
    debugLog(u"二行目"_s);
    // File logging and the file name are reset before any check can fail and return. Otherwise
    // later tests would write into the removed temporary folder.
    logger->setFileLogging(false);
    logger->setLogFileName({});

    QCOMPARE(spy.count(), 2);
    // In the console, lines are joined by CRLF with none after the last. The file checked below
    // ends every line with CRLF, the last one too.
    QVERIFY(logger->consoleText().endsWith(u"first\r\n二行目"));
    QCOMPARE(QFile::exists(path), fileLogging);
    if (fileLogging) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The bytes are compared exactly, so the encoding the logger writes is part of what this
        // test checks.
        QCOMPARE(file.readAll(), QByteArray("first\r\n\x93\xf1\x8d\x73\x96\xda\r\n"));
    }
}

void LoggingTest::secretsAreMasked()
{
    DebugLogger *logger = DebugLogger::instance();
    logger->addSecret(u"1234567890abcdef"_s);
    QSignalSpy spy(logger, &DebugLogger::lineLogged);
    debugLog(u"GET http://host/rest?developerId=1234567890abcdef&keyword=x"_s);
    // Secrets are cleared before the checks, so a failing check can't leave this one registered in
    // the shared logger.
    logger->clearSecrets();
    QCOMPARE(spy.count(), 1);
    const QString line = spy.at(0).at(0).toString();
    QVERIFY(!line.contains(u"1234567890abcdef"));
    QVERIFY(!logger->consoleText().contains(u"1234567890abcdef"));
    // Only the secret is removed; the rest of the URL stays readable.
    QVERIFY(line.contains(u"keyword=x"));
}

void LoggingTest::everyFormOfASecretIsMasked_data()
{
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString key = u"pk_k&y#+%"_s;
    // Every form of the secret becomes the same eight asterisks, whatever its own length.
    QTest::newRow("as it is") << key << u"key pk_k&y#+% refused"_s << u"key ******** refused"_s;
    QTest::newRow("percent-encoded in a URL")
        << key << u"GET /x?accessKey=pk_k%26y%23%2B%25&keyword=a"_s << u"GET /x?accessKey=********&keyword=a"_s;
    QTest::newRow("lower-case hex digits") << key << u"accessKey=pk_k%26y%23%2b%25&x"_s << u"accessKey=********&x"_s;
    QTest::newRow("space as '+' and as %20")
        << u"my key&1"_s << u"a=my+key%261 b=my%20key%261 c=my key&1"_s << u"a=******** b=******** c=********"_s;
    QTest::newRow("non-ASCII, encoded as UTF-8")
        << u"鍵key"_s << u"id=%E9%8D%B5key id=%e9%8d%b5key id=鍵key"_s << u"id=******** id=******** id=********"_s;
    QTest::newRow("control characters") << u"a\tb\nc"_s << u"q=a%09b%0Ac, a\tb\nc"_s << u"q=********, ********"_s;
    // One token: an ID with a space is masked whole, and its words alone are no secret.
    QTest::newRow("an ID with a space") << u"abc b"_s << u"id abc b, bob b"_s << u"id ********, bob b"_s;
    // A short secret only where it stands alone, not inside every word that holds it.
    QTest::newRow("short ID inside words")
        << u"b"_s << u"developerId=b&keyword=bob b. ab"_s << u"developerId=********&keyword=bob ********. ab"_s;
    // A two-character secret is masked only between separators, here %20 escapes, and not at the
    // end of "xb1". The 16-character secret in the next row is masked even inside a word.
    QTest::newRow("short ID in an encoded value") << u"b1"_s << u"q=a%20b1%20c xb1"_s << u"q=a%20********%20c xb1"_s;
    QTest::newRow("long ID anywhere") << u"1234567890abcdef"_s << u"x1234567890abcdefy"_s << u"x********y"_s;
}

void LoggingTest::everyFormOfASecretIsMasked()
{
    QFETCH(QString, secret);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    DebugLogger *logger = DebugLogger::instance();
    logger->addSecret(secret);
    // masked applies the registered secrets to any text without logging it. The secret is cleared
    // before the comparison so that a failure can't leave it behind.
    const QString masked = logger->masked(text);
    logger->clearSecrets();
    QCOMPARE(masked, expected);
}

void LoggingTest::logFileHelpers()
{
    QTemporaryDir dir;
    setDataFolder(dir.path());
    // An empty name means the default log file, which is found below as "ログ.Log" in the data
    // folder set above.
    QVERIFY(appendLogFile({}, u"a"_s));
    QVERIFY(appendLogFile({}, u"b"_s));
    QFile file(dir.filePath(u"ログ.Log"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Each append adds one line ending in CRLF.
    QCOMPARE(file.readAll(), QByteArray("a\r\nb\r\n"));
    file.close();
    deleteLogFile({});
    QVERIFY(!file.exists());
    deleteLogFile({}); // a missing file is no error
    // A file in a folder that doesn't exist isn't written, and the call reports false.
    QVERIFY(!appendLogFile(dir.filePath(u"missing/x.log"_s), u"a"_s));
}

void LoggingTest::apiStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("expected");
    // Only failure statuses are shown, as "<status> : <message>". The success and not-found rows
    // expect the text to be emptied.
    QTest::newRow("maintenance") << u"Maintenance"_s << u"Maintenance : M"_s;
    QTest::newRow("server error") << u"ServerError"_s << u"ServerError : M"_s;
    QTest::newRow("success clears") << u"Success"_s << QString();
    QTest::newRow("not found clears") << u"NotFound"_s << QString();
}

void LoggingTest::apiStatus()
{
    QFETCH(QString, status);
    QFETCH(QString, expected);
    StatusModel *model = StatusModel::instance();
    // A text is set first so that the clearing rows show showApiStatus emptying it.
    model->setStatusText(u"old"_s);
    model->showApiStatus(status, u"M"_s);
    QCOMPARE(model->statusText(), expected);
}

void LoggingTest::lamp()
{
    StatusModel *model = StatusModel::instance();
    QSignalSpy spy(model, &StatusModel::lampChanged);
    setStatusLamp(true);
    // The image numbers and texts are compared as they stand. lampChanged fires once per call, so
    // two times in all.
    QCOMPARE(model->lampImage(), 3);
    QCOMPARE(model->lampText(), u"点灯"_s);
    setStatusLamp(false);
    QCOMPARE(model->lampImage(), 2);
    QCOMPARE(model->lampText(), u"消灯"_s);
    QCOMPARE(spy.count(), 2);
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is defined in this .cpp file.
QTEST_GUILESS_MAIN(LoggingTest)
#include "logging_test.moc"
