/*
 * Drives the text printer, its dialogs and the editor's print action on small RTF documents and
 * checks what reaches the print device. In most printer tests a list of queue names and a device
 * factory are swapped in, so no real printer is needed; the device then either logs its calls or
 * draws sheets into images. A job shows up there as BeginJob, a Reset for the paper, NewSheet per
 * sheet, then EndJob, or AbortJob after an error. Other tests print into a PDF file and read its
 * text back with pdftotext. Modal dialogs are answered from timers, because the call that opens
 * one blocks until it closes.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "core/Error.h"
#include "editor/objects/EditObject.h"
#include "editor/print/EditorPrint.h"
#include "editor/print/PageNumDialog.h"
#include "editor/print/PrintSetupDialog.h"
#include "editor/print/PrintSupport.h"
#include "editor/print/TextPrinter.h"

namespace {

// A device that keeps a log of what it was asked: "reset WxH", "sheet N", "job copies C".
class RecordingDevice : public IMvPrintDevice {
public:
    // The log belongs to the caller and must outlive the device. The two flags decide who makes
    // the copies: a device that can is told the number, otherwise the printer repeats the sheets.
    explicit RecordingDevice(QStringList& log, bool canCopy = false, bool canCollate = false)
        : FLog(log),
          FCanCopy(canCopy),
          FCanCollate(canCollate),
          FImage(10, 10, QImage::Format_RGB32) {}
    bool CanCopy() const override { return FCanCopy; }
    bool CanCollate() const override { return FCanCollate; }
    void BeginJob(const Job& job) override {
        // Logs the copies asked of the device, which stay at 1 when the printer repeats sheets
        // itself, whatever its Copies says.
        FLog << QStringLiteral("job copies %1").arg(job.copies);
    }
    void Reset(const TMvSheetSetup& setup) override {
        // Paper sizes are in twips, 1440 to the inch, as in the RTF: upright A4 is logged as
        // 11906x16838.
        FLog << QStringLiteral("reset %1x%2").arg(setup.paperWidth).arg(setup.paperHeight);
    }
    QPainter& NewSheet(int pageIndex) override {
        // The index counts from 0 and the log from 1, so index 1 reads "sheet 2", matching
        // FromPage and ToPage.
        FLog << QStringLiteral("sheet %1").arg(pageIndex + 1);
        // QPainter refuses to begin while it is active, so the sheet before must be ended first.
        // Sheets share one small image, since only the calls are examined, not the drawing.
        if (FPainter.isActive()) {
            FPainter.end();
        }
        FPainter.begin(&FImage);
        return FPainter;
    }
    double Dpi() const override { return 10; }
    void EndJob() override {
        FPainter.end();
        FLog << QStringLiteral("end");
    }
    void AbortJob() override { FLog << QStringLiteral("abort"); }

private:
    QStringList& FLog;
    bool FCanCopy;
    bool FCanCollate;
    QImage FImage;
    // Declared after FImage so that it is destroyed first: a painter must not outlive the image it
    // is painting on.
    QPainter FPainter;
};

// A printer wired to a logging device, with a document loaded from RTF. The factory captures this
// object's address, so it must stay where it was built.
struct Printer {
    explicit Printer(const char* rtf, bool canCopy = false, bool canCollate = false)
        : document(printtest::LoadRtf(rtf, QStringLiteral("test.rtf"))) {
        printer.SetText(document.get());
        // Replaces the lookup of installed printers, so the outcome does not depend on the machine
        // running the test.
        printer.PrinterNames = [] { return QStringList{QStringLiteral("queue")}; };
        printer.SetDeviceFactory([this, canCopy, canCollate](const QString&, const QString&) {
            // Counts factory calls, which lets a test show that a refused or cancelled print never
            // got as far as a device.
            ++devicesMade;
            return std::make_unique<RecordingDevice>(log, canCopy, canCollate);
        });
    }
    // Declared before the printer so that it is destroyed after it, as the printer is given only a
    // plain pointer.
    std::unique_ptr<TMvTextStorage> document;
    TMvTextPrinter printer;
    QStringList log;
    int devicesMade = 0;
};

TEST(TextPrinter, PrintsTheRangeOnceAndLeavesTheDocumentUnmodified) {
    Printer p(printtest::FivePages);
    ASSERT_EQ(p.printer.PageCount(), 5);
    for (const bool modified : {false, true}) {
        // The log grows from job to job, so the second round would otherwise compare against both.
        p.log.clear();
        p.document->SetModified(modified ? 1 : 0, 0);
        p.printer.PrintRange = prRange;
        p.printer.FromPage = 2;
        p.printer.ToPage = 4;
        ASSERT_TRUE(p.printer.Print(false));
        EXPECT_EQ(p.log.join(u','),
                  QStringLiteral("job copies 1,reset 11906x16838,sheet 2,sheet 3,sheet 4,end"));
        // Checked from both starting states: a print that simply cleared or set the flag would
        // pass one round and fail the other.
        EXPECT_EQ(p.document->IsModified(), modified);
        EXPECT_EQ(p.document->TextMode(), tmTemplate);
    }
}

TEST(TextPrinter, ResetsTheDeviceWhereASectionOfOtherPaperStarts) {
    Printer p(printtest::TwoSections);
    ASSERT_EQ(p.printer.PageCount(), 3);
    ASSERT_TRUE(p.printer.Print(false));
    // Sheet 3 has no reset before it because it lies in the same A5 section as sheet 2; only the
    // step from 16838x11906 to 8391x11906 needs one.
    EXPECT_EQ(p.log.join(u','),
              QStringLiteral("job copies 1,reset 16838x11906,sheet 1,reset 8391x11906,sheet 2,"
                             "sheet 3,end"));
}

TEST(TextPrinter, CopiesGoToADeviceThatCollatesAndAreRepeatedForOneThatCannot) {
    Printer collating(printtest::FivePages, true, true);
    collating.printer.PrintRange = prRange;
    collating.printer.FromPage = 1;
    collating.printer.ToPage = 2;
    collating.printer.Copies = 3;
    collating.printer.Collate = true;
    ASSERT_TRUE(collating.printer.Print(false));
    // The device takes the 3 copies itself, so each page of the range is sent once.
    EXPECT_EQ(collating.log.join(u','),
              QStringLiteral("job copies 3,reset 11906x16838,sheet 1,sheet 2,end"));

    Printer plain(printtest::FivePages);
    plain.printer.PrintRange = prRange;
    plain.printer.FromPage = 1;
    plain.printer.ToPage = 2;
    plain.printer.Copies = 3;
    ASSERT_TRUE(plain.printer.Print(false));
    // This device cannot copy, so the job is opened with 1 copy and the two pages become 2 x 3 = 6
    // sheets. Collate was not set, so the repeats of a page come together instead of as 1, 2, 1,
    // 2.
    EXPECT_EQ(plain.log.join(u','),
              QStringLiteral("job copies 1,reset 11906x16838,sheet 1,sheet 1,sheet 1,sheet 2,"
                             "sheet 2,sheet 2,end"));
}

TEST(TextPrinter, WithoutAPrinterSaysSoAndMakesNoJob) {
    Printer p(printtest::FivePages);
    p.printer.PrinterNames = [] { return QStringList(); };
    try {
        p.printer.Print(false);
        // FAIL records the failure and returns from the test; the catch below takes only the
        // EError that is expected.
        FAIL() << "printing without a printer went on";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Відсутній або некоректно встановлений принтер."));
    }
    EXPECT_EQ(p.devicesMade, 0);
    // The setup dialog refuses to open as well.
    TMvPrintSetupDialog dialog;
    EXPECT_THROW(dialog.Fill(p.printer), EError);
}

TEST(TextPrinter, AFailingDeviceAbortsTheJobAndRestoresTheDocument) {
    Printer p(printtest::FivePages);
    class FailingDevice : public RecordingDevice {
    public:
        using RecordingDevice::RecordingDevice;
        // Throws after the job has begun but before a sheet is handed out, which is why the abort
        // is logged and the count of printed sheets stays 0.
        QPainter& NewSheet(int) override { throw EError(QStringLiteral("paper jam")); }
    };
    p.printer.SetDeviceFactory(
        [&p](const QString&, const QString&) { return std::make_unique<FailingDevice>(p.log); });
    p.document->SetModified(0, 0);
    // Turned on so that the check below can show an aborted job also switches copy mode off.
    p.printer.SetCopyMode(true);
    EXPECT_THROW(p.printer.Print(false), EError);
    EXPECT_TRUE(p.log.contains(QStringLiteral("abort")));
    EXPECT_FALSE(p.document->IsModified());
    EXPECT_EQ(p.document->TextMode(), tmTemplate);
    EXPECT_FALSE(p.printer.CopyMode());
    EXPECT_EQ(p.printer.SheetsPrinted(), 0);
}

TEST(PrintSetupDialog, ShowsThePrinterAndStoresWhatWasChosen) {
    Printer p(printtest::FivePages);
    p.printer.PrinterNames = [] { return QStringList{QStringLiteral("a"), QStringLiteral("b")}; };
    p.printer.SetPrinterName(QStringLiteral("b"));
    p.printer.Copies = 2;
    TMvPrintSetupDialog dialog;
    dialog.Fill(p.printer);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Печать"));
    auto* name = dialog.findChild<QComboBox*>(QStringLiteral("printer"));
    auto* from = dialog.findChild<QSpinBox*>(QStringLiteral("from"));
    auto* to = dialog.findChild<QSpinBox*>(QStringLiteral("to"));
    // The controls are found by object name, and findChild gives null for an unknown one, so this
    // has to stop the test before they are used.
    ASSERT_TRUE(name && from && to);
    EXPECT_EQ(name->currentText(), QStringLiteral("b"));
    EXPECT_EQ(to->maximum(), 5);
    // The upper bound starts at the document's page count, 5, so choosing a range without touching
    // it runs to the last page.
    EXPECT_EQ(to->value(), 5);
    EXPECT_FALSE(from->isEnabled());
    EXPECT_EQ(dialog.findChild<QSpinBox*>(QStringLiteral("copies"))->value(), 2);

    dialog.findChild<QRadioButton*>(QStringLiteral("range"))->setChecked(true);
    EXPECT_TRUE(from->isEnabled());
    // Each bound holds the other.
    to->setValue(3);
    // Moving the start past the end pulls the end along: with 3 as the end, a start of 4 makes
    // both 4. The bounds are then set to 2 and 3 for the job below.
    from->setValue(4);
    EXPECT_EQ(to->value(), 4);
    from->setValue(2);
    to->setValue(3);
    // Uses the enum value as a row number, so the rows of the list must keep the order of the
    // enum.
    dialog.findChild<QComboBox*>(QStringLiteral("pageTypes"))->setCurrentIndex(ptOddPagesOnly);
    dialog.findChild<QCheckBox*>(QStringLiteral("collate"))->setChecked(true);
    dialog.findChild<QCheckBox*>(QStringLiteral("showNumbers"))->setChecked(true);
    name->setCurrentText(QStringLiteral("a"));
    // The printer's name changes as soon as it is picked in the list, before Store is called.
    EXPECT_EQ(p.printer.PrinterName(), QStringLiteral("a"));
    dialog.Store(p.printer);
    // The numbering switch has a call of its own, separate from Store.
    dialog.StoreShowNumbers(p.printer);
    EXPECT_EQ(p.printer.PrintRange, prRange);
    EXPECT_EQ(p.printer.FromPage, 2);
    EXPECT_EQ(p.printer.ToPage, 3);
    EXPECT_EQ(p.printer.PageTypes, ptOddPagesOnly);
    EXPECT_TRUE(p.printer.Collate);
    EXPECT_TRUE(p.printer.PageNum().Show);

    ASSERT_TRUE(p.printer.Print(false));
    // Pages 2 to 3 limited to odd ones leave page 3, and the 2 copies set before Fill are made by
    // repeating it, since this device cannot copy.
    EXPECT_EQ(p.log.join(u','),
              QStringLiteral("job copies 1,reset 11906x16838,sheet 3,sheet 3,end"));
}

}  // namespace

namespace {

// The first paragraph whose text holds a word.
TMvParagraph* ParagraphWith(const TMvTextStorage& document, const QString& word) {
    for (int i = 0; i < document.ParagraphCount(); ++i) {
        TMvParagraph* paragraph = document.Paragraphs(i);
        if (paragraph->GetText(0, paragraph->Length()).contains(word)) {
            return paragraph;
        }
    }
    // Callers must check for null before using the result. A paragraph that is found still belongs
    // to the document.
    return nullptr;
}

// Printing to a file asks for the file after the setup dialog, offering PDF documents first;
// cancelling that question prints nothing.
TEST(TextPrinter, PrintingToAFileAsksForAPdfDocument) {
    Printer p(printtest::FivePages);
    p.printer.PrintToFile = true;
    QStringList filters;
    QString selected;
    QTimer answer;
    // Runs inside the event loops of the dialogs that Print opens. One tick accepts the setup
    // dialog and a later one finds the file dialog; a tick with no modal window matches neither
    // cast and does nothing.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* setup = dynamic_cast<TMvPrintSetupDialog*>(modal)) {
            setup->accept();
        } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            // Stopped before the dialog is rejected, so no further tick comes. The filters are
            // read while the dialog still exists.
            answer.stop();
            filters = files->nameFilters();
            selected = files->selectedNameFilter();
            files->reject();
        }
    });
    answer.start(20);
    // Cancelling is reported by the return value, not by an exception.
    EXPECT_FALSE(p.printer.Print(true));
    EXPECT_EQ(filters, QStringList({QStringLiteral("Усі файли (*)"),
                                    QStringLiteral("Документи PDF (*.pdf)")}));
    // The PDF filter stands second in the list, but it is the one selected when the dialog opens.
    EXPECT_EQ(selected, QStringLiteral("Документи PDF (*.pdf)"));
    EXPECT_EQ(p.devicesMade, 0);
}

// The current page and the selection, printed into a PDF file: the caret's page alone, and the
// selected text laid out as a document of its own, numbered from its own first page.
TEST(TextPrinter, PrintsTheCaretsPageOrTheSelectionAlone) {
    auto document = printtest::LoadRtf(printtest::FivePages, QStringLiteral("pages.rtf"));
    TMvTextPrinter printer;
    printer.SetText(document.get());
    QTemporaryDir dir;
    printer.PrintToFile = true;
    printer.OutputFileName = dir.filePath(QStringLiteral("out.pdf"));
    printer.PageNum().Show = true;
    TMvParagraph* three = ParagraphWith(*document, QStringLiteral("Page three"));
    TMvParagraph* four = ParagraphWith(*document, QStringLiteral("Page four"));
    ASSERT_TRUE(three && four);

    TMvSelection caret;
    // Start and end are the same position, so this is a bare caret, on the third page.
    caret.Set(three, 2, three, 2);
    printer.SetEditorSelection(&caret);
    printer.PrintRange = prCurrent;
    ASSERT_TRUE(printer.Print(false));
    // The last word is the printed page number: a page printed alone keeps its number in the
    // document, 3, rather than becoming 1.
    EXPECT_EQ(printtest::PdfPages(printer.OutputFileName), QStringList({"Page three 3"}));

    TMvSelection selection;
    // Starting at offset 5 leaves "Page" out of the first paragraph, while ending at 10 takes in
    // the whole of "Page four".
    selection.Set(three, 5, four, 10);
    printer.SetEditorSelection(&selection);
    printer.PrintRange = prSelection;
    ASSERT_TRUE(printer.Print(false));
    // The page break between the two paragraphs is kept, giving two pages, numbered 1 and 2
    // although they come from pages 3 and 4. The file of the print before is replaced.
    EXPECT_EQ(printtest::PdfPages(printer.OutputFileName), QStringList({"three 1", "Page four 2"}));
}

// The sheets drawn, as images of the page at 40 dots per inch, into the test's list.
class ImageDevice : public IMvPrintDevice {
public:
    explicit ImageDevice(std::vector<QImage>& sheets) : FSheets(sheets) {}
    bool CanCopy() const override { return true; }
    bool CanCollate() const override { return true; }
    void BeginJob(const Job&) override {}
    void Reset(const TMvSheetSetup& setup) override {
        // Twips to pixels in whole numbers: A4 gives 11906 * 40 / 1440 = 330 by 16838 * 40 / 1440
        // = 467. Reset must come before the first NewSheet, which takes its image size from here.
        FSize = QSize(setup.paperWidth * 40 / 1440, setup.paperHeight * 40 / 1440);
    }
    QPainter& NewSheet(int) override {
        // The painter has to let go of the last image before the vector grows, since growing may
        // move the images it holds.
        FPainter.end();
        FSheets.emplace_back(FSize, QImage::Format_RGB32);
        // A new QImage has undefined pixels, which HasColour could take for colour.
        FSheets.back().fill(Qt::white);
        FPainter.begin(&FSheets.back());
        return FPainter;
    }
    // Must match the 40 used for the size in Reset, or the page would not fit its image.
    double Dpi() const override { return 40; }
    void EndJob() override { FPainter.end(); }
    void AbortJob() override { FPainter.end(); }

private:
    std::vector<QImage>& FSheets;
    QSize FSize;
    QPainter FPainter;
};

// Whether any pixel of the image is other than black, white or a grey between them.
bool HasColour(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Given a braced list, std::minmax returns values rather than references, so low and
            // high stay valid after the temporaries are gone.
            const auto [low, high] = std::minmax({c.red(), c.green(), c.blue()});
            // A spread of up to 40 between the channels still counts as grey: (120, 120, 130)
            // passes, while (0, 0, 128) is colour.
            if (high - low > 40) {
                return true;
            }
        }
    }
    return false;
}

// The selection's copy prints in preview mode as the document does: a field's value in the
// text's own colour, not in the template's field colours.
TEST(TextPrinter, SelectionPrintsItsFieldsAsPlainText) {
    // The whole document is printed as the yardstick, then the selection's copy is held to the
    // same check.
    for (const TMvPrintRange range : {prAllPages, prSelection}) {
        auto document = printtest::LoadRtf(printtest::FivePages, QStringLiteral("pages.rtf"));
        TMvParagraph* three = ParagraphWith(*document, QStringLiteral("Page three"));
        ASSERT_TRUE(three);
        // The document takes ownership of the object; the plain pointer is kept only to set its
        // value.
        auto* field = static_cast<TMvInputObject*>(
            document->InsertObjectAt(std::make_unique<TMvEditObject>(), TMvPosition(three, 4)));
        field->SetValueText(QStringLiteral("ЗНАЧЕННЯ ПОЛЯ ЗНАЧЕННЯ ПОЛЯ"));
        std::vector<QImage> sheets;
        TMvTextPrinter printer;
        printer.SetText(document.get());
        printer.PrinterNames = [] { return QStringList{QStringLiteral("queue")}; };
        printer.SetDeviceFactory([&sheets](const QString&, const QString&) {
            return std::make_unique<ImageDevice>(sheets);
        });
        TMvSelection selection;
        // The end is read after the field went in, so the selection covers the field and stops
        // before the paragraph mark.
        selection.Set(three, 0, three,
                      static_cast<TMvTextParagraph*>(three)->ParagraphMarkOffset());
        printer.SetEditorSelection(&selection);
        printer.PrintRange = range;
        ASSERT_TRUE(printer.Print(false));
        // With no sheets the loop below would check nothing and the test would pass.
        ASSERT_FALSE(sheets.empty());
        for (const QImage& sheet : sheets) {
            EXPECT_FALSE(HasColour(sheet)) << "range " << range;
        }
    }
}

// Copy mode lets empty signature places print; printing switches it off again.
TEST(TextPrinter, CopyModeHoldsForOneJobOnly) {
    // Declared before the Printer, so it outlives the printer that is pointed at it below.
    auto document = printtest::LoadRtf(printtest::FivePages, QStringLiteral("pages.rtf"));
    auto* signature = static_cast<TMvInputObject*>(document->InsertObjectAt(
        std::make_unique<TMvEditObject>(), TMvPosition(document->Paragraphs(0), 4)));
    signature->SetSignatureText(QStringLiteral("Секретар"));
    signature->SetIsSignature(true);
    Printer p(printtest::FivePages);
    // Takes the place of the document the Printer loaded for itself; copy mode must act on the one
    // holding the signature.
    p.printer.SetText(document.get());
    ASSERT_TRUE(signature->PrintEmpty());
    p.printer.SetCopyMode(true);
    // The mode reaches the object at once, before a job starts: PrintEmpty goes from true to false
    // here and is true again after the job.
    EXPECT_FALSE(signature->PrintEmpty());
    ASSERT_TRUE(p.printer.Print(false));
    EXPECT_FALSE(p.printer.CopyMode());
    EXPECT_TRUE(signature->PrintEmpty());
}

}  // namespace

namespace {

// OK copies the dialog's settings into the numbering and marks it configured; Cancel leaves it.
TEST(PageNumDialog, OkStoresTheSettingsAndCancelLeavesThem) {
    // Widgets need the application to exist. No document is loaded here, which would otherwise
    // create it.
    printtest::App();
    for (const bool ok : {true, false}) {
        TPageNum numbering;
        TdlgPageNumSetup dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Нумерация страниц"));
        // Execute blocks until the dialog closes, so the choices are queued beforehand and run
        // once its event loop starts.
        QTimer::singleShot(0, &dialog, [&dialog, ok] {
            dialog.findChild<QRadioButton*>(QStringLiteral("top"))->setChecked(true);
            dialog.findChild<QCheckBox*>(QStringLiteral("firstPage"))->setChecked(false);
            ok ? dialog.accept() : dialog.reject();
        });
        EXPECT_EQ(dialog.Execute(numbering), ok);
        EXPECT_EQ(numbering.Configured, ok);
        // On OK the "top" button makes this false. On Cancel the numbering keeps its defaults: at
        // the bottom, shown on the first page, not configured.
        EXPECT_EQ(numbering.AtBottom, !ok);
        EXPECT_EQ(numbering.OnFirstPage, !ok);
        // The alignment is not touched in the dialog, so it must come through OK unchanged as
        // well.
        EXPECT_EQ(numbering.Align, TPageNum::alRight);
    }
}

}  // namespace

namespace {

// The print action keeps one printer view a document, owned by the owner window; with no print
// system the user gets the message (raised for the program's error handler) and nothing prints.
TEST(EditorPrint, OneViewADocumentThatGoesWithItsOwnerAndNoPrintWithoutPrinters) {
    QTemporaryDir dir;
    // Points CUPS at a socket that does not exist, so no queue is found even on a machine with
    // printers. It must be set before Execute looks for them, and it stays set for the rest of the
    // process.
    qputenv("CUPS_SERVER", dir.filePath(QStringLiteral("no-scheduler.sock")).toLocal8Bit());
    auto document = printtest::LoadRtf(printtest::FivePages, QStringLiteral("pages.rtf"));
    auto owner = std::make_unique<QWidget>();
    TMvTextPrinter& printer = TMvEditorPrint::PrinterOf(*document, owner.get());
    EXPECT_EQ(&TMvEditorPrint::PrinterOf(*document, owner.get()), &printer);
    // The printer is registered with the document as a view, and Slot is its index there.
    EXPECT_EQ(document->Views(printer.Slot()), &printer);
    try {
        TMvEditorPrint::Execute(*document, owner.get());
        FAIL() << "printing without a print system went on";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Відсутній або некоректно встановлений принтер."));
    }
    EXPECT_EQ(printer.SheetsPrinted(), 0);
    // Read while the printer still exists: resetting the owner destroys it and leaves the
    // reference dangling.
    const int slot = printer.Slot();
    owner.reset();
    // The document outlives the view, so its slot must have been emptied rather than left pointing
    // at the destroyed printer.
    EXPECT_EQ(document->Views(slot), nullptr);
}

}  // namespace
