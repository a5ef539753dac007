// The dialog "Дійові особи" and the participant card under the offscreen platform: the table
// and its buttons, adding, correcting, deleting and moving, the import from another session
// file, and the write-back into the session however the dialog closes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <vector>

#include "core/Error.h"
#include "platform/dialogs/QtMessageBox.h"
#include "session/Meeting.h"
#include "support/FileChoice.h"
#include "support/MessageBoxAnswer.h"
#include "support/ModalAction.h"
#include "support/TestApplication.h"
#include "templates/Template.h"
#include "templates/participants/ActorForm.h"
#include "templates/participants/ActorTableModel.h"
#include "templates/participants/EditActorForm.h"

// Names in failure messages.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString kData = QStringLiteral(TAVRIN_TEST_DATA "/participants/");
// The names by which TModalAction is told which of the modal windows it has to act on.
const QString kDialog = QStringLiteral("EditActorForm");
const QString kCard = QStringLiteral("ActorCard");
const QString kImport = QStringLiteral("ImportDialog");

using Names = std::vector<QString>;

// Holds one session, one trial type and one dialog for each test. The dialog is modal, so
// everything a test does to it must be arranged before Execute is called and then runs while
// Execute is still waiting.
class EditActorForm : public testing::Test {
protected:
    void SetUp() override {
        // The message box in use is global state, so it is installed anew for each test and taken
        // out in TearDown, and no test inherits it from the one before.
        TMessageBox::Install(std::make_unique<TQtMessageBox>());
        // A fatal failure in SetUp skips the body of the test, so no test runs without its folder.
        ASSERT_TRUE(FDocs.isValid());
        Roles.Id = QStringLiteral("2");
        Roles.PersonsFile = kData + QStringLiteral("persones.2");
    }
    void TearDown() override { TMessageBox::Install(nullptr); }

    void AddActor(const QString& name, const QString& role) {
        Meeting.AddActor(std::make_unique<TActor>(name, role));
    }
    void AddTwo() {
        AddActor(QStringLiteral("Коваль О.П."), QStringLiteral("Головуючий суддя"));
        AddActor(QStringLiteral("Бойко Є.В."), QStringLiteral("Секретар судового засідання"));
    }

    // Shows the dialog for the session through its one entry point, runs `inside` while it is
    // shown and closes it with its "Закрити" button; Execute's result.
    bool Run(const std::function<void(TEditActorForm&)>& inside) {
        // Must exist before Execute, which does not return until the dialog has been closed. The
        // click at the end is what lets it return.
        testsupport::TModalAction action(kDialog, [&](QWidget&) {
            // An ASSERT that fails in `inside` leaves that function alone, so the close button is
            // still pressed and the test cannot hang.
            inside(Form);
            Form.btnClose->click();
        });
        const bool shown = Form.Execute(Meeting, &Roles, FDocs.path());
        // When the dialog was shown, the callback must have run; otherwise the checks in `inside`
        // would have been skipped unnoticed. When Execute refused to show it, there was nothing to
        // run.
        EXPECT_TRUE(action.Done() || !shown);
        return shown;
    }

    // Reads the dialog's working copy. While the dialog is open it may differ from SessionNames,
    // because the rows go back into the session on closing.
    Names TableNames() const {
        Names names;
        for (int row = 0; row < Form.Table().ActorCount(); ++row) {
            names.push_back(Form.Table().Actor(row).Name);
        }
        return names;
    }
    Names SessionNames() const {
        Names names;
        for (int i = 0; i < Meeting.ActorCount(); ++i) {
            names.push_back(Meeting.Actors(i).Name);
        }
        return names;
    }

    QString Docs() const { return FDocs.path(); }

    // The application first: the dialog is a window.
    QApplication& App = testsupport::Application();
    TMeeting Meeting;
    TTemplate Roles;
    // The errors the dialog gave to the general handler.
    std::vector<QString> Errors;
    // An EError carries its text as a QString, while other exceptions have just the 8-bit what().
    // Errors is declared ahead of the form, so it is built before the handler that fills it and
    // destroyed after it.
    TEditActorForm Form{[this](const std::exception& error) {
        const auto* own = dynamic_cast<const EError*>(&error);
        Errors.push_back(own ? own->Message() : QString::fromLocal8Bit(error.what()));
    }};

private:
    // Passed to Execute as the documents folder, where the import dialog opens.
    QTemporaryDir FDocs;
};

// sendEvent delivers the key at once and does not queue it, so when this returns, a shortcut has
// done its work, including a modal card that was opened, handled and closed.
void SendKey(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(&widget, &release);
}

// A double click as a desktop delivers it: a click, then the second press as a double click.
void DoubleClick(QWidget& widget, QPoint point) {
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseDClick(&widget, Qt::LeftButton, Qt::NoModifier, point);
}

// Fills the card shown by `command` and presses OK; false when OK was not enabled.
bool FillCard(QAction& command, const QString& name, const QString& role) {
    bool accepted = false;
    // The card is modal as well: this has to be waiting before the command is triggered, since
    // trigger() returns after the card is closed.
    testsupport::TModalAction card(kCard, [&](QWidget& widget) {
        auto& form = static_cast<TActorForm&>(widget);
        // When the command corrects a row, the card opens with that row's name, and typing would
        // add to it.
        form.edName->clear();
        testsupport::TypeText(*form.edName, name);
        // findText gives -1 for a role that is not offered, and setting index -1 leaves no role
        // chosen, so OK stays disabled and the function returns false.
        form.cbRole->setCurrentIndex(form.cbRole->findText(role));
        accepted = form.btnOk->isEnabled();
        // One of the two buttons has to be pressed in either case. A card left open would keep
        // trigger() from returning.
        accepted ? form.btnOk->click() : form.btnCancel->click();
    });
    command.trigger();
    EXPECT_TRUE(card.Done());
    return accepted;
}

// Chooses `path` in the import's open dialog, or cancels it for no path; the dialog as it was
// shown goes to `shown`.
struct ShownFileDialog {
    // Copies taken while the dialog is on screen, so a test can check them after the import has
    // ended without touching the dialog itself.
    QString Caption, Directory, DefaultSuffix;
    QStringList Filters;
    // Starts as true, so a test that expects the Qt dialog fails if the structure was never
    // filled.
    bool Native = true;
};
void ImportFile(TEditActorForm& form, const QString& path, ShownFileDialog* shown = nullptr) {
    testsupport::TModalAction open(kImport, [&](QWidget& widget) {
        auto& dialog = static_cast<QFileDialog&>(widget);
        if (shown) {
            *shown = {dialog.windowTitle(), dialog.directory().absolutePath(),
                      dialog.defaultSuffix(), dialog.nameFilters(),
                      !dialog.testOption(QFileDialog::DontUseNativeDialog)};
        }
        // An empty path stands for the user cancelling. Either branch has to end the dialog, as
        // the trigger below waits for it.
        if (path.isEmpty()) {
            dialog.reject();
        } else {
            EXPECT_TRUE(testsupport::ChooseFile(dialog, path)) << path.toStdString();
        }
    });
    form.acImport->trigger();
    EXPECT_TRUE(open.Done());
}

}  // namespace

TEST_F(EditActorForm, ShowsTheTableWithItsHeaderButtonsAndShortcuts) {
    AddTwo();
    Run([](TEditActorForm& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Дійові особи"));
        QHeaderView& header = *form.sgActors->horizontalHeader();
        EXPECT_FALSE(header.isHidden());
        EXPECT_TRUE(form.sgActors->verticalHeader()->isHidden()) << "no fixed column";
        EXPECT_EQ(form.sgActors->model()->headerData(0, Qt::Horizontal).toString(),
                  QStringLiteral("П.І.Б. особи"));
        EXPECT_EQ(form.sgActors->columnWidth(0), 270);
        EXPECT_EQ(form.sgActors->columnWidth(1), 270);
        EXPECT_EQ(form.sgActors->rowHeight(0), 18);
        EXPECT_EQ(form.sgActors->model()->rowCount(), 3) << "two participants and the empty row";
        EXPECT_EQ(form.sgActors->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(form.CurrentRow(), 0);
        EXPECT_TRUE(form.btnClose->isDefault());

        // A button and its action are checked separately because their captions need not agree:
        // the button says "Додати" where its action says "Добавити".
        struct Command {
            QPushButton* Button;
            QAction* Action;
            const char* Caption;
            const char* ActionCaption;
            const char* Shortcut;
        };
        for (const Command& c : std::vector<Command>{
                 {form.btnImport, form.acImport, "Імпорт...", "Імпорт...", "Ctrl+S"},
                 {form.btnAdd, form.acAdd, "Додати", "Добавити", "Ctrl+Ins"},
                 {form.btnCorrect, form.acCorrect, "Корегувати", "Корегувати", "Ctrl+R"},
                 {form.btnDelete, form.acDelete, "Вилучити", "Вилучити", "Ctrl+Del"},
                 {form.btnUp, form.acUp, "Вверх", "Вверх", "Ctrl+Up"},
                 {form.btnDown, form.acDown, "Вниз", "Вниз", "Ctrl+Down"},
                 {form.btnClose, form.acClose, "Закрити", "Закрити", "Ctrl+X"}}) {
            EXPECT_EQ(c.Button->text(), QString::fromUtf8(c.Caption));
            EXPECT_EQ(c.Action->text(), QString::fromUtf8(c.ActionCaption));
            EXPECT_EQ(c.Action->shortcut(), QKeySequence(QString::fromUtf8(c.Shortcut)))
                << c.Shortcut;
        }
    });
}

// However the dialog closes, the session's list is written back, the same when nothing changed,
// and the session is marked modified.
struct CloseCase {
    // Also used as the last part of the test's name, so it must consist of letters, digits and
    // underscores, and differ from case to case.
    const char* Name;
    // Called while the dialog is shown, and it must close it, or Execute would not return.
    std::function<void(TEditActorForm&)> Close;
};
// Without this GoogleTest would print the structure as raw bytes in its messages.
void PrintTo(const CloseCase& c, std::ostream* out) {
    *out << c.Name;
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in that base a second time.
class EditActorFormClosing : public EditActorForm, public testing::WithParamInterface<CloseCase> {};

TEST_P(EditActorFormClosing, RewritesTheSameListAndMarksTheSessionModified) {
    AddTwo();
    const Names before = SessionNames();
    // Adding participants does not mark the session, so the flag found at the end can come from
    // the dialog alone.
    ASSERT_FALSE(Meeting.Modified());
    // Run is not used here because it presses the close button itself, and the way of closing is
    // what these cases vary.
    testsupport::TModalAction action(
        kDialog, [](QWidget& widget) { GetParam().Close(static_cast<TEditActorForm&>(widget)); });
    // True for every way out, Escape and the title bar included: the result says that the dialog
    // was shown, not that something was confirmed.
    EXPECT_TRUE(Form.Execute(Meeting, &Roles, Docs()));
    EXPECT_TRUE(action.Done());
    EXPECT_FALSE(Form.isVisible());
    EXPECT_EQ(SessionNames(), before);
    EXPECT_EQ(Meeting.Actors(1).Role, QStringLiteral("Секретар судового засідання"));
    EXPECT_TRUE(Meeting.Modified());
}

INSTANTIATE_TEST_SUITE_P(
    AnyWay, EditActorFormClosing,
    testing::Values(
        CloseCase{"CloseButton", [](TEditActorForm& f) { f.btnClose->click(); }},
        CloseCase{"CtrlX",
                  [](TEditActorForm& f) { SendKey(*f.sgActors, Qt::Key_X, Qt::ControlModifier); }},
        CloseCase{"Escape", [](TEditActorForm& f) { SendKey(*f.sgActors, Qt::Key_Escape); }},
        CloseCase{"Enter", [](TEditActorForm& f) { SendKey(*f.sgActors, Qt::Key_Return); }},
        CloseCase{"TitleBar", [](TEditActorForm& f) { f.close(); }}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.Name); });

TEST_F(EditActorForm, ShowingAgainStartsFromTheSession) {
    AddTwo();
    Run([](TEditActorForm& form) {
        // Put straight into the table, without the card. Closing then writes this row into the
        // session.
        form.Table().Add({QStringLiteral("Зайвий"), QStringLiteral("Свідок")});
    });
    // The session is changed while the same form object stays alive but closed. The next Execute
    // must fill the table anew, or "Зайвий" would still be in it and would be written back on
    // closing.
    Meeting.ClearActors();
    AddActor(QStringLiteral("Олійник"), QStringLiteral("Свідок"));
    Run([this](TEditActorForm&) { EXPECT_EQ(TableNames(), Names{QStringLiteral("Олійник")}); });
    EXPECT_EQ(SessionNames(), Names{QStringLiteral("Олійник")});
}

TEST_F(EditActorForm, WithOneParticipantNothingMovesAndTheEmptyRowIsNeverTouched) {
    AddActor(QStringLiteral("Коваль О.П."), QStringLiteral("Головуючий суддя"));
    Run([](TEditActorForm& form) {
        EXPECT_EQ(form.CurrentRow(), 0);
        EXPECT_TRUE(form.btnCorrect->isEnabled());
        EXPECT_TRUE(form.btnDelete->isEnabled());
        EXPECT_FALSE(form.btnUp->isEnabled());
        EXPECT_FALSE(form.btnDown->isEnabled());

        // The empty row, chosen with the keyboard: nothing but adding, importing and closing.
        SendKey(*form.sgActors, Qt::Key_Down);
        // With one participant at row 0, row 1 is the empty row. The checks that follow mean
        // nothing on another row, hence the ASSERT.
        ASSERT_EQ(form.CurrentRow(), 1);
        for (QPushButton* button : {form.btnCorrect, form.btnDelete, form.btnUp, form.btnDown}) {
            EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
        }
        EXPECT_TRUE(form.btnAdd->isEnabled());
        EXPECT_TRUE(form.btnImport->isEnabled());
        // Their shortcuts do nothing there either: no card, no question, no move.
        testsupport::TModalAction card(
            QStringLiteral("ActorCard"), [](QWidget& w) { static_cast<QDialog&>(w).reject(); },
            300);
        // Neither this question nor the card above is expected. Should one open after all, it is
        // answered or rejected, so the test fails and does not hang.
        testsupport::TMessageBoxAnswer question(QMessageBox::Cancel, 300);
        for (int key : {Qt::Key_R, Qt::Key_Delete, Qt::Key_Up, Qt::Key_Down}) {
            SendKey(*form.sgActors, key, Qt::ControlModifier);
        }
        // Keeps the event loop running for longer than the 300 given to the two helpers above
        // before their absence is judged.
        QTest::qWait(400);
        EXPECT_FALSE(card.Done());
        EXPECT_FALSE(question.Shown().Shown);
        EXPECT_EQ(form.Table().ActorCount(), 1);
        EXPECT_EQ(form.CurrentRow(), 1);
    });
    EXPECT_EQ(SessionNames(), Names{QStringLiteral("Коваль О.П.")});
}

TEST_F(EditActorForm, UpAndDownMoveTheRowAndTheSelectionWithIt) {
    AddTwo();
    AddActor(QStringLiteral("Олійник"), QStringLiteral("Свідок"));
    Run([this](TEditActorForm& form) {
        EXPECT_FALSE(form.btnUp->isEnabled());
        EXPECT_TRUE(form.btnDown->isEnabled());
        // The order goes from Коваль, Бойко, Олійник to Бойко, Коваль, Олійник, and the current
        // row follows Коваль from 0 to 1.
        form.btnDown->click();
        EXPECT_EQ(form.CurrentRow(), 1);
        EXPECT_EQ(TableNames(), (Names{QStringLiteral("Бойко Є.В."), QStringLiteral("Коваль О.П."),
                                       QStringLiteral("Олійник")}));
        // Acts on the row that is now current. Had the selection stayed at row 0, this would move
        // Бойко and not carry Коваль on to row 2.
        SendKey(*form.sgActors, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(form.CurrentRow(), 2);
        EXPECT_FALSE(form.btnDown->isEnabled()) << "the last participant";
        EXPECT_TRUE(form.btnUp->isEnabled());
        EXPECT_EQ(TableNames(), (Names{QStringLiteral("Бойко Є.В."), QStringLiteral("Олійник"),
                                       QStringLiteral("Коваль О.П.")}));
        SendKey(*form.sgActors, Qt::Key_Up, Qt::ControlModifier);
        EXPECT_EQ(form.CurrentRow(), 1);
        // Qt keeps the current index and the selection apart, so the selection is checked by
        // itself: exactly one row, and the same one.
        const QModelIndexList selected = form.sgActors->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.front().row(), 1);
    });
    EXPECT_EQ(SessionNames(), (Names{QStringLiteral("Бойко Є.В."), QStringLiteral("Коваль О.П."),
                                     QStringLiteral("Олійник")}));
    // The role must travel with its name. Бойко is first in the session now and still has the
    // secretary's role.
    EXPECT_EQ(Meeting.Actors(0).Role, QStringLiteral("Секретар судового засідання"));
}

TEST_F(EditActorForm, AddOpensAnEmptyCardAndAppendsTheParticipantBeforeTheEmptyRow) {
    AddTwo();
    Run([](TEditActorForm& form) {
        // The inner `form` is the card and hides the dialog's `form` of the enclosing function.
        testsupport::TModalAction card(kCard, [](QWidget& widget) {
            auto& form = static_cast<TActorForm&>(widget);
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Додати"));
            EXPECT_TRUE(form.edName->text().isEmpty());
            EXPECT_EQ(form.cbRole->currentIndex(), -1);
            EXPECT_FALSE(form.cbRole->isEditable());
            EXPECT_EQ(form.cbRole->count(), 5) << "the roles file of the trial type";
            // OK needs both a name and a role. The steps below set one without the other, in both
            // directions, and expect the button to follow each change at once.
            EXPECT_FALSE(form.btnOk->isEnabled());
            testsupport::TypeText(*form.edName, QStringLiteral("Олійник Г.Г."));
            EXPECT_FALSE(form.btnOk->isEnabled()) << "a name but no role";
            form.cbRole->setCurrentIndex(form.cbRole->findText(QStringLiteral("Свідок")));
            EXPECT_TRUE(form.btnOk->isEnabled());
            form.edName->clear();
            EXPECT_FALSE(form.btnOk->isEnabled()) << "a role but no name";
            testsupport::TypeText(*form.edName, QStringLiteral("Олійник Г.Г."));
            form.btnOk->click();
        });
        // The card opens, is filled in and closes within this call, so its effect on the table can
        // be checked straight after.
        SendKey(*form.sgActors, Qt::Key_Insert, Qt::ControlModifier);
        EXPECT_TRUE(card.Done());
        EXPECT_EQ(form.Table().ActorCount(), 3);
        // Rows 0 and 1 were taken, so the new participant stands at row 2 and becomes current,
        // with the empty row after it at 3.
        EXPECT_EQ(form.CurrentRow(), 2);
        // A cancelled card adds nothing.
        testsupport::TModalAction cancelled(
            kCard, [](QWidget& widget) { static_cast<TActorForm&>(widget).btnCancel->click(); });
        form.btnAdd->click();
        EXPECT_TRUE(cancelled.Done());
        // Still three, the count from before the cancelled card.
        EXPECT_EQ(form.Table().ActorCount(), 3);
    });
    ASSERT_EQ(Meeting.ActorCount(), 3);
    EXPECT_EQ(Meeting.Actors(2).Name, QStringLiteral("Олійник Г.Г."));
    EXPECT_EQ(Meeting.Actors(2).Role, QStringLiteral("Свідок"));
}

TEST_F(EditActorForm, CorrectShowsTheRowAndReplacesIt) {
    AddTwo();
    Run([this](TEditActorForm& form) {
        SendKey(*form.sgActors, Qt::Key_Down);
        testsupport::TModalAction card(kCard, [](QWidget& widget) {
            auto& form = static_cast<TActorForm&>(widget);
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Корегувати"));
            EXPECT_EQ(form.edName->text(), QStringLiteral("Бойко Є.В."));
            // The stored role is looked up by its text among the roles offered. It is one of them,
            // so OK is enabled from the start.
            EXPECT_EQ(form.cbRole->currentText(), QStringLiteral("Секретар судового засідання"));
            EXPECT_TRUE(form.btnOk->isEnabled());
            form.cbRole->setCurrentIndex(form.cbRole->findText(QStringLiteral("Позивач")));
            form.btnOk->click();
        });
        SendKey(*form.sgActors, Qt::Key_R, Qt::ControlModifier);
        EXPECT_TRUE(card.Done());
        EXPECT_EQ(form.CurrentRow(), 1);
        // The row is replaced where it stands: the role is new, while the name and position 1 are
        // kept.
        EXPECT_EQ(form.Table().Actor(1).Role, QStringLiteral("Позивач"));
        EXPECT_EQ(TableNames(),
                  (Names{QStringLiteral("Коваль О.П."), QStringLiteral("Бойко Є.В.")}));
    });
    EXPECT_EQ(Meeting.Actors(1).Role, QStringLiteral("Позивач"));
}

TEST_F(EditActorForm, ADoubleClickCorrectsAParticipantButNotTheEmptyRow) {
    AddActor(QStringLiteral("Коваль О.П."), QStringLiteral("Головуючий суддя"));
    Run([](TEditActorForm& form) {
        QWidget& viewport = *form.sgActors->viewport();
        // visualRect gives viewport coordinates, so the clicks have to go to the viewport and not
        // to the table widget around it.
        const auto rowCentre = [&form](int row) {
            return form.sgActors->visualRect(form.Table().index(row, 0)).center();
        };
        testsupport::TModalAction card(kCard, [](QWidget& widget) {
            auto& card = static_cast<TActorForm&>(widget);
            EXPECT_EQ(card.windowTitle(), QStringLiteral("Корегувати"));
            card.btnCancel->click();
        });
        DoubleClick(viewport, rowCentre(0));
        EXPECT_TRUE(card.Done());

        // Waits for a card that must not come. The rejection is there so that one opened by
        // mistake would not block the test.
        testsupport::TModalAction none(
            kCard, [](QWidget& widget) { static_cast<QDialog&>(widget).reject(); }, 300);
        // Row 1 is the empty row, as the session has a single participant.
        DoubleClick(viewport, rowCentre(1));
        QTest::qWait(400);
        EXPECT_FALSE(none.Done());
    });
}

TEST_F(EditActorForm, ARoleNotInTheListShowsNoRoleAndKeepsOkDisabled) {
    AddActor(QStringLiteral("Коваль О.П."), QStringLiteral("Народний засідатель"));
    Run([](TEditActorForm& form) {
        testsupport::TModalAction card(kCard, [](QWidget& widget) {
            auto& form = static_cast<TActorForm&>(widget);
            EXPECT_EQ(form.edName->text(), QStringLiteral("Коваль О.П."));
            // The role stored with the participant is not among those of the trial type. The box
            // is not editable, so it cannot show a foreign role; it stays blank, and OK waits
            // until a role from the list is chosen.
            EXPECT_EQ(form.cbRole->currentIndex(), -1);
            EXPECT_TRUE(form.cbRole->currentText().isEmpty());
            EXPECT_FALSE(form.btnOk->isEnabled());
            form.cbRole->setCurrentIndex(form.cbRole->findText(QStringLiteral("Свідок")));
            EXPECT_TRUE(form.btnOk->isEnabled());
            form.btnCancel->click();
        });
        form.btnCorrect->click();
        EXPECT_TRUE(card.Done());
        EXPECT_EQ(form.Table().Actor(0).Role, QStringLiteral("Народний засідатель"))
            << "a cancelled card changes nothing";
    });
}

// The card's roles: the roles file of the trial type given, or none at all.
TEST_F(EditActorForm, WithoutATrialTypeOrItsRolesFileTheCardOffersNoRoles) {
    AddTwo();
    TTemplate missing;
    // The folder is new and empty, so this names a file that does not exist. A missing roles file
    // has to mean no roles, not an error.
    missing.PersonsFile = Docs() + QStringLiteral("/persones.9");
    // Both elements are cast to one pointer type, as a braced list in a range-for needs; the null
    // pointer stands for no trial type.
    for (const TTemplate* trialType :
         {static_cast<const TTemplate*>(nullptr), static_cast<const TTemplate*>(&missing)}) {
        // Run always passes Roles, so the dialog is driven directly here to hand over the other
        // trial types.
        testsupport::TModalAction action(kDialog, [this](QWidget&) {
            EXPECT_FALSE(FillCard(*Form.acAdd, QStringLiteral("Олійник"), QStringLiteral("Свідок")))
                << "no role can be chosen";
            EXPECT_EQ(Form.Card().cbRole->count(), 0);
            Form.btnClose->click();
        });
        EXPECT_TRUE(Form.Execute(Meeting, trialType, Docs()));
        EXPECT_TRUE(action.Done());
    }
    // FillCard cancelled the card on both passes, so the session still has its two participants.
    EXPECT_EQ(Meeting.ActorCount(), 2);
}

TEST_F(EditActorForm, DeleteAsksFirstAndCancelKeepsTheRow) {
    AddTwo();
    AddActor(QStringLiteral("Олійник"), QStringLiteral("Свідок"));
    Run([this](TEditActorForm& form) {
        SendKey(*form.sgActors, Qt::Key_Down);
        {
            // The inner block ends this answer before the next one is set up, so two of them are
            // never waiting for the same question.
            testsupport::TMessageBoxAnswer cancel(QMessageBox::Cancel);
            form.btnDelete->click();
            EXPECT_TRUE(cancel.Shown().Pressed);
            EXPECT_EQ(cancel.Shown().Text, QStringLiteral("Видалити запис. Ви впевнені?"));
            EXPECT_EQ(cancel.Shown().Caption, QStringLiteral("Запит"));
            EXPECT_EQ(cancel.Shown().Icon, QMessageBox::Question);
            EXPECT_EQ(cancel.Shown().Buttons, QMessageBox::Ok | QMessageBox::Cancel);
            EXPECT_EQ(form.Table().ActorCount(), 3);
            EXPECT_EQ(form.CurrentRow(), 1);
        }
        // The offscreen platform has no window manager to give the dialog back its activation.
        form.activateWindow();
        // Ctrl+Del is a shortcut of the window, and Qt matches such shortcuts when their window is
        // active. Sent too early, the key would do nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        testsupport::TMessageBoxAnswer ok(QMessageBox::Ok);
        SendKey(*form.sgActors, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_TRUE(ok.Shown().Pressed);
        EXPECT_EQ(TableNames(), (Names{QStringLiteral("Коваль О.П."), QStringLiteral("Олійник")}));
        EXPECT_EQ(form.CurrentRow(), 1) << "the row below moved up into place";
        // Two participants remain, and the empty row makes three.
        EXPECT_EQ(form.sgActors->model()->rowCount(), 3);
    });
    EXPECT_EQ(SessionNames(), (Names{QStringLiteral("Коваль О.П."), QStringLiteral("Олійник")}));
}

TEST_F(EditActorForm, ImportOfThreeIntoTwoGivesFiveInOrder) {
    AddTwo();
    ShownFileDialog shown;
    Run([&](TEditActorForm& form) {
        ImportFile(form, kData + QStringLiteral("three-participants.tvr"), &shown);
        // Two rows of its own, three imported and the empty one make six; the imported rows start
        // at index 2.
        ASSERT_EQ(form.sgActors->model()->rowCount(), 6);
        EXPECT_EQ(form.CurrentRow(), 0) << "the current row stays";
        EXPECT_EQ(form.Table().Actor(4).Role, QStringLiteral("Свідок"));
    });
    EXPECT_EQ(SessionNames(), (Names{QStringLiteral("Коваль О.П."), QStringLiteral("Бойко Є.В."),
                                     QStringLiteral("Шевчук Т.М."), QStringLiteral("Мельник Н.О."),
                                     QStringLiteral("Гнатюк Р.С.")}));
    EXPECT_EQ(Meeting.Actors(2).Role, QStringLiteral("Позивач"));
    EXPECT_TRUE(Errors.empty());
    // The import opens in the folder that was passed to Execute, not in the folder of the last
    // file or the working directory.
    EXPECT_EQ(shown.Directory, QDir(Docs()).absolutePath());
    EXPECT_EQ(shown.Filters, QStringList{QStringLiteral("Протокол (*.tvr)")});
    EXPECT_EQ(shown.DefaultSuffix, QStringLiteral("tvr"));
    // A dialog drawn by the system could not be handled as a QFileDialog widget, as ImportFile
    // does.
    EXPECT_FALSE(shown.Native);
}

TEST_F(EditActorForm, ImportTakesANameWithoutItsExtension) {
    ASSERT_TRUE(QFile::copy(kData + QStringLiteral("three-participants.tvr"),
                            Docs() + QStringLiteral("/Справа.tvr")));
    Run([this](TEditActorForm& form) {
        // The file on disk ends in .tvr and the path given here does not. The dialog's default
        // suffix has to complete the name.
        ImportFile(form, Docs() + QStringLiteral("/Справа"));
        EXPECT_EQ(form.Table().ActorCount(), 3);
    });
}

TEST_F(EditActorForm, CancelledImportChangesNothing) {
    AddTwo();
    Run([this](TEditActorForm& form) {
        // The empty path makes ImportFile reject the dialog. The rows must stay, and the dialog
        // must still be usable for closing.
        ImportFile(form, QString());
        EXPECT_EQ(TableNames(),
                  (Names{QStringLiteral("Коваль О.П."), QStringLiteral("Бойко Є.В.")}));
    });
}

// A file that cannot be read gives the reader's error to the general handler; the table keeps
// what it had, and the dialog goes on.
struct DamagedCase {
    const char* File;
    // A part of the message, looked for with contains(), so the rest of the wording may change.
    const char* Error;
};
void PrintTo(const DamagedCase& c, std::ostream* out) {
    *out << c.File;
}

class EditActorFormDamagedImport : public EditActorForm,
                                   public testing::WithParamInterface<DamagedCase> {};

TEST_P(EditActorFormDamagedImport, KeepsTheTable) {
    AddTwo();
    const QString path = kData + QString::fromUtf8(GetParam().File);
    Run([&](TEditActorForm& form) {
        ImportFile(form, path);
        // The error arrives once, through the handler given to the form's constructor, and does
        // not leave trigger() as an exception.
        ASSERT_EQ(Errors.size(), 1u);
        EXPECT_TRUE(Errors.front().contains(QString::fromUtf8(GetParam().Error)))
            << Errors.front().toStdString();
        // The file has to be read completely before the table is changed. Rows added while reading
        // would be left behind when the reader fails.
        EXPECT_EQ(TableNames(),
                  (Names{QStringLiteral("Коваль О.П."), QStringLiteral("Бойко Є.В.")}));
        EXPECT_EQ(form.sgActors->model()->rowCount(), 3);
        EXPECT_TRUE(form.isVisible());
    });
    EXPECT_EQ(SessionNames(), (Names{QStringLiteral("Коваль О.П."), QStringLiteral("Бойко Є.В.")}));
}

// The two messages differ: one file is not recognised as a session at all, the other is reported
// as damaged.
INSTANTIATE_TEST_SUITE_P(Files, EditActorFormDamagedImport,
                         testing::Values(DamagedCase{"not-a-session.tvr",
                                                     "Невідомий формат файла протоколу"},
                                         DamagedCase{"truncated.tvr", "пошкоджений"}));

TEST_F(EditActorForm, ALockedSessionGetsTheNoticeAndNothingElse) {
    AddTwo();
    Meeting.Locked = true;
    // Set up for a dialog that must not appear. If it did, rejecting it would let Execute return
    // and the Done() check below would fail.
    testsupport::TModalAction dialog(
        kDialog, [](QWidget& w) { static_cast<QDialog&>(w).reject(); }, 500);
    testsupport::TMessageBoxAnswer notice(QMessageBox::Ok);
    // False tells the caller that the dialog was not shown. The notice is modal too, so its answer
    // has to be waiting before this call.
    EXPECT_FALSE(Form.Execute(Meeting, &Roles, Docs()));
    EXPECT_TRUE(notice.Shown().Shown);
    EXPECT_EQ(notice.Shown().Caption, QStringLiteral("Попередження"));
    EXPECT_TRUE(notice.Shown().Text.startsWith(QStringLiteral("Фонограмма захищена від зміни.")));
    // Gives the loop more time than the 500 handed to the helper before concluding that no dialog
    // came.
    QTest::qWait(600);
    EXPECT_FALSE(dialog.Done());
    // Every ordinary closing marks the session modified. Here the write-back must not happen at
    // all, not even with the same list.
    EXPECT_FALSE(Meeting.Modified());
    EXPECT_EQ(Meeting.ActorCount(), 2);
}
