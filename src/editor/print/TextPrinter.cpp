/*
 * Turns a document and the print settings into sheets on a device. Print checks for a document and
 * may run the setup dialog; PrintPages settles the target, switches the document to preview mode
 * and works out the page indexes; PrintSheets orders them with PlanSheets and draws each one.
 * Layout comes from LayoutOf, which shares the editor's layout where there is one. The document's
 * mode and modified state are changed for the job and put back by scope guards, so the order in
 * which those guards are declared matters.
 */
#include "editor/print/TextPrinter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <numeric>

#include "core/Error.h"
#include "editor/draw/PageDrawer.h"
#include "editor/model/operations/Copying.h"
#include "editor/objects/InputObject.h"
#include "editor/print/PrintSetupDialog.h"
#include "editor/print/QtPrintDevice.h"

namespace {

// Puts a value back when the scope ends, also after a failure.
template <typename Restore>
struct OnExit {
    Restore restore;
    ~OnExit() { restore(); }
};
// Lets OnExit be written with a lambda and no template argument.
template <typename Restore>
OnExit(Restore) -> OnExit<Restore>;

// The document's modified state, put back when the scope ends: what printing does to a
// document (its mode, copy mode) is no modification.
class KeepModified {
public:
    explicit KeepModified(TMvTextStorage& document)
        : FDocument(document),
          FModified(document.IsModified()),
          FFormModified(document.IsFormModified()) {}
    ~KeepModified() {
        // A form modification takes precedence: when both flags were set, the call passes 0 and 1,
        // not 1 and 1.
        FDocument.SetModified(FModified && !FFormModified ? 1 : 0, FFormModified ? 1 : 0);
    }
    // A copy would put the state back a second time, at another moment.
    KeepModified(const KeepModified&) = delete;
    KeepModified& operator=(const KeepModified&) = delete;

private:
    TMvTextStorage& FDocument;
    bool FModified;
    bool FFormModified;
};

}  // namespace

// The real print system is the default for both the printer list and the device; each can be
// replaced on its own.
TMvTextPrinter::TMvTextPrinter()
    : PrinterNames(&TMvQtPrintDevice::PrinterNames),
      FDeviceFactory([](const QString& printerName, const QString& pdfFile) {
          return std::make_unique<TMvQtPrintDevice>(printerName, pdfFile);
      }) {}

TMvTextPrinter::~TMvTextPrinter() {
    // Detaches from the document, which would otherwise keep a view that no longer exists.
    SetText(nullptr);
}

QString TMvTextPrinter::NoPrinterMessage() {
    return QStringLiteral("Відсутній або некоректно встановлений принтер.");
}

void TMvTextPrinter::SetText(TMvTextStorage* document) {
    if (document == FText) {
        return;
    }
    // The own layout was made for the old document, so it goes before the printer lets go of that
    // document.
    FOwnLayout.reset();
    if (FText) {
        FText->RemoveView(*this);
    }
    FText = document;
    FPageNum = TPageNum();
    FEditorSelection = nullptr;
    FCopyMode = false;
    if (FText) {
        FText->AddView(*this);
        // Keeps ToPage at 1 or more: 10 becomes 3 for a three-page document, and 1 if the layout
        // has no pages. The count lays the document out, so the view is attached first.
        ToPage = std::max(1, std::min(ToPage, PageCount()));
    }
}

void TMvTextPrinter::SetPrinterName(const QString& name) {
    // Setting the same name again leaves before the printing check and keeps the chosen queue
    // options.
    if (name == FPrinterName) {
        return;
    }
    if (FPrinting) {
        throw EError(QStringLiteral("!!!!"));
    }
    FPrinterName = name;
    QueueOptions.clear();
}

void TMvTextPrinter::SetCopyMode(bool on) {
    FCopyMode = on;
    if (!FText) {
        return;
    }
    // Updating the signature places touches the document's content; the guard keeps that from
    // counting as an edit.
    const KeepModified keep(*FText);
    for (int i = 0; i < FText->ObjectCount(); ++i) {
        auto* input = dynamic_cast<TMvInputObject*>(FText->Objects(i));
        if (input && input->IsSignature()) {
            input->SetPrintEmpty(!on);
            input->UpdateContent();
        }
    }
}

TMvLayout& TMvTextPrinter::LayoutOf(TMvTextStorage& document, std::unique_ptr<TMvLayout>& own) {
    // Layout measures in twips on the same fonts for every device, so the editor's layout is
    // the printer's too; a document nobody lays out gets one of the printer's own.
    if (auto* layout = dynamic_cast<TMvLayout*>(document.Formatter());
        layout && layout != own.get()) {
        own.reset();
        document.Reformat();
        return *layout;
    }
    if (!own) {
        own = std::make_unique<TMvLayout>(document, FFontDevice);
        own->Rebuild();
    } else {
        document.Reformat();
    }
    return *own;
}

int TMvTextPrinter::PageCount() {
    // Lays the document out again on each call, so this costs more than a plain getter.
    return FText ? LayoutOf(*FText, FOwnLayout).PageCount() : 0;
}

bool TMvTextPrinter::ShowSetupDialog() {
    // The dialog belongs to the printer, not to a window (which would delete it as its child);
    // it is application-modal and centred on the screen.
    if (!FSetupDialog) {
        FSetupDialog = std::make_unique<TMvPrintSetupDialog>();
    }
    const bool ok = FSetupDialog->Execute(*this);
    if (!ok) {
        // Execute may have left copy mode on; without a job to follow, the signature places go
        // back to normal.
        SetCopyMode(false);
    }
    return ok;
}

bool TMvTextPrinter::Print(bool withDialog, QWidget* parent) {
    if (!FText) {
        return false;
    }
    if (withDialog && !ShowSetupDialog()) {
        return false;
    }
    return PrintPages(parent, withDialog);
}

bool TMvTextPrinter::PrintPages(QWidget* parent, bool askForFile) {
    TMvTextStorage& document = *FText;
    QString pdfFile;
    if (PrintToFile) {
        pdfFile = OutputFileName;
        if (askForFile) {
            QFileDialog dialog(parent, QStringLiteral("Печатать в файл"));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            const QString pdfFiles = QStringLiteral("Документи PDF (*.pdf)");
            dialog.setNameFilters({QStringLiteral("Усі файли (*)"), pdfFiles});
            dialog.selectNameFilter(pdfFiles);
            dialog.setDefaultSuffix(QStringLiteral("pdf"));
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
                return false;
            }
            pdfFile = dialog.selectedFiles().first();
        }
        // No file was named. Leaving here is harmless to the document, as its mode has not been
        // changed yet.
        if (pdfFile.isEmpty()) {
            return false;
        }
    } else if (PrinterNames().isEmpty()) {
        throw EError(NoPrinterMessage());
    }

    // Declared before the restore guard and so destroyed after it: the text mode and copy mode are
    // put back first, then the modified flags, which covers whatever the restoring itself marks.
    const KeepModified keep(document);
    const TMvTextMode mode = document.TextMode();
    FPrinting = true;
    const OnExit restore{[&] {
        document.SetTextMode(mode);
        SetCopyMode(false);
        FPrinting = false;
    }};
    // Objects print as plain text, as the preview shows them.
    document.SetTextMode(tmPreview);

    // Created inside the guards, so a device that cannot be opened still leaves the document
    // restored. It is also destroyed before they run.
    std::unique_ptr<IMvPrintDevice> device = FDeviceFactory(FPrinterName, pdfFile);
    // With no selection, or an empty one, this branch is skipped and the page range below stays at
    // the whole document.
    if (PrintRange == prSelection && FEditorSelection && !FEditorSelection->IsEmpty()) {
        // The selection alone, laid out for this printer in a document of its own, which is in
        // preview mode as the document is: its fields print as plain text.
        std::unique_ptr<TMvTextStorage> part = mvcopy::CopySelection(document, *FEditorSelection);
        part->SetTextMode(tmPreview);
        std::unique_ptr<TMvLayout> partLayout;
        TMvLayout& layout = LayoutOf(*part, partLayout);
        std::vector<int> pages(static_cast<size_t>(layout.PageCount()));
        std::iota(pages.begin(), pages.end(), 0);
        PrintSheets(layout, pages, *device);
        return true;
    }
    TMvLayout& layout = LayoutOf(document, FOwnLayout);
    const int count = layout.PageCount();
    int first = 0;
    int last = count - 1;
    if (PrintRange == prCurrent && FEditorSelection) {
        // A negative page from PageOf becomes the first page.
        first = last = std::max(0, layout.PageOf(FEditorSelection->Active()));
    } else if (PrintRange == prRange) {
        // Page numbers from 1 become indexes from 0 and are forced into the document. Of 5 pages,
        // 0 to 9 gives indexes 0 to 4, and 4 to 2 gives index 3 alone, as the end cannot precede
        // the start. With no pages both are 0 and the loop adds nothing.
        first = std::clamp(FromPage, 1, std::max(count, 1)) - 1;
        last = std::clamp(ToPage, first + 1, std::max(count, 1)) - 1;
    }
    std::vector<int> pages;
    for (int i = first; i <= last && i < count; ++i) {
        pages.push_back(i);
    }
    PrintSheets(layout, pages, *device);
    return true;
}

void TMvTextPrinter::PrintSheets(TMvLayout& layout, const std::vector<int>& pages,
                                 IMvPrintDevice& device) {
    // Cleared first, so a job that fails reports 0 sheets and not the count of the job before.
    FSheetsPrinted = 0;
    const TMvSheetPlan plan =
        PlanSheets(pages, PageTypes, Copies, Collate, device.CanCopy(), device.CanCollate());
    // Taken from the attached document even when a selection is printed from its temporary copy.
    const QString fileName = QFileInfo(FText->LoadedFileName).fileName();
    device.BeginJob({fileName.isEmpty() ? QStringLiteral("Tavrin") : fileName, plan.deviceCopies,
                     plan.deviceCollate, QueueOptions});
    try {
        TMvPageDrawer drawer(layout);
        const TMvSection* previous = nullptr;
        for (const int index : plan.sheets) {
            const TMvPage& page = layout.Pages(index);
            // The paper is set when the section changes between printed sheets, before the sheet
            // is opened. Sheets from sections A, A, B printed as two collated copies set it four
            // times: A, B, A, B.
            if (previous == nullptr || page.Section != previous) {
                device.Reset({page.Geometry.paperWidth, page.Geometry.paperHeight});
                previous = page.Section;
            }
            QPainter& painter = device.NewSheet(index);
            drawer.DrawPage(painter, index, 100, device.Dpi(), this);
            DrawPageNumber(painter, page, index, device.Dpi());
        }
        // Inside the try block, so a failure while finishing also goes through AbortJob and on to
        // the caller.
        device.EndJob();
        FSheetsPrinted = static_cast<int>(plan.sheets.size());
    } catch (...) {
        device.AbortJob();
        throw;
    }
}

void TMvTextPrinter::DrawPageNumber(QPainter& painter, const TMvPage& page, int pageIndex,
                                    double dpi) const {
    if (!FPageNum.ShownOn(pageIndex)) {
        return;
    }
    // The painter is shared by all sheets of the job, so the scale, font and pen must not leak
    // into the next page.
    painter.save();
    const double scale = TMvPageDrawer::Scale(100, dpi);
    painter.scale(scale, scale);
    QFont font = FPageNum.Font;
    // Twips: a point is 20 of them.
    font.setPixelSize(std::max(1, qRound(FPageNum.Font.pointSizeF() * 20)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(FPageNum.Anchor(page.Geometry), QString::number(pageIndex + 1));
    painter.restore();
}
