#pragma once

#include <QString>
#include <memory>

#include "audio/playback/MciInterpreter.h"
#include "core/DateTime.h"

// The player the main window plays phonograms with: one file at a time, opened under the alias
// "song", driven by media command strings. Operations return the interpreter's result code (0
// on success); integer properties give -1 when the reply is no number.
class TSimplePlayer {
public:
    // The interpreter may be given, to watch the commands; by default the player has its own.
    explicit TSimplePlayer(std::unique_ptr<TMciInterpreter> interpreter = nullptr);
    ~TSimplePlayer();

    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& fileName) { FFileName = fileName; }

    QString DeviceName();
    int Speed();
    void SetSpeed(int speed);
    int Volume();
    void SetVolume(int volume);
    int LeftVolume();
    void SetLeftVolume(int volume);
    int RightVolume();
    void SetRightVolume(int volume);
    int PositionInMS();
    QString Status();
    int DurationInMS();

    int Open();
    // Plays from `ms` within the open file.
    int PlayFrom(int ms);
    int Pause();
    int Stop();
    int CloseAll();
    bool Playing();

    // The milliseconds of the time-of-day part of a date-time value (0 to 86399999).
    static int TimeToMS(TDateTime value);

    // The reason for the last failed command, for a person to read.
    QString LastErrorText() const {
        return FError.isEmpty() ? FInterpreter->LastErrorText() : FError;
    }

private:
    int Send(const QString& command);
    QString Query(const QString& command);
    int QueryInt(const QString& command);

    std::unique_ptr<TMciInterpreter> FInterpreter;
    QString FFileName;
    QString FError;  // a refusal of the player itself, before any command
};
