#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>

#include "session/Actor.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The participant card: the name of one participant and a role chosen from the trial type's
// list of roles. "OK" is enabled only with a name and a chosen role.
class TActorForm : public QDialog {
public:
    // The longest name a session file keeps: the field takes no more, so that nothing typed is
    // cut off unseen when the session is written.
    static constexpr int MaxTextLength = 255;

    explicit TActorForm(QWidget* parent = nullptr);

    // The roles offered, one per item, in order; none leaves the list empty.
    void SetRoles(const QStringList& roles);

    // Shows the card modally ("Додати", empty); the participant entered on OK, none on cancel.
    std::optional<TActor> Add();
    // Shows the card modally ("Корегувати") with the participant's name and, when the role is
    // one of the list, that role chosen; the participant as corrected on OK, none on cancel.
    std::optional<TActor> Correct(const TActor& actor);

    QLineEdit* edName = nullptr;
    QComboBox* cbRole = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    std::optional<TActor> Run(const QString& caption, const TActor& actor);
    void UpdateOk();
};
