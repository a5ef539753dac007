// The main window's sound controls: the recording of phonograms with their journal markers, the
// rollover to a new phonogram, and the playback of the session's phonograms as one track with
// the journal following the sound.
#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <utility>

#include "app/AppIcons.h"
#include "app/GeneralError.h"
#include "app/MainForm.h"
#include "app/OptionsDialog.h"
#include "app/TrackPlayback.h"
#include "audio/capture/Recorder.h"
#include "audio/codecs/Percent.h"
#include "audio/indicator/Indicator.h"
#include "audio/playback/SimplePlayer.h"
#include "audio/wave/WaveFile.h"
#include "core/DateTime.h"
#include "core/Error.h"
#include "platform/files/FileError.h"
#include "session/Meeting.h"
#include "session/Util.h"

namespace {

// How far a capture may run ahead of the clock: its sound goes into the phonograms as soon as it
// is delivered, and a source that delivers by the second ends its recording a little after the
// clock.
constexpr qint64 MaxCaptureLeadMs = 60'000;

// The date-time a new recording's sound begins at: now, but never before the session's last
// phonogram ended, so that the recordings follow one another on the session's times of day.
TDateTime RecordingStart(const TMeeting& meeting) {
    const TDateTime now = datetime::Now();
    const int count = meeting.PhonogramCount();
    if (count == 0) {
        return now;
    }
    const TDateTime lead = meeting.Phonograms(count - 1).EndTime - datetime::TimeOf(now);
    return lead > 0 && lead < datetime::FromMs(MaxCaptureLeadMs) ? now + lead : now;
}

}  // namespace

using generalerror::Guarded;

namespace {

// Inside the catch block of a write that ended a recording: rethrows the error, a disk that is
// full as the notice that says so and where the sound up to then is (`segment`, the phonogram
// the recording ended in, and the folder of them all).
[[noreturn]] void RethrowRecordingFailure(const QString& folder, const QString& segment) {
    try {
        throw;
    } catch (const EFileError& e) {
        if (e.IsOutOfSpace()) {
            throw EError(TWaveFile::DiskFullNotice(folder, segment));
        }
        throw;
    }
}

}  // namespace

void TMainForm::ConnectSoundControls() {
    connect(acRecord, &QAction::triggered, this, [this](bool checked) {
        Guarded([this, checked] {
            UpdateActions();
            if (!acRecord->isEnabled()) {
                const QSignalBlocker blocker(acRecord);
                acRecord->setChecked(!checked);
                return;
            }
            RecordCommand(checked);
        });
        UpdateActions();
    });
    connect(acGo, &QAction::triggered, this, [this] { Guarded([this] { GoCommand(); }); });
    connect(acBack, &QAction::triggered, this, [this] { Guarded([this] { BackCommand(); }); });
    connect(FRecorder.get(), &TRecorder::OnOpen, this,
            [this] { Guarded([this] { CaptureOpened(); }); });
    connect(FRecorder.get(), &TRecorder::OnData, this,
            [this](const QByteArray& data) { Guarded([this, &data] { CaptureData(data); }); });
    connect(FRecorder.get(), &TRecorder::OnError, this,
            [this](const QString& message) { FCaptureError = message; });
    connect(FRecorder.get(), &TRecorder::OnClose, this,
            [this] { Guarded([this] { CaptureClosed(); }); });
    connect(&tInterval, &QTimer::timeout, this, [this] { Guarded([this] { Rollover(); }); });
    connect(&tPlay, &QTimer::timeout, this, [this] { Guarded([this] { PlayTick(); }); });
    connect(&tSegmentEnd, &QTimer::timeout, this, [this] {
        Guarded([this] {
            if (!FPlayer->Playing()) {
                tSegmentEnd.stop();
                trackplayback::FollowSegments(*FPlayer, *FMeeting);
            }
        });
    });
    connect(lvLog, &QTableWidget::cellDoubleClicked, this,
            [this] { Guarded([this] { JournalDoubleClicked(); }); });
    tbPlay->installEventFilter(this);
}

void TMainForm::RecordCommand(bool start) {
    if (!start) {
        FRecorder->Stop();
        // Enabled again on idle, once the capture's last events have been handled.
        acRecord->setEnabled(false);
        return;
    }
    tPlay.stop();
    tSegmentEnd.stop();
    FRecorder->SetFormat(&*FFormat);
    FRecorder->SetDeviceId(FDeviceId);
    FCaptureError.clear();
    try {
        FRecorder->Start();
    } catch (...) {
        // Nothing records: the button does not stay down.
        acRecord->setChecked(false);
        throw;
    }
    if (!QFileInfo::exists(FMeeting->FileName)) {
        SaveMeeting();
    }
}

// The current phonogram's state changes only once its file exists, so that a failure leaves
// the one before it current. Its sound begins where the one before it ended.
void TMainForm::OpenSegment() {
    const QString folder = FMeeting->FolderPath();
    TWaveFile::CreateSegmentFolder(folder);
    const QString name = TWaveFile::FreeSegmentFileName(folder, 1, datetime::Now());
    FWaveFile = std::make_unique<TWaveFile>(folder + name, *FFormat, FSegmentLimitBytes);
    FSegmentName = name;
    FSegmentClock.Next();
}

void TMainForm::CaptureOpened() {
    if (!FCanStart) {
        return;
    }
    FSegmentClock.Begin(*FFormat, RecordingStart(*FMeeting));
    try {
        OpenSegment();
    } catch (...) {
        // Without a phonogram nothing is kept: the capture ends, and the error is shown.
        FRecorder->Stop();
        throw;
    }
    const int minutes = FOptions ? FOptions->MaxDuration() : 0;
    tInterval.setInterval(minutes * FRolloverMinuteMs);
    if (minutes > 0) {
        tInterval.start();
    }
    tbPlay->setEnabled(false);
    FCanStart = false;
    AddJournalLabel(std::make_unique<TTimeLabel>(
        TTimeLabel::CreateStartLabel(FSegmentName, 0, FSegmentClock.Start())));
    // From its first moment the hearing's sound has a session that names it.
    TempCopyAtOnce();
}

void TMainForm::CaptureData(const QByteArray& data) {
    FIndicator->SetPercent(TPercent::Level(*FFormat, data.constData(), data.size()));
    if (!FWaveFile) {
        return;
    }
    // A block the phonogram could no longer state in its header goes to the next one.
    if (!FWaveFile->Fits(FSegmentClock.DataBytes(), data.size())) {
        Rollover();
    }
    try {
        FWaveFile->Append(data.constData(), data.size());
        FWaveFile->UpdateSizes(FSegmentClock.DataBytes() + data.size());
        FSegmentClock.Add(data.size());
    } catch (...) {
        // The phonogram on disk is whole up to its last block: it is closed as it is, and the
        // recording ends with its markers.
        FWaveFile.reset();
        FRecorder->Stop();
        RethrowRecordingFailure(FMeeting->FolderPath(), FSegmentName);
    }
    dtpTime->setTime(QTime::currentTime());
}

void TMainForm::Rollover() {
    if (!FWaveFile) {
        return;
    }
    const TPhonogram ended{FSegmentName, FSegmentClock.DurationMs(),
                           datetime::TimeOf(FSegmentClock.End())};
    try {
        OpenSegment();
    } catch (...) {
        // Without a phonogram to go on in, the sound would be lost unseen: the recording ends
        // here with the phonogram it had, and the error is shown.
        EndPhonogram();
        FRecorder->Stop();
        RethrowRecordingFailure(FMeeting->FolderPath(), FSegmentName);
    }
    FMeeting->AddPhonogram(ended);
    FMeeting->CarryEntriesOver(ended, FSegmentName);
    FMeeting->SetModified(true);
    TempCopyAtOnce();
}

void TMainForm::EndPhonogram() {
    const TDateTime x = datetime::TimeOf(FSegmentClock.End());
    const qint32 d = FSegmentClock.DurationMs();
    AddJournalLabel(std::make_unique<TTimeLabel>(TTimeLabel::CreateEndLabel(FSegmentName, d, x)));
    FMeeting->AddPhonogram({FSegmentName, d, x});
    TempCopyAtOnce();
    FWaveFile.reset();
    FCanStart = true;
    UpdateLength();
    if (FMeeting->LabelCount() > 0) {
        SelectJournalItem(0, false);
        dtpTime->setTime(datetime::ToQTime(FMeeting->Labels(0).Time()));
    }
}

void TMainForm::CaptureClosed() {
    FIndicator->SetPercent(0);
    tInterval.stop();
    {
        const QSignalBlocker blocker(acRecord);
        acRecord->setChecked(false);
    }
    if (!FCanStart) {
        EndPhonogram();
    }
    if (!FCaptureError.isEmpty()) {
        const QString message = std::exchange(FCaptureError, QString());
        throw EError(message);
    }
}

bool TMainForm::Playing() const {
    return FPlayer->Playing();
}

TDateTime TMainForm::PlaybackTime() const {
    return datetime::FromQTime(dtpTime->time());
}

void TMainForm::GoCommand() {
    if (FPlayer->Playing()) {
        StopPlayback();
        return;
    }
    FPlayPosition = FMeeting->TimeToPosition(PlaybackTime());
    if (StartPlayback()) {
        tPlay.start();
    }
}

void TMainForm::BackCommand() {
    FPlayPosition = std::max(0, tbPlay->value() - udStepRewind->value() * 1000);
    if (StartPlayback()) {
        tPlay.start();
    }
}

bool TMainForm::StartPlayback() {
    FPlayPosition = trackplayback::StartPosition(*FMeeting, FPlayPosition);
    if (trackplayback::PlayAt(*FPlayer, *FMeeting, FPlayPosition) < 0) {
        return false;
    }
    // The entry before the position is selected; at or beyond the last one's the selection
    // stays.
    for (int b = 1; b < FMeeting->LabelCount(); ++b) {
        if (FPlayPosition < FMeeting->LabelPosition(b)) {
            SelectJournalItem(b - 1, false);
            break;
        }
    }
    return true;
}

void TMainForm::StopPlayback() {
    FPlayer->Stop();
    tPlay.stop();
    tSegmentEnd.stop();
}

void TMainForm::PlayTick() {
    trackplayback::FollowSegments(*FPlayer, *FMeeting);
    if (!FPlayer->Playing()) {
        return;
    }
    // The tick alone would find the phonogram ended up to its interval late: a gap in the sound.
    const int left = FPlayer->DurationInMS() - FPlayer->PositionInMS();
    if (left >= 0 && left < tPlay.interval() + 100) {
        tSegmentEnd.start();
    }
    const qint32 p = trackplayback::TrackPosition(*FPlayer, *FMeeting);
    dtpTime->setTime(datetime::ToQTime(FMeeting->PositionToTime(p)));
    tbPlay->setValue(p);
    for (int i = 0; i < FMeeting->LabelCount(); ++i) {
        if (trackplayback::IsNearPosition(p, FMeeting->LabelPosition(i))) {
            SelectJournalItem(i, true);
            break;
        }
    }
}

void TMainForm::TrackReleased() {
    if (Recording() || !FMeeting) {
        return;
    }
    FPlayPosition = tbPlay->value();
    if (StartPlayback()) {
        tPlay.start();
    }
}

void TMainForm::JournalDoubleClicked() {
    const int row = SelectedRow();
    if (row < 0 || Recording()) {
        return;
    }
    FPlayPosition = FMeeting->LabelPosition(row);
    if (trackplayback::PlayAt(*FPlayer, *FMeeting, FPlayPosition) >= 0) {
        tPlay.start();
    }
}

void TMainForm::ShowPlayGlyph(bool playing) {
    if (playing == FShowsStopGlyph) {
        return;
    }
    FShowsStopGlyph = playing;
    acGo->setIcon(appicons::Icon(playing ? appicons::Stop : appicons::Play));
}
