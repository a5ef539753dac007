#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace testsupport {

// Runs an action on the next modal window with the given object name ("LastFrm", "NewFrm" ...)
// or class name ("TOptionsForm", for a class with Q_OBJECT) that becomes the active modal
// window, such as filling its fields and pressing its OK. The action runs once the window is the
// application's active window, as a user finds it: shortcuts reach the active window only, and a
// window's widget takes the keyboard focus when the window becomes active, which on the offscreen
// platform comes some event-loop passes after the window is shown. Make it before the call that
// shows the window and read Done() afterwards; a window that does not appear and become active
// within the timeout is not waited for. Message boxes are answered by TMessageBoxAnswer.
class TModalAction {
public:
    TModalAction(QString name, std::function<void(QWidget&)> action, int timeoutMs = 10'000);
    TModalAction(const TModalAction&) = delete;
    TModalAction& operator=(const TModalAction&) = delete;

    bool Done() const { return FDone; }

private:
    void Poll();

    QString FName;
    std::function<void(QWidget&)> FAction;
    int FPollsLeft;
    QTimer FTimer;
    bool FDone = false;
};

// Sends text to a widget one key event per character, with the text set, which works for
// Cyrillic where QTest::keyClicks does not.
void TypeText(QWidget& widget, const QString& text);

}  // namespace testsupport
