// Saves that are cut off at any moment must leave a file that loads: a writer process saves two versions of a large
// genre file and area file in turn until it is killed, and after every kill each file must hold one of the two
// complete versions. The test program runs itself as the writer ("--writer DIR").

#include "catalogue/areatable.h"
#include "catalogue/genretable.h"
#include "util/atomicfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>

using namespace Qt::StringLiterals;

using namespace Tomo;
using namespace Tomo::Catalogue;

namespace {

constexpr int GenreRows = 20000;
constexpr int AreaRows = 5000;
constexpr int Kills = 30;

GenreTable genreVersion(int version)
{
    GenreTable table = defaultGenreTable();
    const QString mark = version == 0 ? u"版A "_s : u"版B "_s;
    while (table.size() < GenreRows + version) {
        const qsizetype parent = table.size() < 400 ? 0 : table.size() / 40;
        appendGenreRecord(table, parent,
            { 0, QString::number(100000 + table.size()), mark + QString::number(table.size()), 0 }, Market::Ichiba);
    }
    return table;
}

AreaTable areaVersion(int version)
{
    AreaTable table = defaultAreaTable();
    table.append({ u"japan"_s, u"日本"_s, 1 });
    while (table.size() < AreaRows + version) {
        table.append({ u"c"_s + QString::number(table.size()), (version == 0 ? u"地域A"_s : u"地域B"_s), 2 });
    }
    return table;
}

// Saves the two versions in turn, starting with `first`, until the process is killed.
int runWriter(const QString &folder, int first)
{
    const GenreTable genres[] = { genreVersion(0), genreVersion(1) };
    const AreaTable areas[] = { areaVersion(0), areaVersion(1) };
    const QString genrePath = QDir(folder).filePath(u"Genre.Dat"_s);
    const QString areaPath = QDir(folder).filePath(u"Area.Dat"_s);
    std::puts("writing");
    std::fflush(stdout);
    for (unsigned i = unsigned(first);; ++i) {
        saveGenreTable(genres[i % 2], genrePath);
        saveAreaTable(areas[i % 2], areaPath);
    }
}

} // namespace

class SaveKillTest final : public QObject
{
    Q_OBJECT

private slots:
    void killedSavesLeaveACompleteFile();
};

void SaveKillTest::killedSavesLeaveACompleteFile()
{
    QTemporaryDir dir;
    const QString genrePath = dir.filePath(u"Genre.Dat"_s);
    const QString areaPath = dir.filePath(u"Area.Dat"_s);
    const GenreTable genres[] = { genreVersion(0), genreVersion(1) };
    const AreaTable areas[] = { areaVersion(0), areaVersion(1) };
    QVERIFY(saveGenreTable(genres[0], genrePath));
    QVERIFY(saveAreaTable(areas[0], areaPath));

    QRandomGenerator random(20240611);
    int current = 0;
    int changed = 0;
    for (int round = 0; round < Kills; ++round) {
        QProcess writer;
        // The writer starts with the version the files do not hold, so that any save that completes shows.
        writer.start(
            QCoreApplication::applicationFilePath(), { u"--writer"_s, dir.path(), QString::number(1 - current) });
        QVERIFY(writer.waitForStarted());
        QVERIFY(writer.waitForReadyRead(60000)); // the writer is in its loop (generous: CI machines are busy)
        QThread::msleep(random.bounded(1, 51));
        writer.kill(); // SIGKILL: no clean-up of any kind
        QVERIFY(writer.waitForFinished(60000));

        GenreTable genre;
        QVERIFY2(loadGenreTable(genre, genrePath), qPrintable(u"round "_s + QString::number(round)));
        QVERIFY(genre == genres[0] || genre == genres[1]);
        const std::optional<QByteArray> areaBytes = Util::readWholeFile(areaPath);
        QVERIFY(areaBytes);
        const std::optional<AreaTable> area = decodeAreaTable(*areaBytes);
        QVERIFY(area && (*area == areas[0] || *area == areas[1]));
        const int found = genre == genres[1] ? 1 : 0;
        changed += found != current ? 1 : 0;
        current = found;
    }
    // Besides the two files, a save killed while it wrote can only leave its temporary file behind (no
    // process can remove its files after SIGKILL); the files themselves are never touched half-way.
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    files.removeIf([](const QString &name) { return name.startsWith(u"Area.Dat.") || name.startsWith(u"Genre.Dat."); });
    QCOMPARE(files, (QStringList { u"Area.Dat"_s, u"Genre.Dat"_s }));
    qInfo("%d of %d kills came after a completed save of the other version", changed, Kills);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() >= 4 && arguments[1] == u"--writer") {
        return runWriter(arguments[2], arguments[3].toInt());
    }
    SaveKillTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "savekill_test.moc"
