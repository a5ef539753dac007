/*
 * Checks how TPercent turns a buffer of any handled format into a peak level from 0 to 1, and how
 * the conversions beneath it fail. 8-bit PCM shows the scale directly; other formats are first
 * converted to PCM, to 8 bits where the codec can give that and otherwise to 16. Level reports a
 * buffer it cannot measure as 0, whereas the audioconvert functions throw EError with a text for
 * the step that failed.
 */
#include <gtest/gtest.h>

#include "TestSignal.h"
#include "audio/codecs/AudioCodec.h"
#include "audio/codecs/AudioConvert.h"
#include "audio/codecs/Codecs.h"
#include "audio/codecs/Percent.h"
#include "core/Error.h"

namespace {

double Level(const TWaveFormat& format, const QByteArray& bytes) {
    return TPercent::Level(format, bytes.constData(), bytes.size());
}

QByteArray Pcm16(std::initializer_list<qint16> samples) {
    // No Flush is needed: in 16-bit mono each sample is a whole block, so Encode returns them all.
    return CreateEncoder(TWaveFormat::Pcm(8000, 1, 16))->Encode(std::vector<qint16>(samples));
}

// Silence is 0x80, and the level is the largest distance from it divided by 128. Byte 0 lies 128
// away and gives 1.0, byte 0xff lies 127 away. Fractions of 128 are exact in a double, so the
// results can be compared for equality.
TEST(Percent, EightBitPcmPeak) {
    const TWaveFormat pcm8 = TWaveFormat::Pcm(8000, 1, 8);
    QByteArray silence(4000, '\x80');
    EXPECT_EQ(Level(pcm8, silence), 0.0);
    QByteArray low = silence;
    low[1234] = '\0';
    EXPECT_EQ(Level(pcm8, low), 1.0);
    QByteArray high = silence;
    high[3999] = '\xff';
    EXPECT_EQ(Level(pcm8, high), 127.0 / 128);
}

// 16-bit PCM is measured through the conversion to 8 bits, which keeps only the upper byte.
TEST(Percent, SixteenBitPcmGoesThroughEightBits) {
    const TWaveFormat pcm16 = TWaveFormat::Pcm(22050, 1, 16);
    EXPECT_EQ(Level(pcm16, Pcm16({0, -32768, 5})), 1.0);
    EXPECT_EQ(Level(pcm16, Pcm16({32767})), 127.0 / 128);
    // 255 becomes 0x80, which is silence, as does 100; -256 becomes 0x7f, one step below it, and
    // sets the peak of 1/128.
    EXPECT_EQ(Level(pcm16, Pcm16({255, -256, 100})), 1.0 / 128);
}

// The G.711 codecs give 16-bit PCM only, so their level comes from the second conversion.
TEST(Percent, ALawFallsBackToSixteenBits) {
    TWaveFormat alaw = TWaveFormat::Pcm(8000, 1, 8);
    alaw.wFormatTag = wavetag::ALaw;
    const QByteArray bytes{"\xd5\xd5\xaa\xd5", 4};  // 8, 8, 32256, 8
    EXPECT_EQ(Level(alaw, bytes), 32256.0 / 32768);
}

TEST(Percent, ImaAdpcmLevelFollowsTheSound) {
    const TWaveFormat ima = imaadpcm::Format(8000, 1);
    const auto sine = testsignal::Sine(4000, 1, 8000, 400, 16384);
    const QByteArray bytes = CreateEncoder(ima)->Encode(sine);
    // The amplitude 16384 is half of 32768; the margin allows for the coder's loss. Without a
    // Flush the bytes hold only whole blocks, 7 * 505 of the 4000 samples.
    EXPECT_NEAR(Level(ima, bytes), 0.5, 0.03);
}

TEST(Percent, BuffersThatCannotBeMeasuredGiveZero) {
    TWaveFormat unknown = TWaveFormat::Pcm(8000, 1, 16);
    unknown.wFormatTag = 0x55;
    TWaveFormat broken = imaadpcm::Format(8000, 1);
    broken.nBlockAlign = 0;
    // Loud samples, so that a level of 0 can only mean that nothing was measured.
    const QByteArray loud = Pcm16({-32768, 32767});
    EXPECT_EQ(Level(unknown, loud), 0.0);
    EXPECT_EQ(Level(broken, QByteArray(512, '\x77')), 0.0);
    EXPECT_EQ(TPercent::Level(TWaveFormat::Pcm(8000, 1, 16), nullptr, 100), 0.0);
    EXPECT_EQ(TPercent::Level(TWaveFormat::Pcm(8000, 1, 8), nullptr, 100), 0.0);
    EXPECT_EQ(Level(TWaveFormat::Pcm(8000, 1, 16), QByteArray()), 0.0);
    // Less than one IMA block: the conversion takes whole blocks only.
    EXPECT_EQ(Level(imaadpcm::Format(8000, 1), QByteArray(100, '\x77')), 0.0);
}

TEST(Percent, ConversionStepsFailWithTheirTexts) {
    TWaveFormat alaw = TWaveFormat::Pcm(8000, 1, 8);
    alaw.wFormatTag = wavetag::ALaw;
    TWaveFormat broken = imaadpcm::Format(8000, 1);
    broken.nBlockAlign = 7;
    const TWaveFormat pcm16 = TWaveFormat::Pcm(8000, 1, 16);
    // Runs a step and returns the text of the EError it throws. A step that does not throw yields
    // an empty string, which matches none of the expected texts.
    const auto message = [](auto&& step) {
        try {
            step();
        } catch (const EError& e) {
            return e.Message();
        }
        return QString();
    };
    // G.711 decodes to 16 bits only, so asking for an 8-bit target already fails at the
    // suggestion.
    EXPECT_EQ(message([&] { audioconvert::SuggestPcm(alaw, 8); }),
              "Невозможно преобразование форматов");
    // The suggestion is made inside the same step and has to succeed: had it thrown, its own text
    // would appear instead of the one for opening the stream.
    EXPECT_EQ(message([&] {
                  audioconvert::ConvertToPcm(broken, "x", 1, audioconvert::SuggestPcm(broken, 16));
              }),
              "Не удаётся открыть поток преобразования данных");
    EXPECT_EQ(message([&] { audioconvert::ConvertToPcm(pcm16, nullptr, 2, pcm16); }),
              "Ошибка во время преобразования данных");
}

}  // namespace
