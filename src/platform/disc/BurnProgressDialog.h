#pragma once

#include <QPointer>
#include <QProgressDialog>
#include <memory>

#include "platform/disc/DiscBurner.h"

// The window side of a burn: a modal progress dialog while the disc is written. It has no cancel
// button: stopping a burn halfway spoils the disc.
class TBurnProgressDialog : public TBurnObserver {
public:
    explicit TBurnProgressDialog(QWidget* owner = nullptr) : FOwner(owner) {}
    ~TBurnProgressDialog() override;

    void BurnStarted(const QString& drive) override;
    void BurnProgress(double percent) override;
    void BurnWaiting() override;
    void BurnFinished(bool succeeded) override;

private:
    QPointer<QWidget> FOwner;
    std::unique_ptr<QProgressDialog> FDialog;
};
