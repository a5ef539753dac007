/*
 * Gives the standard exception the text as UTF-8, beside the QString kept.
 */
#include "core/Error.h"

EError::EError(const QString& message)
    : std::runtime_error(message.toStdString()), FMessage(message) {}

EAbort::EAbort() : EError(QString()) {}
