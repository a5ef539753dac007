#include "app/IdleUpdater.h"

#include <QCoreApplication>
#include <QEvent>

TIdleUpdater::TIdleUpdater(std::function<void()> onIdle, QObject* parent)
    : QObject(parent), FOnIdle(std::move(onIdle)) {
    FTimer.setSingleShot(true);
    FTimer.setInterval(0);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        FCalling = true;
        try {
            FOnIdle();
        } catch (...) {
            FCalling = false;
            throw;
        }
        FCalling = false;
    });
    QCoreApplication::instance()->installEventFilter(this);
    FTimer.start();
}

TIdleUpdater::~TIdleUpdater() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TIdleUpdater::eventFilter(QObject* watched, QEvent* event) {
    // Neither the updater's own timer event nor what the call itself sends schedules the next
    // call, or it would never rest.
    if (!FCalling && watched != &FTimer && !FTimer.isActive()) {
        FTimer.start();
    }
    return false;
}
