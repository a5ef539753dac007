/*
 * Holds the paper sizes in one constant table and answers three questions from it: the identifiers
 * in ordinal order, the description of an ordinal, and the ordinal of a numeric code. A row's
 * place in the table is its ordinal, and FromCode casts that place straight to TMvPaperSize, so
 * rows and enumerators have to stand in the same order. PaperSizeType and Description each build
 * their own form of the table on the first call and return references that stay valid until the
 * program ends; FromCode searches the raw rows.
 */
#include "editor/model/document/Paper.h"

#include <array>

namespace mvpaper {

namespace {

// One paper size as plain literals and numbers, so the table needs no code to run before it can be
// read; the QString names are made from it later. Width and height are in twips, 1440 to the inch:
// Letter's 12240 by 15840 is 8.5 by 11 inches.
struct Row {
    const char* ident;
    // Unique to its row, but not the ordinal: psA4 has 9 for both, while psA4Extra has code 53 at
    // ordinal 51.
    int code;
    const char* name;
    int width;
    int height;
};

// The first row doubles as the fallback for unknown ordinals and codes, so it has to stay first.
// Codes equal ordinals from 1 to 47, skip 48 and 49, and run two ahead from psLetterExtra on, with
// code 50 at ordinal 48. A row too many does not compile, but one too few leaves a zeroed row at
// the end without a message. A size does not identify a row, since psLetter, psLetterSmall and
// psNote share one, and width may exceed height, as in psLedger and psA4Rotated.
const std::array<Row, PaperSizeCount> Rows{{
    {"psCustom", 256, "Custom", 0, 0},
    {"psLetter", 1, "Letter", 12240, 15840},
    {"psLetterSmall", 2, "Letter Small", 12240, 15840},
    {"psTabloid", 3, "Tabloid", 15840, 24480},
    {"psLedger", 4, "Ledger", 24480, 15840},
    {"psLegal", 5, "Legal", 12240, 20160},
    {"psStatement", 6, "Statement", 7920, 12240},
    {"psExecutive", 7, "Executive", 10440, 15120},
    {"psA3", 8, "A3", 16838, 23811},
    {"psA4", 9, "A4", 11906, 16838},
    {"psA4Small", 10, "A4 Small", 11906, 16838},
    {"psA5", 11, "A5", 8391, 11906},
    {"psB4", 12, "B4 (JIS)", 14570, 20636},
    {"psB5", 13, "B5 (JIS)", 10318, 14570},
    {"psFolio", 14, "Folio", 12240, 18720},
    {"psQuarto", 15, "Quarto", 12189, 15591},
    {"ps10x14", 16, "10x14", 14400, 20160},
    {"ps11x17", 17, "11x17", 15840, 24480},
    {"psNote", 18, "Note", 12240, 15840},
    {"psEnv9", 19, "Envelope #9", 5580, 12780},
    {"psEnv10", 20, "Envelope #10", 5940, 13680},
    {"psEnv11", 21, "Envelope #11", 6480, 14940},
    {"psEnv12", 22, "Envelope #12", 6840, 15840},
    {"psEnv14", 23, "Envelope #14", 7200, 16560},
    {"psCSheet", 24, "C size sheet", 24480, 31680},
    {"psDSheet", 25, "D size sheet", 31680, 48960},
    {"psESheet", 26, "E size sheet", 48960, 63360},
    {"psEnvDL", 27, "Envelope DL", 6236, 12472},
    {"psEnvC5", 28, "Envelope C5", 9184, 12983},
    {"psEnvC3", 29, "Envelope C3", 18369, 25965},
    {"psEnvC4", 30, "Envelope C4", 12983, 18369},
    {"psEnvC6", 31, "Envelope C6", 6463, 9184},
    {"psEnvC65", 32, "Envelope C65", 6463, 12983},
    {"psEnvB4", 33, "Envelope B4", 14173, 20013},
    {"psEnvB5", 34, "Envelope B5", 9978, 14173},
    {"psEnvB6", 35, "Envelope B6", 9978, 7087},
    {"psEnvItaly", 36, "Envelope", 6236, 13039},
    {"psEnvMonarch", 37, "Envelope Monarch", 5580, 10800},
    {"psEnvPersonal", 38, "6 3/4 Envelope", 5220, 9360},
    {"psFanfoldUS", 39, "US Std Fanfold", 21420, 15840},
    {"psFanfoldStdGerman", 40, "German Std Fanfold", 12240, 17280},
    {"psFanfoldLglGerman", 41, "German Legal Fanfold", 12240, 18720},
    {"psISO_B4", 42, "B4 (ISO)", 14173, 20013},
    {"psJapanesePostcard", 43, "Japanese Postcard", 5669, 8391},
    {"ps9x11", 44, "9x11", 12960, 15840},
    {"ps10x11", 45, "10x11", 14400, 15840},
    {"ps15x11", 46, "15x11", 21600, 15840},
    {"psEnvInvite", 47, "Envelope Invite", 12472, 12472},
    {"psLetterExtra", 50, "Letter Extra", 13680, 17280},
    {"psLegalExtra", 51, "Legal Extra", 13680, 21600},
    {"psTabloidExtra", 52, "Tabloid Extra", 16834, 25920},
    {"psA4Extra", 53, "A4 Extra", 13349, 18274},
    {"psLetterTransverse", 54, "Letter Transverse", 12240, 15840},
    {"psA4Transverse", 55, "A4 Transverse", 11906, 16838},
    {"psLetterExtraTransverse", 56, "Letter Extra Transverse", 13680, 17280},
    {"psAPlus", 57, "Super A", 12869, 20183},
    {"psBPlus", 58, "Super B", 17291, 27609},
    {"psLetterPlus", 59, "Letter Plus", 12240, 18274},
    {"psA4Plus", 60, "A4 Plus", 11906, 18709},
    {"psA5Transverse", 61, "A5 Transverse", 8391, 11906},
    {"psB5Transverse", 62, "B5 (JIS) Transverse", 10318, 14570},
    {"psA3Extra", 63, "A3 Extra", 18255, 25228},
    {"psA5Extra", 64, "A5 Extra", 9865, 13323},
    {"psB5Extra", 65, "B5 (ISO) Extra", 11395, 15647},
    {"psA2", 66, "A2", 23811, 33676},
    {"psA3Transverse", 67, "A3 Transverse", 16838, 23811},
    {"psA3ExtraTransverse", 68, "A3 Extra Transverse", 18255, 25228},
    {"psDblJapanesePostcard", 69, "Japanese Double Postcard", 11339, 8391},
    {"psA6", 70, "A6", 5953, 8391},
    {"psJEnvKaku2", 71, "Japanese Envelope Kaku #2", 13606, 18822},
    {"psJEnvKaku3", 72, "Japanese Envelope Kaku #3", 12246, 15704},
    {"psJEnvChou3", 73, "Japanese Envelope Chou #3", 6803, 13323},
    {"psJEnvChou4", 74, "Japanese Envelope Chou #4", 5102, 11622},
    {"psLetterRotated", 75, "Letter Rotated", 15840, 12240},
    {"psA3Rotated", 76, "A3 Rotated", 23811, 16838},
    {"psA4Rotated", 77, "A4 Rotated", 16838, 11906},
    {"psA5Rotated", 78, "A5 Rotated", 11906, 8391},
    {"psB4JISRotated", 79, "B4 (JIS) Rotated", 20636, 14570},
    {"psB5JISRotated", 80, "B5 (JIS) Rotated", 14570, 10318},
    {"psJapanesePostcardRotated", 81, "Japanese Postcard Rotated", 8391, 5669},
    {"psDblJapanesePostcardRotated", 82, "Double Japan Postcard Rotated", 8391, 11339},
    {"psA6Rotated", 83, "A6 Rotated", 8391, 5953},
    {"psJEnvKaku2Rotated", 84, "Japan Envelope Kaku #2 Rotated", 18822, 13606},
    {"psJEnvKaku3Rotated", 85, "Japan Envelope Kaku #3 Rotated", 15704, 12246},
    {"psJEnvChou3Rotated", 86, "Japan Envelope Chou #3 Rotated", 13323, 6803},
    {"psJEnvChou4Rotated", 87, "Japan Envelope Chou #4 Rotated", 11622, 5102},
    {"psB6JIS", 88, "B6 (JIS)", 7257, 10318},
    {"psB6JISRotated", 89, "B6 (JIS) Rotated", 10318, 7257},
    {"ps12x11", 90, "12x11", 17280, 15840},
    {"psJEnvYou4", 91, "Japan Envelope You #4", 5953, 13323},
    {"psJEnvYou4Rotated", 92, "Japan Envelope You #4 Rotated", 13323, 5953},
    {"psPRC16K", 93, "PRC 16K", 8277, 12189},
    {"psPRC32K", 94, "PRC 32K", 5499, 8561},
    {"psPRC32KBig", 95, "PRC 32K(Big)", 5499, 8561},
    {"psPRCEnvelope_1", 96, "PRC Envelope #1", 5783, 9354},
    {"psPRCEnvelope_2", 97, "PRC Envelope #2", 5783, 9978},
    {"psPRCEnvelope_3", 98, "PRC Envelope #3", 7087, 9978},
    {"psPRCEnvelope_4", 99, "PRC Envelope #4", 6236, 11792},
    {"psPRCEnvelope_5", 100, "PRC Envelope #5", 6236, 12472},
    {"psPRCEnvelope_6", 101, "PRC Envelope #6", 6803, 13039},
    {"psPRCEnvelope_7", 102, "PRC Envelope #7", 9071, 13039},
    {"psPRCEnvelope_8", 103, "PRC Envelope #8", 6803, 17518},
    {"psPRCEnvelope_9", 104, "PRC Envelope #9", 12983, 18369},
    {"psPRCEnvelope_10", 105, "PRC Envelope #10", 18369, 25965},
    {"psPRC16KRotated", 106, "PRC 16K Rotated", 12189, 8277},
    {"psPRC32KRotated", 107, "PRC 32K Rotated", 8561, 5499},
    {"psPRC32KBigRotated", 108, "PRC 32K(Big) Rotated", 8561, 5499},
    {"psPRCEnvelope_1Rotated", 109, "PRC Envelope #1 Rotated", 9354, 5783},
    {"psPRCEnvelope_2Rotated", 110, "PRC Envelope #2 Rotated", 9978, 5783},
    {"psPRCEnvelope_3Rotated", 111, "PRC Envelope #3 Rotated", 9978, 7087},
    {"psPRCEnvelope_4Rotated", 112, "PRC Envelope #4 Rotated", 11792, 6236},
    {"psPRCEnvelope_5Rotated", 113, "PRC Envelope #5 Rotated", 12472, 6236},
    {"psPRCEnvelope_6Rotated", 114, "PRC Envelope #6 Rotated", 13039, 6803},
    {"psPRCEnvelope_7Rotated", 115, "PRC Envelope #7 Rotated", 13039, 9071},
    {"psPRCEnvelope_8Rotated", 116, "PRC Envelope #8 Rotated", 17518, 6803},
    {"psPRCEnvelope_9Rotated", 117, "PRC Envelope #9 Rotated", 18369, 12983},
    {"psPRCEnvelope_10Rotated", 118, "PRC Envelope #10 Rotated", 25965, 18369},
}};

}  // namespace

// The names go in by row order, so an index into them is the ordinal: index 9 is psA4. They are
// filled once, on the first call.
const TMvEnumInfo& PaperSizeType() {
    static const TMvEnumInfo type = [] {
        TMvEnumInfo t{"TMvPaperSize", {}};
        for (const Row& row : Rows) {
            t.names.emplace_back(row.ident);
        }
        return t;
    }();
    return type;
}

// An ordinal outside the table gets the Custom entry, whose width and height are 0, so a caller
// always has a valid reference but not always a real size.
const TPaperDescription& Description(int ordinal) {
    static const std::array<TPaperDescription, PaperSizeCount> table = [] {
        std::array<TPaperDescription, PaperSizeCount> t;
        for (size_t i = 0; i < Rows.size(); ++i) {
            // Filled by position: the values follow the field order of TPaperDescription, and
            // width and height swapped would still compile.
            t[i] = {Rows[i].code, QString::fromUtf8(Rows[i].name), Rows[i].width, Rows[i].height};
        }
        return t;
    }();
    // The range is tested before the cast, which would turn -1 into a huge index.
    return table[static_cast<size_t>(ordinal >= 0 && ordinal < PaperSizeCount ? ordinal : 0)];
}

// Searches row by row, because the gap in the codes and psCustom's 256 rule out using the code as
// an index: code 66 is found in row 64 and gives psA2.
TMvPaperSize FromCode(int code) {
    for (size_t i = 0; i < Rows.size(); ++i) {
        if (Rows[i].code == code) {
            return static_cast<TMvPaperSize>(i);
        }
    }
    // Codes that no row has, such as 0 or 48, end here. Code 256 gives the same result from row 0,
    // so a caller cannot tell the two cases apart.
    return psCustom;
}

}  // namespace mvpaper
