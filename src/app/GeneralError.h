#pragma once

#include <QApplication>
#include <QString>
#include <exception>

// The application's general error handler: an error that reaches it is shown in a message box
// and the program goes on; a silent abort (EAbort) is ignored.
namespace generalerror {

// The application's title: the caption of the error box. The main window sets it to its own
// caption, as a task bar shows it.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// Shows the error: an EError's text, another exception's description; nothing for EAbort.
void Show(const std::exception& error);
// Shows the exception being handled; call it inside a catch block.
void ShowCurrent();

// Runs a handler called by a signal or a timer: its error is shown here, so that no exception
// unwinds through the signal's emitter.
template <class Handler>
void Guarded(Handler&& handler) {
    try {
        handler();
    } catch (...) {
        ShowCurrent();
    }
}

}  // namespace generalerror

// The program's QApplication: every event is dispatched inside the general error handler, so a
// failing command shows its message and leaves the program running.
class TTavrinApplication : public QApplication {
public:
    TTavrinApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
