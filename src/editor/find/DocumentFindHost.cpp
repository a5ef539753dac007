/*
 * Keeps a caret and an anchor as two bookmarks in one document, so that a search can set and read
 * a selection without a window. The anchor holds the start and the caret the end; when both stand
 * at one position, nothing is selected.
 */
#include "editor/find/DocumentFindHost.h"

TMvDocumentFindHost::TMvDocumentFindHost(TMvTextStorage& document) : FDocument(document) {
    // Paragraph 0 is used at once, so the document needs at least one paragraph here.
    FCaret.SetPosition(document.Paragraphs(0), 0);
    FAnchor.SetPosition(document.Paragraphs(0), 0);
}

TMvPosition TMvDocumentFindHost::FindCaret() const {
    return TMvPosition(FCaret.Paragraph(), FCaret.Offset());
}

TMvPosition TMvDocumentFindHost::SelectionStart() const {
    return TMvPosition(FAnchor.Paragraph(), FAnchor.Offset());
}

void TMvDocumentFindHost::FindMoveCaret(const TMvPosition& position) {
    FCaret.SetPosition(position.Paragraph(), position.Offset());
    FAnchor.SetPosition(position.Paragraph(), position.Offset());
}

void TMvDocumentFindHost::FindSelect(const TMvPosition& start, const TMvPosition& end) {
    FAnchor.SetPosition(start.Paragraph(), start.Offset());
    FCaret.SetPosition(end.Paragraph(), end.Offset());
}

void TMvDocumentFindHost::FindClearSelection() {
    FAnchor.SetPosition(FCaret.Paragraph(), FCaret.Offset());
}

void TMvDocumentFindHost::FindSaveUndo() {
    // Counted even when no recorder is set.
    ++UndoRecords;
    if (SaveUndo) {
        SaveUndo();
    }
}
