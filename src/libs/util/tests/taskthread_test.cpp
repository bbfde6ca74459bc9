#include "util/taskthread.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

using namespace Tomo;

class TaskThreadTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tasksRunInOrderOffTheCallersThread();
    void taskMayWaitForEvents();
    void goneReceiverGetsNothing();
    void destroyedWithTasksWaiting();
};

void TaskThreadTest::tasksRunInOrderOffTheCallersThread()
{
    Util::TaskThread thread(u"Tasks"_s);
    QList<int> ran; // written on the task thread, one task at a time, read here once all are done
    QList<int> told;
    QList<QThread *> doneOn;
    QThread *taskOn = nullptr;
    for (int i = 0; i < 3; ++i) {
        thread.run<int>(
            this,
            [&ran, &taskOn, i] {
                taskOn = QThread::currentThread();
                ran.append(i);
                return i * 10;
            },
            [&told, &doneOn](int result) {
                told.append(result);
                doneOn.append(QThread::currentThread());
            });
    }
    QVERIFY(thread.isBusy());
    QTRY_COMPARE_WITH_TIMEOUT(told.size(), 3, 10000);
    QVERIFY(!thread.isBusy());
    QCOMPARE(ran, QList<int>({ 0, 1, 2 }));
    QCOMPARE(told, QList<int>({ 0, 10, 20 }));
    QVERIFY(taskOn && taskOn != QThread::currentThread());
    QCOMPARE(doneOn, QList<QThread *>(3, QThread::currentThread()));
}

// A task may wait for an answer that comes as an event of its own thread (the secret store's client does),
// and the caller's thread goes on meanwhile.
void TaskThreadTest::taskMayWaitForEvents()
{
    Util::TaskThread thread(u"Tasks"_s);
    std::optional<QString> told;
    thread.run<QString>(
        this,
        [] {
            QEventLoop loop;
            QString answer;
            QTimer::singleShot(300, &loop, [&] {
                answer = u"answered"_s;
                loop.quit();
            });
            loop.exec();
            return answer;
        },
        [&told](QString result) { told = result; });
    QElapsedTimer clock;
    clock.start();
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(20);
    QTRY_VERIFY_WITH_TIMEOUT(told.has_value(), 10000);
    QCOMPARE(*told, u"answered"_s);
    // The caller's event loop ran while the task waited.
    QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
}

void TaskThreadTest::goneReceiverGetsNothing()
{
    Util::TaskThread thread(u"Tasks"_s);
    bool ran = false;
    bool called = false;
    auto *receiver = new QObject;
    thread.run<bool>(
        receiver,
        [&ran] {
            QThread::msleep(100);
            ran = true;
            return true;
        },
        [&called](bool) { called = true; });
    delete receiver;
    QTRY_VERIFY_WITH_TIMEOUT(!thread.isBusy(), 10000);
    QVERIFY(ran);
    QVERIFY(!called);
}

// Closing lets the running task end, runs none of the waiting ones and tells nobody any more.
void TaskThreadTest::destroyedWithTasksWaiting()
{
    std::atomic_int ran = 0;
    int told = 0;
    int toldBeforeClosing = 0;
    {
        Util::TaskThread thread(u"Tasks"_s);
        for (int i = 0; i < 5; ++i) {
            thread.run<int>(
                this,
                [&ran] {
                    QThread::msleep(100);
                    return ++ran;
                },
                [&told](int) { ++told; });
        }
        QTRY_VERIFY_WITH_TIMEOUT(ran.load() >= 1, 10000);
        toldBeforeClosing = told;
    }
    QVERIFY2(ran.load() < 5, qPrintable(QString::number(ran.load())));
    QCoreApplication::processEvents();
    QCOMPARE(told, toldBeforeClosing);
}

QTEST_GUILESS_MAIN(TaskThreadTest)
#include "taskthread_test.moc"
