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
#include "session/Meeting.h"
#include "session/Util.h"

namespace {

qint32 MsSince(TDateTime start, TDateTime now) {
    return static_cast<qint32>(datetime::ToMs(now - start));
}

}  // namespace

using generalerror::Guarded;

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
// the one before it current.
void TMainForm::OpenSegment() {
    const QString folder = FMeeting->FolderPath();
    TWaveFile::CreateSegmentFolder(folder);
    const TDateTime start = datetime::Now();
    const QString name = TWaveFile::FreeSegmentFileName(folder, 1, start);
    FWaveFile = std::make_unique<TWaveFile>(folder + name, *FFormat, FSegmentLimitBytes);
    FSegmentName = name;
    FSegmentStart = start;
    FDataBytes = 0;
}

void TMainForm::CaptureOpened() {
    if (!FCanStart) {
        return;
    }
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
    // Offsets and the duration count from this second reading; the name keeps the first.
    FSegmentStart = datetime::Now();
    AddJournalLabel(
        std::make_unique<TTimeLabel>(TTimeLabel::CreateStartLabel(FSegmentName, 0, FSegmentStart)));
}

void TMainForm::CaptureData(const QByteArray& data) {
    FIndicator->SetPercent(TPercent::Level(*FFormat, data.constData(), data.size()));
    if (!FWaveFile) {
        return;
    }
    // A block the phonogram could no longer state in its header goes to the next one.
    if (!FWaveFile->Fits(FDataBytes, data.size())) {
        Rollover();
    }
    try {
        FWaveFile->Append(data.constData(), data.size());
        FDataBytes += data.size();
        FWaveFile->UpdateSizes(FDataBytes);
    } catch (...) {
        // The phonogram on disk is whole up to its last block: it is closed as it is, and the
        // recording ends with its markers.
        FWaveFile.reset();
        FRecorder->Stop();
        throw;
    }
    dtpTime->setTime(QTime::currentTime());
}

void TMainForm::Rollover() {
    if (!FWaveFile) {
        return;
    }
    const TDateTime now = datetime::Now();
    const TPhonogram ended{FSegmentName, MsSince(FSegmentStart, now), datetime::TimeOf(now)};
    try {
        OpenSegment();
    } catch (...) {
        // Without a phonogram to go on in, the sound would be lost unseen: the recording ends
        // here with the phonogram it had, and the error is shown.
        EndPhonogram(now);
        FRecorder->Stop();
        throw;
    }
    FMeeting->AddPhonogram(ended);
    FMeeting->SetModified(true);
}

void TMainForm::EndPhonogram(const TDateTime& now) {
    const TDateTime x = datetime::TimeOf(now);
    const qint32 d = MsSince(FSegmentStart, now);
    AddJournalLabel(std::make_unique<TTimeLabel>(TTimeLabel::CreateEndLabel(FSegmentName, d, x)));
    FMeeting->AddPhonogram({FSegmentName, d, x});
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
        EndPhonogram(datetime::Now());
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
