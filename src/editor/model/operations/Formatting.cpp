/*
 * Applies character, paragraph and page formatting to a selection, reads back the formatting
 * common to it, and converts typed lengths to twips. Each selection function first checks that
 * both ends lie in the given document. The character and paragraph setters record one change, then
 * assign a style of the document's list directly or merge a foreign one into a copy of each
 * distinct style they meet and add the result to the list. The getters copy the first style met
 * and reduce it with each further one.
 */
#include "editor/model/operations/Formatting.h"

#include <cmath>
#include <map>

#include "editor/model/document/Brackets.h"

namespace {

// A half-open range [from, to) of one text paragraph; it is empty when both are equal.
struct Piece {
    TMvTextParagraph* paragraph;
    int from;
    int to;
};

// The text paragraphs of a selection with the selected offsets of each.
std::vector<Piece> TextPieces(const TMvTextStorage& document, const TMvSelection& selection) {
    const TMvPosition& start = selection.Start();
    const TMvPosition& end = selection.End();
    // A selection from offset 4 of one paragraph to offset 3 of the next but one, with texts of
    // length 10, gives 4..10, 0..10 and 0..3. Paragraphs of other classes, such as tables, give no
    // piece.
    std::vector<Piece> pieces;
    const int first = start.Paragraph()->Index();
    const int last = end.Paragraph()->Index();
    for (int i = first; i <= last && i < document.ParagraphCount(); ++i) {
        auto* text = dynamic_cast<TMvTextParagraph*>(document.Paragraphs(i));
        if (!text) {
            continue;
        }
        // Offsets past the text hold nothing: the walks over the runs stop at its end.
        const int from = std::clamp(i == first ? start.Offset() : 0, 0, text->Length());
        // Using `from` as the lower bound keeps the range from turning negative. With a length of
        // 10 and a start offset of 11, `from` is 10 and so is `to`.
        const int to = std::clamp(i == last ? end.Offset() : text->Length(), from, text->Length());
        pieces.push_back({text, from, to});
    }
    return pieces;
}

// Must come before any other use of the selection, since the callers dereference its paragraphs
// unchecked. Placement is tested first here for the same reason.
void CheckSelection(const TMvTextStorage& document, const TMvSelection& selection) {
    const TMvPosition& start = selection.Start();
    const TMvPosition& end = selection.End();
    if (!start.IsPlaced() || !end.IsPlaced() || &start.Paragraph()->Document() != &document ||
        &end.Paragraph()->Document() != &document) {
        throw EError(QStringLiteral("!!!!"));
    }
}

template <class T>
std::unique_ptr<T> CopyOf(const TMvCustomStyle& style) {
    auto copy = std::make_unique<T>();
    copy->AssignAll(style);
    return copy;
}

}  // namespace

namespace mvformat {

void SetCharStyle(TMvTextStorage& document, const TMvSelection& selection,
                  const TMvCharStyle& style) {
    CheckSelection(document, selection);
    // An empty selection returns before a bracket is opened, so it records no change.
    if (selection.IsEmpty()) {
        return;
    }
    TMvUpdateBracket update(document, true);
    // Declared after the update bracket and therefore closed before it.
    TMvChangeBracket change(document, TMvTextChange::cfFormat);
    document.Changes().AddChange(selection.Start().Paragraph(), selection.Start().Offset(),
                                 selection.End().Paragraph(), selection.End().Offset(),
                                 TMvTextChange::cfFormat);
    // Membership in the list decides, not the name. A listed style can be shared by pointer; one
    // from elsewhere must not be, so it is merged instead.
    const bool listed = style.List() == &document.Styles();
    std::map<const TMvCharStyle*, TMvCharStyle*> composed;  // run style -> its new style
    for (const Piece& piece : TextPieces(document, selection)) {
        TMvTextParagraph& paragraph = *piece.paragraph;
        if (listed) {
            paragraph.SetCharStyleRange(piece.from, piece.to, const_cast<TMvCharStyle*>(&style));
            continue;
        }
        // The runs are collected first: restyling changes them.
        std::vector<std::pair<int, int>> runs;
        // Runs ending at 4 and 9 and a piece of 2..7 give the pairs (2, 4) and (4, 7): the last
        // run is cut at the end of the piece.
        for (int i = piece.from; i < piece.to;) {
            const int runEnd = std::min(paragraph.CharStyles().RunEnd(i), piece.to);
            runs.emplace_back(i, runEnd);
            i = runEnd;
        }
        for (auto [from, to] : runs) {
            const TMvCharStyle* old = paragraph.CharStyleAt(from);
            // The null entry only reserves the place; `inserted` is true the first time a style is
            // met, and later runs with that style reuse the result.
            auto [it, inserted] = composed.try_emplace(old, nullptr);
            if (inserted) {
                std::unique_ptr<TMvCharStyle> scratch = CopyOf<TMvCharStyle>(*old);
                style.MergeInto(*scratch);
                // The style returned by the list is kept, not the scratch one, which dies with
                // this block.
                it->second = static_cast<TMvCharStyle*>(document.Styles().Add(*scratch));
            }
            paragraph.SetCharStyleRange(from, to, it->second);
        }
    }
}

void SetParagraphStyle(TMvTextStorage& document, const TMvSelection& selection,
                       const TMvParagraphStyle& style) {
    CheckSelection(document, selection);
    TMvUpdateBracket update(document, true);
    TMvChangeBracket change(document, TMvTextChange::cfFormat);
    document.Changes().AddChange(selection.Start().Paragraph(), selection.Start().Offset(),
                                 selection.End().Paragraph(), selection.End().Offset(),
                                 TMvTextChange::cfFormat);
    const bool listed = style.List() == &document.Styles();
    // There is no test for emptiness here: with an empty selection both indexes are equal and the
    // paragraph holding the position is formatted.
    const int first = selection.Start().Paragraph()->Index();
    const int last = selection.End().Paragraph()->Index();
    std::map<const TMvParagraphStyle*, TMvParagraphStyle*> composed;
    for (int i = first; i <= last && i < document.ParagraphCount(); ++i) {
        TMvParagraph* paragraph = document.Paragraphs(i);
        if (listed) {
            paragraph->AssignStyle(const_cast<TMvParagraphStyle*>(&style));
            continue;
        }
        TMvParagraphStyle* old = paragraph->Style();
        auto [it, inserted] = composed.try_emplace(old, nullptr);
        if (inserted) {
            // Merged into a copy of the paragraph's style: based on it when it is named, so the
            // paragraph stays in that style with the changes on top.
            auto scratch = std::make_unique<TMvParagraphStyle>();
            if (!old->StyleName().isEmpty()) {
                scratch->LinkBasedOn(old);
                scratch->ApplyBasedOn();
            } else {
                // An unnamed style is not made a base. Its values are copied and its own base is
                // linked, so repeated formatting does not build a chain of unnamed styles.
                scratch->AssignAll(*old);
                if (old->BasedOn()) {
                    scratch->LinkBasedOn(old->BasedOn());
                }
            }
            // Merged last, so that the requested changes win over the values taken from the old
            // style.
            style.MergeInto(*scratch);
            it->second = static_cast<TMvParagraphStyle*>(document.Styles().Add(*scratch));
        }
        paragraph->AssignStyle(it->second);
    }
}

void SetPageStyle(TMvTextStorage& document, const TMvSelection& selection,
                  const TMvPageStyle& page) {
    CheckSelection(document, selection);
    TMvChangeBracket change(document, TMvTextChange::cfFormat);  // over the whole text
    TMvSection& section = *document.Sections(0);
    section.SetLandscape(page.Landscape());
    section.SetPaperSizeCode(page.PaperSizeCode());
    section.SetLeftMargin(page.LeftMargin());
    section.SetRightMargin(page.RightMargin());
    section.SetTopMargin(page.TopMargin());
    section.SetBottomMargin(page.BottomMargin());
    section.SetGutter(page.Gutter());
}

void GetCharStyle(const TMvTextStorage& document, const TMvSelection& selection,
                  TMvCharStyle& style) {
    CheckSelection(document, selection);
    bool first = true;
    // The first run replaces whatever `style` held, as KeepCommon needs a starting point. When the
    // selection yields no characters, `style` stays as the caller passed it.
    auto take = [&](const TMvCharStyle& run) {
        if (first) {
            style.AssignAll(run);
            first = false;
        } else {
            style.KeepCommon(run);
        }
    };
    if (selection.IsEmpty()) {
        if (auto* text = dynamic_cast<TMvTextParagraph*>(selection.Start().Paragraph())) {
            // Offset 5 asks for character 4; offset 0 has no character before it and uses index 0.
            take(*text->CharStyleAt(std::max(selection.Start().Offset() - 1, 0)));
        }
        return;
    }
    for (const Piece& piece : TextPieces(document, selection)) {
        // The run end needs no cut at piece.to, because only the style of each run is wanted.
        for (int i = piece.from; i < piece.to; i = piece.paragraph->CharStyles().RunEnd(i)) {
            take(*piece.paragraph->CharStyleAt(i));
        }
    }
}

void GetParagraphStyle(const TMvTextStorage& document, const TMvSelection& selection,
                       TMvParagraphStyle& style) {
    CheckSelection(document, selection);
    const int first = selection.Start().Paragraph()->Index();
    const int last = selection.End().Paragraph()->Index();
    for (int i = first; i <= last && i < document.ParagraphCount(); ++i) {
        if (i == first) {
            style.AssignAll(*document.Paragraphs(i)->Style());
        } else {
            style.KeepCommon(*document.Paragraphs(i)->Style());
        }
    }
}

}  // namespace mvformat

namespace mvmeasure {

TMvMeasurementUnit UnitOfSuffix(const QString& suffix, TMvMeasurementUnit fallback) {
    static const std::pair<const char16_t*, TMvMeasurementUnit> suffixes[] = {
        {u"см", muCentimeters}, {u"\"", muInches}, {u"мм", muMillimeters},
        {u"пк", muPicas},       {u"п", muPoints},
    };
    const QString trimmed = suffix.trimmed();
    // Whole strings are compared, with regard to case, so the order of the table does not matter
    // although one suffix begins another. An empty suffix matches none and gives the fallback.
    for (const auto& [text, unit] : suffixes) {
        if (trimmed == QString::fromUtf16(text)) {
            return unit;
        }
    }
    return fallback;
}

// With a comma as separator, "12,5 п" splits into 12.5 and points; at 20 twips to the point the
// result is 250.
int ParseMeasure(const QString& text, TMvMeasurementUnit documentUnit, QChar decimalSeparator) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) {
        ++i;
    }
    QString number;
    for (; i < text.size() && (text[i].isDigit() || text[i] == decimalSeparator); ++i) {
        number += text[i] == decimalSeparator ? u'.' : text[i];
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    const TMvMeasurementUnit unit = UnitOfSuffix(text.mid(i), documentUnit);
    // Text without a leading number, a minus sign included, or with two separators, as in "1,2,3",
    // fails the conversion and gives 0.
    return ok ? static_cast<int>(std::lround(value * mvunits::Params(unit).twipsPerUnit)) : 0;
}

}  // namespace mvmeasure
