/*
 * Drives the options dialog through its real controls, against settings kept in a temporary folder
 * and a live test sound server. The dialog is built on the first call of Form(), so a test first
 * prepares the settings, the stored audio values and the server's default source, and only then
 * touches a control. Resetting FForm and asking for the form again plays a restart of the program.
 * Results are read back by three ways: CopyToSettings into another TSetting, SaveAudioSettings
 * followed by a fresh TAudioSetting read, and pactl queries for what the server itself holds.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "PulseTestServer.h"
#include "audio/codecs/AudioCompressMan.h"
#include "audio/options/OptionsForm.h"
#include "audio/settings/AudioSetting.h"
#include "session/Setting.h"
#include "support/PrivatePulseServer.h"
#include "support/TestApplication.h"

namespace {

// The macro has to expand to a string literal, because it is joined with the rest of the path at
// compile time.
const QString TemplatesFolder = QStringLiteral(TAVRIN_TEST_DATA "/audio_options/Templates");

// A machine of its own for each test: hives and program folder in a temporary folder, the sound
// server as the tests found it.
// Points the program's connections at another server for its lifetime.
class TServerAddress {
public:
    // The old address is read in the initializer list, before the body overwrites the variable;
    // read any later, it would be lost. The variable belongs to the whole process, so the object
    // must exist before the connection it is meant to redirect.
    explicit TServerAddress(const QString& address) : FPrevious(qgetenv("PULSE_SERVER")) {
        qputenv("PULSE_SERVER", address.toUtf8());
    }
    // Without this, later tests in the same process would go on connecting to the other server.
    ~TServerAddress() { qputenv("PULSE_SERVER", FPrevious); }
    // A copy would put the old address back when the first of the two objects dies, while the
    // other still relies on the new one.
    TServerAddress(const TServerAddress&) = delete;
    TServerAddress& operator=(const TServerAddress&) = delete;

private:
    QByteArray FPrevious;
};

// GoogleTest makes a new fixture object for each test, so the folder, the settings object and the
// form are never shared between tests.
class OptionsFormTest : public ::testing::Test {
protected:
    // The order matters: the application has to exist before a widget is made, and the three
    // variables must point into the temporary folder before settings are loaded, or the test would
    // work on whatever the environment named before. A fatal failure here skips the test's body,
    // but TearDown still runs.
    void SetUp() override {
        testsupport::Application();
        ASSERT_TRUE(FDir.isValid());
        qputenv("TAVRIN_EXE_DIR", QFile::encodeName(FDir.path()));
        qputenv("TAVRIN_USER_HIVE", QFile::encodeName(FDir.filePath(QStringLiteral("user.reg"))));
        qputenv("TAVRIN_MACHINE_HIVE",
                QFile::encodeName(FDir.filePath(QStringLiteral("machine.reg"))));
        pulsetest::Reset();
        FSetting.Load(false);
    }
    // The form goes first, so that no live dialog reacts to the sources and volumes that Reset
    // changes.
    void TearDown() override {
        FForm.reset();
        pulsetest::Reset();
    }

    // Built on demand, so what a test stores before its first call is what the dialog starts from.
    // After FForm.reset() the next call builds a new dialog; references and control pointers taken
    // from the old one are then dangling.
    TOptionsForm& Form() {
        if (!FForm) {
            FForm = std::make_unique<TOptionsForm>(FSetting, TemplatesFolder);
        }
        return *FForm;
    }
    // Searches the form's whole tree of children by object name and class; T may be a base class
    // of the control. A wrong name or class is reported here with the name and yields null. The
    // call also builds the form if there is none yet.
    template <typename T>
    T* Control(const char* name) {
        T* control = Form().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // Picks an item as the user does: the list's selection changes and it reports the choice.
    void Choose(const char* list, const QString& text) {
        // The text must match an item exactly, case included. A missing item ends only this
        // helper, not the calling test, which goes on with the failure recorded.
        QComboBox* box = Control<QComboBox>(list);
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString() << " in " << list;
        box->setCurrentIndex(index);
        // QComboBox emits activated only for a user's action, not for setCurrentIndex, so a
        // handler bound to that signal would miss the choice without this line.
        emit box->activated(index);
    }
    // Gives an empty text when no item is selected (index -1), which the autosave test relies on.
    QString Selected(const char* list) { return Control<QComboBox>(list)->currentText(); }

    QTemporaryDir FDir;
    TSetting FSetting;
    // Declared after FSetting and therefore destroyed before it: the form keeps using that object
    // after construction, as the test that changes the archive folder behind an existing form
    // shows.
    std::unique_ptr<TOptionsForm> FForm;
};

TEST_F(OptionsFormTest, ShowsItsCaptionAndFixedSize) {
    EXPECT_EQ(Form().windowTitle(), QStringLiteral("Настройка"));
    EXPECT_GE(Form().width(), 443);
    EXPECT_GE(Form().height(), 494);
    // Equal limits leave the user no way to resize the dialog.
    EXPECT_EQ(Form().minimumSize(), Form().maximumSize());
    EXPECT_TRUE(Control<QPushButton>("btnOk")->isDefault());
    EXPECT_TRUE(Control<QLineEdit>("edDocumentsDir")->isReadOnly());
    EXPECT_FALSE(Control<QLineEdit>("edCdDir")->isReadOnly()) << "the CD folder can be typed";
    EXPECT_EQ(Control<QCheckBox>("chSystemCopyCd")->text(),
              QStringLiteral("Системна функція копіювання (запис на диск)"));
    EXPECT_EQ(Control<QComboBox>("cbCourtTrialType")->count(), 3);
    EXPECT_EQ(Control<QComboBox>("cbCourtTrialType")->itemText(1),
              QStringLiteral("Цивільна справа"));
}

// Every caption has the room its text needs. With TAVRIN_SCREENSHOT_DIR set, the shown dialog is
// also saved there as options.png, to be looked at.
TEST_F(OptionsFormTest, NoTextIsClipped) {
    // The layout settles the final sizes only once the window is shown; measured earlier, the
    // widths and heights would mean nothing.
    Form().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
    int checked = 0;
    auto fits = [&](QWidget* widget, const QString& text) {
        ++checked;
        EXPECT_GE(widget->width(), widget->minimumSizeHint().width()) << text.toStdString();
        EXPECT_GE(widget->height(), widget->minimumSizeHint().height()) << text.toStdString();
    };
    for (QLabel* label : Form().findChildren<QLabel*>()) {
        fits(label, label->text());
    }
    for (QAbstractButton* button : Form().findChildren<QAbstractButton*>()) {
        fits(button, button->text());
    }
    for (QComboBox* list : Form().findChildren<QComboBox*>()) {
        // A list's own width includes its frame and arrow, so the style is asked for the part left
        // for text. Each item is measured, not just the selected one, since any of them may be
        // chosen later.
        QStyleOptionComboBox option;
        option.initFrom(list);
        const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, list);
        for (int i = 0; i < list->count(); ++i) {
            EXPECT_LE(list->fontMetrics().horizontalAdvance(list->itemText(i)), field.width())
                << list->objectName().toStdString() << " " << list->width() << ": "
                << list->itemText(i).toStdString();
        }
    }
    // Guards against an empty pass: if the searches found no controls, the loops above would check
    // nothing and still succeed. Labels and buttons count here, the lists do not.
    EXPECT_GE(checked, 17);
    const QString folder = qEnvironmentVariable("TAVRIN_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(Form().grab().save(QDir(folder).filePath(QStringLiteral("options.png"))));
    }
    Form().hide();
}

// The stored number is in seconds: 600 is shown as ten minutes. A value without an item, such as
// 30, selects nothing, and confirming then gives 0 instead of the stored 30.
TEST_F(OptionsFormTest, TheAutosaveIntervalIsSelectedOnlyWhenListed) {
    struct Case {
        int Stored;
        const char* Shown;
        int Confirmed;
    };
    const Case cases[] = {{25, "25 секунд", 25}, {600, "10 хвилин", 600}, {30, "", 0}, {0, "", 0}};
    for (const Case& c : cases) {
        // The previous case's dialog must go, so that the next one is built from the newly stored
        // interval.
        FForm.reset();
        FSetting.SetAutoSaveDocumentsDuration(c.Stored);
        EXPECT_EQ(Selected("cbAutoSave"), QString::fromUtf8(c.Shown)) << c.Stored;
        TSetting confirmed;
        Form().CopyToSettings(confirmed);
        EXPECT_EQ(confirmed.AutoSaveDocumentsDuration(), c.Confirmed) << c.Stored;
    }
}

TEST_F(OptionsFormTest, TheAutosaveListIsEnabledWhileItsBoxIsChecked) {
    // Set before the first Control call builds the form, so the box starts unchecked and the click
    // below checks it.
    FSetting.SetAutoSaveDocuments(false);
    QComboBox* list = Control<QComboBox>("cbAutoSave");
    EXPECT_FALSE(list->isEnabled());
    Control<QCheckBox>("chAutoSave")->click();
    EXPECT_TRUE(list->isEnabled());
}

TEST_F(OptionsFormTest, NumberFieldsKeepTheirRangesAndSteps) {
    // Initial is what a field shows when the test has stored nothing, so these rows also pin the
    // defaults.
    struct Case {
        const char* Field;
        int Minimum, Maximum, Step, Initial;
    };
    const Case cases[] = {
        {"udMinFreeSpace", 100, 10000, 50, 150},
        {"udMaxStoragePeriod", 1, 100, 1, 5},
        {"udMaxDuration", 0, 100, 1, 15},
    };
    for (const Case& c : cases) {
        QSpinBox* field = Control<QSpinBox>(c.Field);
        EXPECT_EQ(field->minimum(), c.Minimum) << c.Field;
        EXPECT_EQ(field->maximum(), c.Maximum) << c.Field;
        EXPECT_EQ(field->singleStep(), c.Step) << c.Field;
        EXPECT_EQ(field->value(), c.Initial) << c.Field;
    }
}

TEST_F(OptionsFormTest, TheFreeSpaceFieldMovesInStepsOf50Within100To10000) {
    QSpinBox* field = Control<QSpinBox>("udMinFreeSpace");
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(field->value(), 200);
    // 120 - 50 would be 70, so the step ends on the bound, 100, instead of being refused. The
    // second Down shows that the field stays there and does not wrap round to 10000.
    field->setValue(120);
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(field->value(), 100) << "not below 100";
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(field->value(), 100);
    // 9990 + 50 would be 10040, which is cut to 10000.
    field->setValue(9990);
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(field->value(), 10000) << "not above 10000";
}

// A number is typed over the field's text and taken on Enter; one outside the range becomes the
// nearest bound, and the confirmation takes what was typed.
TEST_F(OptionsFormTest, ANumberTypedIntoAFieldIsTakenWithinItsRange) {
    // The rows share one form and run in order, so the last value typed into a field is the one
    // confirmed after the loop: 100 for the free space and 1 for the storage period.
    struct Case {
        const char* Field;
        const char* Typed;
        int Value;
    };
    const Case cases[] = {
        {"udMinFreeSpace", "325", 325},   {"udMinFreeSpace", "5", 100},
        {"udMaxStoragePeriod", "30", 30}, {"udMaxStoragePeriod", "0", 1},
        {"udMaxDuration", "45", 45},      {"udMaxDuration", "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Field) + " " + c.Typed);
        QSpinBox* field = Control<QSpinBox>(c.Field);
        field->setFocus();
        // Selecting the old number makes the typed digits replace it; otherwise they would be
        // added to it.
        field->selectAll();
        QTest::keyClicks(field, c.Typed);
        QTest::keyClick(field, Qt::Key_Return);
        // A plain QSpinBox returns to its last valid value after such input, so the nearest bound
        // (5 becomes 100) depends on how the form sets up its fields.
        EXPECT_EQ(field->value(), c.Value);
    }
    TSetting confirmed;
    Form().CopyToSettings(confirmed);
    EXPECT_EQ(confirmed.MinFreeSpace(), 100);
    EXPECT_EQ(confirmed.MaxStoragePeriod(), 1);
}

TEST_F(OptionsFormTest, ConfirmingCopiesTheControlsIntoTheSettings) {
    // All of these are stored before the form exists, so the checks below also cover the way from
    // the settings to the controls. The court's address is left empty, to be typed later.
    FSetting.SetDocumentsDir(QStringLiteral("/srv/архів"));
    FSetting.SetCdDir(QStringLiteral("/media/cdrom"));
    FSetting.SetMinFreeSpace(300);
    FSetting.SetMaxStoragePeriod(7);
    FSetting.SetCourtTrialType(2);
    FSetting.SetSystemCopyCd(true);
    FSetting.SetCourt({QStringLiteral("Деснянський районний суд міста Чернігова"),
                       QStringLiteral("м. Чернігів"), QString()});
    EXPECT_EQ(Selected("cbCourtTrialType"), QStringLiteral("Адміністративна справа"));
    EXPECT_EQ(Control<QLineEdit>("edCourtName")->text(),
              QStringLiteral("Деснянський районний суд міста Чернігова"));
    EXPECT_EQ(Control<QLineEdit>("edCourtCity")->text(), QStringLiteral("м. Чернігів"));
    // Typed or pasted with stray spaces, a court text is stored as one clean line.
    Control<QLineEdit>("edCourtAddress")->setText(QStringLiteral("  вул. Шевченка,   7 "));
    Choose("cbCourtTrialType", QStringLiteral("Кримінальна справа"));
    Choose("cbAutoSave", QStringLiteral("2 хвилини"));
    Control<QCheckBox>("chSystemCopyCd")->click();
    QTest::keyClick(Control<QSpinBox>("udMaxStoragePeriod"), Qt::Key_Up);

    // A separate object receives the values, so they can only have come through the form and not
    // from what was stored in FSetting above.
    TSetting confirmed;
    Form().CopyToSettings(confirmed);
    EXPECT_EQ(confirmed.DocumentsDir(), QStringLiteral("/srv/архів"));
    EXPECT_EQ(confirmed.CdDir(), QStringLiteral("/media/cdrom"));
    EXPECT_TRUE(confirmed.AutoSaveDocuments());
    // The chosen two minutes are confirmed in seconds, 2 * 60.
    EXPECT_EQ(confirmed.AutoSaveDocumentsDuration(), 120);
    EXPECT_FALSE(confirmed.SystemCopyCd());
    EXPECT_EQ(confirmed.MinFreeSpace(), 300);
    // The stored 7 plus the one step of the Up key.
    EXPECT_EQ(confirmed.MaxStoragePeriod(), 8);
    // The trial type is stored as the index in the list: 2 selected the third item above, and the
    // choice of the first one gives 0.
    EXPECT_EQ(confirmed.CourtTrialType(), 0);
    EXPECT_EQ(confirmed.Court(),
              (TCourtIdentity{QStringLiteral("Деснянський районний суд міста Чернігова"),
                              QStringLiteral("м. Чернігів"), QStringLiteral("вул. Шевченка, 7")}));
}

TEST_F(OptionsFormTest, ATrialTypeOutOfTheListSelectsNoneAndConfirmsNone) {
    // The list has three items, indexes 0 to 2. The 9 is not carried through: confirming replaces
    // it with -1.
    FSetting.SetCourtTrialType(9);
    EXPECT_EQ(Control<QComboBox>("cbCourtTrialType")->currentIndex(), -1);
    TSetting confirmed;
    Form().CopyToSettings(confirmed);
    EXPECT_EQ(confirmed.CourtTrialType(), -1);
}

TEST_F(OptionsFormTest, ShowingRefreshesTheMainArchiveFromTheSetting) {
    // Built while the old folder is still set, so the new one can reach the field only through the
    // showing.
    Form();
    FSetting.SetDocumentsDir(QStringLiteral("/srv/new"));
    Form().show();
    EXPECT_EQ(Control<QLineEdit>("edDocumentsDir")->text(), QStringLiteral("/srv/new"));
    Form().hide();
}

TEST_F(OptionsFormTest, TheFolderButtonOpensTheFolderBrowserOnTheFieldsFolder) {
    const QString start = FDir.filePath(QStringLiteral("start"));
    const QString chosen = FDir.filePath(QStringLiteral("chosen"));
    ASSERT_TRUE(QDir().mkpath(start));
    ASSERT_TRUE(QDir().mkpath(chosen));
    FSetting.SetCdDir(start);
    QString title;
    QString shownFolder;
    // The click below does not return until the browser is closed, so the timer has to be armed
    // first; it fires inside the browser's own event loop. Title and folder are copied out there,
    // because the browser may be gone once the click returns.
    QTimer::singleShot(200, [&] {
        auto* browser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(browser, nullptr);
        title = browser->windowTitle();
        shownFolder = browser->directory().absolutePath();
        browser->setDirectory(chosen);
        // accept is a protected slot of QFileDialog; calling it by name through the meta-object
        // gets at it.
        QMetaObject::invokeMethod(browser, "accept");
    });
    Control<QToolButton>("sbCdDir")->click();
    EXPECT_EQ(title, QStringLiteral("Please specify a directory"));
    EXPECT_EQ(shownFolder, start);
    EXPECT_EQ(Control<QLineEdit>("edCdDir")->text(), chosen);
}

TEST_F(OptionsFormTest, AFreshMachineSelectsImaAdpcmItsSecondFormatAndTheDesktopsInput) {
    // The desktop records from the line input; a first start must not switch it.
    pulsetest::Pactl({QStringLiteral("set-default-source"), QStringLiteral("tavrin_line")});
    EXPECT_EQ(Selected("cbFormatTag"), QStringLiteral("IMA ADPCM"));
    EXPECT_EQ(Control<QComboBox>("cbFormat")->currentIndex(), 1);
    ASSERT_TRUE(Form().Format().has_value());
    EXPECT_EQ(Form().Format()->wFormatTag, wavetag::ImaAdpcm);
    EXPECT_EQ(Form().Format()->nChannels, 1);
    EXPECT_EQ(Form().Format()->nSamplesPerSec, 11025u);
    EXPECT_EQ(Form().DeviceId(), 0);
    EXPECT_EQ(Control<QComboBox>("cbDevice")->currentIndex(), 0);
    EXPECT_EQ(Selected("cbSource"), QStringLiteral("Line In"));
    EXPECT_TRUE(Control<QSlider>("tbLeft")->isEnabled());
    EXPECT_EQ(pulsetest::DefaultSource(), QStringLiteral("tavrin_line"));
    EXPECT_EQ(Form().MaxDuration(), 15);

    // Saved at exit without a choice, the input stays the desktop's at the next start too.
    Form().SaveAudioSettings();
    // -1 stands for "no input chosen". Had the index of Line In been saved instead, the next start
    // would switch the server back to it and undo the change made below.
    EXPECT_EQ(TAudioSetting().ReadSettings().SourceId, -1);
    pulsetest::Pactl({QStringLiteral("set-default-source"), QStringLiteral("tavrin_cd")});
    FForm.reset();
    EXPECT_EQ(Selected("cbSource"), QStringLiteral("CD Audio"));
    EXPECT_EQ(pulsetest::DefaultSource(), QStringLiteral("tavrin_cd"));
}

TEST_F(OptionsFormTest, AnInputChosenOnceIsAppliedAtTheNextStart) {
    Choose("cbSource", QStringLiteral("CD Audio"));
    Form().SaveAudioSettings();
    // Moves the server away from the chosen input, so finding tavrin_cd again proves that the new
    // form switched it.
    pulsetest::Pactl({QStringLiteral("set-default-source"), QStringLiteral("tavrin_mic")});
    FForm.reset();
    EXPECT_EQ(Selected("cbSource"), QStringLiteral("CD Audio"));
    EXPECT_EQ(pulsetest::DefaultSource(), QStringLiteral("tavrin_cd"));
}

TEST_F(OptionsFormTest, StoredIndexesThatNoLongerFitSelectNothing) {
    // Written before the form is built. Of these values only the duration, 20, still applies. With
    // no format tag selected the format list has nothing to offer, and with no device there are no
    // inputs to list or switch to.
    TAudioSetting().WriteSettings({5, 9, 20, 40, 9});
    EXPECT_EQ(Control<QComboBox>("cbFormatTag")->currentIndex(), -1);
    EXPECT_EQ(Control<QComboBox>("cbFormat")->count(), 0);
    EXPECT_FALSE(Form().Format().has_value());
    EXPECT_EQ(Control<QComboBox>("cbDevice")->currentIndex(), -1);
    EXPECT_EQ(Control<QComboBox>("cbSource")->count(), 0);
    EXPECT_EQ(Form().MaxDuration(), 20);
    EXPECT_EQ(pulsetest::DefaultSource(), QStringLiteral("tavrin_mic")) << "nothing switched";
}

TEST_F(OptionsFormTest, CancelAfterAFormatChangeKeepsTheMainWindowsFormatButSavesTheChange) {
    // The main window's format, taken after the last confirmed showing.
    const TWaveFormat mainWindowFormat = *Form().Format();
    // exec() blocks, so the choices are queued and run as soon as its event loop starts. The tag
    // has to be chosen before the format, because the format list depends on it.
    QTimer::singleShot(0, [&] {
        Choose("cbFormatTag", QStringLiteral("PCM"));
        Choose("cbFormat", QStringLiteral("16.000 kHz, 16 Bit, Mono"));
        Control<QPushButton>("btnCancel")->click();
    });
    ASSERT_EQ(Form().exec(), QDialog::Rejected);
    // On Cancel the main window takes nothing over; the dialog keeps the choice.
    EXPECT_EQ(mainWindowFormat.wFormatTag, wavetag::ImaAdpcm);
    EXPECT_EQ(Form().Format()->wFormatTag, wavetag::Pcm);
    // Saving the audio choice is a step apart from confirming the dialog, so the cancelled PCM
    // format is written all the same.
    Form().SaveAudioSettings();

    FForm.reset();  // the next start
    ASSERT_TRUE(Form().Format().has_value());
    EXPECT_EQ(*Form().Format(), TWaveFormat::Pcm(16000, 1, 16));
    EXPECT_EQ(Selected("cbFormatTag"), QStringLiteral("PCM"));
}

TEST_F(OptionsFormTest, TheDurationFieldCountsOnlyFromTheNextStart) {
    QTest::keyClick(Control<QSpinBox>("udMaxDuration"), Qt::Key_Up);
    // The field already shows 16, but MaxDuration() keeps the value read at the start until
    // SaveAudioSettings takes the field over.
    EXPECT_EQ(Form().MaxDuration(), 15);
    Form().SaveAudioSettings();
    EXPECT_EQ(Form().MaxDuration(), 16);
    EXPECT_EQ(TAudioSetting().ReadSettings().MaxDuration, 16);
}

TEST_F(OptionsFormTest, ChoosingAnInputSwitchesItOnTheServer) {
    Choose("cbSource", QStringLiteral("Line In"));
    // Checked before saving: the choice alone switches the server, and saving only records the
    // index for later starts.
    EXPECT_EQ(pulsetest::DefaultSource(), QStringLiteral("tavrin_line"));
    Form().SaveAudioSettings();
    EXPECT_EQ(TAudioSetting().ReadSettings().SourceId, 1);
}

TEST_F(OptionsFormTest, AMonoInputEnablesOnlyTheLeftTrackBar) {
    // A volume other than full, set before the form is built, tells a value read from the server
    // from a slider's default.
    pulsetest::Pactl({QStringLiteral("set-source-volume"), QStringLiteral("tavrin_line"),
                      QStringLiteral("40000")});
    Choose("cbSource", QStringLiteral("Line In"));
    QSlider* left = Control<QSlider>("tbLeft");
    QSlider* right = Control<QSlider>("tbRight");
    EXPECT_TRUE(left->isEnabled());
    EXPECT_FALSE(right->isEnabled());
    EXPECT_EQ(right->value(), 40000) << "at the left's volume, not shown as muted";
    EXPECT_EQ(left->minimum(), 0);
    EXPECT_EQ(left->maximum(), 65536);
    // A hundredth of the range: 65536 / 100, rounded down.
    EXPECT_EQ(left->singleStep(), 655);
    EXPECT_EQ(left->tickPosition(), QSlider::NoTicks);
    EXPECT_EQ(left->value(), 40000);
}

TEST_F(OptionsFormTest, AStereoInputEnablesBothTrackBarsAndTheyWriteTheVolume) {
    Choose("cbSource", QStringLiteral("Monitor of Output"));
    QSlider* left = Control<QSlider>("tbLeft");
    QSlider* right = Control<QSlider>("tbRight");
    ASSERT_TRUE(left->isEnabled());
    ASSERT_TRUE(right->isEnabled());
    EXPECT_EQ(right->value(), 65536);
    // Moving the slider from code writes to the server just as dragging does. Only the right
    // channel may change; the left one keeps its 65536.
    right->setValue(30000);
    EXPECT_EQ(pulsetest::SourceVolume(QStringLiteral("tavrin_out.monitor")),
              QStringLiteral("65536 30000"));
}

TEST_F(OptionsFormTest, AVolumeChangedFromOutsideMovesTheTrackBars) {
    Form();
    ASSERT_EQ(Selected("cbSource"), QStringLiteral("Microphone"));
    QSlider* left = Control<QSlider>("tbLeft");
    ASSERT_EQ(left->value(), 65536);
    pulsetest::Pactl({QStringLiteral("set-source-volume"), QStringLiteral("tavrin_mic"),
                      QStringLiteral("20000")});
    // The server's notice is handled in the event loop, so the slider cannot move until the loop
    // has run; a direct comparison here would come too early.
    EXPECT_TRUE(pulsetest::WaitUntil([&] { return left->value() == 20000; })) << left->value();
}

TEST_F(OptionsFormTest, AnInputSwitchedFromOutsideMovesTheSourceSelection) {
    Form();
    pulsetest::Pactl({QStringLiteral("set-default-source"), QStringLiteral("tavrin_out.monitor")});
    EXPECT_TRUE(pulsetest::WaitUntil(
        [&] { return Selected("cbSource") == QStringLiteral("Monitor of Output"); }));
    // The monitor is stereo while the microphone selected before need not be, so the track bars
    // have to be set up anew along with the selection.
    EXPECT_TRUE(Control<QSlider>("tbRight")->isEnabled());
}

TEST_F(OptionsFormTest, WhileTheServerIsGoneTheListsAreEmptyAndTheChoiceIsKept) {
    // A server of the test's own, since stopping the shared one would break the tests that follow.
    // The address must be redirected before the first Control call, which builds the form and
    // connects it.
    testsupport::TPrivatePulseServer server(QStringLiteral(TAVRIN_PULSE_SCRIPT));
    const TServerAddress address(server.Address());
    QComboBox* devices = Control<QComboBox>("cbDevice");
    QComboBox* inputs = Control<QComboBox>("cbSource");
    QSlider* left = Control<QSlider>("tbLeft");
    Form().show();
    ASSERT_GT(devices->count(), 0);
    Choose("cbSource", QStringLiteral("CD Audio"));
    ASSERT_TRUE(left->isEnabled());
    ASSERT_TRUE(Form().SaveAudioSettings().isEmpty());
    // The reference for the rest of the test: each later read of the stored values must equal it,
    // with the server gone and after it is back.
    const TAudioSettingValues chosen = TAudioSetting().ReadSettings();

    server.Stop();
    // The loss is noticed while the event loop runs, hence the wait of up to 30 seconds for both
    // lists to empty.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return devices->count() == 0 && inputs->count() == 0; }, 30'000))
        << devices->count() << " devices, " << inputs->count() << " inputs";
    EXPECT_FALSE(left->isEnabled());
    EXPECT_FALSE(Control<QSlider>("tbRight")->isEnabled());
    // No item is selected any more, yet the form still answers with the device chosen before.
    // Reading the empty list instead would save "nothing" over the user's choice.
    EXPECT_EQ(Form().DeviceId(), chosen.DeviceId);
    EXPECT_TRUE(Form().SaveAudioSettings().isEmpty());
    EXPECT_TRUE(TAudioSetting().ReadSettings() == chosen) << "the choice is written unchanged";

    // Shown again while the server is still gone: one attempt, the lists stay empty.
    Form().hide();
    Form().show();
    EXPECT_EQ(devices->count(), 0);
    EXPECT_TRUE(TAudioSetting().ReadSettings() == chosen);

    // The server is back: the next showing lists its devices and applies the kept input.
    server.Start();
    Form().hide();
    Form().show();
    EXPECT_GT(devices->count(), 0);
    EXPECT_EQ(devices->currentIndex(), chosen.DeviceId);
    EXPECT_EQ(Selected("cbSource"), QStringLiteral("CD Audio"));
    EXPECT_TRUE(left->isEnabled());
    // The restarted server is asked directly, so a selection that is merely displayed would not
    // pass.
    EXPECT_EQ(pulsetest::DefaultSource(), QStringLiteral("tavrin_cd"));
    Form().SaveAudioSettings();
    EXPECT_TRUE(TAudioSetting().ReadSettings() == chosen);
}

}  // namespace
