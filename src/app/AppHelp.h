#pragma once

#include <QString>

// The application's help file: an HTML file beside the program, opened in the desktop's browser.
namespace apphelp {

inline const QString DefaultHelpFile = QStringLiteral("tavrin.html");

QString HelpFile();
// The file name (beside the program); empty for none.
void SetHelpFile(const QString& fileName);
// Opens the help file's contents; nothing without a help file. A missing file is an EError.
void ShowContents();

}  // namespace apphelp
