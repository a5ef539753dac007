#pragma once

#include <QString>

// One court trial type of the catalogue: its actions, participant roles and protocol template.
class TTemplate {
public:
    QString Id;            // the type number as text; what a session stores as its trial type
    QString Name;          // display name
    QString ActionsFile;   // full path of the actions list, or empty
    QString PersonsFile;   // full path of the participant roles list, or empty
    QString TemplateFile;  // full path of the protocol template, or empty
};
