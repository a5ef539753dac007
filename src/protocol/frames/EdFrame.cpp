/*
 * Joins one editor widget to the one document it shows, and passes loading, filling, saving and
 * printing on to the merge, template and print functions. Each load builds a complete new document
 * first and then swaps it in, so a load that throws leaves the old one in place. The fills change
 * the document directly, not through the editor, which is why a repaint follows each of them. The
 * editor and the printer view's owner window both depend on the document, so the order in which
 * the three are replaced or destroyed matters.
 */
#include "protocol/frames/EdFrame.h"

#include <QFileInfo>
#include <QVBoxLayout>

#include "editor/control/TextEditor.h"
#include "editor/io/RtfFilter.h"
#include "editor/model/document/TextStorage.h"
#include "editor/print/EditorPrint.h"
#include "platform/dialogs/MessageBox.h"
#include "protocol/TemplateChecks.h"
#include "session/Util.h"

namespace {

// The frame's own document until the first load: centimetres, A4 upright, the court's margins.
std::unique_ptr<TMvTextStorage> DesignedDocument() {
    auto document = std::make_unique<TMvTextStorage>();
    document->SetMeasurementUnit(muCentimeters);
    // A reference to the document's own default style, so the setters below change the document
    // itself.
    TMvPageStyle& page = document->DefaultPageStyle();
    page.SetLeftMargin(1140);
    page.SetRightMargin(570);
    page.SetTopMargin(570);
    page.SetBottomMargin(570);
    page.SetGutter(0);
    page.SetPaperSizeCode(0);
    page.SetLandscape(false);
    page.SetMarginMirror(false);
    return document;
}

// Whether a damaged protocol is to be printed all the same: a question whose default is No.
// Without a message box to ask in, it is not printed.
bool PrintDamagedAllTheSame(const QString& warning) {
    // Only an explicit Yes prints; a null box or another answer gives false.
    TMessageBox* box = TMessageBox::Installed();
    return box && box->Show({warning + QStringLiteral(" Друкувати протокол?"),
                             QStringLiteral("Запит"),
                             TMsgIcon::Question,
                             {TMsgButton::No, TMsgButton::Yes}}) == TMsgButton::Yes;
}

}  // namespace

TEdFrame::TEdFrame(QWidget* parent)
    : QWidget(parent), FEditor(new TMvTextEditor(this)), FReport(TUtil::ShowWarning) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FEditor);
    FEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FEditor->SetViewingMode(vmPageLayout);
    FEditor->SetZoom(100);
    ReplaceDocument(DesignedDocument());
}

// `FDocument` is destroyed as a member right after this body, but child widgets are deleted only
// later, by the `QWidget` destructor. Without the explicit deletes both would outlive the document
// they use. A deleted child leaves its parent's list, so it is not deleted twice.
TEdFrame::~TEdFrame() {
    // The editor and the printer view leave the document before it goes.
    delete FPrintOwner;
    delete FEditor;
}

// The editor moves to the new document while the old one still exists, then the old printer view's
// owner goes, and only the move assignment destroys the old document. Changing this order would
// leave the editor or the view on a dead document. In the constructor's call `FPrintOwner` is
// still null, and deleting null does nothing.
void TEdFrame::ReplaceDocument(std::unique_ptr<TMvTextStorage> document) {
    FEditor->SetText(*document);
    delete FPrintOwner;
    FDocument = std::move(document);
    FPrintOwner = new QWidget(this);
    // An explicit hide keeps this child from appearing when the frame itself is shown.
    FPrintOwner->hide();
}

void TEdFrame::Refresh() {
    FEditor->viewport()->update();
}

void TEdFrame::LoadProtocol(const QString& fileName) {
    // Hidden before the load, so the unfilled document is not seen; if the load throws, the editor
    // stays hidden over the old document.
    FEditor->hide();
    ReplaceDocument(protocolmerge::LoadProtocol(fileName));
    FEditor->SetZoom(-1);
    Refresh();
}

void TEdFrame::FillHeader(const QString& headerText) {
    protocolmerge::FillHeader(*FDocument, headerText);
    Refresh();
}

void TEdFrame::FillJudgeAndSecretary(const QString& presidingJudge, const QString& secretary) {
    protocolmerge::FillJudgeAndSecretary(*FDocument, presidingJudge, secretary);
    Refresh();
}

void TEdFrame::FillJudges(const QString& lines) {
    protocolmerge::FillJudges(*FDocument, lines, FReport);
    Refresh();
}

void TEdFrame::FillAssessors(const QString& lines) {
    protocolmerge::FillAssessors(*FDocument, lines, FReport);
    Refresh();
}

void TEdFrame::FillParticipants(const QString& roles, const QString& names) {
    protocolmerge::FillParticipants(*FDocument, roles, names, FReport);
    Refresh();
}

void TEdFrame::FillJournal(const TMeeting::JournalColumns& journal) {
    protocolmerge::FillJournal(*FDocument, journal, FReport);
    Refresh();
}

void TEdFrame::FillProtocol(const protocolmerge::TProtocolData& data) {
    protocolmerge::FillProtocol(*FDocument, data, FReport);
    Refresh();
}

void TEdFrame::ShowEditor(bool visible) {
    // Dropping the history keeps the user from undoing the merge's fills one by one.
    FEditor->ClearUndo();
    FEditor->setVisible(visible);
}

QString TEdFrame::DamageWarning() const {
    return mvrtf::DamageWarning(*FDocument, FDocument->LoadedFileName);
}

bool TEdFrame::PrintDocument() {
    const QString warning = DamageWarning();
    if (!warning.isEmpty() && !PrintDamagedAllTheSame(warning)) {
        return false;
    }
    return TMvEditorPrint::Execute(*FDocument, FPrintOwner, &FEditor->Selection());
}

void TEdFrame::PrintProtocol(const QString& fileName, const protocolmerge::TProtocolData& data) {
    // Tested before the load, so a missing file leaves the current document untouched instead of
    // raising a reading error.
    if (!QFileInfo::exists(fileName)) {
        return;
    }
    LoadProtocol(fileName);
    FillProtocol(data);
    ShowEditor(false);
    PrintDocument();
}

void TEdFrame::LoadTemplate(const QString& fileName) {
    ReplaceDocument(protocoltemplate::LoadTemplate(fileName));
    Refresh();
}

void TEdFrame::NewTemplate() {
    ReplaceDocument(protocoltemplate::NewTemplate());
    Refresh();
}

bool TEdFrame::SaveTemplate(const QString& fileName) {
    return protocoltemplate::SaveTemplate(*FDocument, fileName);
}

bool TEdFrame::IsTemplateModified() const {
    return protocoltemplate::IsTemplateModified(*FDocument);
}

bool TEdFrame::CheckTemplate() {
    // The fault goes straight to the warning box, not through `FReport`, so `SetFailureReport`
    // does not redirect it.
    return protocoltemplate::CheckTemplate(*FDocument, FTableGR, TUtil::ShowWarning);
}
