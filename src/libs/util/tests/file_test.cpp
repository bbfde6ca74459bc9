/*
 * Exercises File and OpenFile: splitting a path into parts, testing existence, making folder
 * chains, opening for read, write and append with their failure numbers and messages, CP932 text
 * with its line-end handling, binary reads and writes, and folder listings. init() gives every
 * test a fresh temporary folder and installs a RecordingMessagePresenter, so each test can assert
 * that the helpers themselves never show a message; cleanup() tears these down and clears any
 * end-program handler a test set. Paths in the data tables are relative and made absolute with
 * at().
 */
#include "util/file.h"

#include "util/messagebox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace Tomo::Util;

namespace {

// Thrown by the test's end-program handler so that a call to it leaves the code under test at once
// and can be caught.
struct ProgramEnded
{
    int exitCode;
};

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A marker no test writes, so an unreadable file fails the comparison instead of passing
        // as empty content.
        return "<unreadable>";
    }
    return file.readAll();
}

void writeWhole(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class FileTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pathParts_data();
    void pathParts();
    void partsStoreTheGivenName();
    void existence_data();
    void existence();

    void makeFolder_data();
    void makeFolder();
    void madeFolderAnnouncement();

    void openFailure_data();
    void openFailure();
    void failedOpenAsksNothing();
    void writeNeverFollowsLink_data();
    void writeNeverFollowsLink();
    void secondWriterRefused();

    void textRoundTrip();
    void readLineEnds_data();
    void readLineEnds();
    void writeModes_data();
    void writeModes();
    void binaryBytes();
    void rewriteWhenDeleteFails();

    void fileList_data();
    void fileList();

private:
    // Joins with a forward slash; the data tables give relative paths with forward slashes too.
    QString at(const QString &relative) const { return m_dir->path() + u'/' + relative; }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordingMessagePresenter> m_presenter;
    std::unique_ptr<ScopedMessagePresenter> m_scope;
};

void FileTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_presenter = std::make_unique<RecordingMessagePresenter>();
    // The scope installs the recording presenter for the whole test function; messages are
    // collected there instead of shown.
    m_scope = std::make_unique<ScopedMessagePresenter>(m_presenter.get());
}

void FileTest::cleanup()
{
    // The scope is dropped before the presenter it was given, so it never refers to a destroyed
    // presenter.
    m_scope.reset();
    m_presenter.reset();
    m_dir.reset();
    // failedOpenAsksNothing installs a handler that captures one of its locals by reference;
    // clearing it here keeps that handler from outliving the test.
    setEndProgramHandler({});
}

// --- path parts ----------------------------------------------------------------------------------

void FileTest::pathParts_data()
{
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("pathBase");

    // Both separators count, and the last one of either kind splits path from name; the extension
    // is what follows the last dot of the full text.
    QTest::newRow("windows") << u"C:\\A\\B\\name.ext"_s << u"C:\\A\\B"_s << u"name.ext"_s << u"name"_s << u"ext"_s
                             << u"C:\\A\\B\\name"_s;
    QTest::newRow("linux") << u"/home/u/a.txt"_s << u"/home/u"_s << u"a.txt"_s << u"a"_s << u"txt"_s << u"/home/u/a"_s;
    // With no separator the folder part is empty, yet pathBase still puts a slash before the base
    // name.
    QTest::newRow("no separator") << u"name.ext"_s << QString() << u"name.ext"_s << u"name"_s << u"ext"_s << u"/name"_s;
    // The last dot is inside the folder name here, so the extension runs from that dot across the
    // backslash, while the base is the whole file name.
    QTest::newRow("dot in folder") << u"C:\\a.b\\file"_s << u"C:\\a.b"_s << u"file"_s << u"file"_s << u"b\\file"_s
                                   << u"C:\\a.b\\file"_s;
    QTest::newRow("no dot") << u"C:\\dir\\file"_s << u"C:\\dir"_s << u"file"_s << u"file"_s << QString()
                            << u"C:\\dir\\file"_s;
    QTest::newRow("two dots") << u"archive.tar.gz"_s << QString() << u"archive.tar.gz"_s << u"archive.tar"_s << u"gz"_s
                              << u"/archive.tar"_s;
    QTest::newRow("slash after backslash")
        << u"C:\\A/B\\c/d.e"_s << u"C:\\A/B\\c"_s << u"d.e"_s << u"d"_s << u"e"_s << u"C:\\A/B\\c/d"_s;
    QTest::newRow("backslash after slash")
        << u"/x/y\\z.q"_s << u"/x/y"_s << u"z.q"_s << u"z"_s << u"q"_s << u"/x/y\\z"_s;
    // With nothing after the final separator, name, base and extension are all empty and pathBase
    // is the full text unchanged.
    QTest::newRow("trailing separator") << u"/x/y/"_s << u"/x/y"_s << QString() << QString() << QString() << u"/x/y/"_s;
    QTest::newRow("japanese") << u"/データ/画像.jpg"_s << u"/データ"_s << u"画像.jpg"_s << u"画像"_s << u"jpg"_s
                              << u"/データ/画像"_s;
}

void FileTest::pathParts()
{
    QFETCH(QString, full);
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, base);
    QFETCH(QString, ext);
    QFETCH(QString, pathBase);

    File file(full);
    QCOMPARE(file.path(), path);
    // parentPath() and path() give the same result for every row.
    QCOMPARE(file.parentPath(), path);
    QCOMPARE(file.name(), name);
    QCOMPARE(file.base(), base);
    QCOMPARE(file.ext(), ext);
    QCOMPARE(file.pathBase(), pathBase);
    QCOMPARE(file.full(), full);
}

void FileTest::partsStoreTheGivenName()
{
    File file;
    QCOMPARE(file.full(), QString());
    // name() and pathBase() called with an argument store that argument as the full name before
    // taking their part of it.
    QCOMPARE(file.name(u"/a/b.c"_s), u"b.c"_s);
    QCOMPARE(file.full(), u"/a/b.c"_s);
    QCOMPARE(file.ext(), u"c"_s);
    QCOMPARE(file.pathBase(u"/d/e.f"_s), u"/d/e"_s);
    QCOMPARE(file.full(), u"/d/e.f"_s);

    // existence() looks at the given name without keeping it.
    QVERIFY(file.existence(m_dir->path()));
    QCOMPARE(file.full(), u"/d/e.f"_s);
}

void FileTest::existence_data()
{
    QTest::addColumn<QString>("relative"); // below the temporary folder; "-" stands for the empty path
    QTest::addColumn<bool>("exists");

    QTest::newRow("file") << u"present.txt"_s << true;
    QTest::newRow("folder") << u"folder"_s << true;
    QTest::newRow("missing") << u"missing.txt"_s << false;
    // "-" stands in the table for the empty path, which never exists.
    QTest::newRow("empty path") << u"-"_s << false;
}

void FileTest::existence()
{
    QFETCH(QString, relative);
    QFETCH(bool, exists);

    writeWhole(at(u"present.txt"_s), "x");
    QVERIFY(QDir(m_dir->path()).mkdir(u"folder"_s));

    const QString path = relative == u"-" ? QString() : at(relative);
    // Both forms agree: the path passed to existence(), or the path the File was made with.
    QCOMPARE(File().existence(path), exists);
    QCOMPARE(File(path).existence(), exists);
}

// --- folders -------------------------------------------------------------------------------------

void FileTest::makeFolder_data()
{
    // A trailing "=" in an entry means a file of that name is made instead of a folder.
    QTest::addColumn<QStringList>("before"); // folders made first; "name=" makes a file instead
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("made"); // folders created, in order

    // Only the missing levels are created and returned, parent before child: "x" exists, so "x/y"
    // and then "x/y/z".
    QTest::newRow("missing chain") << QStringList { u"x"_s } << u"x/y/z"_s << QStringList { u"x/y"_s, u"x/y/z"_s };
    QTest::newRow("one level") << QStringList { u"x"_s } << u"x/y"_s << QStringList { u"x/y"_s };
    QTest::newRow("existing") << QStringList { u"x"_s, u"x/y"_s } << u"x/y"_s << QStringList();
    QTest::newRow("chain from nothing") << QStringList() << u"x/y/z"_s << QStringList { u"x"_s, u"x/y"_s, u"x/y/z"_s };
    // A file at "x" blocks the chain: nothing is created and the list is empty.
    QTest::newRow("file in the way") << QStringList { u"x="_s } << u"x/y"_s << QStringList();
}

void FileTest::makeFolder()
{
    QFETCH(QStringList, before);
    QFETCH(QString, target);
    QFETCH(QStringList, made);

    for (const QString &entry : before) {
        if (entry.endsWith(u'=')) {
            writeWhole(at(entry.chopped(1)), "x");
        } else {
            QVERIFY(QDir().mkdir(at(entry)));
        }
    }

    // makeFolder() must not replace the File's stored name with the folder it makes.
    File file(u"/keep/me.txt"_s);
    const QStringList created = file.makeFolder(at(target));

    QCOMPARE(file.full(), u"/keep/me.txt"_s);
    const bool blocked = before.contains(u"x="_s);
    // The target exists as a folder afterwards unless the file was in the way.
    QCOMPARE(QFileInfo(at(target)).isDir(), !blocked);

    QStringList expected;
    for (const QString &folder : made) {
        expected.append(at(folder));
    }
    QCOMPARE(created, expected);
    // The caller decides whether to announce them; the helper itself tells nobody.
    QVERIFY(m_presenter->messages.isEmpty());
}

void FileTest::madeFolderAnnouncement()
{
    // The path is set between the message's fixed opening and closing text.
    QCOMPARE(madeFolderMessage(u"/home/u/Image"_s), u"「 /home/u/Image 」フォルダを作成しました。"_s);
}

// --- opening failures ----------------------------------------------------------------------------

void FileTest::openFailure_data()
{
    QTest::addColumn<QString>("operation"); // read, write, append
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("error");
    // The expected message is textBeforePath, then the full path, then textAfterPath; system
    // errors have a fixed prefix and "!(n)" after the path, the others only text after it.
    QTest::addColumn<QString>("textAfterPath"); // the message is the path between the two parts
    QTest::addColumn<QString>("textBeforePath");

    const QString systemError = u"#System Error for Write "_s;
    const QString pathNotFound = u" のパスが見つからないです。「書き込み時」"_s;
    const QString alreadyOpen = u" は、既に開かれています。"_s;

    // Each row names the operation, the file relative to the temporary folder, the expected error
    // number and the two parts of the expected message.
    QTest::newRow("read missing file") << u"read"_s << u"missing.txt"_s << 53 << u"!(53)"_s << systemError;
    QTest::newRow("read in missing folder") << u"read"_s << u"nowhere/a.txt"_s << 76 << pathNotFound << QString();
    QTest::newRow("write in missing folder") << u"write"_s << u"nowhere/a.txt"_s << 76 << pathNotFound << QString();
    QTest::newRow("append in missing folder") << u"append"_s << u"nowhere/a.txt"_s << 76 << pathNotFound << QString();
    // A path that passes through an existing file as if it were a folder gets the same error as a
    // missing folder.
    QTest::newRow("file used as folder") << u"read"_s << u"held.txt/a.txt"_s << 76 << pathNotFound << QString();
    QTest::newRow("write held file") << u"write"_s << u"held.txt"_s << 55 << alreadyOpen << QString();
    QTest::newRow("append held file") << u"append"_s << u"held.txt"_s << 55 << alreadyOpen << QString();
    QTest::newRow("read folder") << u"read"_s << u"folder"_s << 75 << u"!(75)"_s << systemError;
    QTest::newRow("write folder") << u"write"_s << u"folder"_s << 75 << u"!(75)"_s << systemError;
    QTest::newRow("read without permission") << u"read"_s << u"locked.txt"_s << 70 << u"!(70)"_s << systemError;
}

void FileTest::openFailure()
{
    QFETCH(QString, operation);
    QFETCH(QString, relative);
    QFETCH(int, error);
    QFETCH(QString, textAfterPath);
    QFETCH(QString, textBeforePath);

    QVERIFY(QDir(m_dir->path()).mkdir(u"folder"_s));
    // The file is written first and then has every permission taken away, for the no-permission
    // row.
    writeWhole(at(u"locked.txt"_s), "secret");
    QVERIFY(QFile::setPermissions(at(u"locked.txt"_s), QFileDevice::Permissions()));
    // Only the row whose expected error is OpenFile::PermissionDenied is skipped, and only when
    // the test runs with effective user id 0.
    if (error == OpenFile::PermissionDenied && ::geteuid() == 0) {
        QSKIP("permissions do not stop the superuser");
    }

    File file;
    // Opened with deleteFirst and kept open across the failing call, so the held-file rows meet a
    // file that is already open for writing.
    OpenFile holder = file.openWrite(at(u"held.txt"_s), FileType::Text, true);
    QVERIFY(holder.isOpen());
    QVERIFY(holder.writeLine(u"kept"_s));

    const QString path = at(relative);
    OpenFile opened;
    if (operation == u"read") {
        opened = file.openRead(path, FileType::Text, 0);
    } else if (operation == u"write") {
        opened = file.openWrite(path, FileType::Binary, true);
    } else {
        opened = file.openAppend(path);
    }

    QVERIFY(!opened.isOpen());
    QCOMPARE(opened.errorNumber(), error);
    QCOMPARE(opened.errorMessage(), textBeforePath + path + textAfterPath);
    // The caller decides whether the user hears of it; the file helper asks nobody.
    QVERIFY(m_presenter->messages.isEmpty());
    // A failed OpenFile refuses writes and reports itself at its end, so a read loop on it stops
    // at once.
    QVERIFY(!opened.writeLine(u"lost"_s));
    QVERIFY(opened.atEnd());

    // The refused writer (even with deleteFirst) leaves the held file alone.
    QVERIFY(holder.close());
    // The held file still has exactly the line written before: the refused open, even with
    // deleteFirst, neither truncated nor removed it.
    QCOMPARE(readWhole(at(u"held.txt"_s)), QByteArray("kept\r\n"));
}

// A failed open never raises a box of its own, and so never ends the program: an unwritable image cache or log
// file must not stop the user (or the program) once per file.
void FileTest::failedOpenAsksNothing()
{
    bool ended = false;
    // Should anything call the end handler, the flag records it and the throw takes control out of
    // the loop to the catch below.
    setEndProgramHandler([&ended](int) {
        ended = true;
        throw ProgramEnded { 1 };
    });
    // A Cancel answer is queued in case a box were shown; the test expects none to be asked for.
    m_presenter->answers = { MessageAnswer::Cancel };
    QVERIFY(QDir(m_dir->path()).mkdir(u"Image"_s));
    // A folder sits at the name where the picture would be written, so opening it for writing or
    // appending fails.
    QVERIFY(QDir(m_dir->path()).mkdir(u"Image/a.jpg"_s)); // a folder where the picture goes
    try {
        // Three rounds show the failures repeat without any message or end, not merely the first.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!File().openWrite(at(u"Image/a.jpg"_s), FileType::Binary, true).isOpen());
            QVERIFY(!File().openAppend(at(u"Image/a.jpg"_s)).isOpen());
            QVERIFY(!File().openRead(at(u"missing.txt"_s), FileType::Binary, 0).isOpen());
        }
    } catch (const ProgramEnded &) {
        QFAIL("a failed open ended the program");
    }
    QVERIFY(!ended);
    QVERIFY(m_presenter->messages.isEmpty());
}

void FileTest::writeNeverFollowsLink_data()
{
    QTest::addColumn<QString>("operation"); // write (deleteFirst), rewrite (without), append
    QTest::addColumn<bool>("targetExists");
    // Only the write with deleteFirst succeeds, by putting a file of its own at the name; writing
    // without deleteFirst and appending refuse the link.
    QTest::addColumn<bool>("written"); // the open succeeds with a file of its own at the name

    for (const bool targetExists : { true, false }) {
        const char *link = targetExists ? "link" : "dangling link";
        QTest::addRow("write over %s", link) << u"write"_s << targetExists << true;
        QTest::addRow("rewrite through %s", link) << u"rewrite"_s << targetExists << false;
        QTest::addRow("append through %s", link) << u"append"_s << targetExists << false;
    }
}

// A link at the name of a file the program writes (a cached picture, a log) never leads the write out of the
// folder: the target outside is neither changed nor created.
void FileTest::writeNeverFollowsLink()
{
    QFETCH(QString, operation);
    QFETCH(bool, targetExists);
    QFETCH(bool, written);

    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString target = outside.filePath(u"elsewhere.txt"_s);
    if (targetExists) {
        writeWhole(target, "not ours");
    }
    const QString path = at(u"Debug.Log"_s);
    // The name in the temporary folder becomes a link to the outside target, which exists or not
    // according to the row.
    QVERIFY(QFile::link(target, path));

    File file;
    OpenFile opened = operation == u"write" ? file.openWrite(path, FileType::Binary, true)
        : operation == u"rewrite"           ? file.openWrite(path, FileType::Binary, false)
                                            : file.openAppend(path);
    QCOMPARE(opened.isOpen(), written);
    if (written) {
        QVERIFY(opened.writeBytes("mine"));
        QVERIFY(opened.close());
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(readWhole(path), QByteArray("mine"));
    } else {
        // A refused open still carries a message for the caller to show.
        QVERIFY(!opened.errorMessage().isEmpty());
    }
    if (targetExists) {
        QCOMPARE(readWhole(target), QByteArray("not ours"));
    } else {
        // Through a dangling link, not even a refused open may create the file the link names.
        QVERIFY(!QFileInfo::exists(target));
    }
    QVERIFY(m_presenter->messages.isEmpty());
}

void FileTest::secondWriterRefused()
{
    File file(at(u"a.txt"_s));
    {
        // An empty argument uses the name the File was made with.
        OpenFile first = file.openAppend(QString());
        QVERIFY(first.isOpen());
        // Another spelling of the same file is the same file.
        QCOMPARE(file.openWrite(at(u"./a.txt"_s), FileType::Text, false).errorNumber(), OpenFile::FileAlreadyOpen);
        // Reading alongside the writer is allowed.
        QVERIFY(file.openRead(QString(), FileType::Text, 0).isOpen());

        // Moving the open file keeps it held; only the last owner releases it.
        OpenFile moved = std::move(first);
        // The moved-from object is closed; the hold now belongs to moved alone.
        QVERIFY(!first.isOpen());
        QCOMPARE(file.openAppend(QString()).errorNumber(), OpenFile::FileAlreadyOpen);
        QVERIFY(moved.writeLine(u"one"_s));
    }
    QVERIFY(m_presenter->messages.isEmpty());

    OpenFile again = file.openAppend(QString());
    QVERIFY(again.isOpen());
    QVERIFY(again.writeLine(u"two"_s));
    // Assigning an empty OpenFile closes and releases the file the variable held.
    again = OpenFile();
    // A binary open without deleteFirst that writes nothing keeps the contents, as the final
    // comparison shows.
    QVERIFY(file.openWrite(QString(), FileType::Binary, false).isOpen());
    QVERIFY(m_presenter->messages.isEmpty());
    QCOMPARE(readWhole(at(u"a.txt"_s)), QByteArray("one\r\ntwo\r\n"));
}

// --- reading and writing -------------------------------------------------------------------------

void FileTest::textRoundTrip()
{
    // A text line with half-width kana, an empty line, a line holding CR LF, and characters CP932
    // has no code for.
    const QStringList lines { u"楽天市場 ｶﾀｶﾅ"_s, QString(), u"two\r\nlines"_s,
        QString::fromUtf8("箱\xF0\x9F\x93\xA6") + QChar(0x301C) };
    File file(at(u"text.txt"_s));
    {
        OpenFile out = file.openWrite(QString(), FileType::Text, false);
        QVERIFY(out.isOpen());
        for (const QString &line : lines) {
            QVERIFY(out.writeLine(line));
        }
        QVERIFY(out.close());
    }
    // Each line ends in CR LF; the embedded CR LF is written as "&#13;&#10;" and the characters
    // outside CP932 as hexadecimal references, so reading returns the lines exactly.
    QCOMPARE(readWhole(file.full()),
        QByteArray("\x8A\x79\x93\x56\x8E\x73\x8F\xEA \xB6\xC0\xB6\xC5\r\n"
                   "\r\n"
                   "two&#13;&#10;lines\r\n"
                   "\x94\xA0&#x1F4E6;&#x301C;\r\n"));

    OpenFile in = file.openRead(QString(), FileType::Text, 0);
    QStringList read;
    while (!in.atEnd()) {
        read.append(in.readLine());
    }
    QCOMPARE(read, lines);

    OpenFile skipped = file.openRead(QString(), FileType::Text, 2);
    QCOMPARE(skipped.readLine(), lines.at(2));
    // Skipping past the last of the four lines still opens the file, positioned at its end.
    OpenFile pastEnd = file.openRead(QString(), FileType::Text, 9);
    QVERIFY(pastEnd.isOpen());
    QVERIFY(pastEnd.atEnd());
    QVERIFY(m_presenter->messages.isEmpty());
}

void FileTest::readLineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList { u"a"_s, u"b"_s };
    QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList { u"a"_s, u"b"_s };
    QTest::newRow("lone CR") << QByteArray("a\rb") << QStringList { u"a"_s, u"b"_s };
    QTest::newRow("no final line end") << QByteArray("a\r\nb") << QStringList { u"a"_s, u"b"_s };
    // An empty line is returned for each line end, and an empty file gives no lines at all.
    QTest::newRow("empty lines") << QByteArray("\r\n\r\n") << QStringList { QString(), QString() };
    QTest::newRow("empty file") << QByteArray() << QStringList();
    // The two bytes must be read as one character even though the second is 0x5C, as the row name
    // says.
    QTest::newRow("trail byte 0x5C") << QByteArray("\x83\x5C\r\n") << QStringList { u"ソ"_s };
}

void FileTest::readLineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);

    writeWhole(at(u"in.txt"_s), bytes);
    OpenFile in = File().openRead(at(u"in.txt"_s), FileType::Text, 0);
    QStringList read;
    while (!in.atEnd()) {
        read.append(in.readLine());
    }
    QCOMPARE(read, lines);
}

void FileTest::writeModes_data()
{
    QTest::addColumn<QByteArray>("before"); // "-" for no file
    QTest::addColumn<QString>("operation"); // text, binary, append
    QTest::addColumn<bool>("deleteFirst");
    QTest::addColumn<QByteArray>("after");

    // A binary write without deleteFirst overwrites from the start and keeps the old tail past the
    // new bytes.
    QTest::newRow("binary keeps the tail") << QByteArray("abcdef") << u"binary"_s << false << QByteArray("XYcdef");
    QTest::newRow("binary after delete") << QByteArray("abcdef") << u"binary"_s << true << QByteArray("XY");
    QTest::newRow("binary new file") << QByteArray("-") << u"binary"_s << true << QByteArray("XY");
    // Text writes empty the file whether or not deleteFirst is set.
    QTest::newRow("text empties") << QByteArray("abcdef") << u"text"_s << false << QByteArray("XY\r\n");
    QTest::newRow("text after delete") << QByteArray("abcdef") << u"text"_s << true << QByteArray("XY\r\n");
    QTest::newRow("append") << QByteArray("a\r\n") << u"append"_s << false << QByteArray("a\r\nXY\r\n");
    // Appending to a name with no file creates it.
    QTest::newRow("append creates") << QByteArray("-") << u"append"_s << false << QByteArray("XY\r\n");
}

void FileTest::writeModes()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, operation);
    QFETCH(bool, deleteFirst);
    QFETCH(QByteArray, after);

    const QString path = at(u"out.dat"_s);
    if (before != "-") {
        writeWhole(path, before);
    }
    File file;
    if (operation == u"binary") {
        OpenFile out = file.openWrite(path, FileType::Binary, deleteFirst);
        QVERIFY(out.writeBytes("XY"));
    } else {
        OpenFile out = operation == u"text" ? file.openWrite(path, FileType::Text, deleteFirst) : file.openAppend(path);
        QVERIFY(out.writeLine(u"XY"_s));
    }
    QCOMPARE(readWhole(path), after);
    QVERIFY(m_presenter->messages.isEmpty());
}

void FileTest::binaryBytes()
{
    QByteArray bytes("\x00\x01\r\n\xFF\x0A", 6);
    File file(at(u"raw.dat"_s));
    {
        OpenFile out = file.openWrite(QString(), FileType::Binary, true);
        QVERIFY(out.writeBytes(bytes));
    }
    // The line skip applies only to text files, so the binary read starts at the first byte.
    OpenFile in = file.openRead(QString(), FileType::Binary, 3); // the skip is for text only
    QCOMPARE(in.readBytes(2), bytes.left(2));
    QCOMPARE(in.readAll(), bytes.mid(2));
    QVERIFY(in.atEnd());
    // Reading at the end gives empty bytes, not an error.
    QCOMPARE(in.readBytes(4), QByteArray());
}

void FileTest::rewriteWhenDeleteFails()
{
    if (::geteuid() == 0) {
        QSKIP("permissions do not stop the superuser");
    }
    // The folder forbids removing the file, the file itself may be written: nothing of the old
    // contents may stay behind the new ones.
    const QString folder = at(u"fixed"_s);
    QVERIFY(QDir().mkdir(folder));
    writeWhole(folder + u"/a.dat", "abcdef");
    // Taking write permission from the folder keeps the file from being removed, while the file
    // itself stays writable.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
        OpenFile out = File().openWrite(folder + u"/a.dat", FileType::Binary, true);
        QVERIFY(out.writeBytes("XY"));
    }
    // Write permission is given back so the temporary folder can remove its contents.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // With the delete refused, the open still leaves only the new two bytes, so the file was
    // emptied instead.
    QCOMPARE(readWhole(folder + u"/a.dat"), QByteArray("XY"));
}

// --- folder listing ------------------------------------------------------------------------------

void FileTest::fileList_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("attr");
    QTest::addColumn<bool>("withSubfolders");
    QTest::addColumn<bool>("fullPaths");
    QTest::addColumn<QStringList>("expected"); // full paths are given relative to the temporary folder

    const QString root = u"root"_s;
    // "*.*" matches a name without a dot as well, and the names come in byte order, upper-case "B"
    // before lower-case "a".
    QTest::newRow("all files") << root << u"*.*"_s << 0 << false << false
                               << QStringList { u"B.TXT"_s, u"a.dat"_s, u"noext"_s };
    QTest::newRow("star") << root << u"*"_s << 0 << false << false
                          << QStringList { u"B.TXT"_s, u"a.dat"_s, u"noext"_s };
    QTest::newRow("extension pattern") << root << u"*.txt"_s << 0 << false << false << QStringList { u"B.TXT"_s };
    QTest::newRow("full paths") << root << u"a.*"_s << 0 << false << true << QStringList { u"root/a.dat"_s };
    // An attr of 16 lists the folders instead of the files.
    QTest::newRow("folders only") << root << u"*.*"_s << 16 << false << false << QStringList { u"sub1"_s, u"sub2"_s };
    // Each folder's own matches come first, then its subfolders in order, each searched the same
    // way; "*.txt" matches "B.TXT", so the pattern ignores case.
    QTest::newRow("subfolders") << root << u"*.txt"_s << 0 << true << true
                                << QStringList { u"root/B.TXT"_s, u"root/sub1/y.txt"_s, u"root/sub1/deep/x.txt"_s,
                                       u"root/sub2/z.txt"_s };
    QTest::newRow("subfolder names") << root << u"*.*"_s << 0 << true << false
                                     << QStringList { u"B.TXT"_s, u"a.dat"_s, u"noext"_s, u"y.txt"_s, u"x.txt"_s,
                                            u"z.txt"_s };
    QTest::newRow("folders in subfolders")
        << root << u"*"_s << 16 << true << true << QStringList { u"root/sub1"_s, u"root/sub2"_s, u"root/sub1/deep"_s };
    QTest::newRow("no match") << root << u"*.jpg"_s << 0 << true << false << QStringList();
    QTest::newRow("empty folder") << u"empty"_s << u"*.*"_s << 0 << false << true << QStringList();
    QTest::newRow("empty folder, folders") << u"empty"_s << u"*.*"_s << 16 << true << true << QStringList();
    // A missing folder gives an empty list instead of a failure.
    QTest::newRow("missing folder") << u"missing"_s << u"*.*"_s << 0 << true << true << QStringList();
}

void FileTest::fileList()
{
    QFETCH(QString, folder);
    QFETCH(QString, pattern);
    QFETCH(int, attr);
    QFETCH(bool, withSubfolders);
    QFETCH(bool, fullPaths);
    QFETCH(QStringList, expected);

    QDir dir(m_dir->path());
    for (const QString &sub : { u"root/sub2"_s, u"root/sub1/deep"_s, u"empty"_s }) {
        QVERIFY(dir.mkpath(sub));
    }
    for (const QString &name : { u"root/B.TXT"_s, u"root/a.dat"_s, u"root/noext"_s, u"root/sub1/y.txt"_s,
             u"root/sub1/deep/x.txt"_s, u"root/sub2/z.txt"_s }) {
        writeWhole(at(name), "x");
    }

    if (fullPaths) {
        // Rows asking for full paths give them relative to the temporary folder; they are made
        // absolute here to match what getFileList returns.
        for (QString &entry : expected) {
            entry = at(entry);
        }
    }
    QCOMPARE(File().getFileList(at(folder), pattern, attr, withSubfolders, fullPaths), expected);
}

QTEST_GUILESS_MAIN(FileTest)
#include "file_test.moc"
