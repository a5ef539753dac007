/*
 * Drives a media command interpreter with text commands about one sound, opened under the alias
 * "song". Operations go through Send and return its result code; readings go through Query, which
 * drops the code, so a failed reading shows only as an empty reply or -1. Both clear the player's
 * own error first, so that LastErrorText falls back to the interpreter's.
 */
#include "audio/playback/SimplePlayer.h"

#include <cmath>

// A null interpreter is replaced by a new one, so the other methods use FInterpreter without a
// check.
TSimplePlayer::TSimplePlayer(std::unique_ptr<TMciInterpreter> interpreter)
    : FInterpreter(interpreter ? std::move(interpreter) : std::make_unique<TMciInterpreter>()) {}

TSimplePlayer::~TSimplePlayer() = default;

int TSimplePlayer::Send(const QString& command) {
    FError.clear();
    return FInterpreter->SendString(command, nullptr);
}

QString TSimplePlayer::Query(const QString& command) {
    QString reply;
    FError.clear();
    // A failed command leaves the reply cleared, which QueryInt then turns into -1.
    FInterpreter->SendString(command, &reply);
    // A reply is read as into a buffer of 128 characters.
    return reply.left(127);
}

int TSimplePlayer::QueryInt(const QString& command) {
    bool ok = false;
    const int value = Query(command).toInt(&ok);
    return ok ? value : -1;
}

QString TSimplePlayer::DeviceName() {
    return Query(QStringLiteral("sysinfo song installname"));
}

int TSimplePlayer::Speed() {
    return QueryInt(QStringLiteral("status song speed"));
}

void TSimplePlayer::SetSpeed(int speed) {
    Send(QStringLiteral("set song speed %1").arg(speed));
}

int TSimplePlayer::Volume() {
    return QueryInt(QStringLiteral("status song volume"));
}

void TSimplePlayer::SetVolume(int volume) {
    Send(QStringLiteral("setaudio song volume to %1").arg(volume));
}

int TSimplePlayer::LeftVolume() {
    return QueryInt(QStringLiteral("status song left volume"));
}

void TSimplePlayer::SetLeftVolume(int volume) {
    Send(QStringLiteral("setaudio song left volume to %1").arg(volume));
}

int TSimplePlayer::RightVolume() {
    return QueryInt(QStringLiteral("status song right volume"));
}

void TSimplePlayer::SetRightVolume(int volume) {
    Send(QStringLiteral("setaudio song right volume to %1").arg(volume));
}

int TSimplePlayer::PositionInMS() {
    // The unit is set before each reading, so the number that comes back is in milliseconds.
    Send(QStringLiteral("set song time format milliseconds"));
    return QueryInt(QStringLiteral("status song position"));
}

QString TSimplePlayer::Status() {
    return Query(QStringLiteral("status song mode"));
}

int TSimplePlayer::DurationInMS() {
    return QueryInt(QStringLiteral("status song length"));
}

int TSimplePlayer::Open() {
    // Frees the alias for the next file; the result is ignored because nothing may be open yet.
    Send(QStringLiteral("close song"));
    // The name goes into the command between double quotes: one in the name itself (a name
    // from a session file of unknown origin) would end it early and turn the rest into words
    // of the command.
    if (FFileName.contains(u'"')) {
        // Set after the close above, since Send clears FError.
        FError = QStringLiteral("the file name holds a double quote: %1").arg(FFileName);
        return mcierror::FileNotFound;
    }
    return Send(QStringLiteral("open \"%1\" alias song").arg(FFileName));
}

int TSimplePlayer::PlayFrom(int ms) {
    // Scaled to the interpreter's "from" units and rounded to a whole number: 10000 ms is sent as
    // 10073.
    return Send(QStringLiteral("play song from %1").arg(std::llround(ms * 1.0073)));
}

int TSimplePlayer::Pause() {
    return Send(QStringLiteral("pause song"));
}

int TSimplePlayer::Stop() {
    return Send(QStringLiteral("stop song"));
}

int TSimplePlayer::CloseAll() {
    return Send(QStringLiteral("close all"));
}

bool TSimplePlayer::Playing() {
    return Status() == u"playing";
}

int TSimplePlayer::TimeToMS(TDateTime value) {
    // The remainder is taken before narrowing to int; a full 86400000 becomes 0.
    return static_cast<int>(datetime::ToMs(datetime::TimeOf(value)) % 86'400'000);
}
