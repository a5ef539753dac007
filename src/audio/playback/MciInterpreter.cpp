/*
 * Runs text commands in the manner of MCI strings on a set of wave players. SendString splits the
 * command into words, Run picks the verb and finds the player by its alias, and the result is an
 * error code, with a text in the reply for commands that ask something. Open stores a player in
 * FDevices under its lower-case alias, where later commands find it until close removes it.
 * Failures go through Fail, which keeps the text in FLastError, and an EError raised on the way
 * becomes a code as well.
 */
#include "audio/playback/MciInterpreter.h"

#include <QFileInfo>
#include <cmath>

#include "audio/playback/WavePlayer.h"
#include "core/Error.h"

namespace {

// The command's words: blanks separate them, a double-quoted part is one word.
QStringList Words(const QString& command) {
    // The command open "my song.wav" alias a gives four words: open, my song.wav, alias, a.
    QStringList words;
    QString word;
    bool quoted = false;
    bool inWord = false;
    for (const QChar c : command) {
        if (c == u'"') {
            quoted = !quoted;
            // Set by the quote itself, so that an empty pair of quotes still counts as a word.
            inWord = true;
        } else if (c.isSpace() && !quoted) {
            if (inWord) {
                words << word;
            }
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank after it; one whose closing quote is missing ends here too.
    if (inWord) {
        words << word;
    }
    return words;
}

QString ModeText(TWavePlayer::TMode mode) {
    switch (mode) {
        case TWavePlayer::TMode::Playing:
            return QStringLiteral("playing");
        case TWavePlayer::TMode::Paused:
            return QStringLiteral("paused");
        case TWavePlayer::TMode::Stopped:
            break;
    }
    return QStringLiteral("stopped");
}

}  // namespace

TMciInterpreter::TMciInterpreter() = default;
// Defined where TWavePlayer is a complete type, which deleting the owned players requires.
TMciInterpreter::~TMciInterpreter() = default;

int TMciInterpreter::SendString(const QString& command, QString* reply) {
    // The reply and the last error are cleared before anything runs, so neither shows the outcome
    // of an earlier command. The reply may be null.
    if (reply) {
        reply->clear();
    }
    FLastError.clear();
    try {
        return Run(Words(command), reply);
    } catch (const EError& e) {
        // Open turns a failure to open the file into CannotOpen itself; an EError from the other
        // player calls ends up here.
        return Fail(mcierror::Hardware, e.Message());
    }
}

int TMciInterpreter::Fail(int code, const QString& text) {
    FLastError = text;
    return code;
}

int TMciInterpreter::Run(const QStringList& words, QString* reply) {
    // Every command needs a verb and a name. An empty command is reported as unrecognized, a lone
    // "play" as a missing parameter.
    if (words.size() < 2) {
        return Fail(words.isEmpty() ? mcierror::UnrecognizedCommand : mcierror::MissingParameter,
                    QStringLiteral("incomplete command"));
    }
    const QString verb = words[0].toLower();
    // Lower case serves the lookup only; Open reads the file name from words[1] with its letters
    // as given.
    const QString alias = words[1].toLower();
    if (verb == u"open") {
        return Open(words);
    }
    // Tested before the lookup, since "all" stands for every device and need not be an alias.
    if (verb == u"close" && alias == u"all") {
        FDevices.clear();
        return mcierror::None;
    }
    const auto device = FDevices.find(alias);
    // The verb is judged before the device, so an unknown verb with an unknown alias is reported
    // as an unknown command.
    if (verb != u"open" && verb != u"close" && verb != u"play" && verb != u"pause" &&
        verb != u"resume" && verb != u"stop" && verb != u"status" && verb != u"set" &&
        verb != u"setaudio" && verb != u"sysinfo") {
        return Fail(mcierror::UnrecognizedCommand, QStringLiteral("unknown command %1").arg(verb));
    }
    if (device == FDevices.end()) {
        return Fail(mcierror::InvalidDeviceName, QStringLiteral("no device %1").arg(alias));
    }
    TWavePlayer& player = *device->second;
    if (verb == u"close") {
        // Destroys the player, so the reference above must not be used after this.
        FDevices.erase(device);
        return mcierror::None;
    }
    if (verb == u"play") {
        return Play(player, words);
    }
    if (verb == u"setaudio") {
        return SetAudio(player, words);
    }
    // Leaves pause, resume and stop, which take nothing after the alias: "pause a now" fails on
    // "now".
    if (words.size() > 2 && verb != u"status" && verb != u"set" && verb != u"sysinfo") {
        return Fail(mcierror::UnrecognizedKeyword, words[2]);
    }
    if (verb == u"pause") {
        player.Pause();
    } else if (verb == u"resume") {
        // On a player that is not paused, resume does nothing and still succeeds.
        if (player.Mode() == TWavePlayer::TMode::Paused) {
            player.Play();
        }
    } else if (verb == u"stop") {
        player.Stop();
    } else if (verb == u"status") {
        return Status(player, words, reply);
    } else if (verb == u"set") {
        return Set(words);
    } else if (verb == u"sysinfo") {
        if (words.size() != 3 || words[2].toLower() != u"installname") {
            return Fail(mcierror::UnsupportedFunction, words.mid(2).join(u' '));
        }
        if (reply) {
            *reply = QStringLiteral("waveaudio");
        }
    }
    return mcierror::None;
}

int TMciInterpreter::Open(const QStringList& words) {
    // open FILE [type waveaudio] alias NAME
    const QString file = words[1];
    QString alias;
    for (qsizetype i = 2; i < words.size(); ++i) {
        const QString keyword = words[i].toLower();
        // The words after the file come in pairs, and the branches below step on to the second of
        // a pair. This test makes that step valid: a command ending in "alias" is a missing
        // parameter.
        if (i + 1 >= words.size()) {
            return Fail(mcierror::MissingParameter, keyword);
        }
        if (keyword == u"alias") {
            alias = words[++i].toLower();
        } else if (keyword == u"type") {
            if (words[++i].toLower() != u"waveaudio") {
                return Fail(mcierror::UnsupportedFunction, words[i]);
            }
        } else {
            return Fail(mcierror::UnrecognizedKeyword, words[i]);
        }
    }
    if (alias.isEmpty()) {
        // Without an alias the file name as it was given, in lower case, becomes the device's
        // name.
        alias = file.toLower();
    }
    if (FDevices.count(alias)) {
        return Fail(mcierror::DuplicateAlias, alias);
    }
    // Tells a missing file apart from one that is there but cannot be opened, which gives
    // CannotOpen below.
    if (!QFileInfo(file).isFile()) {
        return Fail(mcierror::FileNotFound, file);
    }
    auto player = std::make_unique<TWavePlayer>();
    try {
        player->Open(file);
    } catch (const EError& e) {
        return Fail(mcierror::CannotOpen, e.Message());
    }
    // The player is stored only once its file is open, so a failed open leaves no alias behind.
    FDevices[alias] = std::move(player);
    return mcierror::None;
}

int TMciInterpreter::Play(TWavePlayer& player, const QStringList& words) {
    if (words.size() == 2) {
        player.Play();
        return mcierror::None;
    }
    if (words.size() != 4 || words[2].toLower() != u"from") {
        return Fail(mcierror::UnrecognizedKeyword, words.mid(2).join(u' '));
    }
    bool ok = false;
    const qint64 from = words[3].toLongLong(&ok);
    if (!ok || from < 0) {
        return Fail(mcierror::BadInteger, words[3]);
    }
    // Divided as a floating-point number and rounded to the nearest whole one: a quotient of 2.5
    // gives 3.
    player.PlayFrom(std::llround(static_cast<double>(from) / PlayFromScale));
    return mcierror::None;
}

int TMciInterpreter::Status(TWavePlayer& player, const QStringList& words, QString* reply) {
    // Joined again because an item may have two words, such as "left volume".
    const QString item = words.mid(2).join(u' ').toLower();
    QString value;
    if (item == u"mode") {
        value = ModeText(player.Mode());
    } else if (item == u"position") {
        value = QString::number(player.PositionMs());
    } else if (item == u"length") {
        value = QString::number(player.LengthMs());
    } else if (item == u"volume") {
        // The mean in whole numbers: 500 and 301 give 400.
        value = QString::number((player.LeftVolume() + player.RightVolume()) / 2);
    } else if (item == u"left volume") {
        value = QString::number(player.LeftVolume());
    } else if (item == u"right volume") {
        value = QString::number(player.RightVolume());
    } else if (item == u"speed") {
        value = QStringLiteral("1000");
    } else if (item == u"ready") {
        value = QStringLiteral("true");
    } else {
        return Fail(mcierror::UnsupportedFunction, item);
    }
    if (reply) {
        *reply = value;
    }
    return mcierror::None;
}

int TMciInterpreter::Set(const QStringList& words) {
    // Milliseconds are the only time format, and the one the program sets.
    const QString setting = words.mid(2).join(u' ').toLower();
    // The sound plays at its own speed only: 1000 per mille.
    if (setting == u"time format milliseconds" || setting == u"time format ms" ||
        setting == u"speed 1000") {
        return mcierror::None;
    }
    return Fail(mcierror::UnsupportedFunction, setting);
}

int TMciInterpreter::SetAudio(TWavePlayer& player, const QStringList& words) {
    // setaudio NAME [left|right] volume to N, N from 0 to 1000
    QStringList rest = words.mid(2);
    QString side;
    if (!rest.isEmpty() && (rest[0].toLower() == u"left" || rest[0].toLower() == u"right")) {
        // Taking the side out leaves the same three words, "volume to N", with or without it.
        side = rest.takeFirst().toLower();
    }
    if (rest.size() != 3 || rest[0].toLower() != u"volume" || rest[1].toLower() != u"to") {
        return Fail(mcierror::UnrecognizedKeyword, words.mid(2).join(u' '));
    }
    bool ok = false;
    const int volume = rest[2].toInt(&ok);
    if (!ok || volume < 0 || volume > 1000) {
        return Fail(mcierror::BadInteger, rest[2]);
    }
    // The side that is not named is written back with its present volume. From 300 left and 800
    // right, "left volume to 500" gives 500 and 800; without a side both become 500.
    player.SetVolume(side == u"right" ? player.LeftVolume() : volume,
                     side == u"left" ? player.RightVolume() : volume);
    return mcierror::None;
}
