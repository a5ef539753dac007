// The hearing protocol from the main window, on the test sound server and the test print
// system: a recorded session with entries and notes is printed and previewed from its protocol
// document, the preview's text is saved as RTF and read back by LibreOffice; without a protocol
// document the trial type's template is used, without either Print does nothing and Preview
// names the missing file; a damaged document is shown after a warning and printed only when the
// user agrees. The editor control's failures reach the program's message box.
#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QUuid>

#include "AppFixture.h"
#include "app/Program.h"
#include "core/Error.h"
#include "editor/control/TextEditor.h"
#include "editor/model/document/TextObject.h"
#include "editor/model/document/TextStorage.h"
#include "editor/objects/EditObject.h"
#include "editor/objects/ListObjects.h"
#include "editor/objects/ObjectClasses.h"
#include "protocol/ProtocolMerge.h"
#include "protocol/TemplateChecks.h"
#include "protocol/frames/EdFrame.h"
#include "protocol/frames/PreviewForm.h"
#include "session/Util.h"
#include "support/FileChoice.h"
#include "support/MessageBoxAnswer.h"
#include "support/ModalAction.h"
#include "support/PrintJobs.h"

namespace {

// Before anything asks the print system for its queues.
const bool schedulerChosen = qputenv("CUPS_SERVER", TAVRIN_CUPS_SOCKET);

QString Output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120'000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The PDF of the job with a title in the test queue (empty when none arrives in time).
QString JobFile(const QString& title) {
    return testprint::JobFile(QStringLiteral(TAVRIN_CUPS_JOBS), QStringLiteral("tavrin"), title);
}

// Each page's words of a PDF, joined by single spaces.
QStringList PdfPages(const QString& pdf) {
    QStringList pages =
        Output(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    for (QString& page : pages) {
        page = page.simplified();
    }
    return pages;
}

QStringList SortedWords(const QString& text) {
    QStringList words = text.simplified().split(u' ', Qt::SkipEmptyParts);
    words.sort();
    return words;
}

// Whether the texts appear in the text one after the other.
bool InOrder(const QString& text, const QStringList& parts) {
    qsizetype from = 0;
    for (const QString& part : parts) {
        from = text.indexOf(part, from);
        if (from < 0) {
            return false;
        }
        from += part.size();
    }
    return true;
}

class ProtocolWindow : public apptest::AppTest {
protected:
    // A session of today of the first trial type in the archive, with its court and one other
    // participant, made current and shown; its file name is new to the print queue. The
    // computer's court is set unless told otherwise.
    void LoadToday(bool courtSet = true) {
        if (courtSet) {
            WriteMachineHive({QStringLiteral("\"CourtName\"=\"%1\"").arg(Court),
                              QStringLiteral("\"CourtCity\"=\"%1\"").arg(City)});
        }
        MakeWindows();
        TMeeting meeting;
        meeting.CaseNumber = QStringLiteral("2-417/26");
        meeting.CaseDescription = QStringLiteral("про стягнення боргу");
        meeting.HearingDate = datetime::Now();
        meeting.CourtTrialTypeId = QStringLiteral("1");
        meeting.RoomNumber = QStringLiteral("5");
        meeting.AddActor(
            std::make_unique<TActor>(QStringLiteral("Коваль О.П."), roles::PresidingJudge));
        meeting.AddActor(
            std::make_unique<TActor>(QStringLiteral("Мельник І.В."), roles::Secretary));
        meeting.AddActor(
            std::make_unique<TActor>(QStringLiteral("Бондар С.С."), QStringLiteral("Позивач")));
        const QString path = Docs + u'/' + QUuid::createUuid().toString(QUuid::Id128).left(12) +
                             QStringLiteral(".tvr");
        meeting.WriteTo(path);
        Main().LoadMeeting(TUtil::LoadSession(path));
        Main().show();
        Settle();
    }

    TMeeting& Session() { return *Main().Meeting(); }

    void ClickAction(int line) {
        QListWidget& list = *Main().lbAction;
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualItemRect(list.item(line)).center());
    }

    // Records with two entries, each labelled by a click on the action list and given a note.
    void RecordTwoNotes() {
        Main().UpdateActions();
        ASSERT_TRUE(Main().acRecord->isEnabled());
        Main().acRecord->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(Session().LabelCount() == 1, 5000);
        for (const QString& note : Notes) {
            QTest::qWait(1100);
            const int before = Session().LabelCount();
            ClickAction(before % 2);
            ASSERT_EQ(Session().LabelCount(), before + 1);
            testsupport::TypeText(*Main().mComment, note);
        }
        QTest::qWait(500);
        Main().acRecord->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(Session().Labels(Session().LabelCount() - 1).IsEndLabel(), 5000);
        ASSERT_EQ(Session().Labels(1).Comment, Notes[0]);
        ASSERT_EQ(Session().Labels(2).Comment, Notes[1]);
    }

    const QStringList Notes{QStringLiteral("перша примітка"), QStringLiteral("друга примітка")};
    const QString Court = QStringLiteral("Шевченківський районний суд міста Києва");
    const QString City = QStringLiteral("м. Київ");
};

TEST_F(ProtocolWindow, PrintAndPreviewGiveTheSavedSessionsProtocolWithEveryEntryInOrder) {
    LoadToday();
    RecordTwoNotes();
    ASSERT_TRUE(Session().Modified());

    // Print asks to save, saves (the protocol document comes beside the session) and prints
    // after the kit's setup dialog.
    testsupport::TMessageBoxAnswer question(QMessageBox::Ok);
    testsupport::TModalAction setup(
        QStringLiteral("QDialog"), [](QWidget& dialog) { static_cast<QDialog&>(dialog).accept(); });
    Main().acPrint->trigger();
    EXPECT_TRUE(question.Shown().Shown);
    EXPECT_EQ(question.Shown().Text, QStringLiteral("Зроблені зміни не записані. Записати?"));
    EXPECT_TRUE(setup.Done());
    EXPECT_FALSE(Session().Modified());
    ASSERT_TRUE(QFile::exists(Main().ProtocolPath()));

    const QString job = JobFile(QFileInfo(Main().ProtocolPath()).fileName());
    ASSERT_FALSE(job.isEmpty()) << "no job arrived";
    const QStringList pages = PdfPages(job);
    // Each page's footer numbers it ("Сторінка 1 з 2"); the main text is the rest.
    QString printed = pages.join(u' ');
    for (int page = 1; page <= pages.size(); ++page) {
        EXPECT_TRUE(pages.at(page - 1).contains(
            QStringLiteral("Сторінка %1 з %2").arg(page).arg(pages.size())))
            << pages.at(page - 1).toStdString();
    }
    printed.remove(QRegularExpression(QStringLiteral("Сторінка \\d+ з \\d+")));
    for (const QString& datum : {QStringLiteral("2-417/26"), QStringLiteral("про стягнення боргу"),
                                 QStringLiteral("Коваль О.П."), QStringLiteral("Мельник І.В."),
                                 QStringLiteral("Бондар С.С."), QStringLiteral("Позивач")}) {
        EXPECT_TRUE(printed.contains(datum)) << datum.toStdString();
    }
    // Every journal entry, in order: the times in their column, the actions and notes in theirs.
    const TMeeting::JournalColumns journal = Session().JournalTexts();
    const QStringList times = protocolmerge::SplitLines(journal.Times);
    const QStringList actions = protocolmerge::SplitLines(journal.Actions);
    const QStringList comments = protocolmerge::SplitLines(journal.Comments);
    ASSERT_EQ(times.size(), 4);
    QStringList notes;
    for (int i = 0; i < times.size(); ++i) {
        for (const QString& text : {actions.value(i), comments.value(i)}) {
            if (!text.isEmpty()) {
                notes << text;
            }
        }
    }
    ASSERT_EQ(notes.size(), 6);
    EXPECT_TRUE(InOrder(printed, times)) << printed.toStdString();
    EXPECT_TRUE(InOrder(printed, notes)) << printed.toStdString();

    // Preview: the same document, read-only, of as many pages; its text saved as RTF.
    const QString saved = FRoot.filePath(QStringLiteral("protocol text.rtf"));
    int previewPages = 0;
    QString previewText;
    QString proposal;
    bool readOnly = false;
    int findTabs = 0;
    testsupport::TModalAction preview(QStringLiteral("PreviewForm"), [&](QWidget& window) {
        auto& form = dynamic_cast<TPreviewForm&>(window);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Попередній перегляд"));
        readOnly = form.Frame().RTFEd().ReadOnly() && form.Frame().RTFEd().isVisible();
        previewPages = static_cast<int>(form.Frame().RTFEd().PageRects().size());
        auto copy = protocolmerge::TextCopy(form.Frame().TextStorage());
        previewText = copy->GetText(copy->SelectAll());
        // The name typed without its extension gets ".rtf".
        form.SetSaveFileChooser([&](QWidget*, const QString& proposed) {
            proposal = proposed;
            return saved.chopped(4);
        });
        form.SaveAsTextAction()->trigger();
        // Ctrl+F finds in the protocol, and only finds.
        form.Frame().RTFEd().setFocus();
        QTest::keyClick(&form.Frame().RTFEd(), Qt::Key_F, Qt::ControlModifier);
        if (TFFind* find = form.Frame().RTFEd().FindDialog()) {
            findTabs = find->findChild<QTabBar*>(QStringLiteral("tabs"))->count();
            find->close();
        }
        // Esc closes it, also from the editor holding the keyboard.
        form.Frame().RTFEd().setFocus();
        QTest::keyClick(&form.Frame().RTFEd(), Qt::Key_Escape);
    });
    Main().acPreview->trigger();
    ASSERT_TRUE(preview.Done());
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(findTabs, 1);
    EXPECT_EQ(previewPages, pages.size());
    EXPECT_EQ(SortedWords(previewText), SortedWords(printed));
    EXPECT_TRUE(InOrder(previewText, times));
    EXPECT_TRUE(InOrder(previewText, notes));

    EXPECT_EQ(proposal, protocolmerge::TextCopyPathOf(Session().FileName));
    ASSERT_TRUE(QFile::exists(saved));
    const QString outDir = FRoot.filePath(QStringLiteral("converted"));
    Output(QStringLiteral("soffice"),
           {QStringLiteral("-env:UserInstallation=file://") + FRoot.filePath(QStringLiteral("lo")),
            QStringLiteral("--headless"), QStringLiteral("--convert-to"),
            QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"), outDir, saved});
    QFile text(outDir + QStringLiteral("/protocol text.txt"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << "LibreOffice did not convert the text";
    EXPECT_EQ(SortedWords(QString::fromUtf8(text.readAll()).remove(QChar(0xFEFF))),
              SortedWords(previewText));
}

// The save dialog opens on the session's name beside it; a name typed without an extension is
// saved with ".rtf".
TEST_F(ProtocolWindow, SaveAsTextProposesTheSessionsNameAndAddsRtf) {
    LoadToday();
    const QString typed = FRoot.filePath(QStringLiteral("текст протоколу"));
    QStringList proposed;
    bool chosen = false;
    testsupport::TModalAction preview(QStringLiteral("PreviewForm"), [&](QWidget& window) {
        testsupport::TModalAction save(QStringLiteral("QFileDialog"), [&](QWidget& widget) {
            auto& dialog = static_cast<QFileDialog&>(widget);
            proposed = dialog.selectedFiles();
            chosen = testsupport::ChooseFile(dialog, typed);
        });
        dynamic_cast<TPreviewForm&>(window).SaveAsTextAction()->trigger();
        EXPECT_TRUE(save.Done());
        window.close();
    });
    Main().acPreview->trigger();
    ASSERT_TRUE(preview.Done());
    EXPECT_EQ(proposed, QStringList{protocolmerge::TextCopyPathOf(Session().FileName)});
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(QFile::exists(typed + QStringLiteral(".rtf")));
}

TEST_F(ProtocolWindow, WithoutItsProtocolDocumentTheTrialTypesTemplateIsUsed) {
    LoadToday();
    ASSERT_FALSE(Session().Modified());
    QFile::remove(Main().ProtocolPath());
    QString previewText;
    testsupport::TModalAction preview(QStringLiteral("PreviewForm"), [&](QWidget& window) {
        auto copy =
            protocolmerge::TextCopy(dynamic_cast<TPreviewForm&>(window).Frame().TextStorage());
        previewText = copy->GetText(copy->SelectAll());
        window.close();
    });
    Main().acPreview->trigger();
    ASSERT_TRUE(preview.Done());
    EXPECT_TRUE(InOrder(previewText, {Court, QStringLiteral("2-417/26"), City,
                                      QStringLiteral("Коваль О.П."),
                                      QStringLiteral("Бондар С.С.")}))
        << previewText.toStdString();
    EXPECT_FALSE(QFile::exists(Main().ProtocolPath()));

    // A trial type the catalogue lacks: Print does nothing, Preview names the missing document.
    Session().CourtTrialTypeId = QStringLiteral("99");
    {
        testsupport::TMessageBoxAnswer box(QMessageBox::Ok, 1000);
        testsupport::TModalAction setup(
            QStringLiteral("QDialog"),
            [](QWidget& dialog) { static_cast<QDialog&>(dialog).reject(); }, 1000);
        Main().acPrint->trigger();
        Settle(1100);
        EXPECT_FALSE(box.Shown().Shown);
        EXPECT_FALSE(setup.Done());
    }
    testsupport::TMessageBoxAnswer error(QMessageBox::Ok);
    testsupport::TModalAction none(
        QStringLiteral("PreviewForm"), [](QWidget& window) { window.close(); }, 1000);
    Main().acPreview->trigger();
    Settle(1100);
    EXPECT_TRUE(error.Shown().Shown);
    EXPECT_EQ(error.Shown().Text,
              QStringLiteral("Не вдалося відкрити документ протоколу «%1»: немає такого файла або "
                             "теки")
                  .arg(Main().ProtocolPath()));
    EXPECT_FALSE(none.Done());
}

// A computer whose court is not set says so at the first preview, with where to set it, and
// then no more in that run; the protocol is made all the same.
TEST_F(ProtocolWindow, WithoutTheCourtSetTheFirstPreviewSaysWhereToSetIt) {
    LoadToday(false);
    for (const bool first : {true, false}) {
        testsupport::TMessageBoxAnswer hint(QMessageBox::Ok, first ? 5000 : 1000);
        testsupport::TModalAction preview(QStringLiteral("PreviewForm"),
                                          [](QWidget& window) { window.close(); });
        Main().acPreview->trigger();
        EXPECT_TRUE(preview.Done());
        EXPECT_EQ(hint.Shown().Shown, first);
        if (first) {
            EXPECT_TRUE(hint.Shown().Text.contains(QStringLiteral("«Настройка»")))
                << hint.Shown().Text.toStdString();
        }
    }
}

// A protocol document cut short: Preview warns and shows what could be read; Print asks first,
// No by default, and prints only on Yes.
TEST_F(ProtocolWindow, DamagedProtocolIsShownAfterAWarningAndPrintedOnlyWhenAgreed) {
    LoadToday();
    QFile shablon(ExeDir + QStringLiteral("/Templates/shablon1.rtf"));
    ASSERT_TRUE(shablon.open(QIODevice::ReadOnly));
    const QByteArray sound = shablon.readAll();
    {
        QFile protocol(Main().ProtocolPath());
        ASSERT_TRUE(protocol.open(QIODevice::WriteOnly | QIODevice::Truncate));
        protocol.write(sound.left(sound.size() * 2 / 3));
    }
    const QString damaged = QStringLiteral("Документ «%1» пошкоджений").arg(Main().ProtocolPath());
    {
        testsupport::TMessageBoxAnswer warning(QMessageBox::Ok);
        bool shown = false;
        testsupport::TModalAction preview(QStringLiteral("PreviewForm"), [&](QWidget& window) {
            shown = dynamic_cast<TPreviewForm&>(window).Frame().RTFEd().isVisible();
            window.close();
        });
        Main().acPreview->trigger();
        ASSERT_TRUE(preview.Done());
        EXPECT_TRUE(shown);
        EXPECT_TRUE(warning.Shown().Shown);
        EXPECT_TRUE(warning.Shown().Text.startsWith(damaged)) << warning.Shown().Text.toStdString();
        EXPECT_EQ(warning.Shown().Caption, QStringLiteral("Попередження"));
    }
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        testsupport::TMessageBoxAnswer question(answer);
        testsupport::TModalAction setup(
            QStringLiteral("QDialog"),
            [](QWidget& dialog) { static_cast<QDialog&>(dialog).reject(); }, 3000);
        Main().acPrint->trigger();
        Settle(200);
        EXPECT_TRUE(question.Shown().Pressed);
        EXPECT_TRUE(question.Shown().Text.startsWith(damaged));
        EXPECT_TRUE(question.Shown().Text.endsWith(QStringLiteral("Друкувати протокол?")));
        EXPECT_EQ(question.Shown().Caption, QStringLiteral("Запит"));
        EXPECT_EQ(question.Shown().DefaultButton, QMessageBox::No);
        EXPECT_EQ(setup.Done(), answer == QMessageBox::Yes);
    }
}

TEST_F(ProtocolWindow, AFailureInTheEditorControlReachesTheMessageBox) {
    MakeWindows();
    // A form of two fields, the first taking only a value of its list.
    mvobjects::RegisterClasses();
    TMvTextStorage form;
    form.InsertText(TMvPosition(form.Paragraphs(0), 0), QStringLiteral("Рішення:  Суддя: "));
    auto* decision = static_cast<TMvComboBoxObject*>(form.InsertObjectAt(
        std::make_unique<TMvComboBoxObject>(), TMvPosition(form.Paragraphs(0), 9)));
    decision->SetList({QStringLiteral("задовольнити"), QStringLiteral("відмовити")});
    decision->SetListCheck(true);
    decision->SetIsDirectory(true);
    form.InsertObjectAt(std::make_unique<TMvEditObject>(),
                        TMvPosition(form.Paragraphs(0), form.Paragraphs(0)->ParagraphMarkOffset()));
    TMvTextEditor editor;
    editor.SetText(form);
    form.SetTextMode(tmProtected);
    editor.resize(600, 300);
    editor.show();
    Settle();
    // Leaving the first field with a value not in its list fails inside the control.
    const auto leaveWithWrongValue = [&editor, decision] {
        testsupport::TMessageBoxAnswer box(QMessageBox::Ok, 1000);
        decision->Activate(nullptr);
        editor.SetCaret(
            TMvPosition(decision->BasePoint(1).Paragraph(), decision->BasePoint(1).Offset()));
        testsupport::TypeText(editor, QStringLiteral("можливо"));
        QTest::keyClick(&editor, Qt::Key_Tab);
        Settle(200);
        return box.Shown();
    };
    InstallErrorHandlers();
    const testsupport::TShownMessageBox shown = leaveWithWrongValue();
    EXPECT_TRUE(shown.Shown);
    EXPECT_EQ(shown.Icon, QMessageBox::Critical);
    EXPECT_EQ(shown.Text, QStringLiteral("Значение должно быть в списке!"));
    // Without the program's handler the control only logs it.
    TMvTextEditor::SetErrorHandler(nullptr);
    EXPECT_FALSE(leaveWithWrongValue().Shown);
}

// "Зберегти як текст" asks for an RTF document by its Ukrainian name.
TEST_F(ProtocolWindow, SavingThePreviewAsTextAsksForAnRtfDocument) {
    TPreviewForm form;
    QStringList filters;
    QString caption;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            answer.stop();
            filters = dialog->nameFilters();
            caption = dialog->windowTitle();
            dialog->reject();
        }
    });
    answer.start(20);
    form.SaveAsText();
    EXPECT_EQ(caption, QStringLiteral("Зберегти як текст"));
    EXPECT_EQ(filters, QStringList{QStringLiteral("Документи RTF (*.rtf)")});
}

}  // namespace
