#pragma once

#include <QString>
#include <map>
#include <memory>

class TWavePlayer;

// Result codes of the command interpreter: 0 is success.
namespace mcierror {
inline constexpr int None = 0;
inline constexpr int UnrecognizedCommand = 261;  // the first word is no command
inline constexpr int UnrecognizedKeyword = 259;  // a word the command does not take
inline constexpr int InvalidDeviceName = 263;    // no device open under that alias
inline constexpr int MissingParameter = 273;
inline constexpr int UnsupportedFunction = 274;
inline constexpr int FileNotFound = 275;
inline constexpr int BadInteger = 278;
inline constexpr int DuplicateAlias = 289;
inline constexpr int CannotOpen = 290;  // the file is no playable sound, or there is no server
inline constexpr int Hardware = 262;    // the sound server failed
}  // namespace mcierror

// An interpreter of media command strings, in the manner of the Windows media control
// interface, driving the program's own WAV player. It knows the commands
//   open "FILE" alias NAME      close NAME | all         play NAME [from MS]
//   pause NAME   resume NAME    stop NAME                status NAME mode|position|length|ready
//   set NAME time format milliseconds | speed 1000       sysinfo NAME installname
//   setaudio NAME [left|right] volume to N (0 to 1000)   status NAME [left|right] volume|speed
// Modes read "playing", "paused", "stopped"; positions and lengths are milliseconds of the file.
// A "from" position is in the units the program's player is sent: PlayFromScale per millisecond.
class TMciInterpreter {
public:
    // The scale of a "from" position: the program asks for position P ms as P × 1.0073.
    static constexpr double PlayFromScale = 1.0073;

    TMciInterpreter();
    virtual ~TMciInterpreter();

    // Runs one command and returns its result code; a command with a reply writes it into
    // `reply` (cleared otherwise).
    virtual int SendString(const QString& command, QString* reply);
    // The reason for the last failed command, for a person to read.
    const QString& LastErrorText() const { return FLastError; }

private:
    int Run(const QStringList& words, QString* reply);
    int Open(const QStringList& words);
    int Play(TWavePlayer& player, const QStringList& words);
    int Status(TWavePlayer& player, const QStringList& words, QString* reply);
    int Set(const QStringList& words);
    int SetAudio(TWavePlayer& player, const QStringList& words);
    int Fail(int code, const QString& text);

    std::map<QString, std::unique_ptr<TWavePlayer>> FDevices;  // by alias
    QString FLastError;
};
