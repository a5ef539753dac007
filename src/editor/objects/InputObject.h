#pragma once

#include <QVariant>
#include <functional>

#include "editor/model/document/TextObject.h"

class TMvTextStorage;

// The object text delimiters an input object writes around its value.
namespace mvinput {
inline constexpr QChar TextBegin = u'\u0013';
inline constexpr QChar TextEnd = u'\u0015';
// What an empty edit field holds: five non-breaking spaces.
const QString& EmptyEditText();
// The colours an input object gives its text (system colour values).
inline constexpr qint32 KeepOwnColour = 0xFFFF01;
inline constexpr qint32 cl3DLight = static_cast<qint32>(0x80000016);
inline constexpr qint32 clWindow = static_cast<qint32>(0x80000005);
inline constexpr qint32 clBtnFace = static_cast<qint32>(0x8000000F);
inline constexpr qint32 clWindowText = static_cast<qint32>(0x80000008);
inline constexpr qint32 EmptyCommentColour = 0xFF0000;
inline constexpr qint32 RegionColour = 0x00FF00;
// Sounds a beep where the kit refuses typed text; a program sets it (nothing by default).
extern std::function<void()> Beep;
}  // namespace mvinput

// An input field: three parts of text, the prefix (part 0, after U+0013), the value (part 1)
// and the suffix (part 2, before U+0015). Its value never travels in a file: `AsString` is not
// stored, so a template read back holds empty fields.
class TMvInputObject : public TMvTextObject {
    TMV_CLASS(TMvInputObject)
public:
    TMvInputObject() = default;
    TMvInputObject(TMvReader& reader, TMvStreamable* owner) : TMvTextObject(reader, owner) {}

    int InitialPartCount() const override { return 3; }
    bool IsInputClass() const override { return true; }
    bool AcceptsChild(const TMvTextObject&) const override { return false; }
    bool IsEmpty() const override;
    int InputID() const override { return FID; }
    void SetInputID(int id) override { FID = id; }
    // The row of its region the field stands in (0 outside a region).
    int CopyNumber() const override;
    QVariant FieldValue() const override { return FValue; }
    void SetFieldValue(const QVariant& value) override;
    void TextModeChanged() override { UpdateContent(); }
    // A new one makes its text at once.
    void Placed() override { UpdateContent(); }
    bool IsEditableAt(const TMvParagraph& paragraph, int offset) const override;
    // A copy takes the signature place's settings as they are, not as setting it would make
    // them.
    void AssignContents(const TMvTextObject& source) override;
    int GetHitFlags(const TMvPosition& position) const override { return hfStylesText; }
    void AdjustStyle(const TMvPosition& position, TMvCharStyle& style) const override;
    void Activate(TMvSelection* selection) override;
    void Deactivate(int reason, TMvTextObject*& next) override;

    // ---- the operations of a field ----
    virtual QString GetValueText() const { return FValue.toString(); }
    // Stores a different value, passes it to linked fields, counts the form as modified and
    // (unless the document is loading) shows it.
    virtual void SetValueText(const QString& text);
    virtual void ChangePrefix(const QString& text);
    virtual void ChangeSuffix(const QString& text);
    virtual QString GetPrefixText() const;
    virtual QString GetSuffixText() const;
    // The text the user edits while the field is active.
    virtual QString GetEditText() const { return GetValueText(); }
    virtual void CommitEdit(bool propagate) {}
    // What leaving the field does before it is left: the edit is committed. A field that
    // refuses its value raises the failure, and stays active with its previous value.
    virtual void LeaveField(int reason) { CommitEdit(true); }
    // Gives the value to the fields of the same link groups (see SetValueText).
    virtual void PropagateLinks();
    // The value part of a field that is not active.
    virtual QString GetDisplayText() const;
    virtual QString GetDefaultText() const { return FDefaultText; }
    // The text selected when the field was placed around it; it becomes the value.
    virtual void TakeSelectedText(const QString& text) { FValue = text; }
    // May a field of the same optional link group give this one its value?
    virtual bool TakesOptionalLink() const { return IsEmpty(); }

    bool IsValueAssigned() const { return FValue.isValid(); }
    // Called when the field is entered and left.
    std::function<void(TMvInputObject&)> OnEnter;
    std::function<void(TMvInputObject&)> OnExit;

    // ---- published ----
    QString Prefix() const { return FPrefix; }
    void SetPrefix(const QString& v) { ChangePrefix(v); }
    QString Suffix() const { return FSuffix; }
    void SetSuffix(const QString& v) { ChangeSuffix(v); }
    int ID() const { return FID; }
    void SetID(int v) { FID = v; }
    int GenID() const { return FGenID; }
    void SetGenID(int v) { FGenID = v; }
    QString GrName() const { return FGrName; }
    void SetGrName(const QString& v) { FGrName = v; }
    bool GrReadOnly() const { return FGrReadOnly; }
    void SetGrReadOnly(bool v) { FGrReadOnly = v; }
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool v) { FTabStop = v; }
    QString DefaultText() const { return FDefaultText; }
    void SetDefaultText(const QString& v) { FDefaultText = v; }
    bool DefConst() const { return FDefConst; }
    void SetDefConst(bool v) { FDefConst = v; }
    bool PreviousValue() const { return FPreviousValue; }
    void SetPreviousValue(bool v) { FPreviousValue = v; }
    bool ReproductControl() const { return FReproductControl; }
    void SetReproductControl(bool v) { FReproductControl = v; }
    QString DirectLink() const { return FDirectLink; }
    void SetDirectLink(const QString& v) { FDirectLink = v; }
    QString NotDirectLink() const { return FNotDirectLink; }
    void SetNotDirectLink(const QString& v) { FNotDirectLink = v; }
    bool PrintEmpty() const { return FPrintEmpty; }
    void SetPrintEmpty(bool v) { FPrintEmpty = v; }
    int EmptyLength() const { return FEmptyLength; }
    void SetEmptyLength(int v) { FEmptyLength = v; }
    QString EmptyChar() const { return FEmptyChar.isNull() ? QString() : QString(FEmptyChar); }
    void SetEmptyChar(const QString& v) { FEmptyChar = v.isEmpty() ? QChar() : v.front(); }
    bool IsSignature() const { return FIsSignature; }
    // Outside reading, a signature place also sets PrintEmpty, Comment, EmptyLength and
    // EmptyChar from its signature text; leaving it gives back the comment "Текст".
    void SetIsSignature(bool v);
    QString SignatureText() const { return FSignatureText; }
    void SetSignatureText(const QString& v) { FSignatureText = v; }

    bool LinkPropagationPending() const { return FLinkPending; }

    // The comment a new field of the class shows; Comment is stored whenever it differs, so an
    // emptied comment stays empty.
    QString ClassComment() const { return FClassComment; }

    const TMvPropertyList& Properties() const override;

protected:
    void SetClassComment(const QString& comment) {
        FClassComment = comment;
        SetComment(comment);
    }
    void InsertAt(const TMvPosition& position) override;
    void InsertAround(const TMvPosition& start, const TMvPosition& end) override;
    void DoUpdateContent() override;
    // Stores the value without any of the consequences of SetValueText.
    void StoreValue(const QVariant& value) { FValue = value; }
    const QVariant& Value() const { return FValue; }
    void SetLinkPending(bool v) { FLinkPending = v; }
    // The value part's text without its delimiters, as the user edited it.
    QString EditedText() const;
    // The value part as selection: inside the delimiters.
    void SelectValue(TMvSelection& selection) const;
    bool IsReading() const { return (StateFlags() & stReading) != 0; }
    // The document's text mode (the template mode before the field is placed).
    int Mode() const;
    // The first field the navigation reaches after (before) this one.
    TMvTextObject* NavigationTarget(bool forward) const;

private:
    QString FClassComment;
    QVariant FValue;
    QString FPrefix;
    QString FSuffix;
    int FID = -1;
    int FGenID = -1;
    QString FGrName;
    bool FGrReadOnly = false;
    bool FTabStop = true;
    QString FDefaultText;
    bool FDefConst = false;
    bool FPreviousValue = false;
    bool FReproductControl = false;
    QString FDirectLink;
    QString FNotDirectLink;
    bool FPrintEmpty = false;
    int FEmptyLength = 0;
    QChar FEmptyChar;
    bool FIsSignature = false;
    QString FSignatureText;
    bool FLinkPending = false;
};
