#include "audio/playback/SimplePlayer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "TestWav.h"
#include "audio/playback/MciInterpreter.h"
#include "core/Error.h"

namespace {

// An interpreter that keeps every command it is sent.
class TLoggingInterpreter : public TMciInterpreter {
public:
    explicit TLoggingInterpreter(QStringList* log) : FLog(log) {}
    int SendString(const QString& command, QString* reply) override {
        *FLog << command;
        // Logged before it is passed on, so a command that the real interpreter refuses still
        // appears in the log.
        return TMciInterpreter::SendString(command, reply);
    }

private:
    // Not owned: the list belongs to the test and must outlive the player that holds this
    // interpreter.
    QStringList* FLog;
};

struct TCommandCase {
    const char* Name;
    std::function<void(TSimplePlayer&)> Call;
    QStringList Commands;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TCommandCase; failures then show the case's name.
void PrintTo(const TCommandCase& c, std::ostream* os) {
    *os << c.Name;
}

class SimplePlayerCommands : public testing::TestWithParam<TCommandCase> {};

TEST_P(SimplePlayerCommands, SendsTheCommandTexts) {
    QStringList log;
    // The log is declared before the player, so it is destroyed after it and the pointer stays
    // valid throughout.
    TSimplePlayer player(std::make_unique<TLoggingInterpreter>(&log));
    player.SetFileName(QStringLiteral("/archive/S.dir/channel 01 2005_03_14 09-05-07.wav"));
    GetParam().Call(player);
    // The whole list is compared, so an extra command, a missing one or a changed order fails.
    // SetFileName must therefore send nothing itself.
    EXPECT_EQ(log, GetParam().Commands);
}

// PlayFrom scales its start by 1.0073: 100000 becomes 100730 and 3600000 becomes 3626280, while 0
// stays 0. Open must close the old alias before it reuses the name. Case names become test names,
// so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Operations, SimplePlayerCommands,
    testing::Values(
        TCommandCase{"PlayFrom100000",
                     [](TSimplePlayer& p) { p.PlayFrom(100000); },
                     {"play song from 100730"}},
        TCommandCase{"PlayFrom0", [](TSimplePlayer& p) { p.PlayFrom(0); }, {"play song from 0"}},
        TCommandCase{"PlayFromAnHour",
                     [](TSimplePlayer& p) { p.PlayFrom(3600000); },
                     {"play song from 3626280"}},
        TCommandCase{"Open",
                     [](TSimplePlayer& p) { p.Open(); },
                     {"close song",
                      "open \"/archive/S.dir/channel 01 2005_03_14 09-05-07.wav\" alias song"}},
        TCommandCase{"Pause", [](TSimplePlayer& p) { p.Pause(); }, {"pause song"}},
        TCommandCase{"Stop", [](TSimplePlayer& p) { p.Stop(); }, {"stop song"}},
        TCommandCase{"CloseAll", [](TSimplePlayer& p) { p.CloseAll(); }, {"close all"}},
        TCommandCase{"Playing", [](TSimplePlayer& p) { p.Playing(); }, {"status song mode"}},
        TCommandCase{"PositionInMS",
                     [](TSimplePlayer& p) { p.PositionInMS(); },
                     {"set song time format milliseconds", "status song position"}},
        TCommandCase{
            "DurationInMS", [](TSimplePlayer& p) { p.DurationInMS(); }, {"status song length"}},
        TCommandCase{
            "DeviceName", [](TSimplePlayer& p) { p.DeviceName(); }, {"sysinfo song installname"}},
        TCommandCase{
            "SetSpeed", [](TSimplePlayer& p) { p.SetSpeed(1000); }, {"set song speed 1000"}},
        TCommandCase{"SetLeftVolume",
                     [](TSimplePlayer& p) { p.SetLeftVolume(500); },
                     {"setaudio song left volume to 500"}}),
    [](const testing::TestParamInfo<TCommandCase>& info) { return std::string(info.param.Name); });

TEST(SimplePlayer, IntegerPropertiesAreMinusOneWithoutAnOpenFile) {
    TSimplePlayer player;
    EXPECT_EQ(player.PositionInMS(), -1);
    EXPECT_EQ(player.DurationInMS(), -1);
    EXPECT_EQ(player.Speed(), -1);
    EXPECT_EQ(player.Status(), QString());
    EXPECT_FALSE(player.Playing());
    EXPECT_NE(player.PlayFrom(0), 0);
}

// A double quote would end the quoted name early and make the rest words of the command.
TEST(SimplePlayer, RefusesAFileNameWithADoubleQuote) {
    QStringList log;
    TSimplePlayer player(std::make_unique<TLoggingInterpreter>(&log));
    player.SetFileName(QStringLiteral("/archive/x.wav\" type cdaudio alias other \"y.wav"));
    EXPECT_EQ(player.Open(), mcierror::FileNotFound);
    // The refusal comes after the close, so the song opened before is closed even though no open
    // command follows.
    EXPECT_EQ(log, QStringList{"close song"});
    EXPECT_TRUE(player.LastErrorText().contains("double quote"));
}

// A phonogram that cannot be played is refused with a message naming the file and what is
// wrong with it, which the main window shows.
TEST(SimplePlayer, ADamagedOrForeignPhonogramIsRefusedWithItsNameAndTheReason) {
    QTemporaryDir dir;
    TWaveFormat mp3;  // a format the program has no decoder for
    mp3.wFormatTag = 0x0055;
    mp3.nChannels = 1;
    mp3.nSamplesPerSec = 8000;
    mp3.nAvgBytesPerSec = 1000;
    mp3.nBlockAlign = 1;
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"text.wav", "not a sound file at all", "це не файл RIFF/WAVE"},
        {"cut.wav", testwav::Header(TWaveFormat::Pcm(8000, 1, 16), 100).left(30),
         "файл обривається в блоці формату «fmt »"},
        {"mp3.wav", testwav::Header(mp3, 4) + "abcd",
         "програма не відтворює такий формат звуку (код формату 0x0055, каналів: 1, частота "
         "8000 Гц)"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        TSimplePlayer player;
        player.SetFileName(path);
        EXPECT_EQ(player.Open(), mcierror::CannotOpen) << c.name;
        EXPECT_EQ(player.LastErrorText(),
                  QStringLiteral("Файл «%1» не читається як звуковий файл WAV: %2")
                      .arg(path, QString::fromUtf8(c.reason)));
    }
}

// Only the fraction of the day counts: 0.25 of 86400000 ms is 21600000, whatever the whole days
// before it. The last case, one millisecond before midnight, must neither lose a millisecond to
// truncation nor reach 86400000.
TEST(SimplePlayer, TimeToMSTakesTheTimeOfDay) {
    EXPECT_EQ(TSimplePlayer::TimeToMS(0.5), 43200000);
    EXPECT_EQ(TSimplePlayer::TimeToMS(0.0), 0);
    EXPECT_EQ(TSimplePlayer::TimeToMS(38425.25), 21600000);  // a date at 06:00
    EXPECT_EQ(TSimplePlayer::TimeToMS(1.0 - 1.0 / 86400000), 86399999);
}

struct TRefusal {
    const char* Name;
    QString Command;
    int Code;
};

void PrintTo(const TRefusal& c, std::ostream* os) {
    *os << c.Name;
}

class MciInterpreterRefusals : public testing::TestWithParam<TRefusal> {};

TEST_P(MciInterpreterRefusals, ReturnTheirCode) {
    QTemporaryDir dir;
    // A file that exists but holds plain text, which separates CannotOpen from the FileNotFound of
    // a missing name.
    QFile text(dir.filePath("notes.wav"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a sound file at all");
    text.close();
    TMciInterpreter mci;
    QString command = GetParam().Command;
    // The temporary directory is known only at run time, so the cases write DIR in its place.
    command.replace("DIR", dir.path());
    // Filled beforehand, so that the check below proves a refused command clears the reply.
    QString reply = "old";
    EXPECT_EQ(mci.SendString(command, &reply), GetParam().Code);
    EXPECT_TRUE(reply.isEmpty());
    EXPECT_FALSE(mci.LastErrorText().isEmpty());
}

// The last two cases name the text file too, yet expect codes other than CannotOpen: a wrong
// device type or an incomplete alias is reported ahead of the bad contents.
INSTANTIATE_TEST_SUITE_P(
    Commands, MciInterpreterRefusals,
    testing::Values(
        TRefusal{"UnknownCommand", "rewind song", mcierror::UnrecognizedCommand},
        TRefusal{"Empty", "", mcierror::UnrecognizedCommand},
        TRefusal{"NoDevice", "status song mode", mcierror::InvalidDeviceName},
        TRefusal{"MissingFile", "open \"DIR/none.wav\" alias song", mcierror::FileNotFound},
        TRefusal{"NotAWavFile", "open \"DIR/notes.wav\" alias song", mcierror::CannotOpen},
        TRefusal{"OtherDeviceType", "open \"DIR/notes.wav\" type cdaudio alias song",
                 mcierror::UnsupportedFunction},
        TRefusal{"AliasWithoutName", "open \"DIR/notes.wav\" alias", mcierror::MissingParameter}),
    [](const testing::TestParamInfo<TRefusal>& info) { return std::string(info.param.Name); });

}  // namespace
