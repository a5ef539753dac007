/*
 * Text fields edited in place, with an optional drop button. While such a field is active, the
 * user works on the text of its value part; CommitEdit reads that text back, stores it and either
 * informs the linked fields at once or marks them as pending for when the field is left. Typed and
 * pasted text passes through CutToMaxLength first. The button has no part of its own: it sits on
 * the first character of the suffix part, and measuring, drawing, cursor and mouse handling all
 * ask IsButtonAt whether they are on it.
 */
#include "editor/objects/EditObject.h"

#include "editor/model/document/TextStorage.h"
#include "editor/model/styles/FontDevice.h"
#include "platform/text/CodePage.h"

TMvEditObject::TMvEditObject() {
    SetClassComment(QStringLiteral("Текст"));
}

TMvEditObject::TMvEditObject(TMvReader& reader, TMvStreamable* owner)
    : TMvInputObject(reader, owner) {
    SetClassComment(QStringLiteral("Текст"));
}

QString TMvEditObject::GetEditText() const {
    return IsEmpty() ? mvinput::EmptyEditText() : GetValueText();
}

// Stores through StoreValue, not SetValueText, so the parts being edited are not rewritten under
// the caret. The pending flag matters after a commit without propagation: a later commit on
// leaving finds the text unchanged and returns early, and only the flag still makes Deactivate
// inform the linked fields.
void TMvEditObject::CommitEdit(bool propagate) {
    if (!IsActive() || !IsPlaced() || PartCount() < 3) {
        return;
    }
    // The value is kept as the ANSI code page holds it.
    const QString text = codepage::FromAnsi(codepage::ToAnsi(EditedText()));
    // The type is compared too: an unset value also converts to an empty string, yet storing an
    // empty text over it counts as a change.
    const bool changed = !(Value().typeId() == QMetaType::QString && Value().toString() == text);
    StoreValue(text);
    if (!changed) {
        return;
    }
    if (propagate) {
        PropagateLinks();
        Document()->SetFormModified(true);
    } else {
        SetLinkPending(true);
    }
}

void TMvEditObject::CutToMaxLength(QString& text) const {
    if (FMaxLength <= 0) {
        return;
    }
    // The five spaces of an empty field do not count. With MaxLength 10 and 7 characters present,
    // "abcdef" is cut to "abc".
    const qsizetype length = IsEmpty() ? 0 : (IsActive() ? EditedText() : GetValueText()).size();
    // The lower bound of 0 is needed once the field is over its limit, because QString::left
    // returns the whole string for a negative count.
    text = text.left(std::max<qsizetype>(0, FMaxLength - length));
}

void TMvEditObject::FilterTypedText(const TMvPosition&, QString& text) {
    CutToMaxLength(text);
}

void TMvEditObject::FilterPastedSelection(const TMvPosition& position, TMvSelection& selection) {
    if (FMaxLength <= 0 || selection.IsEmpty()) {
        return;
    }
    const TMvPosition start = selection.Start();
    const TMvPosition end = selection.End();
    if (start.Paragraph() == end.Paragraph()) {
        QString text = start.Paragraph()->GetText(start.Offset(), end.Offset());
        CutToMaxLength(text);
        // Only the end moves: the selection shrinks in place, so the paste itself goes on with
        // what fits.
        selection.Set(start.Paragraph(), start.Offset(), start.Paragraph(),
                      start.Offset() + static_cast<int>(text.size()));
        return;
    }
    // Across paragraphs: the plain text goes in (cut by the typing rule), the paste itself
    // brings nothing.
    const QString text = start.Paragraph()->Document().GetText(selection);
    selection.Set(nullptr, 0, nullptr, 0);
    if (Document()) {
        Document()->InsertText(position, text);
    }
}

// An unset value becomes the five spaces before the base class places the field. IsEmpty still
// holds afterwards, but IsValueAssigned becomes true.
void TMvEditObject::InsertAt(const TMvPosition& position) {
    if (!Value().isValid() || Value().isNull()) {
        StoreValue(mvinput::EmptyEditText());
    }
    TMvInputObject::InsertAt(position);
}

const TMvPropertyList& TMvEditObject::Properties() const {
    static const TMvPropertyList list =
        TMvPropertyList::Of<TMvEditObject>(&TMvInputObject::Properties(), [](auto& p) {
            using O = TMvEditObject;
            p.Integer("MaxLength", &O::MaxLength, &O::SetMaxLength, 0);
            p.Boolean("IsDirectory", &O::IsDirectory, &O::SetIsDirectory, false);
        });
    return list;
}

// ---- the drop button ----

bool TMvButtoniseObject::IsButtonAt(const TMvPosition& position) const {
    // The part count is tested before BasePoint(2) is asked for, so a field without its three
    // parts has no button.
    return IsDirectory() && IsPlaced() && PartCount() >= 3 &&
           position.Paragraph() == BasePoint(2).Paragraph() &&
           position.Offset() == BasePoint(2).Offset();
}

int TMvButtoniseObject::GetHitFlags(const TMvPosition& position) const {
    const int flags = TMvEditObject::GetHitFlags(position);
    return IsButtonAt(position) ? flags | hfDrawsChar | hfMeasuresChar : flags;
}

bool TMvButtoniseObject::ArrowCursorAt(const TMvPosition& position) const {
    return TMvEditObject::ArrowCursorAt(position) || IsButtonAt(position);
}

namespace {

// The button's character is the suffix's first one, or the end delimiter without a suffix.
bool IsSuffixChar(const TMvPosition& position) {
    // Without a visible suffix, GetSuffixText yields the end delimiter alone, and then there is no
    // character to draw beside the button.
    const QString& chars = static_cast<const TMvTextParagraph&>(*position.Paragraph()).Chars();
    return chars.at(position.Offset()) != mvinput::TextEnd;
}

}  // namespace

void TMvButtoniseObject::MeasureCharAt(IMvFontDevice&, const TMvPosition& position,
                                       TMvCharMeasure& measure) {
    if (!IsButtonAt(position)) {
        return;
    }
    // The font's width of the character (none for the end delimiter), and the button's.
    if (IsActive()) {
        // The square's side is the measured height: a suffix character 7 wide and 16 high becomes
        // 23 wide, the bare delimiter 16.
        measure.width += measure.height;
    }
}

void TMvButtoniseObject::DrawCharAt(IMvCanvas& canvas, const TMvPosition& position, int baseline,
                                    int lineHeight, int width, const TMvRect& rect) {
    if (!IsButtonAt(position)) {
        return;
    }
    const auto& paragraph = static_cast<const TMvTextParagraph&>(*position.Paragraph());
    // The paragraph's style comes first, then the character run, then the field's own colours,
    // each overriding the one before.
    TMvParagraphStyle style;
    style.AssignAll(*paragraph.Style());
    if (const TMvCharStyle* run = paragraph.CharStyleAt(position.Offset())) {
        run->MergeInto(style);
    }
    AdjustStyle(position, style);
    int x = rect.left;
    if (IsActive()) {
        // The square is centred in the line: with a line height of 30 and a width of 20 the side
        // is 20, the top lies 5 lower and the inset is 2. Sides under 10 get no inset.
        const int side = std::min(lineHeight, width);
        const int top = rect.top + (lineHeight - side) / 2;
        const TMvRect square{x, top, x + side, top + side};
        const int inset = side / 10;
        canvas.FillRect(square, mvinput::clWindow);
        const TMvRect face{square.left + inset, square.top + inset, square.right - inset,
                           square.bottom - inset};
        canvas.FillRect(face, mvinput::clBtnFace);
        canvas.DrawDropArrow(face, mvinput::clWindowText);
        x += side;
    }
    if (IsSuffixChar(position) && x < rect.right) {
        canvas.DrawText(style, x, baseline, QString(paragraph.Chars().at(position.Offset())));
    }
}

bool TMvButtoniseObject::MouseDownAt(const TMvPosition& position, bool readOnly,
                                     TMvSelection& selection) const {
    // On refusal the selection is left as it was.
    if (readOnly || !IsActive() || !IsButtonAt(position)) {
        return false;
    }
    SelectValue(selection);
    return true;
}
