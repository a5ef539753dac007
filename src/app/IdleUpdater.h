#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// Calls a function whenever the application becomes idle: after any event has been handled, the
// call runs once the queue is empty (many events in a row give one call).
class TIdleUpdater : public QObject {
public:
    explicit TIdleUpdater(std::function<void()> onIdle, QObject* parent = nullptr);
    ~TIdleUpdater() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> FOnIdle;
    QTimer FTimer;
    bool FCalling = false;
};
