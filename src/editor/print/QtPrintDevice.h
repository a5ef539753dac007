#pragma once

#include <QPrinter>
#include <memory>

#include "editor/print/PrintDevice.h"

// A print queue of the print system (CUPS) or a PDF file, through Qt print support.
//
// The device declares that it makes no copies: the printer view then puts every sheet of every
// copy into the job itself. A job goes to CUPS as a PDF, and a queue without a driver (raw, or
// one whose filters ignore the copy count) would print it once; with all sheets in the job the
// paper is right on any queue.
class TMvQtPrintDevice : public IMvPrintDevice {
public:
    // printerName: a queue of the print system (empty: its default queue), ignored when
    // pdfFile is given.
    TMvQtPrintDevice(const QString& printerName, const QString& pdfFile);
    ~TMvQtPrintDevice() override;

    bool CanCopy() const override { return false; }
    bool CanCollate() const override { return false; }
    void BeginJob(const Job& job) override;
    void Reset(const TMvSheetSetup& setup) override;
    QPainter& NewSheet(int pageIndex) override;
    double Dpi() const override;
    void EndJob() override;
    void AbortJob() override;

    // The queues of the print system, sorted, and its default one (empty when none).
    static QStringList PrinterNames();
    static QString DefaultPrinterName();

private:
    std::unique_ptr<QPrinter> FPrinter;
    QPainter FPainter;
    bool FSheetStarted = false;
};
