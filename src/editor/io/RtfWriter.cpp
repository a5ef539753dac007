/*
 * Writes a document as RTF to a device. The constructor first gathers fonts, colours, footnotes
 * and named styles, because the position of each in its list is the number the text refers to it
 * by. The header must then be written before the body: it opens the outer group that the body
 * closes before it flushes. Writing the text is recursive, since a range of paragraphs may hold
 * tables and objects that write ranges of their own. Tokens go through one output method, which
 * breaks lines and buffers, or collects them in a list so that the words of a formatting are
 * worked out once and replayed.
 */
#include "editor/io/RtfWriter.h"

#include <array>
#include <tuple>

#include "editor/io/RtfObjectWriter.h"
#include "editor/model/styles/BuiltinStyles.h"
#include "editor/model/styles/StyleAttributes.h"
#include "platform/files/FileError.h"
#include "platform/text/CodePage.h"

namespace {

// Lines are broken only between tokens, so a longer token is written whole and goes over the
// limit.
constexpr int LineLimit = 80;
constexpr qsizetype FlushSize = 64 * 1024;
constexpr int TextBufferLimit = 20;  // a text token holds at most 21 characters
// A picture's bytes in lines of 64 hexadecimal digits.
constexpr qsizetype PictureBytesPerLine = 32;
// The character set of the code page the text is written in (Windows-1251): every text font
// is declared with it, so that other readers decode the \'hh bytes as this writer meant them.
constexpr int AnsiCharSet = 204;
// Symbol fonts keep their own character set: their glyphs are not letters of a code page.
constexpr int SymbolCharSet = 2;

// The face is matched by the start of its name without regard to case, so "Wingdings 2" counts as
// a symbol font as well. A face that matches none of the names gets the character set of the code
// page.
int CharSetOf(const QString& face) {
    for (const char* symbolFace : {"Symbol", "Wingdings", "Webdings", "Marlett"}) {
        if (face.startsWith(QLatin1String(symbolFace), Qt::CaseInsensitive)) {
            return SymbolCharSet;
        }
    }
    return AnsiCharSet;
}

// The colour list starts with these, in this order; the first is the default colour.
constexpr std::array<qint32, 17> StandardColours = {
    clAutomatic, 0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF, 0x00FFFF, 0xFFFFFF,
    0x800000,    0x808000, 0x008000, 0x800080, 0x000080, 0x008080, 0x808080, 0xC0C0C0};

// Indexed by the font family's value, so the order of these words has to follow that enumeration.
const char* const FamilyWords[] = {"nil",    "roman", "swiss", "modern",
                                   "script", "decor", "tech",  "bidi"};
const char* const UnderlineWords[] = {"ulnone", "ul",     "ulw",     "uldb",     "uld",
                                      "ulth",   "uldash", "uldashd", "uldashdd", "ulwave"};
const char* const FlagWords[] = {"b",    "i",    "strike", "strikedl", "super", "sub",
                                 "shad", "outl", "scaps",  "caps",     "v"};  // attributes 2-12
const char* const AlignmentWords[] = {"ql", "qc", "qr", "qj"};
const char* const IndentWords[] = {"fi", "li", "ri", "sb", "sa"};  // attributes 26-30
const char* const OptionWords[] = {"keep", "keepn", "pagebb"};     // attributes 33-35
const char* const TabKindWords[] = {"", "\\tqc", "\\tqr", "\\tqdec"};
// Indexed by the line style of a paragraph or cell border, which callers clamp to 0-24 because
// there are 25 words. The first one stands for no line.
const char* const BorderWords[] = {
    "brdrnone",       "brdrs",        "brdrdot",      "brdrdashsm", "brdrdash",
    "brdrdashd",      "brdrdashdd",   "brdrdb",       "brdrtriple", "brdrtnthsg",
    "brdrthtnsg",     "brdrtnthtnsg", "brdrtnthmg",   "brdrthtnmg", "brdrtnthtnmg",
    "brdrtnthlg",     "brdrthtnlg",   "brdrtnthtnlg", "brdrwavy",   "brdrwavydb",
    "brdrdashdotstr", "brdremboss",   "brdrengrave",  "brdroutset", "brdrinset"};
const char* const RowAlignmentWords[] = {"trql", "trqc", "trqr"};
const char* const CellBorderWords[] = {"clbrdrl", "clbrdrt", "clbrdrr", "clbrdrb"};
// The paragraph border sides in the order of their attributes: left, top, right, bottom, between.
const char* const ParagraphBorderWords[] = {"brdrl", "brdrt", "brdrr", "brdrb", "brdrbtw"};

// The control word of a character written as a word, or none.
const char* SpecialWord(char16_t c) {
    switch (c) {
        case 0x00A0:
            return "~";
        case 0x001F:
            return "-";
        case 0x001E:
            return "_";
        case 0x0009:
            return "tab";
        case 0x000B:
            return "line";
        case 0x000C:
            return "page";
        case 0x2022:
            return "bullet";
        case 0x2002:
            return "enspace";
        case 0x2003:
            return "emspace";
        case 0x2013:
            return "endash";
        case 0x2014:
            return "emdash";
        case 0x2018:
            return "lquote";
        case 0x2019:
            return "rquote";
        case 0x0013:
            return "mvobjbeg";
        case 0x0015:
            return "mvobjend";
        default:
            return nullptr;
    }
}

// The Windows-1251 byte of every character that has one; -1 for the others.
const std::array<qint16, 65536>& AnsiBytes() {
    // Built once, at the first call, by decoding each of the 256 bytes and noting the character it
    // gives. The table has a place for every UTF-16 unit, so a lookup needs no range check. It is
    // built on the heap, as its 128 KB would be much for a stack.
    static const auto table = [] {
        auto bytes = std::make_unique<std::array<qint16, 65536>>();
        bytes->fill(-1);
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const QString decoded =
                codepage::Decode(codepage::CodePage::Windows1251, QByteArrayView(&byte, 1));
            // A byte that does not decode to exactly one UTF-16 unit gets no entry, so no
            // character is written as that byte.
            if (decoded.size() == 1) {
                (*bytes)[decoded.at(0).unicode()] = static_cast<qint16>(b);
            }
        }
        return bytes;
    }();
    return *table;
}

// A reader takes letters and digits after a control word as part of it and swallows one space as
// its end. A tab before "a" therefore becomes "\tab a", and a tab before a space needs two spaces,
// while "\tab," needs no delimiter.
bool IsWordDelimiterNeeded(QChar next) {
    const char16_t c = next.unicode();
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
}

// The family of a face, as the usual Windows fonts declare it.
TMvFontFamily FamilyOf(const TMvCharStyle& style) {
    // A realized style knows the family from its metrics. For the others it is guessed from the
    // start of the face name, so "Courier New" gives the modern family, and a face not listed here
    // gives the default.
    if (style.IsRealized()) {
        return style.Metrics().family;
    }
    const QString face = style.FontName();
    auto is = [&](const char* name) {
        return face.startsWith(QLatin1String(name), Qt::CaseInsensitive);
    };
    if (is("Times") || is("Liberation Serif") || is("Georgia") || is("Cambria")) {
        return ffRoman;
    }
    if (is("Arial") || is("Liberation Sans") || is("Verdana") || is("Tahoma") || is("Calibri")) {
        return ffSwiss;
    }
    if (is("Courier") || is("Liberation Mono") || is("Consolas") || is("Lucida Console")) {
        return ffModern;
    }
    if (is("Symbol") || is("Wingdings")) {
        return ffTechnical;
    }
    return ffDefault;
}

bool ParagraphClass(const TMvCustomStyle& style) {
    return dynamic_cast<const TMvParagraphStyle*>(&style) != nullptr;
}

// Characters outside the code page are left out when `dropOthers`.
QByteArray EscapeText(QStringView text, bool dropOthers) {
    static const auto& ansi = AnsiBytes();
    static const char Hex[] = "0123456789abcdef";
    QByteArray out;
    out.reserve(text.size() * 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // The characters with a control word are tried before the code page, because several of
        // them, such as the dashes and quotes, have a byte there too and would otherwise be
        // written as hexadecimal.
        if (const char* word = SpecialWord(c)) {
            out += '\\';
            out += word;
            // Words of one character such as "~" are control symbols, which end by themselves: a
            // space after one would be text. Only the longer words can need a delimiter.
            if (word[1] != 0 && i + 1 < text.size() && IsWordDelimiterNeeded(text[i + 1])) {
                out += ' ';
            }
            continue;
        }
        const int byte = ansi[c];
        if (byte < 0) {
            if (!dropOthers) {
                out += "\\u" + QByteArray::number(static_cast<qint16>(c)) + "\\'3f";
            }
            continue;
        }
        // For example, the Cyrillic capital A (U+0410) is byte 0xC0 and becomes \'c0: the high
        // four bits choose the first digit, the low four the second.
        if (byte < 0x20 || byte > 0x7F) {
            out += "\\'";
            out += Hex[byte >> 4];
            out += Hex[byte & 15];
        } else {
            // These three are RTF syntax and would open a control word or change the group nesting
            // if written bare.
            if (byte == '\\' || byte == '{' || byte == '}') {
                out += '\\';
            }
            out += static_cast<char>(byte);
        }
    }
    return out;
}

}  // namespace

// Both references are kept, so the device and the document must outlive the writer. The document's
// styles must also stay unchanged while it writes, since numbers and formatting words are derived
// from them once.
TMvRTFWriter::TMvRTFWriter(QIODevice& stream, const TMvTextStorage& document)
    : FStream(stream), FDocument(document) {
    CollectFonts();
    CollectColours();
    CollectNotes();
    for (int i = 0; i < document.Styles().Count(); ++i) {
        const TMvCustomStyle* style = document.Styles().Items(i);
        // Paragraph and character styles share this one list and so one run of numbers. Styles
        // without a name get no number and no stylesheet entry; their formatting is written out
        // where they are used.
        if (!style->StyleName().isEmpty()) {
            FNamedStyles.push_back(style);
        }
    }
    // The stylesheet lists bases before the styles based on them (a reader takes a base only
    // when it is defined already), then character styles before paragraph styles, by name: an
    // order that reading the file again gives again, unlike the list's order by formatting.
    auto depth = [this](const TMvCustomStyle* style) {
        int d = 0;
        for (const TMvCustomStyle* base = style->BasedOn(); base; base = base->BasedOn()) {
            ++d;
        }
        // A reader bases a paragraph style without base on the default paragraph style.
        const bool paragraph = ParagraphClass(*style);
        // Counting it as depth 1 puts it after a default paragraph style that has no base of its
        // own, so the style it is compared with has been read before it.
        return paragraph && d == 0 && style != FDocument.DefaultParagraphStyle() ? 1 : d;
    };
    std::stable_sort(FNamedStyles.begin(), FNamedStyles.end(),
                     [&](const TMvCustomStyle* a, const TMvCustomStyle* b) {
                         return std::tuple(depth(a), a->ClassRank(), a->StyleName()) <
                                std::tuple(depth(b), b->ClassRank(), b->StyleName());
                     });
}

TMvRTFWriter::~TMvRTFWriter() = default;

// ---- output ----

void TMvRTFWriter::Put(QByteArrayView token) {
    // While words are being collected nothing reaches the buffer and neither the byte count nor
    // the line length moves. Line breaks are decided when the collected words are replayed through
    // here.
    if (FCollected) {
        FCollected->push_back(token.toByteArray());
        return;
    }
    // A line break also ends a control word. If a lone space meant as delimiter were moved to the
    // next line, the break would end the word and the space would become text, so a space stays on
    // its line even past the limit.
    if (token != " " && FLineLength + token.size() > LineLimit) {
        FOut += "\r\n";
        // The count covers the line breaks as well as the tokens, so it is the number of bytes
        // handed to the buffer so far.
        FBytesWritten += 2;
        FLineLength = 0;
    }
    FOut += token;
    FBytesWritten += token.size();
    FLineLength += static_cast<int>(token.size());
    if (FOut.size() >= FlushSize) {
        Flush();
    }
}

void TMvRTFWriter::Word(QByteArrayView word, qint64 number) {
    Put(word.toByteArray() + QByteArray::number(number));
}

// For words whose absence a reader takes as zero. Where a zero has to undo an earlier value, Word
// is used instead.
void TMvRTFWriter::WordUnlessZero(QByteArrayView word, qint64 number) {
    if (number != 0) {
        Word(word, number);
    }
}

// Put calls this each time the buffer reaches its flush size. The remainder stays in the buffer
// until WriteBody flushes it at the end.
void TMvRTFWriter::Flush() {
    if (FOut.isEmpty()) {
        return;
    }
    fileerror::WriteAll(FStream, FOut);
    FOut.clear();
}

QByteArray TMvRTFWriter::EscapedText(QStringView text) const {
    return EscapeText(text, FSaveMode == 2);
}

// ---- tables of the header ----

// One font per face, in the order the styles name them; a text font with the code page's
// character set, since that is what the text is written in.
std::vector<const TMvTextStorage*> TMvRTFWriter::Documents() const {
    // The main document comes first, then the header and footer texts section by section. Those
    // texts have style lists of their own, so fonts and colours used only in a header would be
    // missing from the tables if just the main document were searched.
    std::vector<const TMvTextStorage*> documents{&FDocument};
    for (int i = 0; i < FDocument.SectionCount(); ++i) {
        for (int kind = 0; kind < HeaderFooterKindCount; ++kind) {
            if (const TMvTextStorage* text =
                    FDocument.Sections(i)->HeaderFooter(static_cast<TMvHeaderFooterKind>(kind))) {
                documents.push_back(text);
            }
        }
    }
    return documents;
}

// A paragraph style is also a character style, so the cast accepts both kinds. The first style
// that names a face decides the family recorded for it. The map and the list must grow together:
// the number stored for a face is its index in the font table.
void TMvRTFWriter::CollectFonts() {
    for (const TMvTextStorage* document : Documents()) {
        for (int i = 0; i < document->Styles().Count(); ++i) {
            const auto* style = dynamic_cast<const TMvCharStyle*>(document->Styles().Items(i));
            if (style && !FFontNumbers.contains(style->FontName())) {
                FFontNumbers.insert(style->FontName(), static_cast<int>(FFonts.size()));
                FFonts.push_back(
                    {style->FontName(), CharSetOf(style->FontName()), FamilyOf(*style)});
            }
        }
    }
}

// Keeps each colour once, including against the standard ones, so a colour's first position is its
// only number.
void TMvRTFWriter::AddColour(qint32 colour) {
    if (colour == clNone || colour == clAutomatic) {
        return;  // both are colour number 0
    }
    if (std::find(FColours.begin(), FColours.end(), colour) == FColours.end()) {
        FColours.push_back(colour);
    }
}

// The standard colours go in first, which fixes their numbers: 0 is automatic, 1 black, 2 blue.
// Colours of styles and table cells follow in the order they are met, so their numbers depend on
// the document.
void TMvRTFWriter::CollectColours() {
    FColours.assign(StandardColours.begin(), StandardColours.end());
    for (const TMvTextStorage* document : Documents()) {
        const TMvStyleList& styles = document->Styles();
        for (int i = 0; i < styles.Count(); ++i) {
            const TMvCustomStyle& style = *styles.Items(i);
            AddColour(style.GetInt(spFontColor));
            AddColour(style.GetInt(spBackFontColor));
            // Paragraph background and border colours are asked only of paragraph styles, as a
            // character style does not have these attributes.
            if (ParagraphClass(style)) {
                for (TMvAttribute a :
                     {spBackColor, spLeftBorderColor, spTopBorderColor, spRightBorderColor,
                      spBottomBorderColor, spBetweenBorderColor}) {
                    AddColour(style.GetInt(a));
                }
            }
        }
        for (int i = 0; i < document->FlowCount(); ++i) {
            if (const auto* cell = dynamic_cast<const TMvTableCell*>(document->Flows(i))) {
                for (int side = 0; side < 4; ++side) {
                    AddColour(cell->Border(static_cast<TMvTableCell::Side>(side)).color);
                }
                if (cell->BackColor() != clNone) {
                    AddColour(cell->BackColor());
                }
            }
        }
    }
}

// A colour that is not in the list, such as clNone, gives 0 and so reads as automatic.
int TMvRTFWriter::ColourNumber(qint32 colour) const {
    const auto found = std::find(FColours.begin(), FColours.end(), colour);
    return found == FColours.end() ? 0 : static_cast<int>(found - FColours.begin());
}

int TMvRTFWriter::FontNumber(const TMvCharStyle& style) const {
    return FFontNumbers.value(style.FontName(), 0);
}

// The style itself is looked for first, by address, and only then by name and class. Null, or a
// style that is not in the stylesheet, gives -1, which callers must check because it must not be
// written as a number.
int TMvRTFWriter::StyleNumber(const TMvCustomStyle* style) const {
    auto found = std::find(FNamedStyles.begin(), FNamedStyles.end(), style);
    if (found == FNamedStyles.end() && style && !style->StyleName().isEmpty()) {
        // A header's copy of a named style of the document is written under its number.
        found = std::find_if(FNamedStyles.begin(), FNamedStyles.end(),
                             [style](const TMvCustomStyle* named) {
                                 return named->StyleName() == style->StyleName() &&
                                        named->ClassRank() == style->ClassRank();
                             });
    }
    return found == FNamedStyles.end() ? -1 : static_cast<int>(found - FNamedStyles.begin());
}

void TMvRTFWriter::WriteHeader() {
    Put("{\\rtf1");
    Put("\\ansi");
    Put("\\ansicpg1251");
    Put("\\uc1");
    // The default paragraph style's font: what a reader gives text after \plain.
    Word("\\deff", FontNumber(*FDocument.DefaultParagraphStyle()));
    WriteFontTable();
    WriteColourTable();
    WriteStyleSheet();
}

// The entries are in the order of FFonts, so the number after \f equals the index that FontNumber
// returns.
void TMvRTFWriter::WriteFontTable() {
    Put("{\\fonttbl");
    for (size_t i = 0; i < FFonts.size(); ++i) {
        const Font& font = FFonts[i];
        Put("{");
        // Also \f0: without a number LibreOffice does not take the entry as font 0.
        Word("\\f", static_cast<qint64>(i));
        Put(QByteArray("\\f") + FamilyWords[font.family]);
        WordUnlessZero("\\fcharset", font.charSet);
        Put(" ");
        Put(EscapedText(font.face));
        Put(";}");
    }
    Put("}");
}

void TMvRTFWriter::WriteColourTable() {
    Put("{\\colortbl");
    for (const qint32 colour : FColours) {
        // The automatic colour is written as an empty entry, just the semicolon, which readers
        // take as their default colour. The others hold red in the lowest byte: 0xFF0000 gives red
        // 0, green 0, blue 255.
        if (colour != clAutomatic) {
            Word("\\red", colour & 0xFF);
            Word("\\green", (colour >> 8) & 0xFF);
            Word("\\blue", (colour >> 16) & 0xFF);
        }
        Put(";");
    }
    Put("}");
}

void TMvRTFWriter::WriteStyleSheet() {
    Put("{\\stylesheet");
    for (size_t k = 0; k < FNamedStyles.size(); ++k) {
        const TMvCustomStyle& style = *FNamedStyles[k];
        const bool paragraph = ParagraphClass(style);
        const int number = static_cast<int>(k);
        Put("{");
        // \* lets a reader that does not know character styles skip the whole entry. The number is
        // the position in FNamedStyles, the same one StyleNumber returns later for the text.
        Word(paragraph ? "\\s" : "\\*\\cs", number);
        // The base the reader gives the entry: the named base written before it, or for a
        // paragraph style the document's default paragraph style.
        const int base = StyleNumber(style.BasedOn());
        // A base counts as reference only when its entry came earlier, because a reader cannot yet
        // take values from one that follows. Without a reference, the entry has to stand on its
        // own.
        const TMvCustomStyle* reference = base >= 0 && base < number ? style.BasedOn() : nullptr;
        if (!reference && paragraph && &style != FDocument.DefaultParagraphStyle()) {
            reference = FDocument.DefaultParagraphStyle();
        }
        // Paragraph styles can be passed as character styles because they derive from them.
        // WriteFormatting looks at the real class again and adds the paragraph words itself.
        WriteFormatting(static_cast<const TMvCharStyle&>(style), Form::Sheet, reference);
        if (!paragraph) {
            Put("\\additive");
        }
        if (base >= 0) {
            Word("\\sbasedon", base);
        }
        if (paragraph) {
            // A style without a next style gives -1 here, and no \snext is written.
            const int next = StyleNumber(static_cast<const TMvParagraphStyle&>(style).NextStyle());
            if (next >= 0) {
                Word("\\snext", next);
            }
        }
        Put("\\sautoupd");
        Put(" ");
        Put(EscapedText(mvbuiltin::InternalName(style.StyleName())));
        Put(";}");
    }
    Put("}");
}

// ---- formatting ----

// Whether the formatting words carry the attribute. Paragraphs and runs carry their styles'
// formatting as well as the stylesheet does, for readers that take none from it: a paragraph
// every value that is not the default or that undoes its named style's; a run every value
// that differs from its paragraph's or undoes its named character style's. In the
// stylesheet an entry writes what differs from its base, and without one the values of a new
// style (a character style without base writes every attribute it defines).
bool TMvRTFWriter::Writes(const TMvCharStyle& style, TMvAttribute a, Form form,
                          const TMvCustomStyle* reference,
                          const TMvParagraphStyle* paragraph) const {
    // After \pard\plain a reader has only defaults, so a paragraph must also state what its style
    // merely inherits. Runs and stylesheet entries leave out what the style does not define, since
    // that comes from the paragraph or the base.
    if (form != Form::Paragraph && !style.IsDefined(a)) {
        return false;
    }
    // Character styles have fewer attributes than paragraph styles. This keeps the value getters
    // below from being asked for one the style's class does not have.
    if (a >= style.AttributeCount()) {
        return false;
    }
    auto differs = [&](const TMvCustomStyle& other) {
        if (mvattributes::Info(a).kind == TMvAttributeInfo::String) {
            return style.GetString(a) != other.GetString(a);
        }
        return style.GetInt(a) != other.GetInt(a);
    };
    switch (form) {
        case Form::Run:
            // A reader applies the named style first, so a value has to be written even when it
            // equals the paragraph's. In a bold paragraph, a bold run whose named style turns bold
            // off still needs its \b. Otherwise only a difference from the paragraph counts, which
            // is why a run must be given its paragraph style.
            if (reference && reference->IsDefined(a) && differs(*reference)) {
                return true;
            }
            return differs(*paragraph);
        case Form::Paragraph:
            if (reference && differs(*reference)) {
                return true;
            }
            break;
        case Form::Sheet:
            if (reference) {
                // An attribute the base does not define is written even if the values happen to
                // agree, so that the entry still defines it when read back.
                return !reference->IsDefined(a) || differs(*reference);
            }
            if (!ParagraphClass(style)) {
                return true;
            }
            break;
    }
    // Reached by paragraphs that agree with their named style and by paragraph style entries
    // without a reference: what remains to be written is what differs from the built-in default.
    if (mvattributes::Info(a).kind == TMvAttributeInfo::String) {
        return style.GetString(a) != mvattributes::DefaultString(a);
    }
    return style.GetInt(a) != style.DefaultOf(a);
}

// The order of the words matters: the resets come first, then the style number, then the paragraph
// words, then the character words, as each may override what came before. For paragraphs and runs
// the reference must be a style with a number, since it is written as \s or \cs. For runs the
// paragraph style is required too.
void TMvRTFWriter::WriteFormatting(const TMvCharStyle& style, Form form,
                                   const TMvCustomStyle* reference,
                                   const TMvParagraphStyle* paragraph) {
    // While words are collected the byte count stands still and the list grows instead. The sum of
    // both changes in either case, and it is only compared for equality at the end.
    const qint64 start = FBytesWritten + (FCollected ? static_cast<qint64>(FCollected->size()) : 0);
    auto writes = [&](TMvAttribute a) { return Writes(style, a, form, reference, paragraph); };
    if (form == Form::Paragraph) {
        Put("\\pard");
        Put("\\plain");
    }
    if (form != Form::Sheet && reference) {
        Word(form == Form::Paragraph ? "\\s" : "\\cs", StyleNumber(reference));
    }
    if (form != Form::Run && ParagraphClass(style)) {
        const auto& p = static_cast<const TMvParagraphStyle&>(style);
        if (writes(spAlignment)) {
            Put(QByteArray("\\") + AlignmentWords[std::clamp(p.GetInt(spAlignment), 0, 3)]);
        }
        // The loop relies on the five attributes being consecutive and in the order of
        // IndentWords; the flag and option loops below depend on their tables in the same way.
        for (TMvAttribute a = spFirstIndent; a <= spSpaceAfter; ++a) {
            if (writes(a)) {
                Word(QByteArray("\\") + IndentWords[a - spFirstIndent], p.GetInt(a));
            }
        }
        // Value and method make sense only together, so a change in either one writes both.
        if (writes(spLineSpacing) || writes(spLineSpacingMethod)) {
            const float spacing = p.GetFloat(spLineSpacing);
            switch (p.GetInt(spLineSpacingMethod)) {
                case sbMultiple:
                    // A multiple is given in 240ths of a line: a spacing of 1.5 becomes
                    // \sl360\slmult1.
                    Word("\\sl", qRound(spacing * 240.0F));
                    Put("\\slmult1");
                    break;
                case sbExactly:
                    // The minus sign is what marks the height as exact. The same number without it
                    // means "at least", as in the next case.
                    Word("\\sl", -qRound(spacing));
                    break;
                case sbAtLeast:
                    if (qRound(spacing) != 1000) {
                        Word("\\sl", qRound(spacing));
                    }
                    break;
                default:
                    break;
            }
        }
        for (TMvAttribute a = spKeepTogether; a <= spPageBreakBefore; ++a) {
            if (writes(a)) {
                // An option that is off is written with a 0 because it is there to undo the one
                // the named style turned on.
                Put(QByteArray("\\") + OptionWords[a - spKeepTogether] + (p.GetFlag(a) ? "" : "0"));
            }
        }
        if (writes(spTabs)) {
            for (int t = 0; t < p.TabCount(); ++t) {
                const TMvParagraphStyle::Tab tab = p.TabAt(t);
                // Kind and leader apply to the next \tx, so they must come before it. A tab of
                // kind 1 with a dotted leader at 4153 gives \tqc\tldot\tx4153. Kind 0 has no word,
                // as a left tab is what a reader assumes.
                QByteArray words = TabKindWords[std::clamp(tab.kind, 0, 3)];
                switch (tab.leader.unicode()) {
                    case '-':
                        words += "\\tlhyph";
                        break;
                    case '.':
                        words += "\\tldot";
                        break;
                    case '=':
                        words += "\\tleq";
                        break;
                    case '_':
                        words += "\\tlul";
                        break;
                    default:
                        break;
                }
                Put(words + "\\tx" + QByteArray::number(tab.position));
            }
        }
        WriteParagraphBorders(p, form, reference, paragraph);
    }
    // The font and size of a paragraph and of a run always, so that a reader without the
    // stylesheet has them (\plain gives it the default font): a run's own, or its paragraph's
    // where it has none.
    if (form == Form::Run) {
        Word("\\f", FontNumber(style.IsDefined(spFontName) ? style : *paragraph));
        // RTF counts font sizes in half-points, so a height of 12 is written as \fs24.
        Word("\\fs", 2 * (style.IsDefined(spHeight) ? style : *paragraph).Height());
    } else {
        if (form == Form::Paragraph || writes(spFontName)) {
            Word("\\f", FontNumber(style));
        }
        if (form == Form::Paragraph || writes(spHeight)) {
            Word("\\fs", 2 * style.Height());
        }
    }
    for (TMvAttribute a = spBold; a <= spHidden; ++a) {
        if (writes(a)) {
            // The bare word turns the attribute on and a 0 turns it off: a run that is not bold in
            // a bold paragraph gets \b0.
            Put(QByteArray("\\") + FlagWords[a - spBold] + (style.GetFlag(a) ? "" : "0"));
        }
    }
    if (writes(spUnderlineStyle)) {
        const int underline = style.GetInt(spUnderlineStyle);
        // A value outside the table is written as no underline instead of reading past its end.
        Put(QByteArray("\\") +
            (underline >= 0 && underline < 10 ? UnderlineWords[underline] : "ulnone"));
    }
    if (writes(spFontColor)) {
        Word("\\cf", ColourNumber(style.GetInt(spFontColor)));
    }
    if (writes(spBackFontColor)) {
        const int number = ColourNumber(style.GetInt(spBackFontColor));
        // The background is given as two words with the same colour number, since readers differ
        // in which of them they take.
        Word("\\cb", number);
        Word("\\highlight", number);
    }
    const qint64 now = FBytesWritten + (FCollected ? static_cast<qint64>(FCollected->size()) : 0);
    // The space ends the last control word, so that text after it is not read as part of the word.
    // It is written only if some word was, since a space on its own would be text. A stylesheet
    // entry has more words to come and writes its own space.
    if (form != Form::Sheet && now != start) {
        Put(" ");
    }
}

void TMvRTFWriter::WriteParagraphBorders(const TMvParagraphStyle& style, Form form,
                                         const TMvCustomStyle* reference,
                                         const TMvParagraphStyle* paragraph) {
    auto writes = [&](TMvAttribute a) { return Writes(style, a, form, reference, paragraph); };
    const bool shadowed = style.GetFlag(spParaBorderShadowed);
    for (int side = 0; side < 5; ++side) {
        // Each side has four consecutive attributes: line style, width, colour and space. The top
        // border, side 1, thus starts four after the left one.
        const TMvAttribute first = spLeftBorderLineStyle + 4 * side;
        // The between border's space is the bottom border's, written with it.
        const bool space = side != 4 && writes(first + 3);
        // One changed value is enough to write the side in full, because the words after a side
        // word describe that border completely.
        if (!writes(first) && !writes(first + 1) && !writes(first + 2) && !space) {
            continue;
        }
        Put(QByteArray("\\") + ParagraphBorderWords[side]);
        const int line = std::clamp(style.GetInt(first), 0, 24);
        Put(QByteArray("\\") + BorderWords[line]);
        // The side is still named with its "no line" word, which undoes a border of the named
        // style. Width, colour and space would mean nothing for it.
        if (line == lsNone) {
            continue;
        }
        if (shadowed) {
            Put("\\brdrsh");
        }
        WordUnlessZero("\\brdrw", style.GetInt(first + 1));
        Word("\\brdrcf", ColourNumber(style.GetInt(first + 2)));
        if (side != 4) {
            WordUnlessZero("\\brsp", style.GetInt(first + 3));
        }
    }
}

// ---- text ----

const TMvParagraphStyle& TMvRTFWriter::WritingStyle(const TMvParagraph& paragraph) const {
    // A paragraph's own style that defines nothing itself is replaced by its base. The paragraph
    // is then written directly under that style and shares its entry in the FParagraphWords cache.
    // A paragraph without a style is written in the default one.
    const TMvParagraphStyle* style = paragraph.Style();
    if (!style) {
        return *FDocument.DefaultParagraphStyle();
    }
    if (style->OwnDefined().none() && style->BasedOn()) {
        if (const auto* base = dynamic_cast<const TMvParagraphStyle*>(style->BasedOn())) {
            return *base;
        }
    }
    return *style;
}

// The named style a paragraph's formatting is written against: its own, its base's, or the
// document's default paragraph style.
const TMvCustomStyle* TMvRTFWriter::NamedReference(const TMvCustomStyle& style,
                                                   const TMvCustomStyle* fallback) const {
    // Only the style and its direct base are tried before the fallback. Whatever is returned has a
    // number, so callers can write it as \s or \cs; null means that no style word is written.
    if (StyleNumber(&style) >= 0) {
        return &style;
    }
    if (style.BasedOn() && StyleNumber(style.BasedOn()) >= 0) {
        return style.BasedOn();
    }
    return StyleNumber(fallback) >= 0 ? fallback : nullptr;
}

// Page setup and headers must come before the section's text, because readers take them as
// properties of the section that follows. The section must have at least one paragraph, as its
// last one is used without a check.
void TMvRTFWriter::WriteSection(const TMvSection& section, bool first) {
    if (!first) {
        // A section break: the new section's page setup, since a reader starts it from the
        // setup of the section before.
        Put("\\sect");
        Put("\\sectd");
        if (section.Continuous()) {
            Put("\\sbknone");
        }
    }
    WritePageSetup(section, first);
    // The first section also sets the orientation for the whole document; later ones set only
    // their own.
    if (section.Landscape()) {
        if (first) {
            Put("\\landscape");
        }
        Put("\\lndscpsxn");
    }
    if (section.TitlePage()) {
        Put("\\titlepg");
    }
    // 720 twips is what RTF assumes for both distances, so only other values are written.
    if (section.HeaderY() != 720) {
        Word("\\headery", section.HeaderY());
    }
    if (section.FooterY() != 720) {
        Word("\\footery", section.FooterY());
    }
    WriteHeadersFooters(section);
    // The header and footer groups have moved this on to their own paragraphs. Clearing it makes
    // the first body paragraph write its formatting.
    FStartedParagraph = nullptr;
    TMvParagraph* last = section.Last();
    WriteRange(TMvPosition(section.First(), 0), TMvPosition(last, last->Length()));
    if (last->IsTable()) {
        // A reader ends a table with a paragraph after it (in the table's style): written
        // here, the text read back is the text written.
        for (const QByteArray& word : ParagraphWords(WritingStyle(*last))) {
            Put(word);
        }
        Put("\\par");
        FStartedParagraph = nullptr;
    }
}

void TMvRTFWriter::WritePageSetup(const TMvSection& section, bool first) {
    // Values the section does not mark as given are left out, so the reader's own defaults hold
    // for them.
    const int given = section.SetupGivenFlags();
    auto word = [&](int flag, QByteArrayView document, QByteArrayView ofSection, int value) {
        if ((given & flag) == 0) {
            return;
        }
        // The first section writes document-wide words, where a zero is left out. A later section
        // writes its zeros as well: without \margrsxn0, a margin of 0 would be read as the one in
        // force before.
        if (first) {
            WordUnlessZero(document, value);
        } else {
            Word(ofSection, value);
        }
    };
    word(TMvSection::sgPaper, "\\paperw", "\\pgwsxn", section.PaperWidth());
    word(TMvSection::sgPaper, "\\paperh", "\\pghsxn", section.PaperHeight());
    word(TMvSection::sgLeftMargin, "\\margl", "\\marglsxn", section.LeftMargin());
    word(TMvSection::sgRightMargin, "\\margr", "\\margrsxn", section.RightMargin());
    word(TMvSection::sgTopMargin, "\\margt", "\\margtsxn", section.TopMargin());
    word(TMvSection::sgBottomMargin, "\\margb", "\\margbsxn", section.BottomMargin());
    word(TMvSection::sgGutter, "\\gutter", "\\guttersxn", section.Gutter());
    if (first && (given & TMvSection::sgPaper)) {
        WordUnlessZero("\\psz", section.PaperSizeCode());
    }
    if (section.MarginMirror()) {
        Put(first ? "\\margmirror" : "\\margmirsxn");
    }
}

void TMvRTFWriter::WriteHeadersFooters(const TMvSection& section) {
    // Indexed by the header and footer kind: the general one, left pages, right pages and first
    // page, first for headers and then for footers. The order must match the enumeration.
    static constexpr std::array<const char*, HeaderFooterKindCount> Words = {
        "{\\header", "{\\headerl", "{\\headerr", "{\\headerf",
        "{\\footer", "{\\footerl", "{\\footerr", "{\\footerf"};
    for (int kind = 0; kind < HeaderFooterKindCount; ++kind) {
        const TMvTextStorage* text = section.HeaderFooter(static_cast<TMvHeaderFooterKind>(kind));
        // An empty text is skipped, which also keeps the index of its last paragraph from becoming
        // -1.
        if (!text || text->MainCount() == 0) {
            continue;
        }
        Put(Words[static_cast<size_t>(kind)]);
        // Each header or footer is a group of its own and inherits no paragraph formatting, so its
        // first paragraph has to write its own.
        FStartedParagraph = nullptr;
        TMvParagraph* last = text->Paragraphs(text->MainCount() - 1);
        WriteRange(TMvPosition(text->Paragraphs(0), 0), TMvPosition(last, last->Length()));
        Put("}");
    }
}

// Closes the group WriteHeader opened and then empties the buffer; without that flush the end of
// the document would not reach the device.
void TMvRTFWriter::WriteBody() {
    for (int i = 0; i < FDocument.SectionCount(); ++i) {
        WriteSection(*FDocument.Sections(i), i == 0);
    }
    Put("}");
    Flush();
}

// Walks from one position to another, including the last paragraph up to its end offset. Table
// cells, object texts, headers and notes all come back here with ranges of their own, so it may
// run several levels deep. It also ends when there is no next paragraph.
void TMvRTFWriter::WriteRange(const TMvPosition& from, const TMvPosition& to) {
    TMvParagraph* paragraph = from.Paragraph();
    int offset = from.Offset();
    while (paragraph) {
        if (const auto* table = dynamic_cast<const TMvTableParagraph*>(paragraph)) {
            WriteTable(*table);
        } else if (const TMvPosition after = AfterNoteParagraphs(*paragraph, offset);
                   after.IsPlaced()) {
            // A note's paragraphs are written at its mark.
            if (after.Paragraph() != paragraph && paragraph != to.Paragraph() &&
                after.Paragraph()->Index() <= to.Paragraph()->Index()) {
                paragraph = after.Paragraph();
                offset = after.Offset();
                continue;
            }
            if (after.Paragraph() == paragraph) {
                offset = after.Offset();
                continue;
            }
        } else {
            const auto& text = static_cast<const TMvTextParagraph&>(*paragraph);
            const int end = paragraph == to.Paragraph() ? to.Offset() : text.Length();
            if (offset < end) {
                // An unplaced result means the stretch was written to its end. A placed one in
                // another paragraph says where an object ended, and the paragraphs in between must
                // not be written again.
                const TMvPosition next = WriteTextParagraph(text, offset, end);
                if (next.IsPlaced() && next.Paragraph() != paragraph) {
                    // An object took the text on into a later paragraph.
                    paragraph = next.Paragraph();
                    offset = next.Offset();
                    continue;
                }
            }
        }
        if (paragraph == to.Paragraph()) {
            break;
        }
        paragraph = paragraph->Next();
        offset = 0;
    }
}

// The words are worked out once per style and kept under its address. WriteFormatting is pointed
// at the new list through FCollected, of which there is only one, so the two caching methods must
// not be called from within a collection.
const std::vector<QByteArray>& TMvRTFWriter::ParagraphWords(const TMvParagraphStyle& style) {
    auto [place, added] = FParagraphWords.try_emplace(&style);
    if (added) {
        FCollected = &place->second;
        WriteFormatting(style, Form::Paragraph,
                        NamedReference(style, FDocument.DefaultParagraphStyle()));
        FCollected = nullptr;
    }
    return place->second;
}

// The key holds both styles because a run is written as its difference from the paragraph: the
// same character style may need \b in one paragraph and nothing in another. An empty list means
// that the run needs no group.
const std::vector<QByteArray>& TMvRTFWriter::RunWords(const TMvCharStyle* style,
                                                      const TMvParagraphStyle& paragraphStyle) {
    auto [place, added] = FRunWords.try_emplace(std::pair(style, &paragraphStyle));
    if (!added) {
        return place->second;
    }
    std::vector<QByteArray>& words = place->second;
    // No style, or one that defines nothing, leaves the empty list in the cache, so the next call
    // finds it at once.
    if (!style || style->Defined().none()) {
        return words;
    }
    const TMvCustomStyle* named = NamedReference(*style, nullptr);
    // A paragraph style cannot be named with \cs, so a run based on one is written without a style
    // word.
    if (named && ParagraphClass(*named)) {
        named = nullptr;
    }
    FCollected = &words;
    WriteFormatting(*style, Form::Run, named, &paragraphStyle);
    FCollected = nullptr;
    // The paragraph's font and size alone, also under the default character style's name,
    // make no group.
    std::vector<QByteArray> paragraphs = {"\\f" + QByteArray::number(FontNumber(paragraphStyle)),
                                          "\\fs" + QByteArray::number(2 * paragraphStyle.Height()),
                                          " "};
    // The comparison depends on the order in which WriteFormatting writes: \cs, \f, \fs, then the
    // closing space. For a paragraph in font 0 at height 12, a run of just \f0, \fs24 and a space
    // is dropped. Any further word, such as \b, keeps the group.
    const bool plain = words == paragraphs;
    paragraphs.insert(paragraphs.begin(),
                      "\\cs" + QByteArray::number(StyleNumber(FDocument.DefaultCharStyle())));
    if (plain || words == paragraphs) {
        words.clear();
    }
    return words;
}

// Run groups do not nest: the one before is closed first, so a run starts from the formatting of
// its paragraph and not from that of its neighbour.
void TMvRTFWriter::OpenRun(const std::vector<QByteArray>& words) {
    CloseRun();
    if (words.empty()) {
        return;  // a run that differs from its paragraph in nothing has no group
    }
    Put("{");
    for (const QByteArray& word : words) {
        Put(word);
    }
    FRunOpen = true;
}

void TMvRTFWriter::CloseRun() {
    if (FRunOpen) {
        Put("}");
        FRunOpen = false;
    }
}

// Writes the characters from start up to end. The result is an unplaced position when all of them
// were written, or the end of an object that finishes in another paragraph, from where WriteRange
// goes on.
TMvPosition TMvRTFWriter::WriteTextParagraph(const TMvTextParagraph& paragraph, int start,
                                             int end) {
    const TMvParagraphStyle& style = WritingStyle(paragraph);
    const bool inCell = !paragraph.Flow()->IsSection();
    if (FStartedParagraph != &paragraph) {
        // Also where writing goes on in a paragraph after an object that began before it: the
        // object's group took its formatting with it.
        for (const QByteArray& word : ParagraphWords(style)) {
            Put(word);
        }
        // \pard has just reset the table flag, so \intbl has to be repeated after the paragraph's
        // words.
        if (inCell) {
            Put("\\intbl ");
        }
        FStartedParagraph = &paragraph;
    }
    const QString& chars = paragraph.Chars();
    const int mark = paragraph.ParagraphMarkOffset();
    QString buffer;
    // Text gathered so far must go out before any brace or control word, or it would land in the
    // wrong run or behind an object.
    auto flush = [&] {
        if (!buffer.isEmpty()) {
            Put(EscapedText(buffer));
            buffer.clear();
        }
    };
    const TMvCharStyle* runStyle = nullptr;
    const std::vector<QByteArray>* runWords = nullptr;
    bool runStarted = false;
    const TMvTextObject* previousOwner = nullptr;
    int i = start;
    while (i < end) {
        TMvTextObject* owner = paragraph.ObjectOfChar(i);
        // This is an object not yet being written that covers the character. The characters of an
        // object already in progress fall through and are written as ordinary text.
        if (TMvTextObject* object = ObjectToWrite(owner)) {
            flush();
            CloseRun();
            runStarted = false;
            WriteObject(*object);
            const TMvPosition after(object->EndPos().Paragraph(), object->EndPos().Offset());
            if (after.Paragraph() != &paragraph) {
                return after;
            }
            // Moves on by at least one character, so an object that ends no later than this place
            // cannot hold the loop.
            i = std::max(after.Offset(), i + 1);
            continue;
        }
        const TMvCharStyle* charStyle = paragraph.CharStyleAt(i);
        bool runChanges = !runStarted;
        // The pointers are compared first because it is cheap; only a different style needs its
        // words looked up and compared.
        if (runStarted && charStyle != runStyle) {
            // Another style that is written the same way goes on in the same run.
            const std::vector<QByteArray>* words = &RunWords(charStyle, style);
            runChanges = *words != *runWords;
            runWords = words;
        } else if (!runStarted) {
            runWords = &RunWords(charStyle, style);
        }
        runStyle = charStyle;
        if (runChanges) {
            flush();
            OpenRun(*runWords);
            runStarted = true;
        } else if (owner != previousOwner || buffer.size() > TextBufferLimit) {
            flush();
        }
        previousOwner = owner;
        if (i == mark && mark < paragraph.Length()) {
            flush();
            // The last paragraph of a cell ends with \cell in place of \par, as this is how a
            // reader finds the border between cells. It is written within the run, so the mark
            // keeps its own formatting.
            const bool lastOfCell = inCell && paragraph.Flow()->Last() == &paragraph;
            Put(lastOfCell ? "\\cell" : "\\par");
        } else {
            buffer += chars.at(i);
        }
        ++i;
    }
    flush();
    CloseRun();
    return {};
}

void TMvRTFWriter::WriteRowDefinition(const TMvTableParagraph& table, int row) {
    // Resets the row properties, so nothing carries over from the row before and each row has to
    // be described in full.
    Put("\\trowd");
    Put("\\trgaph0");
    Put(QByteArray("\\") +
        RowAlignmentWords[std::clamp(static_cast<int>(table.Alignment()), 0, 2)]);
    WordUnlessZero("\\trleft", table.LeftIndent());
    WordUnlessZero("\\trrh", table.Row(row).defined);
    if (row < table.HeaderRowCount()) {
        Put("\\trhdr");
    }
    if (table.KeepRows()) {
        Put("\\trkeep");
    }
    // \cellx takes the right edge of a cell and not its width. With columns of 1000, 2000 and 1500
    // and a first cell that spans two, the edges are 3000 and 4500.
    int right = 0;
    for (int column = 0; column < table.ColumnCount();) {
        const TMvTableCell* cell = table.CellAt(row, column);
        // A place without a cell counts as one column, and a span is at least 1, so the loop
        // always moves forward.
        const int span = cell ? std::max(cell->EndPosition() - cell->StartPosition(), 1) : 1;
        for (int c = column; c < column + span && c < table.ColumnCount(); ++c) {
            right += table.Column(c).defined;
        }
        if (cell) {
            // \cellx ends the description of a cell, so its merging, borders, colour and padding
            // must be written before it.
            WriteCellLook(*cell);
        }
        WordUnlessZero("\\cellx", right);
        column += span;
    }
}

void TMvRTFWriter::WriteCellLook(const TMvTableCell& cell) {
    using S = TMvTableCell;
    if (cell.VerticalMerge() == vmFirst) {
        Put("\\clvmgf");
    } else if (cell.VerticalMerge() == vmContinue) {
        Put("\\clvmrg");
    }
    if (cell.VerticalAlignment() == vaCenter) {
        Put("\\clvertalc");
    } else if (cell.VerticalAlignment() == vaBottom) {
        Put("\\clvertalb");
    }
    WriteCellBorders(cell);
    if (cell.BackColor() != clNone && cell.BackColor() != clAutomatic) {
        Word("\\clcbpat", ColourNumber(cell.BackColor()));
    }
    // Word and LibreOffice take \clpadl for the top padding and \clpadt for the left one.
    const std::pair<S::Side, const char*> paddings[] = {
        {S::Top, "l"}, {S::Left, "t"}, {S::Right, "r"}, {S::Bottom, "b"}};
    for (const auto& [side, letter] : paddings) {
        if (cell.Padding(side) != 0) {
            Word(QByteArray("\\clpad") + letter, cell.Padding(side));
            // The unit goes with each padding: 3 stands for twips, and without it a reader does
            // not use the value.
            Word(QByteArray("\\clpadf") + letter, 3);
        }
    }
}

// Only the sides that have a line: a side without border words has none.
void TMvRTFWriter::WriteCellBorders(const TMvTableCell& cell) {
    for (int side = 0; side < 4; ++side) {
        const TMvCellBorderValues& border = cell.Border(static_cast<TMvTableCell::Side>(side));
        const int style = std::clamp(static_cast<int>(border.lineStyle), 0, 24);
        if (style == lsNone) {
            continue;
        }
        Put(QByteArray("\\") + CellBorderWords[side]);
        Put(QByteArray("\\") + BorderWords[style]);
        WordUnlessZero("\\brdrw", border.width);
        Word("\\brdrcf", ColourNumber(border.color));
        WordUnlessZero("\\brsp", border.space);
    }
}

// Each row is its definition, the contents of its cells and \row. The loop steps over the columns
// by the same spans as WriteRowDefinition, so that there is one \cell for each \cellx; a change to
// one of the two loops has to be made in the other.
void TMvRTFWriter::WriteTable(const TMvTableParagraph& table) {
    for (int row = 0; row < table.RowCount(); ++row) {
        WriteRowDefinition(table, row);
        for (int column = 0; column < table.ColumnCount();) {
            const TMvTableCell* cell = table.CellAt(row, column);
            if (!cell) {
                // A place no cell covers: an empty cell keeps the columns in their places.
                Put("\\pard");
                Put("\\intbl");
                Put("\\cell");
                // The \pard just written has replaced the formatting in force, so the next
                // paragraph must write its own.
                FStartedParagraph = nullptr;
                ++column;
                continue;
            }
            TMvParagraph* last = cell->Last();
            WriteRange(TMvPosition(cell->First(), 0), TMvPosition(last, last->Length()));
            column += std::max(cell->EndPosition() - cell->StartPosition(), 1);
        }
        Put("\\row");
    }
    FStartedParagraph = nullptr;
}

// ---- objects ----

bool TMvRTFWriter::InProgress(const TMvTextObject* object) const {
    // FInProgress is a stack of the objects whose text is being written at this moment, from the
    // outermost to the innermost.
    return std::find(FInProgress.begin(), FInProgress.end(), object) != FInProgress.end();
}

TMvTextObject* TMvRTFWriter::ObjectToWrite(TMvTextObject* object) const {
    if (!object || InProgress(object)) {
        return nullptr;
    }
    // Climbs to the outermost object that is not yet open, so that a parent is written before what
    // it contains. For a link inside another object, the first call gives that object. While its
    // text is written the same character is met again, and the call then gives the link.
    while (object->Parent() && !InProgress(object->Parent())) {
        object = object->Parent();
    }
    return object;
}

void TMvRTFWriter::WriteObject(TMvTextObject& object) {
    if (const auto* picture = dynamic_cast<const TMvPictureObject*>(&object)) {
        WritePicture(*picture);
        return;
    }
    if (NoteTextWrittenAtMark(&object)) {
        return;  // written at its mark
    }
    if (const auto* field = dynamic_cast<const TMvPageFieldObject*>(&object)) {
        WritePageField(*field);
        return;
    }
    // The characters of an object still name it as their owner. Without this entry, writing its
    // text would find the object again and recurse without end. Pictures and page fields return
    // earlier, as they do not write their text through WriteRange.
    FInProgress.push_back(&object);
    if (const auto* mark = dynamic_cast<const TMvFootnoteMark*>(&object)) {
        WriteFootnote(*mark);
    } else if (const auto* link = dynamic_cast<const TMvHyperlink*>(&object)) {
        WriteHyperlink(*link);
    } else {
        WriteObjectFrame(object);
    }
    FInProgress.pop_back();
}

void TMvRTFWriter::WriteObjectFrame(TMvTextObject& object) {
    const TMvParagraph* started = FStartedParagraph;
    // The class and the properties are marked with \*, so readers that do not know them skip them.
    // The text group has no such mark, so they can still show the text.
    Put("{\\mvobj");
    Put("{\\*\\mvclass ");
    Put(object.ClassName());
    Put("}");
    Put("{\\mvobjtxt ");
    WriteRange(TMvPosition(object.BeginPos().Paragraph(), object.BeginPos().Offset()),
               TMvPosition(object.EndPos().Paragraph(), object.EndPos().Offset()));
    Put("}");
    Put("{\\*\\mvprops ");
    const QByteArray properties = mvrtfobject::PropertyBytes(object);
    // Eight bytes make tokens of 16 digits, which gives Put places to break the line; digits in
    // one long token could not be wrapped.
    for (qsizetype at = 0; at < properties.size(); at += 8) {
        Put(properties.mid(at, 8).toHex().toUpper());
    }
    Put("}");
    Put("}");
    // The paragraph formatting written inside the object's group ended with it.
    FStartedParagraph = started;
}

// Keeps only the notes that have both a text and a mark. Two passes are needed because a mark may
// be listed before its text. If several texts have the same number, the first one counts. A text
// without a mark is written where it stands, as any other object.
void TMvRTFWriter::CollectNotes() {
    std::map<int, const TMvFootnoteText*> texts;
    std::vector<int> marks;
    for (int i = 0; i < FDocument.ObjectCount(); ++i) {
        const TMvTextObject* object = FDocument.Objects(i);
        if (const auto* text = dynamic_cast<const TMvFootnoteText*>(object)) {
            texts.try_emplace(text->Note(), text);
        } else if (const auto* mark = dynamic_cast<const TMvFootnoteMark*>(object)) {
            marks.push_back(mark->Note());
        }
    }
    for (const int note : marks) {
        if (const auto found = texts.find(note); found != texts.end()) {
            FNoteTexts.insert(*found);
        }
    }
}

// The address is compared as well as the number, so a second text with the same number is not
// taken for the one written at the mark.
const TMvFootnoteText* TMvRTFWriter::NoteTextWrittenAtMark(const TMvTextObject* object) const {
    const auto* text = dynamic_cast<const TMvFootnoteText*>(object);
    if (!text) {
        return nullptr;
    }
    const auto found = FNoteTexts.find(text->Note());
    return found != FNoteTexts.end() && found->second == text ? text : nullptr;
}

// Gives the place after a note text that starts exactly at the beginning of this paragraph, or an
// unplaced position when there is nothing to skip. Other offsets are left to WriteTextParagraph,
// where WriteObject passes over the note.
TMvPosition TMvRTFWriter::AfterNoteParagraphs(const TMvParagraph& paragraph, int offset) const {
    const auto* text = dynamic_cast<const TMvTextParagraph*>(&paragraph);
    if (offset != 0 || !text || text->Length() == 0) {
        return {};
    }
    const TMvFootnoteText* note = NoteTextWrittenAtMark(text->ObjectOfChar(0));
    if (!note || note->BeginPos().Paragraph() != &paragraph || note->BeginPos().Offset() != 0) {
        return {};
    }
    // Only paragraphs the note fills: other text after it is written as usual.
    const auto* last = static_cast<const TMvTextParagraph*>(note->EndPos().Paragraph());
    if (note->EndPos().Offset() < last->ParagraphMarkOffset()) {
        return TMvPosition(note->EndPos().Paragraph(), note->EndPos().Offset());
    }
    return TMvPosition(note->EndPos().Paragraph(), last->Length());
}

void TMvRTFWriter::WriteObjectText(const TMvTextObject& object, const TMvPosition& from) {
    WriteRange(from, TMvPosition(object.EndPos().Paragraph(), object.EndPos().Offset()));
    // The run has to be closed before the caller writes its brace, or that brace would end the run
    // and leave the caller's group open.
    CloseRun();
}

void TMvRTFWriter::WriteFootnote(const TMvFootnoteMark& mark) {
    const auto found = FNoteTexts.find(mark.Note());
    if (found == FNoteTexts.end()) {
        // A mark whose note is gone is its text.
        WriteObjectText(mark, TMvPosition(mark.BeginPos().Paragraph(), mark.BeginPos().Offset()));
        return;
    }
    const TMvFootnoteText& text = *found->second;
    // With the note text in progress its characters are written here as text. Otherwise
    // ObjectToWrite would return it and WriteObject would skip it as written at its mark.
    FInProgress.push_back(&text);
    const TMvParagraph* started = FStartedParagraph;
    // The mark with its run's formatting, which the note's text takes when read.
    const auto& paragraph = static_cast<const TMvTextParagraph&>(*mark.BeginPos().Paragraph());
    Put("{");
    bool superscript = false;
    for (const QByteArray& word :
         RunWords(paragraph.CharStyleAt(mark.BeginPos().Offset()), WritingStyle(paragraph))) {
        // The closing space is left out because more control words follow here, where it is not
        // needed.
        if (word != " ") {
            superscript = superscript || word == "\\super";
            Put(word);
        }
    }
    // The mark is raised even if its run is not, and a run that is superscript already does not
    // get the word twice.
    if (!superscript) {
        Put("\\super");
    }
    for (const char* token : {"\\chftn", "}", "{", "\\footnote"}) {
        Put(token);
    }
    // The note's first paragraph starts before its mark, as word processors write it.
    const TMvPosition from(text.BasePoint(1).Paragraph(), text.BasePoint(1).Offset());
    for (const QByteArray& word : ParagraphWords(WritingStyle(*from.Paragraph()))) {
        Put(word);
    }
    // Its formatting was written just above, before the mark. Without this, WriteTextParagraph
    // would write it again after the mark.
    FStartedParagraph = from.Paragraph();
    for (const char* token : {"{", "\\super", "\\chftn", "}", " "}) {
        Put(token);
    }
    WriteObjectText(text, from);
    Put("}");
    // The formatting written in the note ended with its group, so the paragraph that holds the
    // mark is again the one in force.
    FStartedParagraph = started;
    FInProgress.pop_back();
}

void TMvRTFWriter::WritePicture(const TMvPictureObject& picture) {
    // As word processors write a picture: its size in pixels, the size it is shown at before
    // scaling, the scaling, and the bytes as hexadecimal digits in lines of their own.
    const QSize pixels = mvpicture::PixelSize(picture.Data(), picture.Format());
    Put("{\\pict");
    // 100 percent is what a reader assumes, so only another scaling is written.
    if (picture.ScaleX() != 100) {
        Word("\\picscalex", picture.ScaleX());
    }
    if (picture.ScaleY() != 100) {
        Word("\\picscaley", picture.ScaleY());
    }
    // If no pixel size can be read from the data, it is derived from the natural size in twips.
    Word("\\picw",
         pixels.isEmpty() ? picture.NaturalWidth() / mvpicture::TwipsPerPixel : pixels.width());
    Word("\\pich",
         pixels.isEmpty() ? picture.NaturalHeight() / mvpicture::TwipsPerPixel : pixels.height());
    Word("\\picwgoal", picture.NaturalWidth());
    Word("\\pichgoal", picture.NaturalHeight());
    Put(picture.Format() == pfJpeg ? "\\jpegblip" : "\\pngblip");
    Put(" ");  // the digits that follow are no parameter of the word
    const QByteArray& data = picture.Data();
    // Each chunk of 32 bytes gives 64 digits. Two of them would go over the 80 characters of a
    // line, so Put starts a new line for each chunk after the first.
    for (qsizetype at = 0; at < data.size(); at += PictureBytesPerLine) {
        Put(data.mid(at, PictureBytesPerLine).toHex());
    }
    Put("}");
}

void TMvRTFWriter::WriteHyperlink(const TMvHyperlink& link) {
    QString url = link.Url();
    // The address stands between quotes in the field instruction, where a quote of its own would
    // end it early.
    url.replace(u'"', QStringLiteral("%22"));
    Put("{\\field");
    Put("{\\*\\fldinst ");
    Put(EscapedText(QStringLiteral("HYPERLINK \"%1\"").arg(url)));
    Put("}");
    Put("{\\fldrslt ");
    const TMvParagraph* started = FStartedParagraph;
    WriteObjectText(link, TMvPosition(link.BeginPos().Paragraph(), link.BeginPos().Offset()));
    // If the link ran into another paragraph, that paragraph's formatting was written inside this
    // group and ended with it. Restoring the earlier one makes WriteTextParagraph write the
    // formatting again when the text goes on.
    FStartedParagraph = started;
    Put("}");
    Put("}");
}

void TMvRTFWriter::WritePageField(const TMvPageFieldObject& field) {
    const TMvBookmark& at = field.BeginPos();
    // If the field does not begin in a text paragraph, there is no run to take formatting from,
    // and the result is written without any.
    const auto* paragraph = dynamic_cast<const TMvTextParagraph*>(at.Paragraph());
    Put("{\\field");
    Put("{\\*\\fldinst ");
    Put(field.Instruction());
    Put("}");
    Put("{\\fldrslt ");
    // The result in the formatting of the field's character, as the text around it is.
    const std::vector<QByteArray> none;
    const std::vector<QByteArray>& words =
        paragraph ? RunWords(paragraph->CharStyleAt(at.Offset()), WritingStyle(*paragraph)) : none;
    Put("{");
    for (const QByteArray& word : words) {
        Put(word);
    }
    Put(EscapedText(field.Result()));
    Put("}");
    Put("}");
    Put("}");
}

// ---- the font dialog's sample ----

// The third line ends without a backslash: before a line break one would end a paragraph,
// as word processors read it, and the sample would stand on the second line.
QByteArray TMvRTFWriter::SampleDocument(const QString& text) {
    // An empty text is replaced by a placeholder, so the sample is never blank.
    const QString shown = text.isEmpty() ? QStringLiteral("Пример текста") : text;
    return QByteArray(
               "{\\rtf1\\ansi{\\stylesheet{\\s0\\snext0\\sautoupd Normal;}\r\n"
               "{\\*\\cs1\\additive\\sautoupd Default Paragraph Font;}\r\n"
               "{\\*\\cs2\\additive\\sautoupd Example;}}\\pgwsxn119060\\pghsxn168380\r\n"
               "\\margb1440\\pard\\plain\\s0\\tqc\\tx4153\\tqr\\tx10106\r\n"
               "\\cs1\\tab _____{\\fs108  }{\\cs2 ") +
           EscapeText(shown, false) + "}{\\fs108  }_____\\tab}\r\n";
}
