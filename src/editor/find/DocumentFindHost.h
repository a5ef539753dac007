#pragma once

#include <QStringList>
#include <functional>

#include "editor/find/FindProcessor.h"
#include "editor/model/document/TextStorage.h"

// A find host without a window: the caret and the selection are its own bookmarks, the
// messages are collected, and an undo recorder may be given. The tool and the tests search
// documents through it as the editor's dialog does.
class TMvDocumentFindHost : public IMvFindHost {
public:
    explicit TMvDocumentFindHost(TMvTextStorage& document);

    TMvTextStorage& FindDocument() const override { return FDocument; }
    TMvPosition FindCaret() const override;
    void FindMoveCaret(const TMvPosition& position) override;
    void FindSelect(const TMvPosition& start, const TMvPosition& end) override;
    void FindClearSelection() override;
    TMvTextObject* FindCaretObject() const override { return FActive; }
    void FindActivate(TMvTextObject& object) override { FActive = &object; }
    void FindSaveUndo() override;
    void FindMessage(const QString& text) override { Messages << text; }

    // The selection's start (the caret is its end).
    TMvPosition SelectionStart() const;

    // Called for every undo record the processor asks for.
    std::function<void()> SaveUndo;
    QStringList Messages;
    int UndoRecords = 0;

private:
    TMvTextStorage& FDocument;
    TMvBookmark FCaret;
    TMvBookmark FAnchor;
    TMvTextObject* FActive = nullptr;
};
