/*
 * Turns the name of an RTF control word into a record that tells the reader what to do with it.
 * The rows sit in one table, built and sorted on first use, and a hash from the lowered word to
 * its row is made from that table at the first look-up. From then on both stay unchanged, so a
 * look-up costs one lowering and one hash access, and the pointers handed out hold until the
 * program ends. The reader passes the characters it scanned, gets a row or null, and branches on
 * the row's action, taking the property, value or symbol as that action's argument.
 */
#include "editor/io/RtfKeywords.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <vector>

#include "editor/model/document/Flow.h"
#include "editor/model/styles/StyleTypes.h"

namespace rtfkeywords {

namespace {

using A = Action;

// The rows are written by subject and put in order by the sort at the end, so a new word can go
// into whichever group it fits. Find hands out pointers to elements of this vector, which is why
// it is returned by const reference and must not grow once built: a reallocation would leave those
// pointers dangling.
const std::vector<Keyword>& Table() {
    // A local static is initialised once, at the first call, and other threads calling meanwhile
    // wait for it. The hash in Find calls this function while it is itself being built, so the
    // table is complete before the hash and is destroyed after it.
    static const std::vector<Keyword> table = [] {
        // A row gives word, action, property, value and symbol; what is left out takes the
        // defaults -1, 0 and 0. For most Property rows the value counts only when the word has no
        // usable parameter: \b gives 1, \b0 gives 0. FontFamily values index the reader's array of
        // six face names, so they must stay within 0 to 5. A name of several characters must
        // consist of ASCII letters, at most 32 of them: the reader ends a word at the first other
        // character and takes digits after it as the parameter, so a longer name or one with a
        // digit would not match.
        std::vector<Keyword> t = {
            // symbols
            {"{", A::Symbol, -1, 0, u'{'},
            {"\\", A::Symbol, -1, 0, u'\\'},
            {"}", A::Symbol, -1, 0, u'}'},
            {"~", A::Symbol, -1, 0, 0x00A0},
            {"-", A::Symbol, -1, 0, 0x001F},
            {"_", A::Symbol, -1, 0, 0x001E},
            {"tab", A::Symbol, -1, 0, 0x0009},
            {"line", A::Symbol, -1, 0, 0x000B},
            {"page", A::Symbol, -1, 0, 0x000C},
            {"bullet", A::Symbol, -1, 0, 0x2022},
            {"enspace", A::Symbol, -1, 0, 0x2002},
            {"emspace", A::Symbol, -1, 0, 0x2003},
            {"endash", A::Symbol, -1, 0, 0x2013},
            {"emdash", A::Symbol, -1, 0, 0x2014},
            {"lquote", A::Symbol, -1, 0, 0x2018},
            {"rquote", A::Symbol, -1, 0, 0x2019},
            {"ldblquote", A::Symbol, -1, 0, 0x201C},
            {"rdblquote", A::Symbol, -1, 0, 0x201D},
            {"mvobjbeg", A::Symbol, -1, 0, 0x0013},
            {"mvobjend", A::Symbol, -1, 0, 0x0015},
            // generic properties
            {"b", A::Property, spBold, 1},
            {"i", A::Property, spItalic, 1},
            {"strike", A::Property, spStriceout, 1},
            {"strikedl", A::Property, spDoubleStriceout, 1},
            {"super", A::Property, spSuperScript, 1},
            {"sub", A::Property, spSubScript, 1},
            {"shad", A::Property, spShadow, 1},
            {"outl", A::Property, spOutline, 1},
            {"scaps", A::Property, spSmallCaps, 1},
            {"caps", A::Property, spAllCaps, 1},
            {"v", A::Property, spHidden, 1},
            {"keep", A::Property, spKeepTogether, 1},
            {"pagebb", A::Property, spPageBreakBefore, 1},
            {"ulnone", A::Property, spUnderlineStyle, utNone},
            {"ulw", A::Property, spUnderlineStyle, utWords},
            {"uldb", A::Property, spUnderlineStyle, utDouble},
            {"uld", A::Property, spUnderlineStyle, utDotted},
            {"ulth", A::Property, spUnderlineStyle, utThick},
            {"uldash", A::Property, spUnderlineStyle, utDash},
            {"uldashd", A::Property, spUnderlineStyle, utDotDash},
            {"uldashdd", A::Property, spUnderlineStyle, utDotDotDash},
            {"ulwave", A::Property, spUnderlineStyle, utMisspelled},
            {"ql", A::Property, spAlignment, paLeft},
            {"qc", A::Property, spAlignment, paCenter},
            {"qr", A::Property, spAlignment, paRight},
            {"qj", A::Property, spAlignment, paJustify},
            {"fi", A::Property, spFirstIndent, 0},
            {"li", A::Property, spLeftIndent, 0},
            {"ri", A::Property, spRightIndent, 0},
            {"sb", A::Property, spSpaceBefore, 0},
            {"sa", A::Property, spSpaceAfter, 0},
            {"lang", A::Property, spLanguage, 0},
            // own handlers
            {"par", A::Par},
            // Cells of a nested table become paragraphs of the enclosing cell; the plain text
            // written for readers without nested tables would repeat them.
            {"nestcell", A::Par},
            {"nonesttables", A::SkipGroup},
            {"sect", A::Sect},
            {"sectd", A::Sectd},
            {"pard", A::Pard},
            {"plain", A::Plain},
            {"s", A::ParagraphStyle},
            {"cs", A::CharStyle},
            {"ds", A::DropStyle},
            {"sbasedon", A::BasedOn},
            {"fonttbl", A::FontTable},
            {"f", A::Font},
            {"fnil", A::FontFamily, -1, 0},
            {"fdecor", A::FontFamily, -1, 0},
            {"fbidi", A::FontFamily, -1, 0},
            {"froman", A::FontFamily, -1, 1},
            {"fswiss", A::FontFamily, -1, 2},
            {"fmodern", A::FontFamily, -1, 3},
            {"fscript", A::FontFamily, -1, 4},
            {"ftech", A::FontFamily, -1, 5},
            {"fcharset", A::FontCharSet},
            {"fprq", A::FontPitch},
            {"cpg", A::FontCodePage},
            {"deff", A::DefaultFont},
            {"ansicpg", A::AnsiCodePage},
            {"colortbl", A::ColorTable},
            {"red", A::Red},
            {"green", A::Green},
            {"blue", A::Blue},
            {"cf", A::ForeColor},
            {"cb", A::BackColor},
            {"highlight", A::BackColor},
            {"fs", A::FontSize},
            {"ul", A::Underline},
            {"nosupersub", A::NoSuperSub},
            {"sl", A::LineSpacing},
            {"slmult", A::LineMultiple},
            {"tx", A::TabStop},
            {"tqr", A::TabKind, -1, 2},
            {"tqc", A::TabKind, -1, 1},
            {"tqdec", A::TabKind, -1, 3},
            {"tldot", A::TabLeader, -1, '.'},
            {"tlhyph", A::TabLeader, -1, '-'},
            {"tlul", A::TabLeader, -1, '_'},
            {"tlth", A::TabLeader, -1, '-'},
            {"tleq", A::TabLeader, -1, '='},
            {"info", A::IgnoredText},
            {"header", A::HeaderFooter, -1, hfHeader},
            {"footer", A::HeaderFooter, -1, hfFooter},
            {"headerl", A::HeaderFooter, -1, hfHeaderLeft},
            {"headerr", A::HeaderFooter, -1, hfHeaderRight},
            {"headerf", A::HeaderFooter, -1, hfHeaderFirst},
            {"footerl", A::HeaderFooter, -1, hfFooterLeft},
            {"footerr", A::HeaderFooter, -1, hfFooterRight},
            {"footerf", A::HeaderFooter, -1, hfFooterFirst},
            {"headery", A::HeaderY},
            {"footery", A::FooterY},
            {"sbknone", A::SectionBreak, -1, 1},
            {"sbkpage", A::SectionBreak, -1, 0},
            {"sbkcol", A::SectionBreak, -1, 0},
            {"sbkeven", A::SectionBreak, -1, 0},
            {"sbkodd", A::SectionBreak, -1, 0},
            // Pictures of other word processors: their data is not text.
            {"pict", A::SkipGroup},
            {"nonshppict", A::SkipGroup},
            {"field", A::Field},
            {"fldinst", A::FieldInstruction},
            {"fldrslt", A::FieldResult},
            {"paperw", A::PaperWidth},
            {"pgwsxn", A::PaperWidth},
            {"paperh", A::PaperHeight},
            {"pghsxn", A::PaperHeight},
            {"margl", A::MarginLeft},
            {"marglsxn", A::MarginLeft},
            {"margr", A::MarginRight},
            {"margrsxn", A::MarginRight},
            {"margt", A::MarginTop},
            {"margtsxn", A::MarginTop},
            {"margb", A::MarginBottom},
            {"margbsxn", A::MarginBottom},
            {"gutter", A::Gutter},
            {"guttersxn", A::Gutter},
            {"margmirror", A::MarginMirror},
            {"margmirsxn", A::MarginMirror},
            {"landscape", A::Landscape},
            {"lndscpsxn", A::Landscape},
            {"titlepg", A::TitlePage},
            {"psz", A::PaperSize},
            {"intbl", A::InTable},
            {"trowd", A::RowDefinition},
            {"trgaph", A::RowGap},
            {"trleft", A::RowLeft},
            {"trrh", A::RowHeight},
            {"trhdr", A::RowHeader},
            {"trkeep", A::RowKeep},
            {"trql", A::RowAlign, -1, 0},
            {"trqc", A::RowAlign, -1, 1},
            {"trqr", A::RowAlign, -1, 2},
            {"trbrdrl", A::RowBorder, -1, 0},
            {"trbrdrt", A::RowBorder, -1, 1},
            {"trbrdrr", A::RowBorder, -1, 2},
            {"trbrdrb", A::RowBorder, -1, 3},
            {"trbrdrh", A::RowBorder, -1, 4},
            {"trbrdrv", A::RowBorder, -1, 5},
            {"clbrdrl", A::CellBorder, -1, 0},
            {"clbrdrt", A::CellBorder, -1, 1},
            {"clbrdrr", A::CellBorder, -1, 2},
            {"clbrdrb", A::CellBorder, -1, 3},
            {"brdrnone", A::BorderStyle, -1, lsNone},
            {"brdrs", A::BorderStyle, -1, lsSingle},
            {"brdrth", A::BorderStyle, -1, lsSingle},
            {"brdrhair", A::BorderStyle, -1, lsSingle},
            {"brdrdot", A::BorderStyle, -1, lsDot},
            {"brdrdashsm", A::BorderStyle, -1, lsDashSmallGap},
            {"brdrdash", A::BorderStyle, -1, lsDashLargeGap},
            {"brdrdashd", A::BorderStyle, -1, lsDashDot},
            {"brdrdashdd", A::BorderStyle, -1, lsDashDotDot},
            {"brdrdb", A::BorderStyle, -1, lsDouble},
            {"brdrtriple", A::BorderStyle, -1, lsTriple},
            {"brdrtnthsg", A::BorderStyle, -1, 9},
            {"brdrthtnsg", A::BorderStyle, -1, 10},
            {"brdrtnthtnsg", A::BorderStyle, -1, 11},
            {"brdrtnthmg", A::BorderStyle, -1, 12},
            {"brdrthtnmg", A::BorderStyle, -1, 13},
            {"brdrtnthtnmg", A::BorderStyle, -1, 14},
            {"brdrtnthlg", A::BorderStyle, -1, 15},
            {"brdrthtnlg", A::BorderStyle, -1, 16},
            {"brdrtnthtnlg", A::BorderStyle, -1, 17},
            {"brdrwavy", A::BorderStyle, -1, 18},
            {"brdrwavydb", A::BorderStyle, -1, 19},
            {"brdrdashdotstr", A::BorderStyle, -1, 20},
            {"brdremboss", A::BorderStyle, -1, 21},
            {"brdrengrave", A::BorderStyle, -1, 22},
            {"brdroutset", A::BorderStyle, -1, 23},
            {"brdrinset", A::BorderStyle, -1, 24},
            {"brdrsh", A::BorderShadow},
            {"brdrw", A::BorderWidth},
            {"brdrcf", A::BorderColor},
            {"brsp", A::BorderSpace},
            {"cellx", A::CellRight},
            {"cell", A::Cell},
            {"row", A::Row},
            {"footnote", A::Footnote},
            {"chftn", A::FootnoteMark},
            // list numbering
            {"listtable", A::ListTable},
            {"listoverridetable", A::ListOverrideTable},
            {"ls", A::ListOverride},
            {"ilvl", A::ListLevel},
            {"listtext", A::ListText},
            {"pntext", A::ListText},
            {"pn", A::ParagraphNumbering},
            {"list", A::ListPart, -1, lpList},
            {"listid", A::ListPart, -1, lpListId},
            {"listlevel", A::ListPart, -1, lpLevel},
            {"levelnfc", A::ListPart, -1, lpLevelFormat},
            {"levelstartat", A::ListPart, -1, lpLevelStart},
            {"leveltext", A::ListPart, -1, lpLevelText},
            {"listoverride", A::ListPart, -1, lpOverride},
            {"pnlvlbody", A::ListPart, -1, lpNumberBody},
            {"pnlvlblt", A::ListPart, -1, lpNumberBullet},
            // \pn formats: the number format in the property field, as the list table numbers them
            {"pndec", A::ListPart, 0, lpNumberFormat},
            {"pnucrm", A::ListPart, 1, lpNumberFormat},
            {"pnlcrm", A::ListPart, 2, lpNumberFormat},
            {"pnucltr", A::ListPart, 3, lpNumberFormat},
            {"pnlcltr", A::ListPart, 4, lpNumberFormat},
            {"pnstart", A::ListPart, -1, lpNumberStart},
            {"pntxta", A::ListPart, -1, lpTextAfter},
            {"pntxtb", A::ListPart, -1, lpTextBefore},
            {"animtext", A::Ignored},
            {"charscalex", A::Ignored},
            {"deleted", A::Ignored},
            {"dn", A::Ignored},
            {"embo", A::Ignored},
            {"impr", A::Ignored},
            {"stylesheet", A::StyleSheet},
            {"uc", A::UnicodeSkip},
            {"u", A::Unicode},
            {"bin", A::Binary},
            {"mvobj", A::Object},
            {"mvclass", A::ObjectClass},
            {"mvobjtxt", A::ObjectText},
            {"mvprops", A::ObjectProps},
        };
        // Orders the rows by character code, ignoring case: "-", "\" and "_" come before the
        // letters, "{", "}" and "~" after them, and a word precedes its extensions, as "b" does
        // "bin". The look-up goes through a hash, so the order only decides which of several rows
        // equal but for case comes first. std::sort does not keep equal elements in their written
        // order, so a word should have one row; with two, the one that is found would be
        // unspecified.
        std::sort(t.begin(), t.end(),
                  [](const Keyword& a, const Keyword& b) { return qstricmp(a.word, b.word) < 0; });
        return t;
    }();
    return table;
}

}  // namespace

// Returns null for a word that has no row; the reader then drops the word, or skips its whole
// group when \* stood before it. Control symbols take the same path as words: for \~ the reader
// passes the single character "~" and gets the row whose symbol is U+00A0. The row belongs to the
// table, so the caller must not delete it and may keep the pointer.
const Keyword* Find(QByteArrayView word) {
    // Words are looked up ignoring ASCII case: one hash look-up of the lowered word, where a
    // word of the sorted table that several spellings share is found as its first spelling.
    static const QHash<QByteArray, const Keyword*> byLoweredWord = [] {
        QHash<QByteArray, const Keyword*> made;
        // The loop variable has to be a reference: its address goes into the hash, and a copy
        // would leave the hash pointing at a variable that is gone after the loop.
        for (const Keyword& k : Table()) {
            // The key is a lowered copy with memory of its own, while the row keeps its spelling.
            // Lowering the keys as well as the searched word means that a row written with
            // capitals would still be found.
            const QByteArray lowered = QByteArray(k.word).toLower();
            // QHash::insert replaces the value of a key that is already there, so without this
            // test the last spelling would win instead of the first.
            if (!made.contains(lowered)) {
                made.insert(lowered, &k);
            }
        }
        return made;
    }();
    // Words of up to 32 characters, the longest the reader collects, fit into the array's own
    // storage, so the frequent look-ups need no heap memory; a longer word would still work, with
    // an allocation. The buffer is not terminated by a zero, so its length has to be passed along
    // with it.
    QVarLengthArray<char, 32> lowered(word.size());
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char c = word[i];
        // Only A to Z change: "P" is 80, and 80 - 65 + 97 = 112 is "p", so "PARD" is looked up as
        // "pard". Other bytes, such as the punctuation of control symbols, pass through. The
        // result must agree with the lowering of the keys above, or words would be missed.
        lowered[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // fromRawData wraps the buffer without copying it, which is allowed because the key is needed
    // only during this call and the buffer outlives it. Such a key must not be stored in the hash.
    return byLoweredWord.value(QByteArray::fromRawData(lowered.constData(), word.size()), nullptr);
}

}  // namespace rtfkeywords
