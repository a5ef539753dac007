#pragma once

#include <array>
#include <functional>

#include "editor/model/containers/ObjectsArray.h"
#include "editor/model/styles/StyleAttributes.h"

class TMvCustomStyleList;
class IMvFontDevice;

// The use count of a style that is in no list was changed.
class EInvalidStyleModification : public EError {
public:
    EInvalidStyleModification()
        : EError(QStringLiteral("Запрещено изменять стиль который уже используется")) {}
};

// BasedOn was set to a style of an unrelated class (or one that would make a cycle).
class EParentTypeIsDiffer : public EError {
public:
    EParentTypeIsDiffer() : EError(QStringLiteral("!!!")) {}
};

// A record of typed attributes with an own-defined and a defined set, a use count and an
// optional parent. The list it lives in keeps it sorted by formatting.
class TMvCustomStyle : public TMvArrayItem {
public:
    TMvCustomStyle();

    virtual int AttributeCount() const = 0;
    // A new empty style of the same class.
    virtual std::unique_ptr<TMvCustomStyle> CreateEmpty() const = 0;
    // The value a new or reset attribute takes: the table value, and Height 12.
    qint32 DefaultOf(TMvAttribute attribute) const;
    // The table value that IsAttributeStored compares with (Height: 12, or 10 for paragraph
    // styles, so a paragraph style stores Height whenever it is not 10).
    virtual qint32 TableDefault(TMvAttribute attribute) const;
    // 0 for character styles, 1 for paragraph styles: the class order of Compare.
    virtual int ClassRank() const = 0;

    const QString& StyleName() const { return FStyleName; }
    void SetStyleName(const QString& name);
    // The internal name: the display name mapped through the built-in style table.
    QString StyleCode() const;
    void SetStyleCode(const QString& code);

    // Attribute access by index.
    QString GetString(TMvAttribute a) const;
    qint32 GetInt(TMvAttribute a) const;
    bool GetFlag(TMvAttribute a) const { return GetInt(a) != 0; }
    float GetFloat(TMvAttribute a) const;
    void SetString(TMvAttribute a, const QString& value);
    void SetInt(TMvAttribute a, qint32 value);
    void SetFlag(TMvAttribute a, bool value);
    void SetFloat(TMvAttribute a, float value);
    bool IsAttributeStored(TMvAttribute a) const;
    void ResetAttribute(TMvAttribute a);

    bool IsDefined(TMvAttribute a) const { return FDefined.test(static_cast<size_t>(a)); }
    bool IsOwnDefined(TMvAttribute a) const { return FOwnDefined.test(static_cast<size_t>(a)); }
    const TMvSet& Defined() const { return FDefined; }
    const TMvSet& OwnDefined() const { return FOwnDefined; }
    // Every attribute of the class.
    TMvSet AllAttributes() const;
    bool HasAnyDefined() const { return FDefined.any(); }

    int UseCount() const { return FUseCount; }
    // Forgets the count: a document recounts the uses of a style list it has just read.
    void ResetUseCount() { FUseCount = 0; }
    // Adds delta; a style that is in no list cannot be counted. The style may be freed by
    // this call (an unnamed style that nothing uses any more).
    void ChangeUseCount(int delta);

    TMvCustomStyle* BasedOn() const { return FBasedOn; }
    // Sets the parent, takes its attributes and moves to the new sorted place.
    void SetBasedOn(TMvCustomStyle* parent);
    // Only sets the parent (checked); used while a list is read.
    void LinkBasedOn(TMvCustomStyle* parent);
    void ApplyBasedOn();

    void BeginStyleUpdate();
    void EndStyleUpdate();
    std::function<void(TMvCustomStyle&)> OnChange;
    std::function<void(TMvCustomStyle&)> OnBeforeChange;

    void CopyFrom(const TMvCustomStyle& source);
    void AssignAll(const TMvCustomStyle& source);
    void MergeInto(TMvCustomStyle& target) const;
    void KeepCommon(const TMvCustomStyle& other);
    void RemoveEqual(const TMvCustomStyle& base);
    bool SameAs(const TMvCustomStyle& other) const;
    // One attribute as other has it: its value and whether it is defined and own-defined.
    bool SameAttribute(TMvAttribute a, const TMvCustomStyle& other) const;
    // Takes one attribute as source has it (value and definition), announced as a change.
    void CopyAttribute(TMvAttribute a, const TMvCustomStyle& source);
    // A hash of what SameAs compares: styles that are the same have the same hash.
    size_t FormattingHash() const;
    int Compare(const TMvArrayItem& other) const override;

    // Character classes: 0 letter, 1 digit, 2 punctuation, 3 control, 4 anything else.
    int CharClass(QChar c, bool* lower = nullptr) const;

    TMvCustomStyleList* StyleList() const;

    const TMvPropertyList& Properties() const override;
    void DefineProperties(TMvFiler& filer) override;
    // Attributes the style does not define itself read as in a new style (Height 12).
    TMvStreamable* AfterRead() override;

    // While reading a list: the index BasedOn was read as, resolved once the list is read.
    int PendingBasedOn() const { return FPendingBasedOn; }
    void ClearPendingBasedOn() { FPendingBasedOn = -1; }

protected:
    // A style being read starts from the table values: the writer leaves out every
    // own-defined attribute that holds its table value, so that is the value it has.
    // TableValues are a new style's values with the class's table values (by the class whose
    // constructor asks), which TakeTableValues takes.
    std::array<qint32, ParagraphAttributeCount> TableValues() const;
    void TakeTableValues(const std::array<qint32, ParagraphAttributeCount>& values);
    // Before an attribute is set: a style may refuse the change.
    virtual void BeforeAttributeChange(TMvAttribute a) {}
    // The attribute's value changed (font attributes drop the realised font).
    virtual void AttributeChanged(TMvAttribute a) {}
    bool Related(const TMvCustomStyle& other) const;

private:
    // Stores a value and switches off the partner flag; returns whether anything changed.
    void StoreValue(TMvAttribute a, qint32 value, const QString* text);
    void Announce(TMvAttribute a, bool changed);
    // The slot of a string attribute (the font name or the tab string).
    const QString& StringValue(TMvAttribute a) const;
    bool ValueEquals(TMvAttribute a, const TMvCustomStyle& other) const;
    int CompareValue(TMvAttribute a, const TMvCustomStyle& other) const;
    void CopyValue(TMvAttribute a, const TMvCustomStyle& source);

    QString FStyleName;
    std::array<qint32, ParagraphAttributeCount> FValues{};
    QString FFontName;
    QString FTabs;
    TMvSet FOwnDefined;
    TMvSet FDefined;
    int FUseCount = 0;
    TMvCustomStyle* FBasedOn = nullptr;
    int FUpdateCount = 0;
    TMvSet FChanged;
    int FPendingBasedOn = -1;
};

// A style update for a scope: changes made meanwhile are announced once, when the scope ends,
// however it is left.
class TMvStyleUpdate {
public:
    explicit TMvStyleUpdate(TMvCustomStyle& style) : FStyle(style) { FStyle.BeginStyleUpdate(); }
    ~TMvStyleUpdate() { FStyle.EndStyleUpdate(); }
    TMvStyleUpdate(const TMvStyleUpdate&) = delete;
    TMvStyleUpdate& operator=(const TMvStyleUpdate&) = delete;

private:
    TMvCustomStyle& FStyle;
};

// Metrics of a realised font, filled by the layout's font device.
struct TMvFontMetrics {
    int baseLine = 0;    // twips from the top of the line to the baseline
    int charHeight = 0;  // twips
    int descent = 0;     // twips
    int charSet = 0;
    int pitch = 0;
    TMvFontFamily family = ffDefault;
};

// A character style: the character attributes 0-22.
class TMvCharStyle : public TMvCustomStyle {
    TMV_CLASS(TMvCharStyle)
public:
    TMvCharStyle();
    TMvCharStyle(TMvReader& reader, TMvStreamable* owner);

    int AttributeCount() const override { return CharAttributeCount; }
    std::unique_ptr<TMvCustomStyle> CreateEmpty() const override;
    int ClassRank() const override { return 0; }

    QString FontName() const { return GetString(spFontName); }
    void SetFontName(const QString& v) { SetString(spFontName, v); }
    int Height() const { return GetInt(spHeight); }
    // Clamped to 1-360 points.
    void SetHeight(int v) { SetInt(spHeight, v); }
    bool Bold() const { return GetFlag(spBold); }
    void SetBold(bool v) { SetFlag(spBold, v); }
    bool Italic() const { return GetFlag(spItalic); }
    void SetItalic(bool v) { SetFlag(spItalic, v); }
    bool SuperScript() const { return GetFlag(spSuperScript); }
    void SetSuperScript(bool v) { SetFlag(spSuperScript, v); }
    bool SubScript() const { return GetFlag(spSubScript); }
    void SetSubScript(bool v) { SetFlag(spSubScript, v); }
    bool SmallCaps() const { return GetFlag(spSmallCaps); }
    void SetSmallCaps(bool v) { SetFlag(spSmallCaps, v); }
    bool AllCaps() const { return GetFlag(spAllCaps); }
    void SetAllCaps(bool v) { SetFlag(spAllCaps, v); }
    bool Hidden() const { return GetFlag(spHidden); }
    TMvUnderlineStyle UnderlineStyle() const {
        return static_cast<TMvUnderlineStyle>(GetInt(spUnderlineStyle));
    }
    qint32 FontColor() const { return GetInt(spFontColor); }
    // The font properties set: the flags Bold ... Hidden.
    TMvSet FontProperties() const;
    void SetFontProperties(const TMvSet& set);

    // The font metrics as the device realises them; cached until a font attribute changes.
    const TMvFontMetrics& Realize(IMvFontDevice& device);
    bool IsRealized() const { return FRealized; }
    const TMvFontMetrics& Metrics() const { return FMetrics; }
    // While a device has the font selected, the style must not change ("!!!!").
    void SelectFont() { ++FSelected; }
    void DeselectFont() { --FSelected; }

    const TMvPropertyList& Properties() const override;

protected:
    void BeforeAttributeChange(TMvAttribute a) override;
    void AttributeChanged(TMvAttribute a) override;

private:
    TMvFontMetrics FMetrics;
    bool FRealized = false;
    int FSelected = 0;
};

// A paragraph style: the paragraph attributes 23-57 on top of the character ones.
class TMvParagraphStyle : public TMvCharStyle {
    TMV_CLASS(TMvParagraphStyle)
public:
    struct Tab {
        int position;
        int kind;
        QChar leader;
    };

    TMvParagraphStyle() = default;
    TMvParagraphStyle(TMvReader& reader, TMvStreamable* owner);

    int AttributeCount() const override { return ParagraphAttributeCount; }
    std::unique_ptr<TMvCustomStyle> CreateEmpty() const override;
    qint32 TableDefault(TMvAttribute attribute) const override;
    int ClassRank() const override { return 1; }

    TMvParagraphAlign Alignment() const {
        return static_cast<TMvParagraphAlign>(GetInt(spAlignment));
    }
    void SetAlignment(TMvParagraphAlign v) { SetInt(spAlignment, v); }
    int DefaultTab() const { return GetInt(spDefaultTab); }
    void SetDefaultTab(int v) { SetInt(spDefaultTab, v); }
    int LeftIndent() const { return GetInt(spLeftIndent); }
    void SetLeftIndent(int v) { SetInt(spLeftIndent, v); }

    // Tab stops: 10-character records "%.8d%d%s" (position, kind, leader) in insertion order.
    int TabCount() const { return static_cast<int>(GetString(spTabs).size() / 10); }
    Tab TabAt(int i) const;
    // Replaces the stop at the same position or appends one.
    void SetTab(int position, int kind, QChar leader);
    // The first stop after x; without one, the next multiple of DefaultTab.
    Tab NextTab(int x) const;

    // The style of a new paragraph that follows one of this style (Enter at its end): a
    // style of the same list, or this one.
    TMvParagraphStyle* NextStyle() { return FNextStyle ? FNextStyle : this; }
    const TMvParagraphStyle* NextStyle() const { return FNextStyle ? FNextStyle : this; }
    void SetNextStyle(TMvParagraphStyle* next) { FNextStyle = next == this ? nullptr : next; }
    // The index of the next style as read, until the list links it (-1: none).
    int PendingNextStyle() const { return FPendingNextStyle; }
    void ClearPendingNextStyle() { FPendingNextStyle = -1; }

    const TMvPropertyList& Properties() const override;
    void DefineProperties(TMvFiler& filer) override;

private:
    TMvParagraphStyle* FNextStyle = nullptr;
    int FPendingNextStyle = -1;
};
