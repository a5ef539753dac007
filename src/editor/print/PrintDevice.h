#pragma once

#include <QPainter>
#include <QString>
#include <map>

// The paper a sheet is printed on (twips, as the page lies: a landscape page is wider than high).
struct TMvSheetSetup {
    int paperWidth = 0;
    int paperHeight = 0;
    bool Landscape() const { return paperWidth > paperHeight; }
    bool operator==(const TMvSheetSetup&) const = default;
};

// Where the printer view's sheets go: a print queue of the print system, or a file. Failures
// raise EError with the print system's message.
class IMvPrintDevice {
public:
    struct Job {
        QString name;
        int copies = 1;  // copies the device makes itself (1 when the view repeats the sheets)
        bool collate = false;
        // The queue's options chosen for the job, by their print system names ("sides":
        // "two-sided-long-edge"); a file ignores them.
        std::map<QString, QString> options;
    };

    virtual ~IMvPrintDevice() = default;
    // Can the device make copies, and whole sets of them, from one copy of the job?
    virtual bool CanCopy() const = 0;
    virtual bool CanCollate() const = 0;
    virtual void BeginJob(const Job& job) = 0;
    // The device is set up for the paper of the sheets that follow (a section of another page
    // setup starts); the first sheet always follows one.
    virtual void Reset(const TMvSheetSetup& setup) = 0;
    // A new sheet for the page of an index of the document: a painter whose origin is the
    // paper's top left corner, at Dpi() dots per inch.
    virtual QPainter& NewSheet(int pageIndex) = 0;
    virtual double Dpi() const = 0;
    // The job is complete and handed to the print system.
    virtual void EndJob() = 0;
    // After a failure: whatever was started is dropped.
    virtual void AbortJob() = 0;
};
