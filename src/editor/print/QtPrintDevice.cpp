/*
 * Carries a print job through QPrinter, either to a queue or into a PDF file, as picked once in
 * the constructor. BeginJob sets the job's attributes, Reset sets the paper, and NewSheet then
 * hands out one shared painter for sheet after sheet until EndJob or AbortJob closes it. The
 * painter starts with the first sheet, so the first Reset has to come before it. Failures are
 * raised as EError.
 */
#include "editor/print/QtPrintDevice.h"

#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinterInfo>
#include <optional>

#include "core/Error.h"

namespace {

// Qt's CUPS print engine hands the print system further job options given under this key, as a
// list of names and values in turn.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Two-sided printing goes through the printer's duplex setting, which the engine always states
// as "sides" itself.
std::optional<QPrinter::DuplexMode> DuplexOf(const QString& sides) {
    if (sides == u"one-sided") {
        return QPrinter::DuplexNone;
    }
    if (sides == u"two-sided-long-edge") {
        return QPrinter::DuplexLongSide;
    }
    if (sides == u"two-sided-short-edge") {
        return QPrinter::DuplexShortSide;
    }
    // An unknown keyword gives no mode, and BeginJob then leaves the printer's duplex setting as
    // it was.
    return std::nullopt;
}

}  // namespace

TMvQtPrintDevice::TMvQtPrintDevice(const QString& printerName, const QString& pdfFile) {
    if (pdfFile.isEmpty()) {
        QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                  : QPrinterInfo::printerInfo(printerName);
        // A print system without a default queue prints on its first one.
        if (info.isNull() && printerName.isEmpty() && !PrinterNames().isEmpty()) {
            info = QPrinterInfo::printerInfo(PrinterNames().first());
        }
        // Reached for a named queue that does not exist, or for an empty name when there is no
        // queue at all. A wrong name does not fall back to another printer.
        if (info.isNull()) {
            throw EError(QStringLiteral("Принтер «%1» не знайдено.").arg(printerName));
        }
        FPrinter = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    } else {
        FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        FPrinter->setOutputFormat(QPrinter::PdfFormat);
        FPrinter->setOutputFileName(pdfFile);
    }
    // Pages are drawn on the whole paper: the page's own margins place the text.
    FPrinter->setFullPage(true);
}

TMvQtPrintDevice::~TMvQtPrintDevice() {
    // A job left open, for example by an exception, is cancelled here rather than finished with
    // part of its sheets.
    if (FPainter.isActive()) {
        AbortJob();
    }
}

void TMvQtPrintDevice::BeginJob(const Job& job) {
    FPrinter->setDocName(job.name);
    FPrinter->setCopyCount(job.copies);
    FPrinter->setCollateCopies(job.collate);
    // Queue options go to a print system only; a PDF file has none to receive them.
    if (FPrinter->outputFormat() == QPrinter::NativeFormat) {
        QStringList others;
        for (const auto& [name, value] : job.options) {
            if (name == u"sides") {
                if (const auto duplex = DuplexOf(value)) {
                    FPrinter->setDuplex(*duplex);
                }
            } else {
                // Names and values alternate: media-source=tray-2 and print-color-mode=color
                // become four strings, "media-source", "tray-2", "print-color-mode", "color".
                others << name << value;
            }
        }
        FPrinter->printEngine()->setProperty(kCupsOptions, others);
    }
    // Makes the next NewSheet begin the painter instead of asking for a further page.
    FSheetStarted = false;
}

void TMvQtPrintDevice::Reset(const TMvSheetSetup& setup) {
    // The paper is named upright and turned by the orientation, as print systems expect.
    const QSizeF upright(std::min(setup.paperWidth, setup.paperHeight) / 1440.0,
                         std::max(setup.paperWidth, setup.paperHeight) / 1440.0);
    // Sizes arrive in twips, 1440 to the inch. Landscape A4, 16838 by 11906, is named as 8.27 by
    // 11.69 inches and turned by the orientation; passing the width first as well would turn it
    // twice.
    const QPageLayout layout(QPageSize(upright, QPageSize::Inch),
                             setup.Landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(0, 0, 0, 0));
    if (!FPrinter->setPageLayout(layout)) {
        throw EError(QStringLiteral("Принтер не приймає розмір паперу %1×%2 мм.")
                         .arg(qRound(setup.paperWidth * 25.4 / 1440))
                         .arg(qRound(setup.paperHeight * 25.4 / 1440)));
    }
}

QPainter& TMvQtPrintDevice::NewSheet(int /*pageIndex*/) {
    // Beginning the painter already opens the first page, so newPage is called from the second
    // sheet on; calling it for the first would put out a blank one.
    if (!FSheetStarted) {
        if (!FPainter.begin(FPrinter.get())) {
            throw EError(QStringLiteral("Не вдалося почати друк на «%1».")
                             .arg(FPrinter->outputFileName().isEmpty()
                                      ? FPrinter->printerName()
                                      : FPrinter->outputFileName()));
        }
        FSheetStarted = true;
    } else if (!FPrinter->newPage()) {
        throw EError(QStringLiteral("Не вдалося почати новий аркуш."));
    }
    return FPainter;
}

double TMvQtPrintDevice::Dpi() const {
    return FPrinter->resolution();
}

void TMvQtPrintDevice::EndJob() {
    // Ending the painter completes the document, so the printer's state is looked at afterwards. A
    // job without sheets has no active painter and goes straight to that check.
    if (FPainter.isActive() && !FPainter.end()) {
        throw EError(QStringLiteral("Не вдалося завершити друк."));
    }
    if (FPrinter->printerState() == QPrinter::Error) {
        throw EError(QStringLiteral("Система друку не прийняла завдання."));
    }
}

void TMvQtPrintDevice::AbortJob() {
    if (FPainter.isActive()) {
        // The abort comes before the painter ends, since ending it first would complete the job. A
        // second call finds the painter inactive and does nothing.
        FPrinter->abort();
        FPainter.end();
    }
}

QStringList TMvQtPrintDevice::PrinterNames() {
    QStringList names = QPrinterInfo::availablePrinterNames();
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString TMvQtPrintDevice::DefaultPrinterName() {
    return QPrinterInfo::defaultPrinterName();
}
