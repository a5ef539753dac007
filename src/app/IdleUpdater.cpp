#include "app/IdleUpdater.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScopedValueRollback>
#include <algorithm>

namespace {

// The timer of an idle updater, its only child. The timer events of updaters do not count as
// events: two updaters (the start dialog's and the main window's) would otherwise wake each
// other without end.
bool IsIdleTimer(const QObject* object) {
    return dynamic_cast<const TIdleUpdater*>(object->parent()) != nullptr;
}

}  // namespace

TIdleUpdater::TIdleUpdater(std::function<void()> onIdle, QObject* parent)
    : QObject(parent), FOnIdle(std::move(onIdle)), FTimer(this) {
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TIdleUpdater::Call);
    QCoreApplication::instance()->installEventFilter(this);
    Schedule();
}

TIdleUpdater::~TIdleUpdater() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TIdleUpdater::eventFilter(QObject* watched, QEvent*) {
    // What the call itself sends does not schedule the next call, or it would never rest.
    if (!FCalling && !FTimer.isActive() && !IsIdleTimer(watched)) {
        Schedule();
    }
    return false;
}

void TIdleUpdater::Schedule() {
    const qint64 sinceCall = FSinceCall.isValid() ? FSinceCall.elapsed() : MinIntervalMs;
    FTimer.start(static_cast<int>(std::max<qint64>(0, MinIntervalMs - sinceCall)));
}

void TIdleUpdater::Call() {
    const QScopedValueRollback calling(FCalling, true);
    FSinceCall.start();
    FOnIdle();
}
