// The properties dialogs of fields and regions: captions, what they show of an object and copy
// back, the checks and buttons they have. With TAVRIN_SHOTS_DIR set (under a real display) each
// dialog is also shown and saved there as a PNG.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "editor/objects/DateInputObject.h"
#include "editor/objects/ListObjects.h"
#include "editor/objects/ReproductingObject.h"
#include "editor/objects/dialogs/ObjectDialogs.h"
#include "platform/dialogs/MessageBox.h"

namespace {

// Builds the single QApplication on the first call and returns the same one afterwards. Each test
// calls it before creating a dialog, because Qt widgets cannot be constructed without an
// application object. argc, name and argv are static because QApplication keeps referring to them
// for as long as it lives.
QApplication& App() {
    static int argc = 1;
    static char name[] = "EditorObjectDialogsTests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("TAVRIN_SHOTS_DIR")) {
        // Has to be set before the constructor below, which is where Qt chooses its platform
        // plugin. With a screenshot directory given, the real display stays in use.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static QApplication app(argc, argv);
    return app;
}

// The texts a person sees on the dialog: its caption, page names, labels, boxes and buttons.
QStringList Texts(QDialog& dialog) {
    // findChildren searches the whole tree and also returns hidden widgets, such as those on pages
    // that are not current. A text missing from the result therefore means that no child holds it,
    // not merely that it is out of sight. The order carries no meaning, as the callers only ask
    // whether a text is contained.
    QStringList texts{dialog.windowTitle()};
    for (auto* pages : dialog.findChildren<QTabWidget*>()) {
        // Page names belong to the tab widget rather than to the pages, so they are read by index.
        for (int i = 0; i < pages->count(); ++i) {
            texts << pages->tabText(i);
        }
    }
    for (auto* label : dialog.findChildren<QLabel*>()) {
        texts << label->text();
    }
    for (auto* button : dialog.findChildren<QAbstractButton*>()) {
        if (!button->text().isEmpty()) {
            texts << button->text();
        }
    }
    for (auto* group : dialog.findChildren<QGroupBox*>()) {
        texts << group->title();
    }
    return texts;
}

// Shows the dialog and saves what the display shows of it, every page in turn. The caption is
// drawn by Qt around the dialog (a sub-window of an MDI area), so the screenshot shows it
// without a window manager on the display.
void Shoot(QDialog& dialog, const QString& name) {
    // Without the variable this returns before touching the dialog, so a normal run checks the
    // texts only. The dialog must contain a QTabWidget, since its pages drive the loop below.
    const QString dir = qEnvironmentVariable("TAVRIN_SHOTS_DIR");
    if (dir.isEmpty()) {
        return;
    }
    QDir().mkpath(dir);
    QMdiArea area;
    auto* frame = new QMdiSubWindow;
    frame->setWidget(&dialog);
    frame->setWindowTitle(dialog.windowTitle());
    // From here the area on the stack owns the frame, and the frame holds the dialog as its child.
    // That ownership has to be undone before the area goes out of scope.
    area.addSubWindow(frame);
    dialog.adjustSize();
    frame->adjustSize();
    // The extra 20 pixels leave a margin of 10 on each side of the frame, which is moved to (10,
    // 10) below.
    area.resize(frame->size() + QSize(20, 20));
    area.show();
    frame->move(10, 10);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    auto* pages = dialog.findChild<QTabWidget*>();
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        // Runs the event loop so that the newly chosen page is laid out and painted before it is
        // grabbed.
        QTest::qWait(150);
        // Pages are numbered from 1 in the file name: the first page of "edit" is saved as
        // edit-1.png in the directory.
        frame->grab().save(QStringLiteral("%1/%2-%3.png").arg(dir, name).arg(i + 1));
    }
    // Destroying the area deletes the frame with its children. A dialog still inside would be
    // deleted there and a second time by the caller's unique_ptr.
    frame->setWidget(nullptr);
    dialog.setParent(nullptr);  // the dialog stays the test's own
}

// Stands in for the real message box: it notes the text and answers Ok at once, so code that
// reports an error does not wait for a person.
class TSilentBox : public TMessageBox {
public:
    TMsgButton Show(const TMessage& message) override {
        shown << message.Text;
        return TMsgButton::Ok;
    }
    QStringList shown;
};

// Runs one table of cases over the five dialogs. Each case adds its own texts to the shared lists,
// and the check goes one way: a missing text fails, an additional one on the dialog does not.
TEST(ObjectDialogs, CaptionsAndTheTextsOfEachDialog) {
    App();
    struct Case {
        // A factory rather than a ready dialog, so that each one is created in its own turn of the
        // loop and destroyed at the end of it.
        std::function<std::unique_ptr<TObjProperties>()> make;
        QString name;
        QStringList texts;
    };
    const QStringList common{"OK", "Відмінити", "Допомога", "Загальні", "Оформлення", "Комментар"};
    const QStringList edit{"Префікс", "Суфікс", "Кінець рядка", "Заборонити вхід по табуляції (Tab)",
                           "Заборонити редагування", "Попередне значення", "Заповнювач",
                           "Не друкувати", "Довжина", "Зв'язок з іншими полями:", "Обов'язковий",
                           "Необов'язковий", "Контроль розмноження", "Контроль видалення",
                           "Додатково"};
    // The four field dialogs expect common and edit together. The region takes only common, which
    // is why it names "Контроль видалення" itself although that text is also in edit.
    const Case cases[] = {
        {[] { return std::make_unique<TEditProperties>(); }, "edit",
         common + edit +
             QStringList{"Власивості поля вводу", "Текст за умовчанням", "Максимальна довжина",
                         "Пусте поле:"}},
        {[] { return std::make_unique<TDateProperties>(); }, "date",
         common + edit + QStringList{"Настройка поля Дата", "Пустая дата:", "\"Сегодня\"",
                                     "Перевірка дати"}},
        {[] { return std::make_unique<TPopupProperties>(); }, "list",
         common + edit + QStringList{"Выпадающий список", "Контроль ввода", "Список",
                                     "Отредактируйте список:", "Очистить"}},
        {[] { return std::make_unique<TDbGridProps>(); }, "reference",
         common + edit + QStringList{"Справочник", "Контроль ввода"}},
        {[] { return std::make_unique<TReproductProperties>(); }, "region",
         common + QStringList{"Властивості розмноження", "Минимум размножений",
                              "Текст слева, справа и внутри:", "Префикс", "Суффикс",
                              "Разделитель", "Разделитель строки", "Контроль видалення"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TObjProperties> dialog = c.make();
        const QStringList texts = Texts(*dialog);
        for (const QString& text : c.texts) {
            EXPECT_TRUE(texts.contains(text)) << c.name.toStdString() << ": " << text.toStdString();
        }
        EXPECT_FALSE(dialog->btHelp->isEnabled());
        Shoot(*dialog, c.name);
    }
    // A date has neither default text nor a maximum length on show.
    TDateProperties date;
    EXPECT_FALSE(Texts(date).contains(QStringLiteral("Текст за умовчанням")));
    EXPECT_FALSE(Texts(date).contains(QStringLiteral("Максимальна довжина")));
}

TEST(ObjectDialogs, AnEditFieldsPropertiesGoInAndComeBackInCaretNotation) {
    App();
    TMvEditObject field;
    field.SetPrefix(QStringLiteral("пан\u000B"));
    field.SetSuffix(QStringLiteral("."));
    field.SetDefaultText(QStringLiteral("Петренко"));
    field.SetMaxLength(20);
    field.SetTabStop(false);
    field.SetDirectLink(QStringLiteral("A"));
    field.SetEmptyChar(QStringLiteral("-"));
    TEditProperties dialog;
    dialog.LoadFrom(field, false);
    EXPECT_EQ(dialog.edPrefix->text(), QStringLiteral("пан^|"));
    EXPECT_EQ(dialog.cbFiller->currentText(), QStringLiteral("-"));
    EXPECT_EQ(dialog.udLength->value(), 10);  // an unset length starts at 10
    EXPECT_TRUE(dialog.cbNoTab->isChecked());
    EXPECT_TRUE(dialog.btOk->isEnabled());
    dialog.edSuffix->setText(QStringLiteral("!^|"));
    dialog.cbNoEdit->setChecked(true);
    dialog.edNotDirect->setText(QStringLiteral("B"));
    dialog.edComment->setText(QStringLiteral("Суддя"));
    // A fresh object, so the values expected below can only have come through the dialog: some
    // loaded from the field, others changed in the widgets.
    TMvEditObject copy;
    ASSERT_TRUE(dialog.StoreTo(copy));
    EXPECT_EQ(copy.Prefix(), QStringLiteral("пан\u000B"));
    EXPECT_EQ(copy.Suffix(), QStringLiteral("!\u000B"));
    EXPECT_EQ(copy.DefaultText(), QStringLiteral("Петренко"));
    EXPECT_EQ(copy.MaxLength(), 20);
    EXPECT_FALSE(copy.TabStop());
    EXPECT_FALSE(copy.AllowEdit());
    EXPECT_EQ(copy.DirectLink(), QStringLiteral("A"));
    EXPECT_EQ(copy.NotDirectLink(), QStringLiteral("B"));
    EXPECT_EQ(copy.Comment(), QStringLiteral("Суддя"));
    // The field never had a length set, so this is the starting value of the spin box, which
    // storing writes out like any other.
    EXPECT_EQ(copy.EmptyLength(), 10);
    // Another class is refused.
    TMvReproductingObject region;
    // The dialog still holds the comment "Суддя", so the next check would notice if anything were
    // copied before the class is refused.
    EXPECT_FALSE(dialog.StoreTo(region));
    EXPECT_NE(region.Comment(), QStringLiteral("Суддя"));
    dialog.LoadFrom(field, true);
    EXPECT_FALSE(dialog.btOk->isEnabled());  // a read-only editor
}

TEST(ObjectDialogs, TheMaximumLengthCannotFallBelowTheDefaultText) {
    App();
    auto box = std::make_unique<TSilentBox>();
    // Kept before the move, because Install takes over the box. The pointer is used only while
    // that box is installed.
    TSilentBox* seen = box.get();
    TMessageBox::Install(std::move(box));
    TEditProperties dialog;
    dialog.edDefault->setText(QStringLiteral("Петренко"));
    dialog.udMaxLength->setValue(3);
    dialog.CheckMaxLength();
    // "Петренко" has 8 characters, so the 3 entered above is raised to 8 and one message is shown.
    EXPECT_EQ(dialog.udMaxLength->value(), 8);
    ASSERT_EQ(seen->shown.size(), 1);
    EXPECT_EQ(seen->shown[0], QStringLiteral("Максимальна довжина не може бути менша, ніж довжина "
                                             "тексту за умовчанням."));
    dialog.udMaxLength->setValue(0);  // no limit is allowed
    dialog.CheckMaxLength();
    EXPECT_EQ(dialog.udMaxLength->value(), 0);
    // Still one message: zero passes the check without being corrected or reported.
    EXPECT_EQ(seen->shown.size(), 1);
    TMessageBox::Install(nullptr);
}

TEST(ObjectDialogs, DateListAndRegionDialogsTransferTheirOwnProperties) {
    App();
    TMvDateInputObject date;
    date.SetDefaultToday(true);
    date.SetControlDate(false);
    TDateProperties dateDialog;
    dateDialog.LoadFrom(date, false);
    EXPECT_TRUE(dateDialog.cbToday->isChecked());
    EXPECT_FALSE(dateDialog.cbControlDate->isChecked());
    dateDialog.cbControlDate->setChecked(true);
    // Stored into the object it was loaded from. Its date control was off, so finding it on
    // afterwards shows that the box was transferred.
    ASSERT_TRUE(dateDialog.StoreTo(date));
    EXPECT_TRUE(date.ControlDate());
    TMvEditObject plain;
    EXPECT_FALSE(dateDialog.StoreTo(plain));

    TMvComboBoxObject list;
    list.SetList({QStringLiteral("так"), QStringLiteral("ні")});
    TPopupProperties listDialog;
    listDialog.LoadFrom(list, false);
    // The list is edited as plain text with one item per line, and storing splits it at the line
    // breaks again.
    EXPECT_EQ(listDialog.mmList->toPlainText(), QStringLiteral("так\nні"));
    listDialog.mmList->setPlainText(QStringLiteral("один\nдва\nтри"));
    listDialog.cbListCheck->setChecked(true);
    ASSERT_TRUE(listDialog.StoreTo(list));
    EXPECT_EQ(list.List(), (QStringList{"один", "два", "три"}));
    EXPECT_TRUE(list.ListCheck());
    listDialog.btClear->click();
    ASSERT_TRUE(listDialog.StoreTo(list));
    // Cleared text has to give a list with no items, not a list holding one empty string.
    EXPECT_TRUE(list.List().isEmpty());

    TMvDBGridObject reference;
    TDbGridProps referenceDialog;
    referenceDialog.LoadFrom(reference, false);
    referenceDialog.cbListCheck->setChecked(true);
    ASSERT_TRUE(referenceDialog.StoreTo(reference));
    EXPECT_FALSE(reference.ListCheck());  // the box is not transferred

    TMvReproductingObject region;
    region.SetSeparator(QStringLiteral("\u000B"));
    TReproductProperties regionDialog;
    regionDialog.show();
    regionDialog.LoadFrom(region, false);
    // Lets the events caused by showing the dialog be handled before its widgets are checked and
    // used.
    QTest::qWait(10);
    EXPECT_EQ(regionDialog.edSeparator->text(), QStringLiteral("^|"));
    EXPECT_EQ(regionDialog.udMinimum->minimum(), 1);
    EXPECT_EQ(regionDialog.udMinimum->maximum(), 100);
    regionDialog.edPrefix->setText(QStringLiteral("["));
    regionDialog.edPrefix->setCursorPosition(1);
    // The button is found by its caption. If none matched, nothing would be clicked and the prefix
    // check after the loop would fail.
    for (QPushButton* b : regionDialog.findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("Разделитель строки")) {
            b->click();
        }
    }
    // The click puts the caret form of the line separator at the cursor: "[" with the cursor at 1
    // becomes "[^|", which is stored below as "[" followed by U+000B.
    EXPECT_EQ(regionDialog.edPrefix->text(), QStringLiteral("[^|"));
    regionDialog.udMinimum->setValue(3);
    ASSERT_TRUE(regionDialog.StoreTo(region));
    EXPECT_EQ(region.Prefix(), QStringLiteral("[\u000B"));
    EXPECT_EQ(region.MinReproducts(), 3);
    regionDialog.hide();
}

}  // namespace

namespace {

// Keeps the message the date question shows and answers it.
class TRecordingBox : public TMessageBox {
public:
    // The answer is fixed for the life of the box, so the test installs a new one for each answer
    // it tries.
    explicit TRecordingBox(TMsgButton answer) : FAnswer(answer) {}
    TMsgButton Show(const TMessage& message) override {
        shown.push_back(message);
        return FAnswer;
    }
    // Whole messages are kept, not just their texts, because the test also checks the icon, the
    // buttons and the default.
    std::vector<TMessage> shown;

private:
    TMsgButton FAnswer;
};

}  // namespace

// The question about a date outside the current year: Yes and No, and Enter answers No.
TEST(ObjectDialogs, TheDateQuestionHasNoAsItsDefaultAndOnlyYesAcceptsTheDate) {
    App();
    mvobjectdialogs::Register();
    for (const TMsgButton answer : {TMsgButton::Yes, TMsgButton::No}) {
        auto box = std::make_unique<TRecordingBox>(answer);
        TRecordingBox* seen = box.get();
        // Replaces the box of the previous turn, so seen is used only within its own turn.
        TMessageBox::Install(std::move(box));
        EXPECT_EQ(mvdate::AskQuestion(QStringLiteral("Продовжити?")), answer == TMsgButton::Yes);
        // Stops the test if nothing was shown, since front() on an empty vector is undefined.
        ASSERT_EQ(seen->shown.size(), 1u);
        const TMessage& message = seen->shown.front();
        EXPECT_EQ(message.Icon, TMsgIcon::Question);
        // Vectors compare element by element, so this fixes the order of the buttons too: Yes
        // first, then No.
        EXPECT_EQ(message.Buttons, (std::vector<TMsgButton>{TMsgButton::Yes, TMsgButton::No}));
        EXPECT_EQ(message.Default, TMsgButton::No);
    }
    // Uninstalls the recording box so that it does not go on answering messages after this test.
    TMessageBox::Install(nullptr);
}
