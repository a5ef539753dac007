/*
 * Files lines and widths under a byte key built from what the layout depends on, then looks each
 * rebuilt text paragraph up by the same kind of key. The constructor empties the old paragraphs
 * into FKept, GiveBack moves matching entries out again, and LayoutKey serves both, so the two
 * passes agree. Styles enter the key only as indices, so it is the comparison of the whole style
 * list in GiveBack that gives those indices the same meaning on both sides.
 */
#include "editor/model/document/LineKeeper.h"

#include "editor/model/document/NativeFilter.h"
#include "editor/model/document/TextStorage.h"
#include "editor/model/streaming/Streamable.h"

namespace {

void AppendInt(QByteArray& key, qint32 value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

int IndexOf(const TMvArrayItem* item) {
    return item ? item->Index() : -1;
}

// A paragraph's lines are taken only when they are all up to date.
bool HasFreshLines(const TMvParagraph& paragraph) {
    if (paragraph.IsTable() || paragraph.LineCount() == 0) {
        return false;
    }
    for (int i = 0; i < paragraph.LineCount(); ++i) {
        if (paragraph.Line(i).Stale) {
            return false;
        }
    }
    return true;
}

// The style list as written, without the styles' use counts: they count references, which a
// rebuild of the text makes anew, and do not change how anything is laid out.
QByteArray StylesKey(const TMvTextStorage& document) {
    return mvnative::WithoutUseCounts(document.StyleListData());
}

}  // namespace

QByteArray TMvLineKeeper::LayoutKey(const TMvTextParagraph& paragraph) {
    QByteArray key;
    AppendInt(key, IndexOf(paragraph.Style()));
    const TMvStyleArray& styles = paragraph.CharStyles();
    // The count goes in ahead of the runs, so that different splits between styles, objects and
    // characters cannot yield the same bytes.
    AppendInt(key, styles.RunCount());
    for (int r = 0; r < styles.RunCount(); ++r) {
        AppendInt(key, styles.RunAt(r).length);
        AppendInt(key, IndexOf(styles.RunAt(r).item));
    }
    // An object may draw its characters its own way: its properties count too.
    const TMvObjectArray& objects = paragraph.Objects();
    AppendInt(key, objects.RunCount());
    // offset is the sum of the earlier run lengths: runs of 3, 1 and 4 start at 0, 3 and 4.
    for (int r = 0, offset = 0; r < objects.RunCount(); offset += objects.RunAt(r++).length) {
        AppendInt(key, objects.RunAt(r).length);
        AppendInt(key, IndexOf(objects.RunAt(r).item));
        if (const TMvTextObject* object = objects.ObjectAt(offset)) {
            TMvWriter writer;
            mvstream::WriteObject(writer, *object);
            AppendInt(key, static_cast<qint32>(writer.Data().size()));
            key.append(writer.Data());
        }
    }
    const QString& chars = paragraph.Chars();
    key.append(reinterpret_cast<const char*>(chars.utf16()), chars.size() * 2);
    return key;
}

TMvLineKeeper::TMvLineKeeper(TMvTextStorage& document) : FDocument(document) {
    if (document.Changes().Count() > 0) {
        return;
    }
    FStyleList = StylesKey(document);
    for (int i = 0; i < document.ParagraphCount(); ++i) {
        TMvParagraph& paragraph = *document.Paragraphs(i);
        if (!HasFreshLines(paragraph)) {
            continue;
        }
        auto& text = static_cast<TMvTextParagraph&>(paragraph);
        // The key is computed before TakeLines moves the lines out. Paragraphs with equal keys,
        // such as empty ones in one style, gather in one vector.
        FKept[LayoutKey(text)].push_back({text.TakeLines(), text.Widths()});
    }
}

TMvLineKeeper::~TMvLineKeeper() = default;

void TMvLineKeeper::GiveBack() {
    if (FKept.empty() || StylesKey(FDocument) != FStyleList) {
        FKept.clear();
        return;
    }
    bool given = false;
    for (int i = 0; i < FDocument.ParagraphCount(); ++i) {
        TMvParagraph& paragraph = *FDocument.Paragraphs(i);
        if (paragraph.IsTable() || paragraph.LineCount() > 0) {
            continue;
        }
        auto& text = static_cast<TMvTextParagraph&>(paragraph);
        const auto found = FKept.find(LayoutKey(text));
        // An entry serves one paragraph: if two equal ones were kept and three come back, the
        // third finds the vector empty and is left without lines.
        if (found == FKept.end() || found->second.empty()) {
            continue;
        }
        Kept& kept = found->second.back();
        text.SetLines(std::move(kept.lines));
        text.SetWidths(kept.widths);
        found->second.pop_back();
        given = true;
    }
    FKept.clear();
    if (given) {
        FDocument.NoteWholeTextChanged(TMvTextChange::cfLinesKept);
    }
}
