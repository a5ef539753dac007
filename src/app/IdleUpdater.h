#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

// Calls a function whenever the application becomes idle: after any event has been handled, the
// call runs once the queue is empty (many events in a row give one call), and no sooner than
// MinIntervalMs after the previous call, so that a stream of events (sound running, a clock)
// costs a few calls a second. With no events there are no calls: an idle program rests.
class TIdleUpdater : public QObject {
public:
    static constexpr qint64 MinIntervalMs = 200;

    explicit TIdleUpdater(std::function<void()> onIdle, QObject* parent = nullptr);
    ~TIdleUpdater() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Schedule();
    void Call();

    std::function<void()> FOnIdle;
    QTimer FTimer;
    QElapsedTimer FSinceCall;
    bool FCalling = false;
};
