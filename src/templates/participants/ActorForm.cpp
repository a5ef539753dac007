/*
 * Runs a small modal card that edits one participant and hands the result back by value. SetRoles
 * fills the role list first; Add and Correct then differ only in the title and the starting
 * participant they pass to Run. Run loads the fields, blocks in exec() and builds a new TActor
 * from them, so the caller's object is not changed.
 */
#include "templates/participants/ActorForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TActorForm::TActorForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ActorCard"));
    setModal(true);

    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(MaxTextLength);
    edName->setMinimumWidth(300);
    cbRole = new QComboBox(this);
    cbRole->setObjectName(QStringLiteral("cbRole"));
    cbRole->setEditable(false);  // a role is chosen from the list only
    cbRole->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Відміна"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* nameLabel = new QLabel(QStringLiteral("П.І.Б. особи"), this);
    nameLabel->setBuddy(edName);
    auto* roleLabel = new QLabel(QStringLiteral("Роль особи"), this);
    roleLabel->setBuddy(cbRole);
    auto* fields = new QVBoxLayout;
    fields->addWidget(nameLabel);
    fields->addWidget(edName);
    fields->addWidget(roleLabel);
    fields->addWidget(cbRole);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
    // The card follows its size hint, so it can widen when the role list brings a longer text.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(edName, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(cbRole, &QComboBox::currentIndexChanged, this, [this] { UpdateOk(); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Adding items to an empty combo box selects the first one, so the index goes back to -1;
// otherwise a role nobody chose would count as chosen.
void TActorForm::SetRoles(const QStringList& roles) {
    cbRole->clear();
    cbRole->addItems(roles);
    cbRole->setCurrentIndex(-1);
}

std::optional<TActor> TActorForm::Add() {
    return Run(QStringLiteral("Додати"), TActor());
}

std::optional<TActor> TActorForm::Correct(const TActor& actor) {
    return Run(QStringLiteral("Корегувати"), actor);
}

std::optional<TActor> TActorForm::Run(const QString& caption, const TActor& actor) {
    setWindowTitle(caption);
    edName->setText(actor.Name);
    // A role that is not in the list (another trial type's, or none) shows no role chosen.
    cbRole->setCurrentIndex(actor.Role.isEmpty() ? -1
                                                 : cbRole->findText(actor.Role, Qt::MatchExactly));
    // Setting an equal text or index emits no signal. On a first Add() with no roles both fields
    // keep their values, and OK would stay enabled without this call.
    UpdateOk();
    edName->setFocus();
    edName->selectAll();
    if (exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return TActor(edName->text(), cbRole->currentText());
}

// An index of -1 means no role, also after findText() found no match.
void TActorForm::UpdateOk() {
    btnOk->setEnabled(!edName->text().isEmpty() && cbRole->currentIndex() >= 0);
}
