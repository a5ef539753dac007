/*
 * Measures a paste against the note's remaining room in stored characters, and either hands it
 * whole to Qt or reports the refusal.
 */
#include "app/CommentMemo.h"

#include <QMimeData>

#include "app/JournalEditing.h"

int TCommentMemo::Left() const {
    return TJournalEditing::MaxCommentLength - TJournalEditing::StoredLength(toPlainText());
}

void TCommentMemo::insertFromMimeData(const QMimeData* source) {
    if (source && source->hasText()) {
        // The selection, which the paste replaces, gives its room back.
        const QString replaced =
            textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
        // With 250 characters stored and 10 of them selected, the room is 5 + 10 = 15.
        const int room = Left() + TJournalEditing::StoredLength(replaced);
        if (TJournalEditing::StoredLength(source->text()) > room) {
            if (OnPasteRefused) {
                OnPasteRefused(room);
            }
            return;
        }
    }
    QPlainTextEdit::insertFromMimeData(source);
}
