// The idle updater: a call after events once the queue is empty, a few calls a second under a
// stream of events, and none while nothing happens, also with two updaters at once (the start
// dialog's and the main window's).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTest>
#include <QTimer>

#include "app/IdleUpdater.h"
#include "support/TestApplication.h"

namespace {

constexpr int WaitMs = 2000;

class IdleUpdater : public ::testing::Test {
protected:
    void SetUp() override { testsupport::Application(); }

    // Waits until the updater has made its first call and the queue has settled.
    static void AwaitFirstCall(const int& calls) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, WaitMs));
        QTest::qWait(TIdleUpdater::MinIntervalMs * 2);
    }

    QObject FTarget;
};

TEST_F(IdleUpdater, ABurstOfEventsGivesOneCall) {
    int calls = 0;
    TIdleUpdater updater([&] { ++calls; });
    AwaitFirstCall(calls);
    const int before = calls;
    for (int i = 0; i < 100; ++i) {
        QCoreApplication::postEvent(&FTarget, new QEvent(QEvent::User));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > before; }, WaitMs));
    QTest::qWait(WaitMs);
    EXPECT_EQ(calls, before + 1);
}

TEST_F(IdleUpdater, TwoUpdatersRestWhileNothingHappens) {
    int first = 0;
    int second = 0;
    TIdleUpdater one([&] { ++first; });
    TIdleUpdater two([&] { ++second; });
    AwaitFirstCall(first);
    AwaitFirstCall(second);
    const int firstBefore = first;
    const int secondBefore = second;
    QTest::qWait(WaitMs);
    EXPECT_EQ(first, firstBefore);
    EXPECT_EQ(second, secondBefore);
}

TEST_F(IdleUpdater, AStreamOfEventsGivesAFewCallsASecond) {
    int calls = 0;
    TIdleUpdater updater([&] { ++calls; });
    AwaitFirstCall(calls);
    const int before = calls;
    QTimer stream;
    stream.setInterval(5);
    stream.start();
    QElapsedTimer elapsed;
    elapsed.start();
    QTest::qWait(WaitMs);
    stream.stop();
    const qint64 ms = elapsed.elapsed();
    // The calls go on while the events do, but no oftener than the updater's interval allows.
    EXPECT_GE(calls - before, 2);
    EXPECT_LE(calls - before, ms / TIdleUpdater::MinIntervalMs + 1);
}

}  // namespace
