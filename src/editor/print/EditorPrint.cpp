#include "editor/print/EditorPrint.h"

#include <QCoreApplication>
#include <QObject>
#include <QWidget>

#include "editor/print/TextPrinter.h"

namespace {

// Keeps a printer view alive as long as its owner window.
class PrinterHolder : public QObject {
public:
    PrinterHolder(QObject* owner, TMvTextStorage& document) : QObject(owner) {
        Printer.SetText(&document);
    }
    TMvTextPrinter Printer;
};

}  // namespace

namespace TMvEditorPrint {

TMvTextPrinter& PrinterOf(TMvTextStorage& document, QWidget* owner) {
    for (int slot = 0; slot < TMvTextStorage::MaxViews; ++slot) {
        if (auto* printer = dynamic_cast<TMvTextPrinter*>(document.Views(slot))) {
            return *printer;
        }
    }
    // Without an owner window the view lasts as long as the application.
    QObject* parent = owner ? static_cast<QObject*>(owner) : QCoreApplication::instance();
    return (new PrinterHolder(parent, document))->Printer;
}

bool Execute(TMvTextStorage& document, QWidget* owner, const TMvSelection* selection) {
    TMvTextPrinter& printer = PrinterOf(document, owner);
    printer.SetEditorSelection(selection);
    const bool printed = printer.Print(true, owner);
    printer.SetEditorSelection(nullptr);
    return printed;
}

}  // namespace TMvEditorPrint
