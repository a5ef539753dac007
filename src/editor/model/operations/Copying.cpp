#include "editor/model/operations/Copying.h"

#include "editor/model/document/Brackets.h"

namespace {

bool IsObjectMark(QChar c) {
    return c == mvunits::ObjectPlaceholder || c == mvunits::ObjectTextBegin ||
           c == mvunits::ObjectTextEnd;
}

// Appends source characters [from, to) with their styles at the target paragraph's offset;
// returns the offset after them.
int CopyRuns(TMvTextStorage& target, TMvTextParagraph& into, int at, const TMvTextParagraph& from,
             int start, int end) {
    for (int i = start; i < end;) {
        const int runEnd = std::min(from.CharStyles().RunEnd(i), end);
        QString text = from.Chars().mid(i, runEnd - i);
        text.removeIf(IsObjectMark);
        if (!text.isEmpty()) {
            auto* style = static_cast<TMvCharStyle*>(target.Styles().Add(*from.CharStyleAt(i)));
            into.InsertChars(at, text, nullptr, style);
            at += static_cast<int>(text.size());
        }
        i = runEnd;
    }
    return at;
}

}  // namespace

namespace mvcopy {

std::unique_ptr<TMvTextStorage> CopySelection(const TMvTextStorage& document,
                                              const TMvSelection& selection) {
    if (selection.IsEmpty() || &selection.Start().Paragraph()->Document() != &document) {
        throw EError(QStringLiteral("Невозможно вставить пустое выделение"));
    }
    auto copy = std::make_unique<TMvTextStorage>();
    copy->SetMeasurementUnit(document.MeasurementUnit());
    const TMvPosition& start = selection.Start();
    const TMvPosition& end = selection.End();
    auto* out = static_cast<TMvTextParagraph*>(copy->Paragraphs(0));
    bool firstCopied = true;
    for (int i = start.Paragraph()->Index(); i <= end.Paragraph()->Index(); ++i) {
        const auto* source = dynamic_cast<const TMvTextParagraph*>(document.Paragraphs(i));
        if (!source) {
            continue;
        }
        auto* style = static_cast<TMvParagraphStyle*>(copy->Styles().Add(*source->Style()));
        if (firstCopied) {
            out->AssignStyle(style);
            firstCopied = false;
        } else {
            out = static_cast<TMvTextParagraph*>(
                copy->InsertParagraph(out->Index() + 1, false, style));
        }
        const int from = i == start.Paragraph()->Index() ? start.Offset() : 0;
        const int to = i == end.Paragraph()->Index() ? end.Offset() : source->Length();
        const int mark = source->ParagraphMarkOffset();
        CopyRuns(*copy, *out, 0, *source, from, std::min(to, mark));
        if (to > mark && mark < source->Length()) {
            copy->SetCharStyle(*out, out->ParagraphMarkOffset(), out->Length(),
                               *source->CharStyleAt(mark));
        }
    }
    copy->SetModified(0, 0);
    return copy;
}

TMvPosition InsertDocument(TMvTextStorage& document, const TMvPosition& position,
                           const TMvTextStorage& source) {
    auto* into = dynamic_cast<TMvTextParagraph*>(position.Paragraph());
    if (!into) {
        throw EError(QStringLiteral("!!!!"));
    }
    TMvUpdateBracket update(document);
    int at = std::min(position.Offset(), into->ParagraphMarkOffset());
    bool first = true;
    for (int i = 0; i < source.MainCount(); ++i) {
        const auto* paragraph = dynamic_cast<const TMvTextParagraph*>(source.Paragraphs(i));
        if (!paragraph) {
            continue;
        }
        if (!first) {
            auto* style =
                static_cast<TMvParagraphStyle*>(document.Styles().Add(*paragraph->Style()));
            into = into->Split(at, style);
            at = 0;
        }
        first = false;
        at = CopyRuns(document, *into, at, *paragraph, 0, paragraph->ParagraphMarkOffset());
    }
    return TMvPosition(into, at);
}

}  // namespace mvcopy
