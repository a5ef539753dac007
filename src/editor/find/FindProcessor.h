#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "editor/model/document/Position.h"
#include "editor/model/styles/Style.h"

class TMvTextStorage;
class TMvTextObject;
class TMvTextParagraph;
class TMvFindProcessor;

// What the find processor needs of the editor it searches for: the document, the caret and the
// selection, the field being edited, the undo history, a place for its messages and, for the
// interactive mode, the dialog. A window-free host (the tool, the tests) keeps a caret and a
// selection of its own.
class IMvFindHost {
public:
    virtual TMvTextStorage& FindDocument() const = 0;
    virtual TMvPosition FindCaret() const = 0;
    virtual void FindMoveCaret(const TMvPosition& position) = 0;
    // The selection from start to end (equal ends: the selection is cleared, the caret there).
    virtual void FindSelect(const TMvPosition& start, const TMvPosition& end) = 0;
    virtual void FindClearSelection() = 0;
    // The input object being edited (none outside fields).
    virtual TMvTextObject* FindCaretObject() const = 0;
    // Makes the object the one being edited (protected text).
    virtual void FindActivate(TMvTextObject& object) = 0;
    // Records the present state for undo (kind caret, every value).
    virtual void FindSaveUndo() = 0;
    virtual void FindMessage(const QString& text) = 0;
    // Interactive mode: the dialog is shown (made once per opening), or forgotten.
    virtual void FindShowDialog(TMvFindProcessor& processor) {}
    virtual void FindForgetDialog() {}
    virtual bool FindReadOnly() const { return false; }

protected:
    ~IMvFindHost() = default;
};

enum TFindMode : int { fmInteractive, fmBackground };
enum TFindDirection : int { fdBack, fdForward };
enum TMvTextFindOption : int { foWholeWords = 1, foCaseSensitive = 2 };
using TMvTextFindOptions = int;  // a set of TMvTextFindOption flags
enum TFindFontOption : int {
    mfoColor = 1,
    mfoBackFontColor = 2,
    mfoUnderlineColor = 4,
    mfoStyle = 8,
};

// How find-all marks the occurrences.
struct TFindFont {
    int FindFontOptions = mfoBackFontColor;
    qint32 Color = clAutomatic;
    qint32 BackFontColor = 0xFFFF01;
    qint32 UnderlineColor = 0xFF0000;
    TMvUnderlineStyle UnderlineStyle = utFinded;
};

// The search of an editor's document: forwards or backwards over the paragraphs with
// wrap-around, skipping the placeholders of empty fields, replacing with the found text's
// formatting, and marking every occurrence. Marks are kept apart from the user's formatting: the
// processor remembers each marked range and what its characters had before, so removing the
// marks gives back exactly that, whatever colours the user chose.
class TMvFindProcessor {
public:
    explicit TMvFindProcessor(IMvFindHost& host);
    ~TMvFindProcessor();
    TMvFindProcessor(const TMvFindProcessor&) = delete;
    TMvFindProcessor& operator=(const TMvFindProcessor&) = delete;

    static QString DefaultFinishMessage() { return QStringLiteral("Пошук закінчено. "); }
    static QString ReplacementsMessage(int count) {
        return QStringLiteral("Зроблено замін %1. ").arg(count);
    }
    static QString NotFoundMessage() { return QStringLiteral("Текст не знайдено. "); }
    static QString ErrorMessage() { return QStringLiteral("Помилка пошуку. "); }

    QString FinishMessage = DefaultFinishMessage();
    TFindFont FindFont;
    TFindMode FindMode = fmInteractive;
    TFindDirection FindDirection = fdBack;
    TMvTextFindOptions Options = 0;
    QStringList FindList;
    QStringList ReplaceList;
    QString LastFindText;
    QString LastReplaceText;
    std::function<void()> OnOpen;
    std::function<void()> OnClose;

    const QString& FindText() const { return FFindText; }
    void SetFindText(const QString& text) { FFindText = text; }
    const QString& ReplaceText() const { return FReplaceText; }
    void SetReplaceText(const QString& text) { FReplaceText = text; }

    IMvFindHost& Host() const { return FHost; }
    bool IsOpen() const { return FOpen; }
    // Fires OnOpen, resets and opens; in the interactive mode the dialog shows. Nothing when
    // already open.
    void Open();
    void ShowDialog();
    // Fires OnClose (background mode), removes the marks, resets and closes.
    void Close();
    // Forgets where the search stands, the found text and the replacements.
    void Reset();
    // The next search starts at (and a wrapped search ends on reaching) the position.
    void SetStart(const TMvPosition& position);
    void SetOrigin(const TMvPosition& position);
    const TMvPosition& Origin() const { return FOrigin; }
    // The position the next search step begins from (unplaced when the search ended).
    const TMvPosition& Start() const { return FStart; }

    // One step of the walk; true when a match was found and selected.
    bool SearchForward();
    bool SearchBackward();
    bool Search() { return FindDirection == fdForward ? SearchForward() : SearchBackward(); }
    // Replaces the current match where that is allowed, then searches on in FindDirection.
    bool ReplaceNext();
    // Every occurrence replaced, the caret kept, as two undo records around the run; true when
    // anything was replaced.
    bool ReplaceAll();
    // Every occurrence marked with FindFont, the first selected again.
    void FindAll();
    void ClearFoundMarks();

    int Replacements() const { return FReplacements; }
    bool Wrapped() const { return FWrapped; }
    bool HasMatch() const { return FMatch.IsPlaced(); }
    const TMvPosition& FirstMatch() const { return FFirstMatch; }
    const TMvPosition& LastMatch() const { return FLastMatch; }
    // The marked ranges still in the text.
    int MarkCount() const { return static_cast<int>(FMarks.size()); }

private:
    struct Mark;
    bool Walk(bool forward);
    // The first match from FStart in its paragraph that the wrapped walk may still take.
    bool FindInParagraph(bool forward, TMvPosition& found) const;
    // Moves FStart to the next (previous) paragraph to search; false when the walk is over.
    bool NextParagraph(bool forward);
    void SelectMatch();
    void MarkMatch();
    bool ReplacementAllowed() const;
    void ReplaceCurrent();
    int Flags() const;
    int Length() const { return static_cast<int>(FFindText.size()); }

    IMvFindHost& FHost;
    QString FFindText;
    QString FReplaceText;
    // Bookmarks, so that edits made while the dialog stays open move them with the text.
    TMvBookmark FStart;
    TMvBookmark FOrigin{true};  // a replacement made at the origin lies after it
    TMvBookmark FMatch;
    TMvBookmark FFirstMatch;
    TMvBookmark FLastMatch;
    TMvBookmark FFoundEnd;
    std::unique_ptr<TMvCharStyle> FFoundStyle;
    int FReplacements = 0;
    bool FWrapped = false;
    bool FFindAll = false;
    bool FReplaceAll = false;
    bool FOpen = false;
    std::vector<std::unique_ptr<Mark>> FMarks;
};
