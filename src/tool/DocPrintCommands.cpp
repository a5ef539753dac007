// doc print: an editor document (native or RTF) printed through the print system (CUPS) or
// into a PDF file, with a page range, copies and page numbers, by the editor kit's printer view.

#include <QRegularExpression>

#include "editor/model/document/TextStorage.h"
#include "editor/print/QtPrintDevice.h"
#include "editor/print/TextPrinter.h"
#include "tool/Command.h"
#include "tool/DocumentFile.h"

namespace {

// --pages A-B (1-based, inclusive; "A" alone is one page).
void SetPages(TMvTextPrinter& printer, const QString& option) {
    // The anchors make the whole option match, so "3-" or "1,4" is refused. The second number is
    // optional: "3-5" gives pages 3 to 5 and "7" gives page 7 alone.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)(?:-(\\d+))?$"));
    const QRegularExpressionMatch match = pattern.match(option);
    if (!match.hasMatch()) {
        throw EUsage(QStringLiteral("--pages must be A-B or A (page numbers from 1)"));
    }
    const int first = match.captured(1).toInt();
    const int last = match.captured(2).isEmpty() ? first : match.captured(2).toInt();
    // toInt returns 0 for a number too large for int, so such input fails here as well: as the
    // first page it is below 1, as the last it is below the first.
    if (first < 1 || last < first) {
        throw EUsage(QStringLiteral("--pages %1 is not a range of pages").arg(option));
    }
    // Asks the printer for its page count, so DocPrint calls this only after SetText.
    const int count = printer.PageCount();
    if (last > count) {
        throw EError(
            QStringLiteral("--pages %1: у документі сторінок лише %2").arg(option).arg(count));
    }
    printer.PrintRange = prRange;
    // Both ends are handed over as typed, counted from 1 and inclusive, unlike the 0-based indexes
    // that doc render works with.
    printer.FromPage = first;
    printer.ToPage = last;
}

int Copies(const QString& option) {
    bool ok = false;
    const int copies = option.toInt(&ok);
    if (!ok || copies < 1 || copies > 999) {
        throw EUsage(QStringLiteral("--copies must be a number from 1 to 999"));
    }
    return copies;
}

// Conflicting options are refused before the document is read. The values of --pages and --copies
// are checked later, but still before Print.
int DocPrint(ToolArgs& args) {
    const std::optional<QString> printerName = args.TakeOption(QStringLiteral("--printer"));
    const std::optional<QString> pages = args.TakeOption(QStringLiteral("--pages"));
    const std::optional<QString> copies = args.TakeOption(QStringLiteral("--copies"));
    const std::optional<QString> numbers = args.TakeOption(QStringLiteral("--page-numbers"));
    const bool numberFirst = args.TakeFlag(QStringLiteral("--number-first-page"));
    const std::optional<QString> pdf = args.TakeOption(QStringLiteral("--to-pdf"));
    const QString path = args.Positional(1).first();
    if (pdf && printerName) {
        throw EUsage(QStringLiteral("give --printer NAME or --to-pdf OUT.pdf, not both"));
    }
    if (numbers && *numbers != u"top" && *numbers != u"bottom") {
        throw EUsage(QStringLiteral("--page-numbers must be top or bottom"));
    }
    if (numberFirst && !numbers) {
        throw EUsage(QStringLiteral("--number-first-page needs --page-numbers"));
    }
    const std::unique_ptr<TMvTextStorage> document = tooldoc::ReadDocument(path);
    TMvTextPrinter printer;
    printer.SetText(document.get());
    if (printerName) {
        // An unknown name is refused here instead of being passed on to the printer.
        if (!TMvQtPrintDevice::PrinterNames().contains(*printerName)) {
            throw EError(QStringLiteral("Немає принтера «%1»").arg(*printerName));
        }
        printer.SetPrinterName(*printerName);
    }
    if (pages) {
        SetPages(printer, *pages);
    }
    if (copies) {
        printer.Copies = Copies(*copies);
    }
    if (numbers) {
        printer.PageNum().Show = true;
        printer.PageNum().AtBottom = *numbers == u"bottom";
        // Stays false unless --number-first-page was given, so the first page goes unnumbered by
        // default.
        printer.PageNum().OnFirstPage = numberFirst;
    }
    if (pdf) {
        printer.PrintToFile = true;
        printer.OutputFileName = *pdf;
    }
    if (!printer.Print(false)) {
        throw EError(QStringLiteral("Нічого не надруковано"));
    }
    // The name to report: the PDF's path if there is one, else the printer set on the object, else
    // the system's default when that name is empty.
    const QString target = pdf ? *pdf
                           : printer.PrinterName().isEmpty()
                               ? TMvQtPrintDevice::DefaultPrinterName()
                               : printer.PrinterName();
    // The target is substituted last, so a "%1" in a file name is left alone.
    PrintLine(QStringLiteral("Printed %1 sheet(s) to %2").arg(printer.SheetsPrinted()).arg(target));
    return tooldoc::ExitStatus();
}

// The final true sets drawsPages, so the command runs in a GUI application.
const RegisterToolCommand docPrint(
    {QStringLiteral("doc print"),
     QStringLiteral("FILE [--printer NAME] [--pages A-B] [--copies N] [--page-numbers top|bottom "
                    "[--number-first-page]] [--to-pdf OUT.pdf]"),
     QStringLiteral("print an editor document (.mvd or .rtf) through the print system, or into "
                    "a PDF file"),
     DocPrint, true});

}  // namespace
