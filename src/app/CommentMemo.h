#pragma once

#include <QPlainTextEdit>
#include <functional>

// The note memo of the journal. A paste (the keys, the context menu, a drop or the middle
// button) that would make the note longer than the session stores goes in as a whole or not
// at all: refused, the memo keeps its text and says how much room was left.
class TCommentMemo : public QPlainTextEdit {
public:
    explicit TCommentMemo(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}

    // Told of a refused paste, with the characters the note still had room for.
    std::function<void(int left)> OnPasteRefused;

    // The characters the note has room for: the session's limit less its stored length.
    int Left() const;

protected:
    void insertFromMimeData(const QMimeData* source) override;
};
