/*
 * Adds to the edit field's properties dialog a list that binds the field to a datum of the link
 * table. LoadFrom fills the list and FNames in the same order, so one index serves both; StoreTo
 * turns the chosen index back into a field name. The table is held by pointer and must outlive the
 * dialog; without one the list stays empty.
 */
#include "protocol/dialogs/TavrinEditProperties.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/Error.h"
#include "protocol/LinkTable.h"
#include "protocol/TavrinEditObject.h"

TTavrinEditProperties::TTavrinEditProperties(const TLinkTable* links, QWidget* parent)
    : TEditProperties(parent), FLinks(links) {
    setWindowTitle(QStringLiteral("Властивості поля вводу"));
    // Relies on the base dialog keeping its text form first in the general layout, as the cast is
    // unchecked. The new group goes in at index 1, right after that form.
    auto* texts = static_cast<QFormLayout*>(GeneralLayout()->itemAt(0)->layout());
    if (auto* label = qobject_cast<QLabel*>(texts->labelForField(edDefault))) {
        label->setText(QStringLiteral("За умовчанням"));
    }
    auto* bind = new QGroupBox(QStringLiteral(" Зв'язати з "));
    auto* bindForm = new QFormLayout(bind);
    cbType = new QComboBox;
    cbType->setMaxVisibleItems(16);
    bindForm->addRow(QStringLiteral("Тип"), cbType);
    GeneralLayout()->insertWidget(1, bind);
}

bool TTavrinEditProperties::Takes(const TMvTextObject& object) const {
    return dynamic_cast<const TTavrinEditObject*>(&object) != nullptr;
}

QString TTavrinEditProperties::NameOf(const QString& entry) {
    return entry.left(entry.indexOf(u'='));
}

void TTavrinEditProperties::LoadFrom(const TMvTextObject& object, bool readOnly) {
    TEditProperties::LoadFrom(object, readOnly);
    cbType->clear();
    FNames.clear();
    if (FLinks) {
        for (const TLinkTable::Record& record : FLinks->Records()) {
            cbType->addItem(record.Label);
            FNames << record.Name + u'=' + record.Label;
        }
    }
    int selected = -1;
    if (const auto* field = dynamic_cast<const TMvInputObject*>(&object);
        field && !field->GrName().isEmpty()) {
        for (qsizetype i = 0; i < FNames.size(); ++i) {
            if (NameOf(FNames.at(i)) == field->GrName()) {
                selected = static_cast<int>(i);
                break;
            }
        }
    }
    // Adding the first item to an empty combo box selects it, so -1 must be set for an unbound or
    // unlisted field; otherwise StoreTo would bind it to the first record.
    cbType->setCurrentIndex(selected);
}

bool TTavrinEditProperties::StoreTo(TMvTextObject& object) {
    try {
        if (!TEditProperties::StoreTo(object)) {
            return false;
        }
        // With nothing selected the field keeps its present name.
        const int selected = cbType->currentIndex();
        if (selected >= 0 && selected < FNames.size()) {
            static_cast<TMvInputObject&>(object).SetGrName(NameOf(FNames.at(selected)));
        }
        return true;
    } catch (const EError&) {
        return false;
    }
}

namespace protocoldialogs {

void Register(std::function<const TLinkTable*()> links) {
    mvobjectdialogs::Register();
    // The name must equal what TTavrinEditObject::GetPropertiesDialog returns. The table is asked
    // for anew whenever a dialog is made.
    mvobjectprops::RegisterDialog("TTavrinEditProperties", [links = std::move(links)] {
        return std::make_unique<TTavrinEditProperties>(links ? links() : nullptr);
    });
}

}  // namespace protocoldialogs
