#pragma once

class QCoreApplication;

// Qt's own Ukrainian translation (qtbase_uk.qm from Qt's translations folder), so that the
// standard buttons and dialogs that Qt makes ("Так", "Ні", "Скасувати", the file and folder
// pickers) speak the program's language. The program's own texts are not translated.
namespace qttranslation {

// Installs the translation into the application, which owns it. False when the file is
// missing or unreadable: Qt's English texts stay.
bool InstallQtUkrainian(QCoreApplication& application);

}  // namespace qttranslation
