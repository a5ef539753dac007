#pragma once

#include <QKeySequence>
#include <QString>

class QWidget;
class TMvSelection;
class TMvTextPrinter;
class TMvTextStorage;

// The kit's print action on an editor ("&Друк...", Ctrl+P): the document is printed through its
// printer view after the setup dialog. An editor gives its document, its window's owner and
// its selection (the caret for "поточна", the text for "виділений фрагмент").
namespace TMvEditorPrint {

inline QString Caption() {
    return QStringLiteral("&Друк...");
}
inline QString Hint() {
    return QStringLiteral("Друк|Друк поточного тексту на принтер");
}
inline QKeySequence Shortcut() {
    return QKeySequence(Qt::CTRL | Qt::Key_P);
}

// The document's printer view; made on first use and owned by owner (it lives as long as the
// owner window does, and detaches from the document when it goes). The document must outlive
// the owner: an editor passes the window that owns its document, or one destroyed before it.
TMvTextPrinter& PrinterOf(TMvTextStorage& document, QWidget* owner);
// Shows the setup dialog and prints; true when a job was handed to the print system. Errors
// (no printer: "Відсутній або некоректно встановлений принтер.") are raised as EError for the
// program's general handler to show.
bool Execute(TMvTextStorage& document, QWidget* owner, const TMvSelection* selection = nullptr);

}  // namespace TMvEditorPrint
