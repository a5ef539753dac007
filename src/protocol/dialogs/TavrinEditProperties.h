#pragma once

#include <QStringList>
#include <functional>

#include "editor/objects/dialogs/ObjectDialogs.h"

class TLinkTable;

// "Властивості поля вводу" of the program's field: the text field's properties, and on the
// first page the datum the field is bound to, picked by its label from the link table.
class TTavrinEditProperties : public TEditProperties {
    Q_OBJECT
public:
    // The link table is the template editor's; none: the list stays empty.
    explicit TTavrinEditProperties(const TLinkTable* links, QWidget* parent = nullptr);

    void LoadFrom(const TMvTextObject& object, bool readOnly) override;
    // A failure while copying answers false.
    bool StoreTo(TMvTextObject& object) override;

    QComboBox* cbType = nullptr;
    // One entry per line of cbType: the datum's NAME, "=" and its LABEL.
    const QStringList& NameList() const { return FNames; }

protected:
    bool Takes(const TMvTextObject& object) const override;

private:
    // The NAME part of a name-list entry.
    static QString NameOf(const QString& entry);

    const TLinkTable* FLinks;
    QStringList FNames;
};

namespace protocoldialogs {
// Files the dialog under the name the program's field gives; `links` answers the template
// editor's link table each time the dialog is made.
void Register(std::function<const TLinkTable*()> links);
}  // namespace protocoldialogs
