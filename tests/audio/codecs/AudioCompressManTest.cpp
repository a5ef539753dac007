/*
 * Checks the catalogue of formats that TAudioCompressMan offers: a list of tags, and for a tag and
 * channel count a list of entries that pair a display name with a wave format record. The tests
 * compare the texts as well as the record fields, since a user sees the one and a codec needs the
 * other. A combination with nothing to offer yields an empty list.
 */
#include <gtest/gtest.h>

#include "audio/codecs/AudioCompressMan.h"

namespace {

// Copies the names out of the entries, so the result does not depend on how long the manager keeps
// its list.
QStringList Names(const std::vector<std::unique_ptr<TAudioCompressMan::TFormatEntry>>& list) {
    QStringList names;
    for (const auto& entry : list) {
        names << entry->Name;
    }
    return names;
}

TEST(AudioCompressMan, ListsTheTagsByTheDriversNames) {
    TAudioCompressMan man;
    const auto& tags = man.FormatTags();
    QStringList names;
    for (const auto& tag : tags) {
        names << tag.Name;
    }
    EXPECT_EQ(names.join(", "), "PCM, IMA ADPCM, CCITT A-Law, CCITT u-Law, GSM 6.10");
    EXPECT_EQ(tags[1].Tag, 0x11);
    EXPECT_EQ(tags[2].Tag, 6);
    EXPECT_EQ(tags[3].Tag, 7);
    EXPECT_EQ(tags[4].Tag, 0x31);
    // A second call refills rather than appends.
    EXPECT_EQ(man.FormatTags().size(), 5);
}

TEST(AudioCompressMan, ImaAdpcmMonoFormats) {
    TAudioCompressMan man;
    const auto& formats = man.Formats(0x11, 1);
    EXPECT_EQ(Names(formats).join(", "),
              "8.000 kHz, 4 Bit, Mono, 11.025 kHz, 4 Bit, Mono, 22.050 kHz, 4 Bit, Mono, "
              "44.100 kHz, 4 Bit, Mono");
    for (const auto& entry : formats) {
        EXPECT_EQ(entry->Format.wFormatTag, 0x11);
        EXPECT_EQ(entry->Format.nChannels, 1);
        EXPECT_EQ(entry->Format.cbSize(), 2);
        EXPECT_GT(entry->Format.ExtraWord(0), 0);
    }
    // The byte rate follows from the block: 8000 samples * 256 bytes / 505 samples per block =
    // 4055.4, with the fraction dropped.
    EXPECT_EQ(formats[0]->Format.nAvgBytesPerSec, 4055u);
    // 18 bytes up to and including cbSize, plus the two extra bytes that hold the samples per
    // block.
    EXPECT_EQ(man.MaxFormatSize(), 20);
}

TEST(AudioCompressMan, PcmFormatsRiseByRateThenBits) {
    TAudioCompressMan man;
    const QStringList names = Names(man.Formats(1, 1));
    ASSERT_GE(names.size(), 8);
    EXPECT_EQ(names.mid(0, 4),
              (QStringList{"8.000 kHz, 8 Bit, Mono", "8.000 kHz, 16 Bit, Mono",
                           "11.025 kHz, 8 Bit, Mono", "11.025 kHz, 16 Bit, Mono"}));
    EXPECT_TRUE(names.contains("22.050 kHz, 16 Bit, Mono"));
    EXPECT_TRUE(names.contains("44.100 kHz, 16 Bit, Mono"));
    for (const auto& entry : man.Formats(1, 1)) {
        EXPECT_EQ(entry->Format.cbSize(), 0);
        EXPECT_EQ(entry->Format.nAvgBytesPerSec,
                  entry->Format.nSamplesPerSec * entry->Format.nBlockAlign);
    }
}

TEST(AudioCompressMan, FormatsFollowTheChannelCount) {
    TAudioCompressMan man;
    // The pass for 0x31 finds no stereo entries and so checks nothing; the expectation of an empty
    // list after the loop covers that tag.
    for (const quint16 tag : {1, 6, 7, 0x11, 0x31}) {
        for (const auto& entry : man.Formats(tag, 2)) {
            EXPECT_EQ(entry->Format.nChannels, 2);
            EXPECT_TRUE(entry->Name.endsWith("Stereo"));
        }
    }
    EXPECT_TRUE(man.Formats(0x31, 2).empty()) << "the GSM coder is mono only";
    EXPECT_TRUE(man.Formats(0x55, 1).empty());
    EXPECT_TRUE(man.Formats(1, 0).empty());
    EXPECT_EQ(Names(man.Formats(7, 1)).first(), "8.000 kHz, 8 Bit, Mono");
}

}  // namespace
