#pragma once

#include <QString>
#include <stdexcept>

// The program's error: an exception carrying the message text that the general error handler
// shows in a message box.
class EError : public std::runtime_error {
public:
    explicit EError(const QString& message);
    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};

// A command that must stop without a message raises this; the general handler ignores it.
class EAbort : public EError {
public:
    EAbort();
};
