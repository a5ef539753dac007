// The program that the crash test kills in the middle of a recording. It makes the program's
// own windows, starts a new session of today (never saved), records it from the test sound
// server with phonograms rolling over every `rollover` milliseconds, clicks an action into the
// journal in three phonograms, and prints "autosaved" once the temporary copy holds all three
// entries and the sound on disk has passed the last of them. It then goes on recording until it
// is killed.
//
// Usage: CrashedRecordingChild CASE-NUMBER ROLLOVER-MS
#include <QAction>
#include <QListWidget>
#include <QTest>
#include <cstdio>

#include "app/AppMessageBox.h"
#include "app/MainForm.h"
#include "app/Program.h"
#include "audio/wave/WaveReader.h"
#include "core/DateTime.h"
#include "session/Meeting.h"
#include "session/Setting.h"
#include "session/Util.h"
#include "support/TestApplication.h"
#include "templates/TemplateList.h"

namespace {

constexpr int kWaitMs = 30'000;

int Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    return 2;
}

// The number of journal entries in the temporary copy, or -1 while there is none.
int EntriesInCopy(const TMeeting& meeting) {
    try {
        return TUtil::LoadSession(meeting.TempFileName())->LabelCount();
    } catch (...) {
        return -1;
    }
}

// True when the sound on disk reaches half a second past the last journal entry: the sound
// source hands over its sound in bursts, so a phonogram's file may lag behind the clock.
bool SoundPassedLastEntry(const TMeeting& meeting) {
    const TTimeLabel& last = meeting.Labels(meeting.LabelCount() - 1);
    try {
        const TWaveReader segment(meeting.FolderPath() + last.PhonogramFile);
        return segment.Info().DurationMs >= last.Offset + 500;
    } catch (...) {
        return false;
    }
}

void ClickFirstAction(TMainForm& main) {
    const QRect line = main.lbAction->visualItemRect(main.lbAction->item(0));
    QTest::mouseClick(main.lbAction->viewport(), Qt::LeftButton, Qt::NoModifier, line.center());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return Fail("usage: CrashedRecordingChild CASE-NUMBER ROLLOVER-MS");
    }
    testsupport::Application();
    TMessageBox::Install(std::make_unique<TAppMessageBox>());
    TProgramWindows windows([](const QString&) { return qint64(1) << 40; });
    TMainForm& main = *windows.MainForm;
    main.SetRolloverMinute(QString::fromLocal8Bit(argv[2]).toInt());
    auto session = TUtil::NewSession(windows.StartForm->Settings().DocumentsDir(),
                                     QString::fromLocal8Bit(argv[1]), {}, {}, {}, datetime::Now());
    session->CourtTrialTypeId = main.Templates().Items(0).Id;
    main.LoadMeeting(std::move(session));
    main.show();
    TMeeting& meeting = *main.Meeting();
    if (main.lbAction->count() == 0) {
        return Fail("the session's trial type has no actions");
    }
    main.UpdateActions();
    if (!main.acRecord->isEnabled()) {
        return Fail("recording is not possible");
    }
    main.acRecord->trigger();
    if (!QTest::qWaitFor([&] { return meeting.LabelCount() == 1; }, kWaitMs)) {
        return Fail("the recording did not start");
    }
    // One entry in each of the first three phonograms.
    for (int phonogram = 0; phonogram < 3; ++phonogram) {
        if (!QTest::qWaitFor([&] { return meeting.PhonogramCount() >= phonogram; }, kWaitMs)) {
            return Fail("the phonograms did not roll over");
        }
        QTest::qWait(300);  // an entry a moment into its phonogram, not on its boundary
        ClickFirstAction(main);
    }
    if (meeting.LabelCount() != 4) {
        return Fail("the clicks gave no journal entries");
    }
    if (!QTest::qWaitFor([&] { return EntriesInCopy(meeting) == 4; }, kWaitMs)) {
        return Fail("the autosave did not come");
    }
    if (!QTest::qWaitFor([&] { return SoundPassedLastEntry(meeting); }, kWaitMs)) {
        return Fail("the sound did not reach the last entry");
    }
    std::printf("autosaved\n");
    std::fflush(stdout);
    return QApplication::exec();
}
