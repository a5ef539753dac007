/*
 * Two input fields whose values are meant to come from a list, each with its own pop-up window.
 * The combo box holds its lines itself: a chosen line becomes the value through SetValueText, and
 * leaving the field commits the edit before the value is compared with the lines. The
 * reference-list field puts a validity test in front of SetValueText.
 */
#include "editor/objects/ListObjects.h"

#include "editor/model/document/TextStorage.h"

TMvComboBoxObject::TMvComboBoxObject() {
    SetClassComment(QStringLiteral("Список"));
}

TMvComboBoxObject::TMvComboBoxObject(TMvReader& reader, TMvStreamable* owner)
    : TMvButtoniseObject(reader, owner) {
    SetClassComment(QStringLiteral("Список"));
}

void TMvComboBoxObject::LeaveField(int reason) {
    // The old value is kept before CommitEdit overwrites it. A refused value is put back with
    // StoreValue, without the consequences of SetValueText. An empty field passes the check.
    const QVariant previous = Value();
    CommitEdit(true);
    if (FListCheck && !IsEmpty() && !FList.Lines.contains(GetValueText())) {
        StoreValue(previous);
        UpdateContent();
        throw EError(QStringLiteral("Значение должно быть в списке!"));
    }
}

void TMvComboBoxObject::ChoosePopupItem(int index) {
    // PopupCurrent gives -1 when the value is no line; such an index changes nothing.
    if (index >= 0 && index < FList.Lines.size()) {
        SetValueText(FList.Lines[index]);
    }
}

void TMvComboBoxObject::AssignContents(const TMvTextObject& source) {
    TMvButtoniseObject::AssignContents(source);
    if (const auto* list = dynamic_cast<const TMvComboBoxObject*>(&source)) {
        FList.Lines = list->FList.Lines;
    }
}

const TMvPropertyList& TMvComboBoxObject::Properties() const {
    static const TMvPropertyList list =
        TMvPropertyList::Of<TMvComboBoxObject>(&TMvEditObject::Properties(), [](auto& p) {
            using O = TMvComboBoxObject;
            p.Object("List", &O::ListObject);
            p.Boolean("ListCheck", &O::ListCheck, &O::SetListCheck, false);
        });
    return list;
}

TMvDBGridObject::TMvDBGridObject() {
    SetClassComment(QStringLiteral("Довідник"));
    SetIsDirectory(true);
}

TMvDBGridObject::TMvDBGridObject(TMvReader& reader, TMvStreamable* owner)
    : TMvButtoniseObject(reader, owner) {
    SetClassComment(QStringLiteral("Довідник"));
    SetIsDirectory(true);
}

void TMvDBGridObject::SetValueText(const QString& text) {
    // A refused text leaves the old value without an error; a derived class decides by overriding
    // IsValidValue.
    if (IsValidValue(text)) {
        TMvButtoniseObject::SetValueText(text);
    }
}

const TMvPropertyList& TMvDBGridObject::Properties() const {
    static const TMvPropertyList list =
        TMvPropertyList::Of<TMvDBGridObject>(&TMvEditObject::Properties(), [](auto& p) {
            using O = TMvDBGridObject;
            // The field is made with its drop button: only one without it writes the property.
            p.Boolean("IsDirectory", &O::IsDirectory, &O::SetIsDirectory, true);
            p.Boolean("ListCheck", &O::ListCheck, &O::SetListCheck, false);
            p.String("ListField", &O::ListField, &O::SetListField, QString());
            p.String("KeyFields", &O::KeyFields, &O::SetKeyFields, QString());
        });
    return list;
}
