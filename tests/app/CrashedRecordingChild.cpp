// The program that the crash test kills in the middle of a recording. It makes the program's
// own windows, starts a new session of today (never saved), records it from the test sound
// server with phonograms rolling over every `rollover` milliseconds (times the maximum duration
// of the settings), and clicks an action into the journal: at each ENTRY-MS after the recording
// began, or, without any, a moment into each of the first three phonograms. Once KILL-MS have
// passed since the recording began and the sound on disk has passed the last entry, it prints
// "ready" and goes on recording until it is killed. It waits for no copy of the session: what
// the program has written by then is what survives.
//
// Usage: CrashedRecordingChild CASE-NUMBER ROLLOVER-MS KILL-MS [ENTRY-MS...]
#include <QAction>
#include <QElapsedTimer>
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
    if (argc < 4) {
        return Fail("usage: CrashedRecordingChild CASE-NUMBER ROLLOVER-MS KILL-MS [ENTRY-MS...]");
    }
    const auto number = [&](int i) { return QString::fromLocal8Bit(argv[i]).toLongLong(); };
    testsupport::Application();
    TMessageBox::Install(std::make_unique<TAppMessageBox>());
    TProgramWindows windows([](const QString&) { return qint64(1) << 40; });
    TMainForm& main = *windows.MainForm;
    main.SetRolloverMinute(static_cast<int>(number(2)));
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
    QElapsedTimer recording;
    recording.start();
    const int entries = argc - 4;
    if (entries > 0) {
        for (int i = 4; i < argc; ++i) {
            if (!QTest::qWaitFor([&] { return recording.elapsed() >= number(i); }, kWaitMs)) {
                return Fail("the moment of an entry did not come");
            }
            ClickFirstAction(main);
        }
    } else {
        // One entry in each of the first three phonograms.
        for (int phonogram = 0; phonogram < 3; ++phonogram) {
            if (!QTest::qWaitFor([&] { return meeting.PhonogramCount() >= phonogram; }, kWaitMs)) {
                return Fail("the phonograms did not roll over");
            }
            QTest::qWait(300);  // an entry a moment into its phonogram, not on its boundary
            ClickFirstAction(main);
        }
    }
    if (meeting.LabelCount() != 1 + (entries > 0 ? entries : 3)) {
        return Fail("the clicks gave no journal entries");
    }
    if (!QTest::qWaitFor(
            [&] { return recording.elapsed() >= number(3) && SoundPassedLastEntry(meeting); },
            number(3) + kWaitMs)) {
        return Fail("the sound did not reach the last entry");
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}
