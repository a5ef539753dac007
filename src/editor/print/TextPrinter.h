#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "editor/layout/Layout.h"
#include "editor/layout/QtFontDevice.h"
#include "editor/model/document/TextView.h"
#include "editor/print/PageNum.h"
#include "editor/print/PrintDevice.h"
#include "editor/print/QueueOptions.h"
#include "editor/print/SheetPlan.h"

class QWidget;
class TMvSelection;
class TMvPrintSetupDialog;

enum TMvPrintRange : int { prAllPages = 0, prCurrent = 1, prSelection = 2, prRange = 3 };

// The printer view of a document: it lays the document out for the printer's pages and prints
// the pages asked for, with their copies and page numbers, through a print device (a queue of
// the print system or a PDF file). Printing never makes the document modified.
class TMvTextPrinter : public IMvTextView {
public:
    // Makes the device for a printer (empty: the default) or, when pdfFile is given, a file.
    using DeviceFactory = std::function<std::unique_ptr<IMvPrintDevice>(const QString& printerName,
                                                                        const QString& pdfFile)>;

    TMvTextPrinter();
    ~TMvTextPrinter() override;
    TMvTextPrinter(const TMvTextPrinter&) = delete;
    TMvTextPrinter& operator=(const TMvTextPrinter&) = delete;

    int ViewOptions() const override { return 0; }

    TMvTextStorage* Text() const { return FText; }
    // Detaches from the previous document and attaches to this one; the page numbering starts
    // afresh (it belongs to the document), and ToPage is lowered to the new page count.
    void SetText(TMvTextStorage* document);

    TMvPrintRange PrintRange = prAllPages;
    int FromPage = 1;
    int ToPage = 1;
    TMvPageTypes PageTypes = ptAllPages;
    int Copies = 1;
    bool Collate = false;
    bool PrintToFile = false;
    // The PDF file of a job printed to file without the setup dialog (the dialog asks for it).
    QString OutputFileName;

    TPageNum& PageNum() { return FPageNum; }
    const QString& PrinterName() const { return FPrinterName; }
    // "!!!!" while a job is being printed. Another printer drops the queue options chosen.
    void SetPrinterName(const QString& name);
    // The printer's queue options chosen in its properties, for the jobs that follow; the
    // queue's own defaults stand for the options not named.
    mvqueueoptions::TChoices QueueOptions;

    // The editor's selection (its active end is the caret), for printing the current page or
    // the selection; none when the document has no editor with a caret.
    void SetEditorSelection(const TMvSelection* selection) { FEditorSelection = selection; }
    const TMvSelection* EditorSelection() const { return FEditorSelection; }

    // Copy mode: empty signature places print their signature text.
    bool CopyMode() const { return FCopyMode; }
    void SetCopyMode(bool on);

    // The document's page count as laid out for printing (0 without a document).
    int PageCount();

    // Prints, after the setup dialog when withDialog (parent: the owner of the dialog that asks
    // for the file to print into). Returns whether a job was handed to the print system; raises
    // "Відсутній або некоректно встановлений принтер." when printing to a printer and the print
    // system has none.
    bool Print(bool withDialog, QWidget* parent = nullptr);
    // Shows the setup dialog (made once and kept); false when it was not closed with OK, and
    // then copy mode is off.
    bool ShowSetupDialog();

    void SetDeviceFactory(DeviceFactory factory) { FDeviceFactory = std::move(factory); }
    // The queues of the print system, sorted; replaceable for tests.
    std::function<QStringList()> PrinterNames;

    static QString NoPrinterMessage();
    // The sheets of the last job handed to the print system (copies the device makes itself
    // not counted).
    int SheetsPrinted() const { return FSheetsPrinted; }

private:
    // The layout of a document: the one its editor keeps, or one of this printer's own.
    TMvLayout& LayoutOf(TMvTextStorage& document, std::unique_ptr<TMvLayout>& own);
    bool PrintPages(QWidget* parent, bool askForFile);
    void PrintSheets(TMvLayout& layout, const std::vector<int>& pages, IMvPrintDevice& device);
    void DrawPageNumber(QPainter& painter, const TMvPage& page, int pageIndex, double dpi) const;

    TMvTextStorage* FText = nullptr;
    TMvQtFontDevice FFontDevice;
    std::unique_ptr<TMvLayout> FOwnLayout;
    TPageNum FPageNum;
    QString FPrinterName;
    const TMvSelection* FEditorSelection = nullptr;
    bool FCopyMode = false;
    bool FPrinting = false;
    int FSheetsPrinted = 0;
    DeviceFactory FDeviceFactory;
    std::unique_ptr<TMvPrintSetupDialog> FSetupDialog;
};
