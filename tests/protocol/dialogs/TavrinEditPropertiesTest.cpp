// The program field's properties dialog: the datum picked by its label becomes the field's
// name, reopening shows it again, and a name the link table does not know is kept.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "protocol/LinkTable.h"
#include "protocol/TavrinEditObject.h"
#include "protocol/dialogs/TavrinEditProperties.h"

namespace {

// Widgets need a QApplication first, and a process may have only one, so each test calls this and
// the first call creates it. QApplication keeps references to argc and argv, which is why they are
// static too.
QApplication& App() {
    static int argc = 1;
    static char name[] = "ProtocolDialogsTests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// The dialogs are given a pointer to this table, so it is static and outlives each of them. The
// file is read once for all the tests.
const TLinkTable& Links() {
    static const TLinkTable table =
        TLinkTable::LoadFromFile(QStringLiteral(TAVRIN_TEMPLATES_DIR "/LINKS.xml"));
    return table;
}

TEST(TavrinEditProperties, ShowsTheLinkTableUnderItsOwnCaptions) {
    App();
    TTavrinEditProperties dialog(&Links());
    TTavrinEditObject field;
    dialog.LoadFrom(field, false);
    EXPECT_EQ(dialog.windowTitle(), "Властивості поля вводу");
    // The reads of item 0 and of the front record below need a filled list, so a wrong count stops
    // the test here.
    ASSERT_EQ(dialog.cbType->count(), Links().Count());
    EXPECT_EQ(dialog.cbType->itemText(0), Links().Records().front().Label);
    // Each entry of the list has the form name=label, while the combo box shows only the label.
    EXPECT_EQ(dialog.NameList().front(),
              Links().Records().front().Name + "=" + Links().Records().front().Label);
    EXPECT_EQ(dialog.cbType->maxVisibleItems(), 16);
    // A new field has no name, so no datum may be preselected. Otherwise, confirming the dialog
    // untouched would bind the field to it.
    EXPECT_EQ(dialog.cbType->currentIndex(), -1);
    const auto* group = qobject_cast<QGroupBox*>(dialog.cbType->parentWidget());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), " Зв'язати з ");
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        labels << label->text();
    }
    EXPECT_TRUE(labels.contains("За умовчанням")) << labels.join(u',').toStdString();
    EXPECT_TRUE(labels.contains("Тип"));
}

TEST(TavrinEditProperties, PickedDatumBecomesTheFieldsNameAndIsShownAgain) {
    App();
    TTavrinEditProperties dialog(&Links());
    TTavrinEditObject field;
    dialog.LoadFrom(field, false);
    // The datum is picked by its label, and StoreTo writes the matching name: "Номер справи"
    // becomes STRING_CAUSENUMBER.
    dialog.cbType->setCurrentIndex(dialog.cbType->findText("Номер справи"));
    dialog.edDefault->setText(QStringLiteral("б/н"));
    ASSERT_TRUE(dialog.StoreTo(field));
    EXPECT_EQ(field.GrName(), "STRING_CAUSENUMBER");
    EXPECT_EQ(field.DefaultText(), "б/н");

    // A second dialog is used so that the selection can come only from the stored field, not from
    // what the first dialog still holds.
    TTavrinEditProperties again(&Links());
    again.LoadFrom(field, false);
    EXPECT_EQ(again.cbType->currentText(), "Номер справи");
}

TEST(TavrinEditProperties, NameOutsideTheTableIsKeptAndOtherClassesRefused) {
    App();
    TTavrinEditProperties dialog(&Links());
    TTavrinEditObject field;
    field.SetGrName(QStringLiteral("STRING_OWN"));
    dialog.LoadFrom(field, false);
    EXPECT_EQ(dialog.cbType->currentIndex(), -1);
    // With nothing selected, StoreTo succeeds and leaves the name alone. A field bound to a name
    // outside the table therefore survives a visit to the dialog.
    ASSERT_TRUE(dialog.StoreTo(field));
    EXPECT_EQ(field.GrName(), "STRING_OWN");

    TMvEditObject plain;
    // A datum is selected first, so that the refusal below is due to the field's class and not to
    // an empty selection. The name must still be empty after it.
    dialog.cbType->setCurrentIndex(0);
    EXPECT_FALSE(dialog.StoreTo(plain));
    EXPECT_TRUE(plain.GrName().isEmpty());
}

TEST(TavrinEditProperties, RegisteredUnderTheNameTheFieldGives) {
    App();
    // Registration takes a function that returns the table, not the table itself.
    protocoldialogs::Register([] { return &Links(); });
    TTavrinEditObject field;
    // The lookup uses the name that the field itself reports, so that name and the registered one
    // must change together.
    const mvobjectprops::Factory* factory = mvobjectprops::FindDialog(field.GetPropertiesDialog());
    ASSERT_NE(factory, nullptr);
    std::unique_ptr<TMvPropertiesDialog> dialog = (*factory)();
    auto* properties = dynamic_cast<TTavrinEditProperties*>(dialog.get());
    ASSERT_NE(properties, nullptr);
    properties->LoadFrom(field, false);
    // An equal count shows that the dialog made by the factory got its table through the
    // registered function.
    EXPECT_EQ(properties->cbType->count(), Links().Count());
}

}  // namespace
