#pragma once

#include "editor/model/streaming/StringList.h"
#include "editor/objects/EditObject.h"

// A field with a drop-down list of values (`List`); with `ListCheck` a value must be one of its
// lines when the field is left ("Значение должно быть в списке!").
class TMvComboBoxObject : public TMvButtoniseObject {
    TMV_CLASS(TMvComboBoxObject)
public:
    TMvComboBoxObject();
    TMvComboBoxObject(TMvReader& reader, TMvStreamable* owner);

    QStringList List() const { return FList.Lines; }
    void SetList(const QStringList& lines) { FList.Lines = lines; }
    bool ListCheck() const { return FListCheck; }
    void SetListCheck(bool v) { FListCheck = v; }

    void LeaveField(int reason) override;
    QByteArray GetPropertiesDialog() const override { return "TPopupProperties"; }
    QByteArray PopupWindowClass() const override { return "TMvPopupListBox"; }
    void AssignContents(const TMvTextObject& source) override;

    // The pop-up list: its lines, the line of the current value (-1: none), and choosing one
    // (it becomes the value; the editor closes the pop-up).
    QStringList PopupItems() const { return FList.Lines; }
    int PopupCurrent() const { return static_cast<int>(FList.Lines.indexOf(GetValueText())); }
    void ChoosePopupItem(int index);

    const TMvPropertyList& Properties() const override;

private:
    TMvStreamable* ListObject() { return &FList; }

    TMvStringList FList;
    bool FListCheck = false;
};

// A reference-list field: its value comes from a data source's `ListField`, the record found by
// `KeyFields`. The program connects no data source, so the field keeps its properties and takes
// any value.
class TMvDBGridObject : public TMvButtoniseObject {
    TMV_CLASS(TMvDBGridObject)
public:
    TMvDBGridObject();
    TMvDBGridObject(TMvReader& reader, TMvStreamable* owner);

    bool ListCheck() const { return FListCheck; }
    void SetListCheck(bool v) { FListCheck = v; }
    QString ListField() const { return FListField; }
    void SetListField(const QString& v) { FListField = v; }
    QString KeyFields() const { return FKeyFields; }
    void SetKeyFields(const QString& v) { FKeyFields = v; }

    // The data source the pop-up grid would show (none in this program).
    void AttachDataSource(const void* source) { FDataSource = source; }
    const void* DataSource() const { return FDataSource; }
    void SetCurrentKey(const QVariant& key) { FCurrentKey = key; }
    QVariant CurrentKey() const { return FCurrentKey; }
    virtual bool IsValidValue(const QString& text) const { return true; }
    QString ListFieldName() const { return FListField; }

    void SetValueText(const QString& text) override;
    QByteArray GetPropertiesDialog() const override { return "TDbGridProps"; }
    QByteArray PopupWindowClass() const override { return "TMvPopupDBGrid"; }

    const TMvPropertyList& Properties() const override;

private:
    bool FListCheck = false;
    QString FListField;
    QString FKeyFields;
    const void* FDataSource = nullptr;
    QVariant FCurrentKey;
};
