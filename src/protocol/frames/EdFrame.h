#pragma once

#include <QWidget>
#include <memory>

#include "protocol/LinkTable.h"
#include "protocol/ProtocolMerge.h"

class TMvTextEditor;
class TMvTextStorage;

// A panel holding an editor on a protocol document or a template: it loads, fills, shows and
// prints the document through the merge and the template functions. The main window keeps an
// invisible one for printing, the preview window and the template editor show theirs.
class TEdFrame : public QWidget {
public:
    explicit TEdFrame(QWidget* parent = nullptr);
    ~TEdFrame() override;

    TMvTextEditor& RTFEd() const { return *FEditor; }
    TMvTextStorage& TextStorage() const { return *FDocument; }
    // The link table the template checks use; the template editor fills it.
    TLinkTable& TableGR() { return FTableGR; }

    // A failure inside a list, participant or journal step goes here; by default it is shown
    // in a warning box and the merge goes on.
    void SetFailureReport(protocolmerge::TFailureReport report) { FReport = std::move(report); }

    // The protocol document replaces the frame's document, fitted to the page width, in
    // preview mode; the editor stays hidden until ShowEditor. A reading failure is passed on.
    void LoadProtocol(const QString& fileName);
    void FillHeader(const QString& headerText);
    void FillJudgeAndSecretary(const QString& presidingJudge, const QString& secretary);
    void FillJudges(const QString& lines);
    void FillAssessors(const QString& lines);
    void FillParticipants(const QString& roles, const QString& names);
    void FillJournal(const TMeeting::JournalColumns& journal);
    // Every fill, in the order printing and preview run them.
    void FillProtocol(const protocolmerge::TProtocolData& data);
    // The filled document starts with no undo history.
    void ShowEditor(bool visible);
    // The warning for a document its load found damaged, naming the file; empty for a sound one.
    QString DamageWarning() const;
    // The kit's print action on the document: the setup dialog, then the job; true when a job
    // went to the print system. A damaged document is printed only when the user agrees
    // ("Запит", default No).
    bool PrintDocument();
    // Print's whole sequence on a protocol document: load, every fill, the editor hidden, the
    // kit's print action. Nothing happens when the document does not exist.
    void PrintProtocol(const QString& fileName, const protocolmerge::TProtocolData& data);

    void LoadTemplate(const QString& fileName);
    void NewTemplate();
    bool SaveTemplate(const QString& fileName);
    bool IsTemplateModified() const;
    // The check before a modified template is saved; its fault is shown in a warning box.
    bool CheckTemplate();

private:
    void ReplaceDocument(std::unique_ptr<TMvTextStorage> document);
    void Refresh();

    TMvTextEditor* FEditor;
    std::unique_ptr<TMvTextStorage> FDocument;
    // The window the document's printer view belongs to: it goes before its document does.
    QWidget* FPrintOwner = nullptr;
    TLinkTable FTableGR;
    protocolmerge::TFailureReport FReport;
};
