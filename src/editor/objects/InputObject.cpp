/*
 * Keeps an input field's value and turns it into three text parts: prefix, value and suffix. What
 * the parts show depends on the value, the document's text mode and whether the field is active.
 * SetValueText stores a new value, passes it to linked fields and has the content updated;
 * DoUpdateContent then writes the parts. Activation selects the value part, and leaving a field
 * settles its value before pending links are sent and the next field is chosen.
 */
#include "editor/objects/InputObject.h"

#include "editor/model/document/Brackets.h"
#include "editor/model/document/TextStorage.h"
#include "editor/model/styles/Style.h"

namespace mvinput {

std::function<void()> Beep;

const QString& EmptyEditText() {
    static const QString text(5, QChar(0xA0));
    return text;
}

}  // namespace mvinput

using namespace mvinput;

bool TMvInputObject::IsEmpty() const {
    // Asked for every character drawn: the texts it compares with are not made anew.
    const QString text = GetValueText();
    // Three forms count as empty: no text, exactly five non-breaking spaces, or a lone object
    // placeholder. Four or six such spaces are a value.
    return text.isEmpty() || text == EmptyEditText() ||
           (text.size() == 1 && text.front() == mvunits::ObjectPlaceholder);
}

int TMvInputObject::CopyNumber() const {
    // A field's copies in the rows of a region share its number and differ by their row.
    const TMvTextObject* region = Parent();
    if (!region || region->RepetitionCount() <= 1 || !Document()) {
        return 0;
    }
    int fields = 0;
    int index = -1;
    for (int i = 0; i < Document()->ObjectCount(); ++i) {
        const TMvTextObject* object = Document()->Objects(i);
        if (object->Parent() == region && object->IsInputClass()) {
            if (object == this) {
                index = fields;
            }
            ++fields;
        }
    }
    // Relies on the document listing a region's fields row by row. With 3 rows and 6 fields there
    // are 2 per row, so the field at index 4 is in row 2, counted from 0. Fewer fields than rows
    // give 0 per row, which must not become a divisor.
    const int perRow = fields / region->RepetitionCount();
    return index < 0 || perRow == 0 ? 0 : index / perRow;
}

int TMvInputObject::Mode() const {
    // A field outside a document behaves as in a template: prefix and suffix show, and
    // IsEditableAt refuses.
    return Document() ? Document()->TextMode() : tmTemplate;
}

void TMvInputObject::SetFieldValue(const QVariant& value) {
    // Clearing to an invalid value bypasses SetValueText, so linked fields keep their values and
    // the form is not marked modified here.
    if (!value.isValid()) {
        FValue = QVariant();
        UpdateContent();
        return;
    }
    SetValueText(value.toString());
}

void TMvInputObject::SetValueText(const QString& text) {
    // The type is tested as well because an unset value also converts to an empty string; setting
    // "" on an unset field is therefore still a change.
    if (FValue.typeId() == QMetaType::QString && FValue.toString() == text) {
        return;
    }
    FValue = text;
    // FValue must already hold the new text here: when a linked field sends the same text back,
    // the equality test above ends the exchange.
    PropagateLinks();
    if (TMvTextStorage* document = Document()) {
        document->SetFormModified(true);
        // While the document loads, the value is kept and the form marked, but the parts are not
        // rebuilt from here.
        if (!document->IsLoading()) {
            UpdateContent();
        }
    }
}

void TMvInputObject::ChangePrefix(const QString& text) {
    if (text != FPrefix) {
        FPrefix = text;
        UpdateContent();
    }
}

void TMvInputObject::ChangeSuffix(const QString& text) {
    if (text != FSuffix) {
        FSuffix = text;
        UpdateContent();
    }
}

QString TMvInputObject::GetPrefixText() const {
    const bool hidden = Mode() == tmPreview && (IsEmpty() || FPrintEmpty);
    // TextBegin stays when the prefix is hidden, so the part keeps at least one character.
    // PrintEmpty hides the prefix of a signature field too, although GetDisplayText still prints
    // its value.
    return TextBegin + (hidden ? QString() : FPrefix);
}

QString TMvInputObject::GetSuffixText() const {
    const bool hidden = Mode() == tmPreview && (IsEmpty() || FPrintEmpty);
    // Mirrors the prefix with the mark last: a suffix " kg" gives " kg" and TextEnd, or TextEnd
    // alone when hidden.
    return (hidden ? QString() : FSuffix) + TextEnd;
}

QString TMvInputObject::GetDisplayText() const {
    const bool preview = Mode() == tmPreview;
    // PrintEmpty keeps a field out of the printout; a signature place (which sets it) still
    // prints its value, or its signature text when empty.
    if (preview && FPrintEmpty && !FIsSignature) {
        return QString(TextBegin);
    }
    // From here the order of precedence is the value, then the comment, then the signature text or
    // the blank edit text. Preview skips the comment, so hints do not reach the printout.
    if (!IsEmpty()) {
        return GetValueText();
    }
    if (preview) {
        return FIsSignature ? FSignatureText : QString(TextBegin);
    }
    // A comment "Name" is shown as "< Name >". A signature field gets past this test only when its
    // comment is empty.
    if (!Comment().isEmpty()) {
        return QStringLiteral("< ") + Comment() + QStringLiteral(" >");
    }
    return FIsSignature ? FSignatureText : EmptyEditText();
}

void TMvInputObject::PropagateLinks() {
    TMvTextStorage* document = Document();
    const bool linked = !FDirectLink.isEmpty() || !FNotDirectLink.isEmpty();
    // An empty value goes out only if there is a direct link, so a field with just an optional
    // link does not blank its partners. The pending flag is dropped even when nothing is sent, or
    // Deactivate would try again.
    if (!document || !linked || (IsEmpty() && FDirectLink.isEmpty())) {
        FLinkPending = false;
        return;
    }
    TMvUpdateBracket update(*document);
    // A receiving field propagates in turn; equal values are not set again, which ends it.
    std::vector<TMvInputObject*> others;
    // The fields are gathered before any of them is set, so objects that come or go during the
    // updates do not upset the walk by index.
    for (int i = 0; i < document->ObjectCount(); ++i) {
        auto* other = dynamic_cast<TMvInputObject*>(document->Objects(i));
        if (other && other != this) {
            others.push_back(other);
        }
    }
    // Taken once before the loop, so all receivers get the same text even if a chained update
    // changes this field meanwhile.
    const QString value = GetValueText();
    for (TMvInputObject* other : others) {
        if (other->List() != &document->ObjectList()) {
            continue;  // gone meanwhile
        }
        // The receiver may decline an optional link. A date field, for example, accepts one while
        // its trimmed text is shorter than 8 characters, so a complete "12.03.24" is kept.
        if (!FNotDirectLink.isEmpty() && FNotDirectLink == other->FNotDirectLink &&
            other->TakesOptionalLink()) {
            other->SetValueText(value);
        }
        // Direct links skip fields inside a repeated region, whereas the optional link above has
        // no such limit.
        const bool inRegion = other->Parent() && other->Parent()->RepetitionCount() > 0;
        if (!FDirectLink.isEmpty() && FDirectLink == other->FDirectLink && !inRegion) {
            other->SetValueText(value);
        }
        other->UpdateContent();
    }
    FLinkPending = false;
}

bool TMvInputObject::IsEditableAt(const TMvParagraph& paragraph, int offset) const {
    if (Mode() == tmPreview) {
        return true;
    }
    if (Mode() != tmProtected || PartCount() < 3) {
        return false;
    }
    const TMvPosition here(const_cast<TMvParagraph*>(&paragraph), offset);
    // A caret after the last character belongs to that character: in a paragraph of length 8,
    // offset 8 becomes 7. An empty paragraph gives -1, which is refused below before ObjectOfChar
    // is asked. Both ends of the value part count as inside.
    const int clamped = std::min(offset, paragraph.Length() - 1);
    return BasePoint(1).Compare(here) <= 0 && here.Compare(BasePoint(2)) <= 0 && clamped >= 0 &&
           paragraph.ObjectOfChar(clamped) != nullptr;
}

void TMvInputObject::AdjustStyle(const TMvPosition&, TMvCharStyle& style) const {
    // This marker exempts the whole style, so the comment colour below is not applied either.
    if (style.GetInt(spBackFontColor) == KeepOwnColour) {
        return;
    }
    const int mode = Mode();
    style.SetInt(spBackFontColor,
                 mode == tmTemplate ? cl3DLight : mode == tmPreview ? clNone : clWindow);
    // The colour marks a comment standing in for a missing value; once the field is active or
    // filled, the text is the user's own.
    if (!Comment().isEmpty() && !IsActive() && IsEmpty()) {
        style.SetInt(spFontColor, EmptyCommentColour);
    }
}

void TMvInputObject::SelectValue(TMvSelection& selection) const {
    // While active the value part is U+0013, the edited text, U+0015.
    const int inset = IsActive() ? 1 : 0;
    // For an active value part from offset 10 to 17 this selects 11 to 16, so typing over the
    // selection leaves both marks in place.
    selection.Set(BasePoint(1).Paragraph(), BasePoint(1).Offset() + inset,
                  BasePoint(2).Paragraph(), BasePoint(2).Offset() - inset);
}

QString TMvInputObject::EditedText() const {
    QString text = GetPartText(1);
    // The two marks are tested separately, since inactive text may carry neither, and an empty
    // field in preview holds TextBegin alone, which gives an empty text.
    if (text.startsWith(TextBegin)) {
        text.remove(0, 1);
    }
    if (text.endsWith(TextEnd)) {
        text.chop(1);
    }
    return text;
}

void TMvInputObject::Activate(TMvSelection* selection) {
    const bool wasActive = IsActive();
    TMvTextObject::Activate(selection);
    // The base class may leave the field inactive, and activating an active field again must not
    // repeat OnEnter or reset the user's selection.
    if (wasActive || !IsActive()) {
        return;
    }
    if (OnEnter) {
        OnEnter(*this);
    }
    // Read after OnEnter, because the handler may change the value and with it the bounds of the
    // value part.
    if (selection && IsPlaced()) {
        SelectValue(*selection);
    }
}

TMvTextObject* TMvInputObject::NavigationTarget(bool forward) const {
    if (!Document()) {
        return nullptr;
    }
    // Fields with TabStop off are passed over, as are objects that are not input fields.
    return Document()->NextInputObject(*this, forward, [](const TMvTextObject& object) {
        const auto* field = dynamic_cast<const TMvInputObject*>(&object);
        return field && field->TabStop();
    });
}

void TMvInputObject::Deactivate(int reason, TMvTextObject*& next) {
    // Comes first because leaving may still alter the value, and the pending links below must send
    // the settled text.
    LeaveField(reason);
    if (FLinkPending) {
        PropagateLinks();
    }
    // For other reasons the caller's choice of next is left as it came. The target is set before
    // OnExit runs.
    if (reason == erForward || reason == erBackward) {
        next = NavigationTarget(reason == erForward);
    }
    if (OnExit) {
        OnExit(*this);
    }
    TMvTextObject::Deactivate(reason, next);
}

void TMvInputObject::SetIsSignature(bool v) {
    const bool was = FIsSignature;
    FIsSignature = v;
    if (IsReading() || was == v) {
        return;  // a stream gives every property as it was kept
    }
    // A signature text of 12 characters gives an empty length of 12 with "_" as the empty
    // character. Switching the flag off restores none of these; it replaces the comment, and only
    // if that still equals the signature text.
    if (v) {
        FPrintEmpty = true;
        SetComment(FSignatureText);
        FEmptyLength = static_cast<int>(FSignatureText.size());
        FEmptyChar = u'_';
    } else if (Comment() == FSignatureText) {
        SetComment(QStringLiteral("Текст"));
    }
}

void TMvInputObject::AssignContents(const TMvTextObject& source) {
    // Only the comment and the settings for empty fields are taken over; value, prefix, suffix and
    // links stay as they are. A source of another class changes nothing.
    if (const auto* field = dynamic_cast<const TMvInputObject*>(&source)) {
        SetComment(field->Comment());
        FPrintEmpty = field->FPrintEmpty;
        FEmptyLength = field->FEmptyLength;
        FEmptyChar = field->FEmptyChar;
    }
}

void TMvInputObject::InsertAt(const TMvPosition& position) {
    // The document is used without a test, so the field must already belong to one.
    TMvUpdateBracket update(*Document());
    TMvTextObject::InsertAt(position);
}

void TMvInputObject::InsertAround(const TMvPosition& start, const TMvPosition& end) {
    // The selected text becomes the value; the field takes the selection's place. (The field
    // joins the document once its range is assigned.)
    TMvTextStorage& document = start.Paragraph()->Document();
    TMvSelection selection;
    selection.Set(start.Paragraph(), start.Offset(), end.Paragraph(), end.Offset());
    // The text has to be read before DeleteSelection removes it.
    TakeSelectedText(document.GetText(selection));
    // The bookmark is set before the deletion and read after it, because a selection across
    // paragraphs may not leave the start paragraph as it was.
    TMvBookmark at(true);
    at.SetPosition(start.Paragraph(), start.Offset());
    document.DeleteSelection(selection);
    auto& paragraph = static_cast<TMvTextParagraph&>(*at.Paragraph());
    const int offset = at.Offset();
    // One placeholder stands for each part, and the base points number one more than the parts.
    // With 3 parts at offset 4 the points are 4, 5, 6 and 7, so part 1 lies between 5 and 6.
    paragraph.InsertChars(offset, QString(InitialPartCount(), mvunits::ObjectPlaceholder));
    std::vector<TMvPosition> points;
    for (int i = 0; i <= InitialPartCount(); ++i) {
        points.emplace_back(&paragraph, offset + i);
    }
    PlaceBasePoints(points);
}

void TMvInputObject::DoUpdateContent() {
    // Until the three parts exist there is nothing to write into, so updates before placement do
    // nothing.
    if (PartCount() < 3) {
        return;
    }
    SetPartText(0, GetPrefixText());
    // The marks around the edited text are what SelectValue steps over and EditedText strips, so
    // the three must change together.
    SetPartText(1, IsActive() ? TextBegin + GetEditText() + TextEnd : GetDisplayText());
    SetPartText(2, GetSuffixText());
}

const TMvPropertyList& TMvInputObject::Properties() const {
    // The text object's properties, with Comment's default the class's own comment.
    static const TMvPropertyList textObject = [this] {
        std::vector<TMvProperty> properties;
        for (const TMvProperty* p : TMvTextObject::Properties().All()) {
            properties.push_back(*p);
            if (properties.back().name == "Comment") {
                // Works on the object passed in and not on the captured this: the list is built
                // once, by the first field that asks, and then serves all fields.
                properties.back().stored = [](const TMvStreamable& o) {
                    const auto& field = static_cast<const TMvInputObject&>(o);
                    return field.Comment() != field.ClassComment();
                };
            }
        }
        return TMvPropertyList(nullptr, std::move(properties));
    }();
    static const TMvPropertyList list =
        TMvPropertyList::Of<TMvInputObject>(&textObject, [](auto& p) {
            using O = TMvInputObject;
            // AsString has a getter but no setter and is not stored, so the value can be read
            // through it without being streamed under this name.
            TMvProperty value;
            value.name = "AsString";
            value.kind = TMvPropKind::WideString;
            value.get = [](const TMvStreamable& o) -> TMvPropValue {
                return static_cast<const O&>(o).GetValueText();
            };
            value.stored = [](const TMvStreamable&) { return false; };
            p.Add(std::move(value));
            p.String("Prefix", &O::Prefix, &O::SetPrefix, QString());
            p.String("Suffix", &O::Suffix, &O::SetSuffix, QString());
            p.Integer("ID", &O::ID, &O::SetID, -1);
            p.Integer("GenID", &O::GenID, &O::SetGenID, -1);
            p.String("GrName", &O::GrName, &O::SetGrName, QString());
            p.Boolean("GrReadOnly", &O::GrReadOnly, &O::SetGrReadOnly, false);
            p.Boolean("TabStop", &O::TabStop, &O::SetTabStop, true);
            p.String("DefaultText", &O::DefaultText, &O::SetDefaultText, QString());
            p.Boolean("DefConst", &O::DefConst, &O::SetDefConst, false);
            p.Boolean("PreviousValue", &O::PreviousValue, &O::SetPreviousValue, false);
            p.Boolean("ReproductControl", &O::ReproductControl, &O::SetReproductControl, false);
            p.String("DirectLink", &O::DirectLink, &O::SetDirectLink, QString());
            p.String("NotDirectLink", &O::NotDirectLink, &O::SetNotDirectLink, QString());
            p.Boolean("PrintEmpty", &O::PrintEmpty, &O::SetPrintEmpty, false);
            p.Integer("EmptyLength", &O::EmptyLength, &O::SetEmptyLength, 0);
            p.String("EmptyChar", &O::EmptyChar, &O::SetEmptyChar);
            p.Boolean("IsSignature", &O::IsSignature, &O::SetIsSignature, false);
            p.String("SignatureText", &O::SignatureText, &O::SetSignatureText, QString());
        });
    return list;
}
