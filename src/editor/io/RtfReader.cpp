#include "editor/io/RtfReader.h"

#include "editor/io/RtfCodePages.h"
#include "editor/model/document/CellBorders.h"
#include "editor/model/document/PictureObject.h"
#include "editor/model/document/NoteObjects.h"
#include "editor/model/operations/Copying.h"
#include "editor/model/styles/BuiltinStyles.h"
#include "editor/model/styles/StyleAttributes.h"

using rtfkeywords::Action;

namespace {

constexpr qint64 BufferSize = 4096;
// Deeper groups than any word processor writes are skipped whole, so hostile input cannot make
// the reader hold a context per byte.
constexpr size_t MaxGroupDepth = 512;
constexpr int MaxObjectDepth = 16;
// Pictures are scaled up to a hundredfold.
constexpr int MaxPictureScale = 10000;
// FFonts and FStyleTable are resized to reach the number used, so the limit also bounds their
// memory: an entry \f32767 makes 32768 slots.
constexpr int MaxTableNumber = 32767;  // font, colour and style numbers beyond are ignored

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value 0 to 15, or -1 for any other character; callers use the -1 as their test for a hex
// digit.
int HexValue(char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The parent is linked in a step of its own, because the copy must have the same BasedOn as the
// original: the key of the chosen styles compares that pointer, and ChooseParagraphStyle branches
// on it.
template <class T>
std::unique_ptr<T> CloneStyle(const T& style) {
    auto copy = std::make_unique<T>();
    copy->AssignAll(style);
    if (style.BasedOn()) {
        copy->LinkBasedOn(style.BasedOn());
    }
    return copy;
}

bool SameValue(const TMvCustomStyle& a, const TMvCustomStyle& b, TMvAttribute attribute) {
    if (mvattributes::Info(attribute).kind == TMvAttributeInfo::String) {
        return a.GetString(attribute) == b.GetString(attribute);
    }
    return a.GetInt(attribute) == b.GetInt(attribute);
}

// Whether every attribute the style defines itself has the same value in its base.
bool AddsNothingToBase(const TMvCustomStyle& style) {
    // The style must have a base, which ChooseParagraphStyle checks before it asks. A style that
    // defines nothing of its own gives true.
    const TMvCustomStyle* base = style.BasedOn();
    bool nothing = true;
    mvattributes::ForEachMember(style.OwnDefined() & style.AllAttributes(), [&](TMvAttribute a) {
        nothing = nothing && SameValue(style, *base, a);
    });
    return nothing;
}

// Every attribute not yet defined is defined at the value the style holds. One style update:
// the style and the styles based on it are told once, not once per attribute.
void DefineEveryAttribute(TMvCustomStyle& style) {
    TMvStyleUpdate update(style);
    // The set is worked out before the first call, so defining attributes inside the loop does not
    // change which ones are visited. Each is written with the setter of its kind, so that a
    // fractional value is not cut to a whole number.
    mvattributes::ForEachMember(~style.Defined() & style.AllAttributes(), [&](TMvAttribute a) {
        switch (mvattributes::Info(a).kind) {
            case TMvAttributeInfo::String:
                style.SetString(a, style.GetString(a));
                break;
            case TMvAttributeInfo::Float:
                style.SetFloat(a, style.GetFloat(a));
                break;
            default:
                style.SetInt(a, style.GetInt(a));
        }
    });
}

}  // namespace

// ---- contexts ----

TRTFContext::TRTFContext()
    : charFormat(std::make_shared<TMvCharStyle>()),
      paraFormat(std::make_shared<TMvParagraphStyle>()) {}

// ---- styles chosen ----

TMvCustomStyle* TRTFChosenStyles::Find(const TMvCustomStyle& format, int named) const {
    // The key only borrows the format for the look-up.
    Key key{std::shared_ptr<const TMvCustomStyle>(std::shared_ptr<const TMvCustomStyle>(), &format),
            named, 0};
    // The formula must stay the one used in Keep: with a different hash a kept format would not be
    // found again.
    key.hash = qHashMulti(format.FormattingHash(), named, format.BasedOn());
    const auto found = FChosen.find(key);
    return found == FChosen.end() ? nullptr : found->second;
}

// Keeping the format as a shared pointer raises its use count, so CharFormatToChange and
// ParaFormatToChange copy it before the next change. Without that share, a later word would alter
// the key inside the map and its stored hash would no longer fit.
void TRTFChosenStyles::Keep(std::shared_ptr<const TMvCustomStyle> format, int named,
                            TMvCustomStyle* chosen) {
    // Taken before the pointer is moved into the key below, which leaves the parameter empty.
    const size_t hash = qHashMulti(format->FormattingHash(), named, format->BasedOn());
    FChosen.emplace(Key{std::move(format), named, hash}, chosen);
}

void TRTFChosenStyles::Validate(quint64 listRevision, quint64 styleTableRevision) {
    // A choice depends on the document's style list and on what the style numbers mean. When
    // either has changed, a kept pointer may be the wrong answer or belong to a style that is
    // gone, so all choices are dropped.
    if (listRevision != FListRevision || styleTableRevision != FStyleTableRevision) {
        FChosen.clear();
        FListRevision = listRevision;
        FStyleTableRevision = styleTableRevision;
    }
}

bool TRTFChosenStyles::KeyEqual::operator()(const Key& a, const Key& b) const {
    return a.named == b.named && a.format->BasedOn() == b.format->BasedOn() &&
           a.format->SameAs(*b.format);
}

// ---- the reader ----

TMvRTFReader::TMvRTFReader(QIODevice& stream, TMvTextStorage& document)
    : FStream(stream), FDocument(document) {
    FParagraph = dynamic_cast<TMvTextParagraph*>(document.Paragraphs(0));
    // A file that gives no paper or margins keeps the document's (A4 with the court's margins)
    // and is written again without them.
    if (document.SectionCount() > 0) {
        LastSection().SetSetupGivenFlags(0);
    }
    Fill();
}

TMvRTFReader::~TMvRTFReader() = default;

void TMvRTFReader::Read() {
    if (!FParagraph) {
        return;
    }
    FStack.push_back(std::make_unique<TRTFContext>());
    while (!FEnd && (FChar == '\r' || FChar == '\n' || FChar == ' ')) {
        Advance();
    }
    if (FBuffer.mid(FIndex, 5) != "{\\rtf") {
        NoteDamage(QStringLiteral("немає заголовка RTF"));
    }
    if (!FEnd && FChar == '{') {
        Advance();  // the outermost group is the context just made
        ++FOpenGroups;
    }
    ParseUntil(1);
    FlushText();
    PlaceNotes();
    LinkNextStyles();
    FStack.clear();
    if (FOpenGroups > 0) {
        NoteDamage(QStringLiteral("файл обривається, не закрито груп: %1").arg(FOpenGroups));
    }
    CheckTrailingData();
}

void TMvRTFReader::NoteDamage(const QString& sign) {
    if (!FDamage.contains(sign)) {
        FDamage.append(sign);
    }
}

void TMvRTFReader::CheckTrailingData() {
    while (!FEnd &&
           (FChar == '\r' || FChar == '\n' || FChar == ' ' || FChar == '\t' || FChar == '\0')) {
        Advance();
    }
    if (FEnd) {
        return;
    }
    NoteDamage(FChar == '}' ? QStringLiteral("закривальна дужка «}» без відкривальної")
                            : QStringLiteral("дані після кінця документа"));
}

// Null when no group is open. The result may be the context's own format, which is not in the
// document's style list and lives only as long as the context holds it, so a caller must not hand
// it to the document as a style.
TMvCharStyle* TMvRTFReader::CurrentCharStyle() {
    return FStack.empty() ? nullptr : ChooseCharStyle();
}

// ---- characters and tokens ----

void TMvRTFReader::Fill() {
    FBuffer = FStream.read(BufferSize);
    FIndex = 0;
    // An empty read counts as the end of the data, also when the stream failed. FEnd stays set, so
    // NextToken goes on answering End, which lets nested ParseUntil calls each unwind their own
    // part of the stack.
    if (FBuffer.isEmpty()) {
        FEnd = true;
        FChar = 0;
    } else {
        FChar = FBuffer[0];
    }
}

TMvRTFReader::Token TMvRTFReader::NextToken() {
    Token token;
    for (;;) {
        if (FEnd) {
            token.kind = Token::End;
            return token;
        }
        const char c = FChar;
        if (c == '\r' || c == '\n') {
            Advance();
            continue;
        }
        if (c == '{' || c == '}') {
            Advance();
            FOpenGroups += c == '{' ? 1 : -1;
            token.kind = c == '{' ? Token::GroupStart : Token::GroupEnd;
            return token;
        }
        if (c == ';' && !FStack.empty() && Top().semicolonSeparates) {
            Advance();
            token.kind = Token::Separator;
            return token;
        }
        if (c == '\\') {
            Advance();
            if (ReadControl(token)) {
                return token;
            }
            token = Token();  // an ignored word leaves nothing behind
            continue;
        }
        Advance();
        token.kind = Token::Byte;
        token.byte = c;
        return token;
    }
}

bool TMvRTFReader::ReadControl(Token& token) {
    if (FEnd) {
        NoteDamage(QStringLiteral("файл обривається посеред керівного слова"));
        return false;
    }
    const char c = FChar;
    if (c == '\'') {
        Advance();
        int value = 0;
        bool hex = true;
        int digits = 0;
        for (; digits < 2 && !FEnd && (IsLetter(FChar) || IsDigit(FChar)); ++digits) {
            const int digit = HexValue(FChar);
            hex = hex && digit >= 0;
            value = value * 16 + std::max(digit, 0);
            Advance();
        }
        if (digits < 2 && FEnd) {
            NoteDamage(QStringLiteral("файл обривається посеред шістнадцяткового коду символу"));
        } else if (!hex || digits < 2) {
            NoteDamage(QStringLiteral("хибний шістнадцятковий код символу"));
        }
        token.kind = Token::Byte;
        token.byte = static_cast<char>(hex ? value : 0);
        return true;
    }
    if (c == '*') {
        Advance();
        while (!FEnd && FChar == ' ') {
            Advance();
        }
        FStarPending = true;
        return false;
    }
    token.starred = std::exchange(FStarPending, false);
    if (c == '\r' || c == '\n') {
        // A backslash ending a line is a paragraph end, as word processors read it.
        Advance();
        token.kind = Token::Word;
        token.keyword = rtfkeywords::Find("par");
        return true;
    }
    if (!IsLetter(c)) {
        // A control symbol: exactly one character.
        Advance();
        const rtfkeywords::Keyword* keyword = rtfkeywords::Find(QByteArrayView(&c, 1));
        if (keyword && keyword->action == Action::Symbol) {
            token.kind = Token::Wide;
            token.wide = keyword->symbol;
            return true;
        }
        return false;
    }
    char word[32];
    int length = 0;
    while (!FEnd && IsLetter(FChar) && length < 32) {
        word[length++] = FChar;
        Advance();
    }
    token.keyword = rtfkeywords::Find(QByteArrayView(word, length));
    if (FEnd) {
        NoteDamage(QStringLiteral("файл обривається посеред керівного слова"));
    }
    if (token.keyword && token.keyword->action == Action::Symbol) {
        if (length > 1 && !FEnd && FChar == ' ') {
            Advance();
        }
        token.kind = Token::Wide;
        token.wide = token.keyword->symbol;
        return true;
    }
    ReadParameter(token);
    if (FEnd) {
        NoteDamage(QStringLiteral("файл обривається посеред керівного слова"));
    }
    if (token.keyword && token.keyword->action == Action::Unicode) {
        if (!token.hasParameter) {
            return false;
        }
        token.kind = Token::Wide;
        token.wide = static_cast<char16_t>(static_cast<qint16>(token.parameter));
        SkipUnicodeFallback();
        return true;
    }
    if (!FEnd && FChar == ' ') {
        Advance();
    }
    if (!token.keyword && !token.starred) {
        return false;  // an unknown word: ignored
    }
    token.kind =
        token.keyword && token.keyword->action == Action::Binary ? Token::Binary : Token::Word;
    return true;
}

void TMvRTFReader::ReadParameter(Token& token) {
    bool negative = false;
    if (!FEnd && (FChar == '-' || FChar == '+')) {
        negative = FChar == '-';
        Advance();
    }
    qint64 value = 0;
    for (int n = 0; n < 32 && !FEnd && IsDigit(FChar); ++n) {
        // The cap keeps a run of up to 32 digits from overflowing: 2^40 * 10 + 9 still fits in 64
        // bits. The clamp below then brings the value into int, so \fs99999999999 arrives as
        // 2147483647.
        value = std::min<qint64>(value * 10 + (FChar - '0'), qint64(1) << 40);
        token.hasParameter = true;
        Advance();
    }
    value = negative ? -value : value;
    token.parameter = static_cast<int>(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

void TMvRTFReader::SkipUnicodeFallback() {
    const int count = FStack.empty() ? 1 : Top().unicodeSkip;
    if (count <= 0) {
        if (!FEnd && FChar == ' ') {
            Advance();
        }
        return;
    }
    if (count == 1) {
        if (FEnd) {
            return;
        }
        if (FChar == '\\') {
            SkipOneFallbackUnit();
            return;
        }
        if (FChar == '{' || FChar == '}') {
            return;
        }
        const char skipped = FChar;
        Advance();
        if (skipped == ' ' && !FEnd) {
            if (FChar == '?') {
                Advance();
            } else if (FChar == '\\' && FIndex + 1 < FBuffer.size() &&
                       FBuffer[FIndex + 1] == '\'') {
                SkipOneFallbackUnit();  // a space delimiter, then the escaped fallback byte
            }
        }
        return;
    }
    if (!FEnd && FChar == ' ') {
        Advance();
    }
    for (int n = 0; n < count && !FEnd && FChar != '{' && FChar != '}'; ++n) {
        if (FChar == '\\') {
            SkipOneFallbackUnit();
        } else {
            Advance();
        }
    }
}

// A unit is an escaped byte, a control symbol, or a control word with its number and the space
// that ends it. The word is passed over and not carried out.
void TMvRTFReader::SkipOneFallbackUnit() {
    Advance();  // the backslash
    if (FEnd) {
        return;
    }
    if (FChar == '\'') {
        Advance();
        for (int n = 0; n < 2 && !FEnd && HexValue(FChar) >= 0; ++n) {
            Advance();
        }
        return;
    }
    if (!IsLetter(FChar)) {
        Advance();
        return;
    }
    while (!FEnd && IsLetter(FChar)) {
        Advance();
    }
    if (!FEnd && (FChar == '-' || IsDigit(FChar))) {
        Advance();
        while (!FEnd && IsDigit(FChar)) {
            Advance();
        }
    }
    if (!FEnd && FChar == ' ') {
        Advance();
    }
}

QByteArray TMvRTFReader::ReadBinary(qint64 count, bool keep) {
    QByteArray bytes;
    while (count > 0 && !FEnd) {
        const qint64 take = std::min<qint64>(count, FBuffer.size() - FIndex);
        if (keep) {
            bytes.append(FBuffer.constData() + FIndex, take);
        }
        FIndex += take;
        count -= take;
        if (FIndex >= FBuffer.size()) {
            Fill();
        } else {
            FChar = FBuffer[FIndex];
        }
    }
    if (count > 0) {
        NoteDamage(QStringLiteral("файл обривається посеред двійкових даних"));
    }
    return bytes;
}

// ---- groups ----

void TMvRTFReader::Push() {
    if (FStack.size() >= MaxGroupDepth) {
        // Deeper groups share the deepest context: their text is read, their formatting holds
        // until that context's group ends.
        ++FFlatGroups;
        NoteDamage(QStringLiteral("групи вкладено глибше, ніж %1 рівнів").arg(MaxGroupDepth));
        return;
    }
    FStack.push_back(std::make_unique<TRTFContext>(Top()));
    TRTFContext& c = Top();
    if (c.destination == TRTFDestination::FontTable ||
        c.destination == TRTFDestination::StyleSheet) {
        ++c.tableLevel;
    }
    if (c.destination == TRTFDestination::StyleSheet && c.tableLevel == 1) {
        // A stylesheet entry starts from empty formatting.
        c.defining = TRTFContext::StyleClass::Paragraph;
        c.styleNumber = 0;
        c.baseStyleNumber = -1;
        c.nextStyleNumber = -1;
        c.styleName.clear();
        c.entryDone = false;
        c.charFormat = std::make_shared<TMvCharStyle>();
        c.paraFormat = std::make_shared<TMvParagraphStyle>();
        c.namedChar = -1;
        c.namedPara = -1;
    }
}

void TMvRTFReader::Pop() {
    if (FFlatGroups > 0) {
        --FFlatGroups;
        return;
    }
    if (FStack.empty()) {
        return;
    }
    TRTFContext& c = Top();
    if (c.destination == TRTFDestination::FontTable && c.tableLevel == 1 && c.font.pending) {
        StoreFont();  // an entry closed without its ";"
    }
    if (c.destination == TRTFDestination::StyleSheet && c.tableLevel == 1 && !c.entryDone &&
        !c.styleName.trimmed().isEmpty()) {
        ConcludeStyleEntry();
    }
    const bool fontTableEnds = c.destination == TRTFDestination::FontTable && c.tableLevel == 0;
    FStack.pop_back();
    if (fontTableEnds && !FStack.empty() && Top().destination != TRTFDestination::FontTable) {
        // Text that names no font is in the default font.
        ApplyDefaultFont(Top(), false);
    }
}

void TMvRTFReader::ParseUntil(size_t depth) {
    while (Depth() >= depth) {
        const Token token = NextToken();
        if (token.kind == Token::End) {
            // Unclosed groups end with the data.
            FlushText();
            while (Depth() >= depth) {
                Pop();
            }
            return;
        }
        HandleToken(token);
    }
}

// Consumes the open group up to and including its closing brace, but leaves the context stack
// alone, so callers have to Pop afterwards. Words are only passed on, not carried out. The depth
// given to the callback is 0 for the open group itself and grows with groups inside it.
void TMvRTFReader::ReadRestOfGroup(const std::function<void(const Token&, int)>& onToken) {
    int depth = 0;
    for (;;) {
        const Token token = NextToken();
        if (token.kind == Token::End) {
            return;
        }
        if (token.kind == Token::GroupStart) {
            ++depth;
        } else if (token.kind == Token::GroupEnd) {
            if (depth-- == 0) {
                return;
            }
        } else {
            onToken(token, depth);
        }
    }
}

void TMvRTFReader::SkipRestOfGroup() {
    ReadRestOfGroup([this](const Token& token, int) {
        // The raw bytes have to be consumed even when the group is thrown away, or a brace among
        // them would end the group at the wrong place.
        if (token.kind == Token::Binary) {
            ReadBinary(token.parameter, false);
        }
    });
    FStack.back()->entryDone = true;  // nothing of a skipped stylesheet entry is concluded
    Pop();
}

void TMvRTFReader::HandleToken(const Token& token) {
    switch (token.kind) {
        case Token::GroupStart:
            FlushText();
            Push();
            if (Top().destination == TRTFDestination::FontTable && Top().tableLevel >= 2) {
                SkipRestOfGroup();
            }
            break;
        case Token::GroupEnd:
            FlushText();
            Pop();
            break;
        case Token::Byte:
            AddByte(token.byte);
            AddPlainBytes();
            break;
        case Token::Wide:
            AddWide(token.wide);
            break;
        case Token::Separator:
            FlushText();
            switch (Top().destination) {
                case TRTFDestination::FontTable:
                    StoreFont();
                    break;
                case TRTFDestination::ColorTable:
                    StoreColour();
                    break;
                case TRTFDestination::StyleSheet:
                    ConcludeStyleEntry();
                    if (Top().tableLevel >= 1) {
                        SkipRestOfGroup();
                    }
                    break;
                default:
                    break;
            }
            break;
        case Token::Binary:
            FlushText();
            ReadBinary(token.hasParameter ? std::max(token.parameter, 0) : 0, false);
            break;
        case Token::Word:
            FlushText();
            if (token.starred && !TakesDestination(token)) {
                SkipRestOfGroup();
            } else if (!token.starred) {
                HandleWord(token);
            }
            break;
        case Token::End:
            break;
    }
}

bool TMvRTFReader::TakesDestination(const Token& token) {
    if (token.keyword && token.keyword->action == Action::CharStyle &&
        Top().destination == TRTFDestination::StyleSheet) {
        HandleWord(token);
        return true;
    }
    if (token.keyword && (token.keyword->action == Action::ListTable ||
                          token.keyword->action == Action::ListOverrideTable ||
                          token.keyword->action == Action::ParagraphNumbering ||
                          token.keyword->action == Action::Footnote ||
                          token.keyword->action == Action::FieldInstruction ||
                          token.keyword->action == Action::HeaderFooter ||
                          token.keyword->action == Action::ShapeInstruction)) {
        HandleWord(token);
        return true;
    }
    // A picture's group holds its \pict, read as any other.
    if (token.keyword && token.keyword->action == Action::ShapePicture) {
        return true;
    }
    // A field's result is the text a reader sees, also where it is written as a destination.
    return token.keyword && token.keyword->action == Action::FieldResult;
}

// ---- text ----

void TMvRTFReader::AddByte(char byte) {
    // Bytes stay undecoded until the run ends, because one character may come as several tokens:
    // in code page 932, \'82\'a0 is a single character and its halves mean nothing alone.
    FBytes.append(byte);
}

void TMvRTFReader::AddPlainBytes() {
    // The text characters that follow in the buffer go in at once, as their own tokens would.
    const bool semicolons = !FStack.empty() && Top().semicolonSeparates;
    const char* const data = FBuffer.constData();
    const qsizetype size = FBuffer.size();
    qsizetype end = FIndex;
    while (!FEnd && end < size) {
        const char c = data[end];
        if (c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n' ||
            (c == ';' && semicolons)) {
            break;
        }
        ++end;
    }
    if (FEnd || end == FIndex) {
        return;
    }
    FBytes.append(data + FIndex, end - FIndex);
    // Left on the last byte taken, so that the one step made by Advance keeps FIndex, FChar and
    // the buffer in agreement.
    FIndex = end - 1;
    Advance();  // to the first character not taken, refilling the buffer at its end
}

void TMvRTFReader::AddWide(char16_t c) {
    // Bytes read earlier are decoded first, so the character lands behind them.
    FlushBytes();
    FRun += QChar(c);
}

int TMvRTFReader::CurrentCodePage() {
    // The font's code page comes first, then the document's \ansicpg, then the default; 0 means
    // that none is set. A context's code page changes only through words, and pending bytes are
    // decoded before a word is handled.
    if (!FStack.empty() && Top().codePage > 0) {
        return Top().codePage;
    }
    return FAnsiCodePage > 0 ? FAnsiCodePage : rtfcodepage::Default;
}

void TMvRTFReader::FlushBytes() {
    if (!FBytes.isEmpty()) {
        FRun += rtfcodepage::Decode(CurrentCodePage(), FBytes);
        FBytes.resize(0);  // keeps the buffer for the next bytes
    }
}

void TMvRTFReader::FlushText() {
    FlushBytes();
    if (!FRun.isEmpty() && !FStack.empty()) {
        const QString& text = FRun;
        TRTFContext& c = Top();
        switch (c.destination) {
            case TRTFDestination::Normal:
            case TRTFDestination::ObjectText:
                InsertRun(text);
                break;
            case TRTFDestination::FontTable:
                if (!text.trimmed().isEmpty()) {
                    c.font.faceName = text.trimmed();
                    c.font.pending = true;
                }
                break;
            case TRTFDestination::StyleSheet:
                c.styleName += text;
                break;
            default:
                break;
        }
    }
    FRun.resize(0);  // keeps the buffer for the next run: most text comes in short runs
}

void TMvRTFReader::InsertRun(const QString& raw) {
    QString text = raw;
    // Paragraph marks come from \par only: a CR or LF inside text would split the paragraph
    // without a paragraph end.
    text.remove(u'\r');
    text.remove(u'\n');
    text.remove(QChar(0));
    if (text.isEmpty() || IsBlankNumberText(text)) {
        return;
    }
    PrepareParagraph();
    TMvCharStyle* style = CharStyle();
    if (FParagraph != FNumberedParagraph) {
        // The paragraph's first text: its number goes first, unless the writer wrote it.
        FNumberedParagraph = FParagraph;
        if (!Top().listText) {
            text.prepend(ParagraphNumber());
        }
    }
    FDocument.InsertText(TMvPosition(FParagraph, FParagraph->ParagraphMarkOffset()), text, style);
}

// A writer's number text of only spaces and tabs, before the paragraph has any text, gives no
// number: AbiWord writes such a text for numbered lists and leaves the number to the list table,
// from which the paragraph's first text then takes it.
bool TMvRTFReader::IsBlankNumberText(const QString& text) const {
    if (!FStack.back()->listText || (!FParagraphStartPending && FParagraph == FNumberedParagraph)) {
        return false;
    }
    return text.trimmed().isEmpty();
}

// ---- paragraphs ----

TMvCustomStyle* TMvRTFReader::StyleOfNumber(int number) const {
    // Null for a number out of range and also for a gap, as slots that no entry filled hold null.
    if (number < 0 || number >= static_cast<int>(FStyleTable.size())) {
        return nullptr;
    }
    return FStyleTable[static_cast<size_t>(number)];
}

TRTFChosenStyles& TMvRTFReader::ChosenStyles() {
    // Checked on each access. Adding a style can change the list's revision between Find and Keep,
    // and the cache is then cleared first and the new choice kept under the revision now in force.
    FChosenStyles.Validate(FDocument.Styles().Revision(), FStyleTableRevision);
    return FChosenStyles;
}

TMvParagraphStyle* TMvRTFReader::ParagraphStyle() {
    const TRTFContext& c = Top();
    if (TMvCustomStyle* found = ChosenStyles().Find(*c.paraFormat, c.namedPara)) {
        return static_cast<TMvParagraphStyle*>(found);
    }
    TMvParagraphStyle* chosen = ChooseParagraphStyle();
    ChosenStyles().Keep(c.paraFormat, c.namedPara, chosen);
    return chosen;
}

TMvCharStyle* TMvRTFReader::CharStyle() {
    const TRTFContext& c = Top();
    if (TMvCustomStyle* found = ChosenStyles().Find(*c.charFormat, c.namedChar)) {
        return static_cast<TMvCharStyle*>(found);
    }
    // ChooseCharStyle may return the context's own format, which dies with the context. Text needs
    // a style of the document, so it is given what Add returns.
    auto* chosen = static_cast<TMvCharStyle*>(FDocument.Styles().Add(*ChooseCharStyle()));
    ChosenStyles().Keep(c.charFormat, c.namedChar, chosen);
    return chosen;
}

TMvCharStyle& TMvRTFReader::CharFormatToChange(TRTFContext& c) {
    // A use count above 1 means that an outer context or the cache of chosen styles holds the same
    // format. It is copied first, so a change inside a group does not reach the text after it.
    // Changes to the format must go through here.
    if (c.charFormat.use_count() > 1) {
        c.charFormat = CloneStyle(*c.charFormat);
    }
    return *c.charFormat;
}

TMvParagraphStyle& TMvRTFReader::ParaFormatToChange(TRTFContext& c) {
    if (c.paraFormat.use_count() > 1) {
        c.paraFormat = CloneStyle(*c.paraFormat);
    }
    return *c.paraFormat;
}

TMvParagraphStyle* TMvRTFReader::ChooseParagraphStyle() {
    TRTFContext& c = Top();
    auto* named = dynamic_cast<TMvParagraphStyle*>(StyleOfNumber(c.namedPara));
    // The number alone is not enough: paragraph words after \s change the format but leave
    // namedPara set, so the style is used only while its formatting is still the same.
    if (named && named->SameAs(*c.paraFormat)) {
        return named;
    }
    // Worked on as a copy, since ApplyBasedOn below changes the style and the context's format has
    // to stay as it was read.
    std::unique_ptr<TMvParagraphStyle> scratch = CloneStyle(*c.paraFormat);
    if (!scratch->BasedOn()) {
        if (!scratch->HasAnyDefined()) {
            return FDocument.DefaultParagraphStyle();
        }
    } else {
        // \pard\ql, for example, differs from the default style only by an alignment that may be
        // the same there. The base itself then serves, and no extra style enters the list; it must
        // be a style of this document's list.
        if (AddsNothingToBase(*scratch)) {
            if (auto* base = dynamic_cast<TMvParagraphStyle*>(scratch->BasedOn());
                base && base->List() == &FDocument.Styles()) {
                return base;
            }
        }
        scratch->ApplyBasedOn();
    }
    return static_cast<TMvParagraphStyle*>(FDocument.Styles().Add(*scratch));
}

TMvCharStyle* TMvRTFReader::ChooseCharStyle() {
    TRTFContext& c = Top();
    auto* named = dynamic_cast<TMvCharStyle*>(StyleOfNumber(c.namedChar));
    if (named && dynamic_cast<TMvParagraphStyle*>(named)) {
        named = nullptr;
    }
    if (named && named->SameAs(*c.charFormat)) {
        return named;
    }
    if (named) {
        // Words after \cs add to the named style: a style based on it, with what differs.
        FCharScratch = CloneStyle(*c.charFormat);
        mvattributes::ForEachMember(named->Defined() & named->AllAttributes(), [&](TMvAttribute a) {
            if (FCharScratch->IsDefined(a) && SameValue(*FCharScratch, *named, a)) {
                FCharScratch->ResetAttribute(a);
            }
        });
        FCharScratch->LinkBasedOn(named);
        if (AddsNothingToBase(*FCharScratch)) {
            return named;
        }
        FCharScratch->ApplyBasedOn();
        return FCharScratch.get();
    }
    if (!c.charFormat->HasAnyDefined()) {
        return FDocument.DefaultCharStyle();
    }
    return c.charFormat.get();
}

void TMvRTFReader::NewParagraphAfterCurrent(TMvParagraphStyle* style) {
    TMvParagraph* inserted = FDocument.InsertParagraph(FParagraph->Index() + 1, false, style);
    FParagraph = static_cast<TMvTextParagraph*>(inserted);
}

void TMvRTFReader::PrepareParagraph() {
    TRTFContext& c = Top();
    // The row is made at its first text or paragraph end, also when no \pard came before.
    if (c.inTable && FRowDefinitionStarted && FRowDef) {
        CreateRow();
        FRowDefinitionStarted = false;
    }
    // \par and \pard only leave flags behind. Because the paragraph is made here, at the next text
    // or paragraph end, a \par that closes the file adds no empty paragraph.
    if (FParagraphStartPending) {
        // Decided only now because \pard turns inTable off and an \intbl right after it turns it
        // on again; ending the table at \pard would cut it after each such paragraph.
        if (!c.inTable && FTable) {
            EndTable();
        }
        if (FNewParagraphNeeded) {
            NewParagraphAfterCurrent(ParagraphStyle());
            // The new paragraph was made with the style in force, so assigning it again below is
            // not needed.
            c.paraChanged = false;
        }
        FParagraphStartPending = false;
        FNewParagraphNeeded = false;
    }
    if (c.paraChanged) {
        TMvParagraphStyle* style = ParagraphStyle();
        FDocument.BeginChange();
        FParagraph->AssignStyle(style);
        FDocument.EndChange(TMvTextChange::cfFormat, FParagraph, 0, FParagraph,
                            FParagraph->Length());
        c.paraChanged = false;
    }
}

// The paragraph ends and the next one, which receives the text that follows, starts a section
// with the page setup in force.
void TMvRTFReader::BreakSection() {
    EndTable();  // also a row being defined: its cells would not be in the section
    PlaceNotes();
    if (!(FParagraphStartPending && FNewParagraphNeeded)) {
        EndParagraph();  // not yet ended by a \par of its own
        FParagraphStartPending = true;
        FNewParagraphNeeded = true;
    }
    PrepareParagraph();
    FDocument.SplitSection(*FParagraph);
}

void TMvRTFReader::EndParagraph() {
    // Makes a paragraph still waiting to start, which is how \par\par gives an empty paragraph:
    // the first only sets the flags, the second makes the paragraph and ends it. The mark then
    // takes the character style in force, as text would.
    PrepareParagraph();
    const int mark = FParagraph->ParagraphMarkOffset();
    if (mark < FParagraph->Length()) {
        TMvCharStyle* style = CharStyle();
        FDocument.SetCharStyle(*FParagraph, mark, mark + 1, *style);
    }
}

void TMvRTFReader::ResetParagraphFormatting() {
    TRTFContext& c = Top();
    auto format = std::make_shared<TMvParagraphStyle>();
    format->LinkBasedOn(FDocument.DefaultParagraphStyle());
    format->SetAlignment(paLeft);
    c.paraFormat = std::move(format);
    c.inTable = false;
    c.tableDepth = 0;
    c.listOverride = 0;
    c.listLevel = 0;
    c.ownNumbering = -1;
    c.namedPara = -1;
    c.paraChanged = true;
    FParagraphStartPending = true;
}

void TMvRTFReader::ResetCharFormatting() {
    TRTFContext& c = Top();
    auto format = std::make_shared<TMvCharStyle>();
    // These are defined as off and not left undefined, so they count as formatting of the text
    // itself.
    for (TMvAttribute a : {spSmallCaps, spAllCaps, spBold, spItalic}) {
        format->SetFlag(a, false);
    }
    format->SetInt(spUnderlineStyle, utNone);
    // Stands only if the default font is missing from the table or has no name; ApplyDefaultFont
    // below replaces it otherwise.
    format->SetFontName(QStringLiteral("Times New Roman"));
    c.charFormat = std::move(format);
    c.namedChar = -1;
    c.codePage = 0;
    ApplyDefaultFont(c, true);
}

const TRTFFontDef* TMvRTFReader::FontOfNumber(int number) const {
    if (number < 0 || number >= static_cast<int>(FFonts.size())) {
        return nullptr;
    }
    return FFonts[static_cast<size_t>(number)].get();
}

int TMvRTFReader::CodePageOf(const TRTFFontDef& font) {
    // A code page given by \cpg wins over the character set. The result may be 0, and the text is
    // then read in the document's code page.
    return font.codePage > 0 ? font.codePage : rtfcodepage::FromCharSet(font.charSet);
}

void TMvRTFReader::ApplyDefaultFont(TRTFContext& c, bool replaceFace) {
    const TRTFFontDef* font = FontOfNumber(FDefaultFont);
    if (!font) {
        return;
    }
    if (!font->faceName.isEmpty() && (replaceFace || !c.charFormat->IsDefined(spFontName))) {
        CharFormatToChange(c).SetFontName(font->faceName);
    }
    // Set even when the face is kept, since the bytes that follow still need a code page to be
    // decoded in.
    c.codePage = CodePageOf(*font);
}

void TMvRTFReader::SetCharProperty(int, const std::function<void(TMvCharStyle&)>& set) {
    // The named character style stays: the words change the run's formatting on top of it.
    set(CharFormatToChange(Top()));
}

void TMvRTFReader::SetParaProperty(const std::function<void(TMvParagraphStyle&)>& set) {
    TRTFContext& c = Top();
    set(ParaFormatToChange(c));
    // The paragraph itself gets its style in PrepareParagraph, so a row of such words costs one
    // assignment and not one each.
    c.paraChanged = true;
}

void TMvRTFReader::ApplyStyleCharacters(const TMvParagraphStyle& style) {
    TRTFContext& c = Top();
    TMvCharStyle& format = CharFormatToChange(c);
    // Attributes below spTabs belong to characters and those from spTabs on to paragraphs;
    // SetProperty splits them at the same point, so new attributes have to keep to that order.
    // Only what the style defines is copied, and the rest of the text's formatting stays.
    for (int a = 0; a < spTabs; ++a) {
        if (!style.IsDefined(a)) {
            continue;
        }
        if (mvattributes::Info(a).kind == TMvAttributeInfo::String) {
            format.SetString(a, style.GetString(a));
        } else {
            format.SetInt(a, style.GetInt(a));
        }
    }
    c.namedChar = -1;
}

void TMvRTFReader::SetProperty(int property, int value) {
    if (property < spTabs) {
        SetCharProperty(property, [&](TMvCharStyle& s) { s.SetInt(property, value); });
    } else {
        SetParaProperty([&](TMvParagraphStyle& s) { s.SetInt(property, value); });
    }
}

// ---- tables of the header ----

void TMvRTFReader::StoreFont() {
    TRTFContext& c = Top();
    TRTFFontDef font = c.font;
    // An entry without a name falls back on its family, so {\f3\froman;} becomes Times New Roman.
    QString name = font.faceName.isEmpty() ? font.defaultFace : font.faceName;
    if (name.compare(QStringLiteral("SchoolBook"), Qt::CaseInsensitive) == 0) {
        name = QStringLiteral("Times New Roman");
    }
    font.faceName = name;
    if (font.number >= 0 && font.number <= MaxTableNumber) {
        if (FFonts.size() <= static_cast<size_t>(font.number)) {
            FFonts.resize(static_cast<size_t>(font.number) + 1);
        }
        // A number defined twice keeps the later definition. A number out of range stores nothing,
        // and \f with it then changes nothing.
        FFonts[static_cast<size_t>(font.number)] = std::make_unique<TRTFFontDef>(font);
    }
    // Also clears the pending flag, which keeps Pop from storing the same entry a second time.
    c.font = TRTFFontDef();
}

void TMvRTFReader::StoreColour() {
    TRTFContext& c = Top();
    if (FColours.size() <= static_cast<size_t>(MaxTableNumber)) {
        // Position in the table is the colour's number, so an entry without components must take a
        // slot too. For ";\red255\green0\blue0;" slot 0 holds -1, which ColourOf turns into
        // automatic, and slot 1 holds 0x0000FF.
        FColours.push_back(c.colour == clNone ? -1 : c.colour);
    }
    c.colour = clNone;
}

qint32 TMvRTFReader::ColourOf(int index) const {
    // The caller checks the index first; at() throws for one outside the table.
    const qint32 colour = FColours.at(static_cast<size_t>(index));
    return colour == -1 ? clAutomatic : colour;
}

void TMvRTFReader::ConcludeStyleEntry() {
    TRTFContext& c = Top();
    c.entryDone = true;
    ++FStyleTableRevision;
    if (c.defining == TRTFContext::StyleClass::None || c.styleNumber < 0 ||
        c.styleNumber > MaxTableNumber) {
        return;
    }
    const bool paragraph = c.defining == TRTFContext::StyleClass::Paragraph;
    QString name = c.styleName.trimmed();
    if (name.isEmpty()) {
        name = QStringLiteral("Style %1").arg(c.styleNumber);
    }
    name = mvbuiltin::DisplayName(name);
    // The entry's formatting: its character properties, and for a paragraph style its
    // paragraph properties too.
    std::unique_ptr<TMvCustomStyle> format;
    if (paragraph) {
        auto p = std::make_unique<TMvParagraphStyle>();
        p->CopyFrom(*c.paraFormat);
        c.charFormat->MergeInto(*p);
        format = std::move(p);
    } else {
        format = CloneStyle(*c.charFormat);
    }
    TMvCustomStyle* base = StyleOfNumber(c.baseStyleNumber);
    if (base && (dynamic_cast<TMvParagraphStyle*>(base) != nullptr) != paragraph) {
        base = nullptr;
    }
    if (FStyleTable.size() <= static_cast<size_t>(c.styleNumber)) {
        FStyleTable.resize(static_cast<size_t>(c.styleNumber) + 1, nullptr);
    }
    TMvStyleList& list = FDocument.Styles();
    try {
        if (TMvCustomStyle* existing = list.FindByName(name)) {
            if ((dynamic_cast<TMvParagraphStyle*>(existing) != nullptr) != paragraph) {
                return;  // a style of the other class keeps the name
            }
            // One update: the styles based on this one take its new attributes once.
            TMvStyleUpdate update(*existing);
            existing->CopyFrom(*format);
            if (base && base != existing) {
                existing->SetBasedOn(base);
            }
            if (paragraph && !existing->BasedOn()) {
                DefineEveryAttribute(*existing);
            }
            FStyleTable[static_cast<size_t>(c.styleNumber)] = existing;
        } else {
            // The entry's formatting becomes the new style itself; its parent is the entry's
            // base, not a parent the copied group formatting had.
            std::unique_ptr<TMvCustomStyle> style = std::move(format);
            style->LinkBasedOn(nullptr);
            style->SetStyleName(name);
            if (base) {
                style->SetBasedOn(base);
            } else if (paragraph) {
                style->SetBasedOn(FDocument.DefaultParagraphStyle());
            }
            FStyleTable[static_cast<size_t>(c.styleNumber)] = list.Add(std::move(style));
        }
        if (paragraph && c.nextStyleNumber >= 0) {
            FNextStyles.emplace_back(c.styleNumber, c.nextStyleNumber);
        }
    } catch (const EError&) {
        // A style the list refuses (a base that would make a cycle ...) is left out.
    }
    c.charFormat = std::make_shared<TMvCharStyle>();
}

void TMvRTFReader::LinkNextStyles() {
    // After the stylesheet: an entry may name a style defined after it.
    for (const auto& [number, next] : FNextStyles) {
        auto* style = dynamic_cast<TMvParagraphStyle*>(StyleOfNumber(number));
        auto* nextStyle = dynamic_cast<TMvParagraphStyle*>(StyleOfNumber(next));
        if (style && nextStyle) {
            style->SetNextStyle(nextStyle);
        }
    }
    FNextStyles.clear();
}

TMvSection& TMvRTFReader::LastSection() const {
    // Text is added at the end of the document, so the last section is the one being filled, and
    // page setup words apply to it.
    return *FDocument.Sections(FDocument.SectionCount() - 1);
}

// ---- headers, footers and fields ----

// The header's paragraphs are read as the main text's, after the paragraph being read, and then
// moved into a document of their own: the same reading, formatting and styles as the text's.
void TMvRTFReader::ReadHeaderFooter(TMvHeaderFooterKind kind) {
    if (Top().destination != TRTFDestination::Normal || FInHeaderFooter || FTable ||
        FObjectDepth > 0 || !FParagraph->Flow()->IsSection()) {
        SkipRestOfGroup();
        return;
    }
    TMvSection& section = LastSection();
    TMvTextParagraph* const before = FParagraph;
    const bool startPending = FParagraphStartPending;
    const bool newNeeded = FNewParagraphNeeded;
    TMvTextParagraph* const numbered = FNumberedParagraph;
    FParagraphStartPending = true;
    FNewParagraphNeeded = true;
    FInHeaderFooter = true;
    ParseUntil(Depth());
    EndTable();
    FInHeaderFooter = false;
    const int first = before->Index() + 1;
    const int last = FParagraph->Index();
    FParagraph = before;
    FParagraphStartPending = startPending;
    FNewParagraphNeeded = newNeeded;
    FNumberedParagraph = numbered;
    if (last >= first) {
        section.SetHeaderFooter(kind, TakeParagraphs(first, last));
    }
}

std::unique_ptr<TMvTextStorage> TMvRTFReader::TakeParagraphs(int first, int last) {
    TMvParagraph* from = FDocument.Paragraphs(first);
    TMvParagraph* to = FDocument.Paragraphs(last);
    TMvSelection range;
    range.Set(from, 0, to, to->Length());
    std::unique_ptr<TMvTextStorage> text = mvcopy::CopySelection(FDocument, range);
    // The copy's own empty paragraph stays behind the copied ones.
    while (text->MainCount() > last - first + 1) {
        text->DeleteParagraph(text->MainCount() - 1);
    }
    FDocument.RemoveObjects(TMvPosition(from, 0), TMvPosition(to, to->Length()));
    for (int i = last; i >= first; --i) {
        FDocument.DeleteParagraph(i);
    }
    return text;
}

void TMvRTFReader::BeginField() {
    TRTFContext& c = Top();
    if (c.destination == TRTFDestination::Normal || c.destination == TRTFDestination::ObjectText) {
        FFieldInstructions.emplace_back();
        c.field = static_cast<int>(FFieldInstructions.size()) - 1;
    }
}

void TMvRTFReader::ReadFieldInstruction() {
    const int field = Top().field;
    if (field < 0) {
        SkipRestOfGroup();
        return;
    }
    FFieldInstructions[static_cast<size_t>(field)] = ReadAllGroupText();
}

void TMvRTFReader::ReadFieldResult() {
    const TRTFContext& c = Top();
    if (c.field < 0 || (c.destination != TRTFDestination::Normal &&
                        c.destination != TRTFDestination::ObjectText)) {
        return;
    }
    // The instruction's first word names the field.
    const QString instruction = FFieldInstructions[static_cast<size_t>(c.field)].trimmed();
    const QString word = instruction.section(u' ', 0, 0, QString::SectionSkipEmpty).toUpper();
    if (word == u"PAGE") {
        ReadPageField(TMvPageFieldObject::fkPage);
    } else if (word == u"NUMPAGES") {
        ReadPageField(TMvPageFieldObject::fkNumPages);
    } else if (const QString url = HyperlinkAddress(instruction); !url.isEmpty()) {
        ReadHyperlinkResult(url);
    }
}

void TMvRTFReader::ReadPageField(TMvPageFieldObject::Kind kind) {
    PrepareParagraph();
    TMvTextParagraph* const paragraph = FParagraph;
    const int start = paragraph->ParagraphMarkOffset();
    ParseUntil(Depth());
    if (FParagraph != paragraph) {
        return;  // not a number: the result stays the text it is
    }
    const int end = paragraph->ParagraphMarkOffset();
    TMvCharStyle* style = start < end ? paragraph->CharStyleAt(start) : CharStyle();
    const QString text = paragraph->Chars().mid(start, end - start);
    auto field = std::make_unique<TMvPageFieldObject>();
    field->SetFieldKind(kind);
    field->SetResult(text.trimmed());
    // The placeholder goes before the result, taking its style, which then goes.
    FDocument.InsertText(TMvPosition(paragraph, start), QString(mvunits::ObjectPlaceholder), style);
    if (start < end) {
        TMvSelection result;
        result.Set(paragraph, start + 1, paragraph, end + 1);
        FDocument.DeleteSelection(result);
    }
    try {
        FDocument.InsertObjectAround(std::move(field), TMvPosition(paragraph, start),
                                     TMvPosition(paragraph, start + 1));
    } catch (const EError&) {
        // Where no field may stand (inside a field of the kit's) the result stays text.
        TMvSelection placeholder;
        FDocument.InsertText(TMvPosition(paragraph, start), text, paragraph->CharStyleAt(start));
        placeholder.Set(paragraph, start + text.size(), paragraph, start + text.size() + 1);
        FDocument.DeleteSelection(placeholder);
    }
}

QString TMvRTFReader::ReadAllGroupText() {
    QString text;
    QByteArray bytes;
    ReadRestOfGroup([&](const Token& token, int) {
        if (token.kind == Token::Byte) {
            bytes.append(token.byte);
        } else if (token.kind == Token::Wide) {
            text += rtfcodepage::Decode(CurrentCodePage(), bytes) + QChar(token.wide);
            bytes.clear();
        } else if (token.kind == Token::Binary) {
            ReadBinary(token.parameter, false);
        }
    });
    Pop();
    return text + rtfcodepage::Decode(CurrentCodePage(), bytes);
}

// ---- tables ----

void TMvRTFReader::CreateRow() {
    FCellDef = TRTFTableCell();
    const TRTFTableRow& row = *FRowDef;
    if (row.cells.empty() || FParagraph->Flow() == nullptr) {
        return;
    }
    const bool continues = ContinuesTable(row);
    // The table goes after the current paragraph; a paragraph holding text is split at its end,
    // so the text stays before the table and its mark follows it.
    TMvParagraph* before = FParagraph;
    const int columns = static_cast<int>(row.cells.size());
    TMvTableParagraph* table = FDocument.InsertTable(
        TMvPosition(FParagraph, FParagraph->ParagraphMarkOffset()), columns, 1, 1);
    if (continues) {
        // The empty paragraph that the previous row left for the text after its table goes, so
        // the rows of one table follow each other.
        FDocument.DeleteParagraph(before->Index());
    }
    table->SetLeftIndent(row.leftIndent);
    table->SetAlignment(static_cast<TMvTableRowsAlignment>(std::clamp(row.alignment, 0, 2)));
    table->SetRowHeight(0, row.height);
    // Each row read is a table of its own: a header row (repeated on every page) is its whole.
    table->SetHeaderRowCount(row.header ? 1 : 0);
    table->SetKeepRows(row.keep);
    int left = 0;
    for (int i = 0; i < columns; ++i) {
        const TRTFTableCell& definition = row.cells[static_cast<size_t>(i)];
        // Right edges that do not grow (damaged input) still leave every column a width.
        table->SetColumnWidth(i, std::max(definition.rightEdge - left, 1));
        left = std::max(left, definition.rightEdge);
    }
    JoinMergedCells(*table, row, continues);
    FTable = table;
    EnterCell(0);
}

namespace {

bool IsColour(qint32 colour) {
    return colour != clNone && colour != clAutomatic;
}

// A cell's background: its pattern's background colour (white when shaded without one), with
// the shading's share of the fore colour (black without one) over it.
qint32 CellBackground(const TRTFTableCell& definition) {
    if (definition.shading <= 0) {
        return IsColour(definition.backColour) ? definition.backColour : clNone;
    }
    const qint32 back = IsColour(definition.backColour) ? definition.backColour : 0xFFFFFF;
    const qint32 fore = IsColour(definition.foreColour) ? definition.foreColour : 0x000000;
    const int share = std::min(definition.shading, 10000);
    qint32 mixed = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int b = back >> shift & 0xFF;
        const int f = fore >> shift & 0xFF;
        mixed |= (b * (10000 - share) + f * share + 5000) / 10000 << shift;
    }
    return mixed;
}

}  // namespace

void TMvRTFReader::JoinMergedCells(TMvTableParagraph& table, const TRTFTableRow& row,
                                   bool continues) {
    const int count = static_cast<int>(row.cells.size());
    std::vector<TMvTableCell*> made;
    for (int i = 0; i < count; ++i) {
        made.push_back(table.Cells(i));
    }
    FRowCells.assign(made.size(), RowCell());
    std::vector<MergeColumn> columns;
    int left = 0;
    for (int i = 0; i < count;) {
        const TRTFTableCell& first = row.cells[static_cast<size_t>(i)];
        int end = i + 1;
        while (first.mergeFirst && end < count && row.cells[static_cast<size_t>(end)].merged) {
            ++end;
        }
        // Cells merged across become one cell over their columns.
        TMvTableCell* cell = made[static_cast<size_t>(i)];
        for (int j = i + 1; j < end; ++j) {
            FDocument.DeleteParagraph(made[static_cast<size_t>(j)]->First()->Index());
            FRowCells[static_cast<size_t>(j)] = {cell, cell};
        }
        if (end - i > 1) {
            const int start = cell->StartPosition();
            table.DetachCell(cell);
            table.AttachCell(cell, start, start + end - i);
        }
        FRowCells[static_cast<size_t>(i)] = {cell, nullptr};
        const TRTFTableCell& last = row.cells[static_cast<size_t>(end - 1)];
        GiveCellLook(*cell, row, first, last);
        // A cell merged down continues the cell of the row above on the same edges: no border
        // parts them, and its text goes on after the first cell's.
        const int right = std::max(left, last.rightEdge);
        TMvTableCell* mergeFirst = nullptr;
        if (first.verticalContinue && continues) {
            const auto above = std::find_if(
                FMergeColumns.begin(), FMergeColumns.end(),
                [&](const MergeColumn& m) { return m.left == left && m.right == right; });
            if (above != FMergeColumns.end()) {
                mergeFirst = above->first;
                above->cell->Border(TMvTableCell::Bottom).lineStyle = lsNone;
                cell->Border(TMvTableCell::Top).lineStyle = lsNone;
                cell->SetVerticalMerge(vmContinue);
                if (cell->BackColor() == clNone) {
                    cell->SetBackColor(mergeFirst->BackColor());  // one cell, one background
                }
                for (int j = i; j < end; ++j) {
                    FRowCells[static_cast<size_t>(j)].mergedInto = mergeFirst;
                }
            }
        }
        if (!mergeFirst && first.verticalFirst) {
            cell->SetVerticalMerge(vmFirst);
            mergeFirst = cell;
        }
        if (mergeFirst) {
            columns.push_back({left, right, cell, mergeFirst});
        }
        left = right;
        i = end;
    }
    FMergeColumns = std::move(columns);
}

// A side has a border only when the cell's definition names it; the padding is the cell's own,
// else the row's, else (left and right) the row's gap.
void TMvRTFReader::GiveCellLook(TMvTableCell& cell, const TRTFTableRow& row,
                                const TRTFTableCell& first, const TRTFTableCell& last) const {
    for (int side = 0; side < 4; ++side) {
        const TRTFTableCell& definition = side == TMvTableCell::Right ? last : first;
        const auto s = static_cast<TMvTableCell::Side>(side);
        cell.Border(s) = TMvCellBorderValues{lsNone, 10, clAutomatic, 0};
        if (definition.sides >> side & 1) {
            TMvBorders defined = definition.borders;
            TMvCellBorder(cell.Border(s)).Assign(*defined.Side(side));
        }
        int padding = side == TMvTableCell::Left || side == TMvTableCell::Right ? row.gap : 0;
        if (definition.padding.Given(side)) {
            padding = definition.padding.Of(side);
        } else if (row.padding.Given(side)) {
            padding = row.padding.Of(side);
        }
        cell.SetPadding(s, std::clamp(padding, 0, 31680));
    }
    cell.SetVerticalAlignment(static_cast<TMvVerticalAlign>(first.verticalAlignment));
    cell.SetBackColor(CellBackground(first));
}

// Whether the row is the next row of the current table: the previous row ended, its last right
// edge is this row's, and nothing but the empty paragraph after the table came since.
bool TMvRTFReader::ContinuesTable(const TRTFTableRow& row) const {
    if (!FTable || FCell >= 0 || !FPreviousRow || FPreviousRow->cells.empty() ||
        FPreviousRow->cells.back().rightEdge != row.cells.back().rightEdge) {
        return false;
    }
    return FParagraph->Prior() == FTable && FParagraph->Flow() == FTable->Flow() &&
           FParagraph->ParagraphMarkOffset() == 0;
}

void TMvRTFReader::EndTable() {
    // A row left before its last cell: the text goes on after the table, not in its cells.
    if (FTable && FCell >= 0) {
        FParagraph = ParagraphAfterTable();
    }
    FPreviousRow.reset();
    FRowDef.reset();
    FCellDef = TRTFTableCell();
    FRowDefinitionStarted = false;
    FNestedRows = 0;
    FOuterRowDef.reset();
    FTable = nullptr;
    FCell = -1;
    FRowCells.clear();
    FMergeColumns.clear();
}

TMvTextParagraph* TMvRTFReader::ParagraphAfterTable() {
    // The text after a row needs a text paragraph to go to. One is inserted when the table is last
    // in its flow or another table follows directly.
    TMvParagraph* after = FTable->Next();
    if (!after || after->IsTable()) {
        after = FDocument.InsertParagraph(FTable->Index() + 1, false, FTable->Style());
    }
    return static_cast<TMvTextParagraph*>(after);
}

void TMvRTFReader::EnterCell(int index) {
    FCell = index;
    const RowCell& place = FRowCells.at(static_cast<size_t>(index));
    auto* after =
        place.mergedInto ? dynamic_cast<TMvTextParagraph*>(place.mergedInto->Last()) : nullptr;
    if (!after) {
        FParagraph = static_cast<TMvTextParagraph*>(place.cell->First());
        return;
    }
    // Word processors leave a merged cell empty; text there gets a paragraph of its own.
    FParagraph = after;
    FParagraphStartPending = true;
    FNewParagraphNeeded = true;
}

bool TMvRTFReader::InMergedCell() const {
    return FTable && FCell >= 0 && FCell < static_cast<int>(FRowCells.size()) &&
           FRowCells[static_cast<size_t>(FCell)].mergedInto;
}

void TMvRTFReader::EndCell() {
    TakeRestatedRowDefinition();
    TRTFContext& c = Top();
    if (c.inTable && FRowDefinitionStarted && FRowDef) {
        CreateRow();
        FRowDefinitionStarted = false;
    }
    // A merged cell that received nothing adds no paragraph to the cell it joins.
    if (!(InMergedCell() && FParagraphStartPending && FNewParagraphNeeded && FNestedRows == 0)) {
        EndParagraph();  // may end the table when the paragraph is no longer in one
    }
    if (!FTable || FCell < 0 || FNestedRows > 0) {
        // A \cell outside a row, or of a row nested in a cell, ends the paragraph.
        FParagraphStartPending = true;
        FNewParagraphNeeded = true;
        FNestedCellEnded = FNestedCellEnded || FNestedRows > 0;
        return;
    }
    FParagraphStartPending = false;
    FNewParagraphNeeded = false;
    if (FCell + 1 < static_cast<int>(FRowCells.size())) {
        EnterCell(FCell + 1);
        return;
    }
    EndRow();
}

// The row ends, also before its last cell: the text goes on after the table.
void TMvRTFReader::EndRow() {
    if (!FTable || FCell < 0) {
        return;
    }
    if (InMergedCell()) {
        FNewParagraphNeeded = false;  // the row ended in a merged cell: its text goes on after
    }
    FParagraph = ParagraphAfterTable();
    FCell = -1;
    FPreviousRow = FRowDef ? std::make_unique<TRTFTableRow>(*FRowDef) : nullptr;
}

// Word processors write a table inside a cell as rows defined within the cell. Tables do not
// nest, so the inner rows' cells go into the enclosing cell as paragraphs, and the enclosing
// row's definition is kept for its remaining cells.
void TMvRTFReader::BeginNestedRow() {
    if (FNestedRows++ == 0) {
        FOuterRowDef = std::move(FRowDef);
        FNestedCellEnded = false;
    }
    FRowDef = std::make_unique<TRTFTableRow>();
    FCellDef = TRTFTableCell();
}

void TMvRTFReader::EndNestedRow() {
    if (!FNewParagraphNeeded) {  // text after the row's last \cell
        EndParagraph();
        FParagraphStartPending = true;
        FNewParagraphNeeded = true;
    }
    if (--FNestedRows == 0) {
        FRowDef = std::move(FOuterRowDef);
    }
}

// LibreOffice and Word state a row's definition once more after a table nested in one of its
// cells, before the row's next cell. A definition with the row's own cell edges whose text
// stands in the row's own cells (not deeper, as a nested table's does: \itap2, or pandoc's
// \intbl\intbl), met before any cell of a nested row has ended, is the row's: the row goes
// on, so that it ends at its \row and the text after the table (a section break among it)
// is outside it.
void TMvRTFReader::TakeRestatedRowDefinition() {
    const auto edges = [](const TRTFTableRow& row) {
        std::vector<int> list;
        for (const TRTFTableCell& cell : row.cells) {
            list.push_back(cell.rightEdge);
        }
        return list;
    };
    if (FNestedRows == 1 && !FNestedCellEnded && Top().tableDepth <= 1 && FRowDef &&
        FOuterRowDef && edges(*FRowDef) == edges(*FOuterRowDef)) {
        FRowDef = std::move(FOuterRowDef);
        FNestedRows = 0;
    }
}

// Null when no side has been named or no row is being defined, and callers then drop the border
// word. The pointer leads into FRowDef or FCellDef, which other words replace, so it is for
// immediate use only.
TMvCustomBorder* TMvRTFReader::TargetBorder() {
    TRTFContext& c = Top();
    if (c.borderTarget == TRTFContext::BorderTarget::Row && FRowDef) {
        return FRowDef->borders.Side(c.borderSide);
    }
    if (c.borderTarget == TRTFContext::BorderTarget::Cell) {
        return FCellDef.borders.Side(c.borderSide);
    }
    return nullptr;
}

bool TMvRTFReader::SetParagraphBorder(int value, int offset) {
    const TRTFContext& c = Top();
    if (c.borderTarget != TRTFContext::BorderTarget::Paragraph) {
        return false;
    }
    // The between border's space is the bottom border's: the style keeps one value for both.
    if (c.borderSide == 4 && offset == 3) {
        return true;
    }
    // A width or space beyond an inch is damage: layout would give the text no room.
    if (offset == 1 || offset == 3) {
        value = std::clamp(value, 0, 1440);
    }
    const int first = c.borderSide == 5 ? 0 : c.borderSide;
    const int last = c.borderSide == 5 ? 3 : c.borderSide;
    SetParaProperty([&](TMvParagraphStyle& s) {
        for (int side = first; side <= last; ++side) {
            s.SetInt(spLeftBorderLineStyle + 4 * side + offset, value);
        }
    });
    return true;
}

// ---- list numbers ----

QString TMvRTFReader::ListGroupText(const Token& token) {
    if (token.kind == Token::Wide) {
        return QString(QChar(token.wide));
    }
    if (token.kind != Token::Byte) {
        return {};
    }
    // Characters below a space are the lengths and number places of a list level's text.
    const auto byte = static_cast<uchar>(token.byte);
    return byte < 0x20 ? QString(QChar(byte))
                       : rtfcodepage::Decode(CurrentCodePage(), QByteArrayView(&token.byte, 1));
}

void TMvRTFReader::ReadListTable() {
    QString levelText;
    bool readingText = false;
    ReadRestOfGroup([&](const Token& token, int) {
        if (token.kind == Token::Word && token.keyword &&
            token.keyword->action == Action::ListPart) {
            switch (token.keyword->value) {
                case rtfkeywords::lpList:
                    FListNumbers.BeginList();
                    break;
                case rtfkeywords::lpListId:
                    FListNumbers.SetListId(token.parameter);
                    break;
                case rtfkeywords::lpLevel:
                    FListNumbers.BeginLevel();
                    readingText = false;
                    break;
                case rtfkeywords::lpLevelFormat:
                    FListNumbers.SetLevelFormat(token.parameter);
                    break;
                case rtfkeywords::lpLevelStart:
                    FListNumbers.SetLevelStart(token.parameter);
                    break;
                case rtfkeywords::lpLevelText:
                    levelText.clear();
                    readingText = true;
                    break;
                default:
                    break;
            }
        } else if (readingText) {
            // The text ends after as many characters as its first one counts.
            levelText += ListGroupText(token);
            if (!levelText.isEmpty() && levelText.size() > levelText.at(0).unicode()) {
                FListNumbers.SetLevelText(levelText);
                readingText = false;
            }
        }
    });
    Pop();
}

void TMvRTFReader::ReadListOverrides() {
    int listId = 0;
    ReadRestOfGroup([&](const Token& token, int) {
        if (token.kind != Token::Word || !token.keyword) {
            return;
        }
        if (token.keyword->action == Action::ListPart &&
            token.keyword->value == rtfkeywords::lpListId) {
            listId = token.parameter;
        } else if (token.keyword->action == Action::ListOverride) {
            FListNumbers.AddOverride(token.parameter, listId);
        }
    });
    Pop();
}

void TMvRTFReader::ReadOwnNumbering() {
    TRTFListNumbers::Own numbering;
    QString* text = nullptr;
    ReadRestOfGroup([&](const Token& token, int depth) {
        if (token.kind == Token::Word && token.keyword &&
            token.keyword->action == Action::ListPart) {
            switch (token.keyword->value) {
                case rtfkeywords::lpNumberBullet:
                    numbering.format = TRTFListNumbers::Bullet;
                    break;
                case rtfkeywords::lpNumberFormat:
                    numbering.format = token.keyword->property;
                    break;
                case rtfkeywords::lpNumberStart:
                    numbering.start = token.parameter;
                    break;
                case rtfkeywords::lpTextAfter:
                    text = &numbering.after;
                    break;
                case rtfkeywords::lpTextBefore:
                    text = &numbering.before;
                    break;
                default:
                    break;
            }
        } else if (text && depth > 0) {
            *text += ListGroupText(token);
        }
    });
    Pop();
    if (!FStack.empty()) {
        FOwnNumberings.push_back(std::move(numbering));
        Top().ownNumbering = static_cast<int>(FOwnNumberings.size()) - 1;
    }
}

QString TMvRTFReader::ParagraphNumber() {
    const TRTFContext& c = Top();
    if (c.destination != TRTFDestination::Normal) {
        return {};
    }
    if (c.listOverride > 0) {
        return FListNumbers.Next(c.listOverride, c.listLevel);
    }
    if (c.ownNumbering >= 0) {
        return FListNumbers.Next(FOwnNumberings[static_cast<size_t>(c.ownNumbering)]);
    }
    FListNumbers.InterruptOwn();
    return {};
}

// ---- notes ----

void TMvRTFReader::InsertNoteMark(const QString& mark) {
    // The group's formatting is put back after the mark; held here, it is copied, not changed.
    TRTFContext& c = Top();
    const std::shared_ptr<TMvCharStyle> format = c.charFormat;
    const int named = c.namedChar;
    SetProperty(spSuperScript, 1);
    InsertRun(mark);
    c.charFormat = format;
    c.namedChar = named;
}

// The note's text, paragraph by paragraph; the groups inside that are no text (destinations,
// pictures, field instructions) are skipped.
void TMvRTFReader::ReadFootnote() {
    TRTFNote note;
    if (std::exchange(FMarkAwaitingNote, false)) {
        note.mark = QString::number(FNoteCount);
        note.linked = std::exchange(FLinkedMark, 0);
        note.format = std::move(FMarkFormat);
        note.namedFormat = FMarkNamedFormat;
    }
    const int codePage = CurrentCodePage();
    QString paragraph;
    QByteArray bytes;
    auto endParagraph = [&] {
        paragraph += rtfcodepage::Decode(codePage, bytes);
        bytes.clear();
        if (!paragraph.trimmed().isEmpty()) {
            note.paragraphs << paragraph.trimmed();
        }
        paragraph.clear();
    };
    int depth = 0;
    bool groupStarts = false;
    for (;;) {
        const Token token = NextToken();
        if (token.kind == Token::End) {
            break;
        }
        if (token.kind == Token::GroupStart || token.kind == Token::GroupEnd) {
            groupStarts = token.kind == Token::GroupStart;
            if (token.kind == Token::GroupStart) {
                ++depth;
            } else if (depth-- == 0) {
                break;
            }
            continue;
        }
        const bool firstOfGroup = std::exchange(groupStarts, false);
        switch (token.kind) {
            case Token::Byte:
                bytes.append(token.byte);
                break;
            case Token::Wide:
                paragraph += rtfcodepage::Decode(codePage, bytes) + QChar(token.wide);
                bytes.clear();
                break;
            case Token::Binary:
                ReadBinary(token.parameter, false);
                break;
            case Token::Word:
                if (firstOfGroup &&
                    (token.starred ||
                     (token.keyword && (token.keyword->action == Action::SkipGroup ||
                                        token.keyword->action == Action::Picture ||
                                        token.keyword->action == Action::FieldInstruction)))) {
                    ReadRestOfGroup([this](const Token& inner, int) {
                        if (inner.kind == Token::Binary) {
                            ReadBinary(inner.parameter, false);
                        }
                    });
                    --depth;
                } else if (token.keyword && token.keyword->action == Action::Par) {
                    endParagraph();
                }
                break;
            default:
                break;
        }
    }
    endParagraph();
    Pop();
    if (!note.paragraphs.isEmpty() || !note.mark.isEmpty()) {
        FNotes.push_back(std::move(note));
    }
}

void TMvRTFReader::PlaceNotes() {
    if (FNotes.empty()) {
        return;
    }
    // A note takes its mark's formatting, or the default one, whatever the group that ends
    // its section has.
    FStack.push_back(std::make_unique<TRTFContext>());
    ApplyDefaultFont(Top(), false);
    const std::shared_ptr<TMvCharStyle> defaultFormat = Top().charFormat;
    for (const TRTFNote& note : FNotes) {
        FParagraphStartPending = true;
        FNewParagraphNeeded = true;
        // A note's text looks like the text at its mark.
        Top().charFormat = note.format ? note.format : defaultFormat;
        Top().namedChar = note.format ? note.namedFormat : -1;
        if (!note.mark.isEmpty()) {
            InsertNoteMark(note.mark);
        }
        TMvTextParagraph* first = FParagraph;
        for (qsizetype i = 0; i < note.paragraphs.size(); ++i) {
            if (i > 0) {
                FParagraphStartPending = true;
                FNewParagraphNeeded = true;
            }
            InsertRun(i == 0 && !note.mark.isEmpty() ? u' ' + note.paragraphs[i]
                                                     : note.paragraphs[i]);
        }
        if (note.linked > 0 && !note.paragraphs.isEmpty()) {
            PlaceFootnoteText(note.linked, first, static_cast<int>(note.mark.size()) + 1);
        }
    }
    FStack.pop_back();
    FNotes.clear();
    FParagraphStartPending = true;
    FNewParagraphNeeded = true;
}

bool TMvRTFReader::PlaceFootnoteMark(int number, qsizetype length) {
    const int end = FParagraph->ParagraphMarkOffset();
    auto mark = std::make_unique<TMvFootnoteMark>();
    mark->SetNote(number);
    mark->PlaceBasePoints(
        {TMvPosition(FParagraph, end - static_cast<int>(length)), TMvPosition(FParagraph, end)});
    try {
        FDocument.InsertPlacedObject(std::move(mark));
    } catch (const EError&) {
        return false;
    }
    return true;
}

void TMvRTFReader::PlaceFootnoteText(int number, TMvTextParagraph* first, int textStart) {
    auto text = std::make_unique<TMvFootnoteText>();
    text->SetNote(number);
    text->PlaceBasePoints({TMvPosition(first, 0), TMvPosition(first, textStart),
                           TMvPosition(FParagraph, FParagraph->ParagraphMarkOffset())});
    try {
        FDocument.InsertPlacedObject(std::move(text));
    } catch (const EError&) {
        // The text stays as plain paragraphs.
    }
}

// ---- fields ----

QString TMvRTFReader::HyperlinkAddress(const QString& instruction) {
    // HYPERLINK "address" or HYPERLINK address, switches (\l, \o "tip" ...) aside.
    const QString text = instruction.trimmed();
    static const QString Word = QStringLiteral("HYPERLINK");
    if (!text.startsWith(Word, Qt::CaseInsensitive) ||
        (text.size() > Word.size() && !text.at(Word.size()).isSpace())) {
        return {};
    }
    qsizetype at = Word.size();
    while (at < text.size()) {
        while (at < text.size() && text.at(at).isSpace()) {
            ++at;
        }
        if (at >= text.size()) {
            break;
        }
        if (text.at(at) == u'\\') {
            // A switch; one that takes an argument has it next, quoted or not.
            const bool argument =
                at + 1 < text.size() && QStringView(u"lmnot").contains(text.at(at + 1));
            at += 2;
            if (argument) {
                while (at < text.size() && text.at(at).isSpace()) {
                    ++at;
                }
                if (at < text.size() && text.at(at) == u'"') {
                    const qsizetype close = text.indexOf(u'"', at + 1);
                    at = close < 0 ? text.size() : close + 1;
                } else {
                    while (at < text.size() && !text.at(at).isSpace()) {
                        ++at;
                    }
                }
            }
            continue;
        }
        if (text.at(at) == u'"') {
            const qsizetype close = text.indexOf(u'"', at + 1);
            return text.mid(at + 1, close < 0 ? -1 : close - at - 1);
        }
        qsizetype end = at;
        while (end < text.size() && !text.at(end).isSpace()) {
            ++end;
        }
        return text.mid(at, end - at);
    }
    return {};
}

void TMvRTFReader::ReadHyperlinkResult(const QString& url) {
    PrepareParagraph();
    // The result goes after the start, so the start stays before it.
    TMvBookmark start(true);
    start.SetPosition(FParagraph, FParagraph->ParagraphMarkOffset());
    ParseUntil(Depth());
    auto link = std::make_unique<TMvHyperlink>();
    link->SetUrl(url);
    try {
        FDocument.InsertObjectAround(std::move(link), start,
                                     TMvPosition(FParagraph, FParagraph->ParagraphMarkOffset()));
    } catch (const EError&) {
        // An empty result, or one the document refuses for an object, stays plain text.
    }
}

// ---- objects ----

bool TMvRTFReader::ExpectGroupStart() {
    Token token = NextToken();
    if (token.kind == Token::GroupEnd) {
        // The object's group ends early: it closes here, and what follows it is read on.
        FlushText();
        Pop();
        return false;
    }
    // The token is consumed and lost. False therefore covers two states, object group already
    // closed or still open, and finish in ReadObject tells them apart by the stack size.
    if (token.kind != Token::GroupStart) {
        return false;
    }
    Push();
    return true;
}

QString TMvRTFReader::ReadGroupText() {
    // The rest of the open group: its text; nested groups are skipped.
    QString text;
    QByteArray bytes;
    ReadRestOfGroup([&](const Token& token, int depth) {
        if (depth == 0 && token.kind == Token::Byte) {
            bytes.append(token.byte);
        } else if (depth == 0 && token.kind == Token::Wide) {
            // Waiting bytes are decoded ahead of the Unicode character to keep the order of the
            // text.
            text += rtfcodepage::Decode(CurrentCodePage(), bytes) + QChar(token.wide);
            bytes.clear();
        } else if (token.kind == Token::Binary) {
            ReadBinary(token.parameter, false);
        }
    });
    Pop();
    return (text + rtfcodepage::Decode(CurrentCodePage(), bytes)).trimmed();
}

QByteArray TMvRTFReader::ReadPayload() {
    // Hexadecimal text (two digits a byte; anything else between them is skipped) or \bin
    // data, up to the end of the open group.
    QByteArray payload;
    int high = -1;
    ReadRestOfGroup([&](const Token& token, int) {
        if (token.kind == Token::Binary) {
            payload += ReadBinary(token.parameter, true);
        } else if (token.kind == Token::Byte) {
            const int digit = HexValue(token.byte);
            if (digit < 0) {
                if (token.byte != ' ' && token.byte != '\t') {
                    NoteDamage(QStringLiteral("хибні дані вбудованого об'єкта"));
                }
                return;
            }
            if (high < 0) {
                high = digit;
            } else {
                payload.append(static_cast<char>(high * 16 + digit));
                high = -1;
            }
        }
    });
    Pop();
    return payload;
}

void TMvRTFReader::ReadObject() {
    if (FObjectDepth >= MaxObjectDepth) {
        SkipRestOfGroup();
        return;
    }
    ++FObjectDepth;
    PrepareParagraph();
    // Text read into the object goes after the start, so the start stays before it.
    TMvBookmark start(true);
    start.SetPosition(FParagraph, FParagraph->ParagraphMarkOffset());
    const size_t objectDepth = Depth();
    auto finish = [&] {
        while (Depth() >= objectDepth) {
            SkipRestOfGroup();
        }
        if (--FObjectDepth == 0) {
            FRenumberedFields.clear();
        }
    };
    // {\*\mvclass Name}
    if (!ExpectGroupStart()) {
        finish();
        return;
    }
    const Token classWord = NextToken();
    QString className;
    if (classWord.kind == Token::Word && classWord.keyword &&
        classWord.keyword->action == Action::ObjectClass) {
        className = ReadGroupText();
    } else {
        SkipRestOfGroup();
    }
    std::unique_ptr<TMvTextObject> object;
    auto& list = const_cast<TMvObjectList&>(FDocument.ObjectList());
    if (const TMvClassRegistry::Factory* factory =
            TMvClassRegistry::Instance().Find(className.toLatin1())) {
        try {
            TMvReader none{QByteArray()};
            std::unique_ptr<TMvStreamable> made = (*factory)(none, &list);
            if (auto* textObject = dynamic_cast<TMvTextObject*>(made.get())) {
                made.release();
                object.reset(textObject);
            }
        } catch (const EError&) {
            object.reset();
        }
    }
    const bool atomic = object && object->IsAtomic();
    // {\mvobjtxt ...}
    if (!ExpectGroupStart()) {
        finish();
        return;
    }
    if (atomic) {
        SkipRestOfGroup();
    } else {
        Top().destination = TRTFDestination::ObjectText;
        const size_t textDepth = Depth();
        const Token first = NextToken();
        if (!(first.kind == Token::Word && first.keyword &&
              first.keyword->action == Action::ObjectText)) {
            HandleToken(first);
        }
        ParseUntil(textDepth);
        FlushText();
    }
    // {\*\mvprops ...}
    if (!object || !ExpectGroupStart()) {
        finish();
        return;
    }
    const QByteArray payload = ReadPayload();
    // A damaged payload keeps the properties read so far.
    auto readProperties = [&](TMvTextObject& target) {
        try {
            TMvReader reader(payload);
            mvstream::ReadProperties(reader, target);
        } catch (const EError&) {
            NoteDamage(
                QStringLiteral("пошкоджені властивості вбудованого об'єкта «%1»").arg(className));
        }
    };
    // Objects are placed with their properties read, so that they place themselves as these
    // describe: a field makes its text from them, a region finds its parts in the text it
    // wraps.
    readProperties(*object);
    try {
        if (atomic) {
            const int writtenID = object->InputID();
            TMvTextObject* placed = FDocument.InsertObjectAt(std::move(object), start);
            FParagraph = static_cast<TMvTextParagraph*>(placed->EndPos().Paragraph());
            if (placed->InputID() != writtenID) {
                FRenumberedFields.push_back({placed, writtenID});
            }
        } else {
            // An object whose text ended with a paragraph end takes that paragraph's mark in.
            const bool markIncluded = FParagraphStartPending && FNewParagraphNeeded;
            TMvTextObject* placed = FDocument.InsertObjectAround(
                std::move(object), start,
                TMvPosition(FParagraph, markIncluded ? FParagraph->Length()
                                                     : FParagraph->ParagraphMarkOffset()));
            RestoreSharedNumbers(*placed);
        }
    } catch (const EError&) {
        // A range the document refuses for an object (an empty one ...) leaves the text plain.
    }
    finish();
}

void TMvRTFReader::RestoreSharedNumbers(const TMvTextObject& container) {
    // The copies of a field in the rows of a region share its number. They are placed before
    // the region is, so the document numbered them anew; inside the region they may have their
    // written numbers back.
    std::erase_if(FRenumberedFields, [&](const TRenumberedField& field) {
        // A field outside this container stays in the list, as a region further out may still
        // contain it.
        if (!field.object->IsWithin(&container)) {
            return false;
        }
        field.object->SetInputID(field.writtenID);
        FDocument.NumberInputObject(*field.object);
        return true;
    });
}

// ---- pictures ----

void TMvRTFReader::ReadPicture() {
    // A floating picture (a court's emblem above the text) is a drawing object whose picture
    // is one of its properties: it is read as a picture in the text where the object stands.
    // Its stand-in for readers without drawing objects then repeats it and is left out.
    const TRTFContext& c = Top();
    const bool text = c.destination == TRTFDestination::Normal ||
                      c.destination == TRTFDestination::ObjectText;
    // Of a drawing object's pictures only its own ("pib") is shown, not a fill's or a line's.
    const bool shapes = c.inShape && FShapeProperty == u"pib";
    if (!(text || shapes) || (c.inShapeResult && FShapePictureRead)) {
        SkipRestOfGroup();
        return;
    }
    FShapePictureRead = FShapePictureRead || c.inShape;
    // The picture's words and its data (hexadecimal digits, or \bin bytes) at the group's own
    // level; groups inside it (\*\picprop ...) hold nothing of the picture itself.
    int blip = -1;
    int goalWidth = 0;
    int goalHeight = 0;
    int scaleX = 100;
    int scaleY = 100;
    QByteArray data;
    int high = -1;
    ReadRestOfGroup([&](const Token& token, int depth) {
        if (token.kind == Token::Binary) {
            data += ReadBinary(std::max(token.parameter, 0), depth == 0);
        } else if (depth > 0) {
            return;
        } else if (token.kind == Token::Byte) {
            const int digit = HexValue(token.byte);
            if (digit < 0) {
                return;
            }
            if (high < 0) {
                high = digit;
            } else {
                data.append(static_cast<char>(high * 16 + digit));
                high = -1;
            }
        } else if (token.kind == Token::Word && token.keyword &&
                   token.keyword->action == Action::PicturePart) {
            const int n = token.hasParameter ? token.parameter : 0;
            switch (token.keyword->value) {
                case rtfkeywords::ppPng:
                case rtfkeywords::ppJpeg:
                case rtfkeywords::ppOtherBlip:
                    blip = token.keyword->value;
                    break;
                case rtfkeywords::ppGoalWidth:
                    goalWidth = std::clamp(n, 0, mvpicture::MaxSide);
                    break;
                case rtfkeywords::ppGoalHeight:
                    goalHeight = std::clamp(n, 0, mvpicture::MaxSide);
                    break;
                case rtfkeywords::ppScaleX:
                    scaleX = n > 0 ? std::min(n, MaxPictureScale) : 100;
                    break;
                case rtfkeywords::ppScaleY:
                    scaleY = n > 0 ? std::min(n, MaxPictureScale) : 100;
                    break;
                default:
                    break;
            }
        }
    });
    Pop();
    // Metafiles and device bitmaps are left out; their text is none. A \pict that took the
    // outermost group's rest leaves no group to place it in.
    if ((blip != rtfkeywords::ppPng && blip != rtfkeywords::ppJpeg) || data.isEmpty() ||
        FStack.empty()) {
        return;
    }
    auto picture = std::make_unique<TMvPictureObject>();
    picture->SetFormat(blip == rtfkeywords::ppJpeg ? pfJpeg : pfPng);
    picture->SetData(data);
    picture->SetGoalWidth(goalWidth);
    picture->SetGoalHeight(goalHeight);
    picture->SetScaleX(scaleX);
    picture->SetScaleY(scaleY);
    PrepareParagraph();
    const int at = FParagraph->ParagraphMarkOffset();
    try {
        FDocument.InsertObjectAt(std::move(picture), TMvPosition(FParagraph, at));
        // The picture's character has the group's formatting, as text there would (hidden
        // text, the font whose descent the line keeps below the picture).
        FDocument.SetCharStyle(*FParagraph, at, at + 1, *CharStyle());
    } catch (const EError&) {
        // A place that takes no object (inside a field) keeps no picture.
    }
}

// ---- control words ----

void TMvRTFReader::HandleWord(const Token& token) {
    if (!token.keyword) {
        return;
    }
    TRTFContext& c = Top();
    const rtfkeywords::Keyword& k = *token.keyword;
    const int n = token.parameter;
    const bool has = token.hasParameter;
    const bool inFontTable = c.destination == TRTFDestination::FontTable;
    const bool inStyleSheet = c.destination == TRTFDestination::StyleSheet;
    auto section = [this]() -> TMvSection& { return LastSection(); };
    switch (k.action) {
        case Action::Symbol:
        case Action::Unicode:
        case Action::Binary:
        case Action::Ignored:
            break;
        case Action::FieldResult:
            ReadFieldResult();
            break;
        case Action::Field:
            BeginField();
            break;
        case Action::FieldInstruction:
            ReadFieldInstruction();
            break;
        case Action::HeaderFooter:
            ReadHeaderFooter(static_cast<TMvHeaderFooterKind>(k.value));
            break;
        case Action::HeaderY:
            if (has && n >= 0) {
                section().SetHeaderY(n);
            }
            break;
        case Action::FooterY:
            if (has && n >= 0) {
                section().SetFooterY(n);
            }
            break;
        case Action::SectionBreak:
            if (c.destination == TRTFDestination::Normal && !FInHeaderFooter) {
                section().SetContinuous(k.value == 1);
            }
            break;
        case Action::Sectd:
            // A section after a break starts with the orientation and options off, as the
            // section definition resets them; its size and margins follow in words of their own.
            if (FDocument.SectionCount() > 1 && c.destination == TRTFDestination::Normal &&
                !FInHeaderFooter) {
                section().SetLandscape(false);
                section().SetMarginMirror(false);
                section().SetTitlePage(false);
                section().SetContinuous(false);
                section().SetHeaderY(720);
                section().SetFooterY(720);
            }
            break;
        case Action::Row:
            // A row with fewer cells than its definition ends here all the same.
            if (c.destination == TRTFDestination::Normal ||
                c.destination == TRTFDestination::ObjectText) {
                TakeRestatedRowDefinition();
                if (FNestedRows > 0) {
                    EndNestedRow();
                } else {
                    EndRow();
                }
            }
            break;
        case Action::Property: {
            // An enumerated property takes only a value of its enumeration (\qc7 is \qc).
            const TMvEnumInfo* type = mvattributes::Info(k.property).enumType;
            const bool valid = !type || (n >= 0 && n < type->Count());
            if (k.property == spUnderlineStyle) {
                // The word names the style; its parameter turns it on or off (\ulth2 is
                // thick, \ulth0 none), as word processors read it.
                SetProperty(k.property, has && n == 0 ? utNone : k.value);
                break;
            }
            SetProperty(k.property, has && valid ? n : k.value);
            break;
        }
        case Action::Par:
            if (c.destination != TRTFDestination::Normal &&
                c.destination != TRTFDestination::ObjectText) {
                break;
            }
            EndParagraph();
            FParagraphStartPending = true;
            FNewParagraphNeeded = true;
            break;
        case Action::Sect:
            if (c.destination == TRTFDestination::Normal && FCell < 0 && !FInHeaderFooter &&
                FParagraph->Flow()->IsSection()) {
                BreakSection();
            }
            break;
        case Action::Pard:
            ResetParagraphFormatting();
            if (c.borderTarget == TRTFContext::BorderTarget::Paragraph) {
                c.borderTarget = TRTFContext::BorderTarget::None;
            }
            break;
        case Action::Plain:
            ResetCharFormatting();
            break;
        case Action::ParagraphStyle:
        case Action::CharStyle: {
            const bool paragraph = k.action == Action::ParagraphStyle;
            if (inStyleSheet) {
                c.defining = paragraph ? TRTFContext::StyleClass::Paragraph
                                       : TRTFContext::StyleClass::Character;
                c.styleNumber = has ? n : 0;
                break;
            }
            TMvCustomStyle* style = StyleOfNumber(has ? n : 0);
            if (paragraph) {
                if (auto* p = dynamic_cast<TMvParagraphStyle*>(style)) {
                    c.paraFormat = CloneStyle(*p);
                    c.namedPara = n;
                    c.paraChanged = true;
                    // The style's character attributes hold for its text, as in the word
                    // processors that rely on the stylesheet instead of repeating them.
                    ApplyStyleCharacters(*p);
                }
            } else if (style && !dynamic_cast<TMvParagraphStyle*>(style)) {
                c.charFormat = CloneStyle(*static_cast<TMvCharStyle*>(style));
                c.namedChar = n;
            }
            break;
        }
        case Action::DropStyle:
            if (inStyleSheet) {
                c.defining = TRTFContext::StyleClass::None;
            }
            break;
        case Action::BasedOn:
            if (inStyleSheet && has) {
                c.baseStyleNumber = n == 222 || !StyleOfNumber(n) ? -1 : n;
            }
            break;
        case Action::NextStyle:
            if (inStyleSheet && has && n >= 0 && n <= MaxTableNumber) {
                c.nextStyleNumber = n;
            }
            break;
        case Action::FontTable:
            c.destination = TRTFDestination::FontTable;
            c.semicolonSeparates = true;
            c.tableLevel = 0;
            c.font = TRTFFontDef();
            break;
        case Action::Font:
            if (inFontTable) {
                c.font.number = has ? n : 0;
                c.font.pending = true;
            } else if (const TRTFFontDef* font = has ? FontOfNumber(n) : nullptr) {
                if (!font->faceName.isEmpty()) {
                    SetCharProperty(spFontName,
                                    [&](TMvCharStyle& s) { s.SetFontName(font->faceName); });
                }
                c.codePage = CodePageOf(*font);
            }
            break;
        case Action::FontFamily:
            if (inFontTable) {
                static const char* const faces[] = {
                    "", "Times New Roman", "Arial", "Courier New", "Script", "Symbol"};
                c.font.defaultFace = QString::fromLatin1(faces[k.value]);
                c.font.pending = true;
            }
            break;
        case Action::FontCharSet:
            if (inFontTable) {
                c.font.charSet = has ? n : 0;
            }
            break;
        case Action::FontPitch:
            if (inFontTable) {
                c.font.pitch = has ? n : 0;
            }
            break;
        case Action::FontCodePage:
            if (inFontTable) {
                c.font.codePage = has ? n : 0;
            }
            break;
        case Action::DefaultFont:
            FDefaultFont = has ? n : 0;
            break;
        case Action::AnsiCodePage:
            if (has && n > 0) {
                FAnsiCodePage = n;
            }
            break;
        case Action::ColorTable:
            c.destination = TRTFDestination::ColorTable;
            c.semicolonSeparates = true;
            c.colour = clNone;
            break;
        case Action::Red:
        case Action::Green:
        case Action::Blue: {
            const int shift = k.action == Action::Red ? 0 : k.action == Action::Green ? 8 : 16;
            if (c.colour == clNone) {
                c.colour = 0;
            }
            c.colour = (c.colour & ~(0xFF << shift)) | ((std::clamp(n, 0, 255)) << shift);
            break;
        }
        case Action::ForeColor:
        case Action::BackColor: {
            const int index = has ? n : 0;
            if (index < 0 || index >= static_cast<int>(FColours.size())) {
                break;
            }
            const qint32 colour = ColourOf(index);
            const int property = k.action == Action::ForeColor ? spFontColor : spBackFontColor;
            SetCharProperty(property, [&](TMvCharStyle& s) { s.SetInt(property, colour); });
            break;
        }
        case Action::FontSize: {
            const int height = (has ? n : 24) / 2;
            SetCharProperty(spHeight, [&](TMvCharStyle& s) { s.SetHeight(height); });
            break;
        }
        case Action::Underline: {
            const int style = !has || n != 0 ? utSingle : utNone;
            SetCharProperty(spUnderlineStyle,
                            [&](TMvCharStyle& s) { s.SetInt(spUnderlineStyle, style); });
            break;
        }
        case Action::NoSuperSub:
            SetCharProperty(spSuperScript, [](TMvCharStyle& s) {
                s.SetSuperScript(false);
                s.SetSubScript(false);
            });
            break;
        case Action::LineSpacing: {
            const int value = has ? n : 0;
            SetParaProperty([&](TMvParagraphStyle& s) {
                if (value < 0) {
                    s.SetInt(spLineSpacingMethod, sbExactly);
                    s.SetFloat(spLineSpacing, static_cast<float>(-value));
                } else if (value == 1000) {
                    s.SetInt(spLineSpacingMethod, sbNone);
                    s.SetFloat(spLineSpacing, 1000.0F);
                } else {
                    s.SetInt(spLineSpacingMethod, sbAtLeast);
                    s.SetFloat(spLineSpacing, static_cast<float>(value));
                }
            });
            break;
        }
        case Action::LineMultiple:
            if ((has ? n : 0) == 1) {
                SetParaProperty([](TMvParagraphStyle& s) {
                    s.SetFloat(spLineSpacing, s.GetFloat(spLineSpacing) / 240.0F);
                    s.SetInt(spLineSpacingMethod, sbMultiple);
                });
            }
            break;
        case Action::TabStop: {
            const int position = has ? n : 0;
            const int kind = c.tabKind;
            const QChar leader = c.tabLeader;
            SetParaProperty([&](TMvParagraphStyle& s) { s.SetTab(position, kind, leader); });
            c.tabKind = 0;
            c.tabLeader = u' ';
            break;
        }
        case Action::TabKind:
            c.tabKind = k.value;
            break;
        case Action::TabLeader:
            c.tabLeader = QChar(static_cast<char16_t>(k.value));
            break;
        case Action::IgnoredText:
            c.destination = TRTFDestination::IgnoredText;
            break;
        case Action::SkipGroup:
            SkipRestOfGroup();
            break;
        case Action::StyleSheet:
            c.destination = TRTFDestination::StyleSheet;
            c.semicolonSeparates = true;
            c.tableLevel = 0;
            break;
        case Action::PaperWidth:
            if (has && n > 0) {
                section().SetPaperWidth(n);
            }
            break;
        case Action::PaperHeight:
            if (has && n > 0) {
                section().SetPaperHeight(n);
            }
            break;
        case Action::MarginLeft:
            section().SetLeftMargin(has ? n : 0);
            break;
        case Action::MarginRight:
            section().SetRightMargin(has ? n : 0);
            break;
        case Action::MarginTop:
            section().SetTopMargin(has ? n : 0);
            break;
        case Action::MarginBottom:
            section().SetBottomMargin(has ? n : 0);
            break;
        case Action::Gutter:
            section().SetGutter(has ? n : 0);
            break;
        case Action::MarginMirror:
            section().SetMarginMirror(true);
            break;
        case Action::Landscape:
            section().SetLandscape(true);
            break;
        case Action::TitlePage:
            section().SetTitlePage(true);
            break;
        case Action::PaperSize:
            if (has) {
                section().SetPaperSize(mvpaper::FromCode(n));
            }
            break;
        case Action::InTable:
            c.inTable = true;
            ++c.tableDepth;
            break;
        case Action::TableDepth:
            if (has && n >= 0) {
                c.tableDepth = n;
                c.inTable = c.inTable || n > 0;
            }
            break;
        case Action::RowDefinition:
            c.borderTarget = TRTFContext::BorderTarget::None;
            if (FTable && FCell >= 0 &&
                (c.destination == TRTFDestination::Normal ||
                 c.destination == TRTFDestination::ObjectText)) {
                BeginNestedRow();  // a row inside a cell of the row being read
                break;
            }
            FRowDef = std::make_unique<TRTFTableRow>();
            FRowDefinitionStarted = true;
            FNewParagraphNeeded = false;
            break;
        case Action::RowGap:
        case Action::RowLeft:
        case Action::RowHeight:
        case Action::RowHeader:
        case Action::RowKeep:
        case Action::RowAlign:
            if (!FRowDef) {
                break;
            }
            switch (k.action) {
                case Action::RowGap:
                    FRowDef->gap = n;
                    break;
                case Action::RowLeft:
                    FRowDef->leftIndent = n;
                    break;
                case Action::RowHeight:
                    FRowDef->height = std::abs(n);
                    break;
                case Action::RowHeader:
                    FRowDef->header = true;
                    break;
                case Action::RowKeep:
                    FRowDef->keep = true;
                    break;
                default:
                    FRowDef->alignment = k.value;
            }
            break;
        case Action::RowBorder:
            c.borderTarget = TRTFContext::BorderTarget::Row;
            c.borderSide = k.value;
            break;
        case Action::CellBorder:
            FCellDef.sides |= static_cast<quint8>(1 << k.value);
            c.borderTarget = TRTFContext::BorderTarget::Cell;
            c.borderSide = k.value;
            break;
        case Action::ParagraphBorder:
            c.borderTarget = TRTFContext::BorderTarget::Paragraph;
            c.borderSide = k.value;
            break;
        case Action::BorderStyle:
            if (SetParagraphBorder(k.value, 0)) {
                break;
            }
            if (TMvCustomBorder* border = TargetBorder()) {
                border->SetLineStyle(static_cast<TMvBorderLineStyle>(k.value));
            }
            break;
        case Action::BorderShadow:
            if (c.borderTarget == TRTFContext::BorderTarget::Paragraph) {
                SetProperty(spParaBorderShadowed, 1);
            } else if (c.borderTarget == TRTFContext::BorderTarget::Row && FRowDef) {
                FRowDef->borders.SetShadowed(true);
            } else if (c.borderTarget == TRTFContext::BorderTarget::Cell) {
                FCellDef.borders.SetShadowed(true);
            }
            break;
        case Action::BorderWidth:
            if (SetParagraphBorder(n, 1)) {
                break;
            }
            if (TMvCustomBorder* border = TargetBorder()) {
                border->SetWidth(n);
            }
            break;
        case Action::BorderColor: {
            const int index = has ? n : 0;
            if (index < 0 || index >= static_cast<int>(FColours.size())) {
                break;
            }
            if (SetParagraphBorder(ColourOf(index), 2)) {
                break;
            }
            if (TMvCustomBorder* border = TargetBorder()) {
                border->SetColor(ColourOf(index));
            }
            break;
        }
        case Action::BorderSpace:
            if (SetParagraphBorder(n, 3)) {
                break;
            }
            if (TMvCustomBorder* border = TargetBorder()) {
                border->SetSpace(n);
            }
            break;
        case Action::CellRight:
            if (!FRowDef) {
                break;
            }
            FCellDef.rightEdge = n;
            if (FRowDef->cells.size() < 63) {
                FRowDef->cells.push_back(FCellDef);
            }
            FCellDef = TRTFTableCell();
            if (c.borderTarget == TRTFContext::BorderTarget::Cell) {
                c.borderTarget = TRTFContext::BorderTarget::None;
            }
            break;
        case Action::CellMerge:
            switch (k.value) {
                case rtfkeywords::cmFirst:
                    FCellDef.mergeFirst = true;
                    break;
                case rtfkeywords::cmContinue:
                    FCellDef.merged = true;
                    break;
                case rtfkeywords::cmVerticalFirst:
                    FCellDef.verticalFirst = true;
                    break;
                default:
                    FCellDef.verticalContinue = true;
                    break;
            }
            break;
        case Action::CellShading:
            if (k.value == rtfkeywords::csPercent) {
                FCellDef.shading = std::clamp(n, 0, 10000);
            } else if (has && n >= 0 && n < static_cast<int>(FColours.size())) {
                (k.value == rtfkeywords::csBackColor ? FCellDef.backColour : FCellDef.foreColour) =
                    ColourOf(n);
            }
            break;
        case Action::CellPadding:
            FCellDef.padding.value[static_cast<size_t>(k.value)] = n;
            break;
        case Action::CellPaddingUnit:
            FCellDef.padding.unit[static_cast<size_t>(k.value)] = n;
            break;
        case Action::RowPadding:
        case Action::RowPaddingUnit:
            if (FRowDef) {
                auto& part =
                    k.action == Action::RowPadding ? FRowDef->padding.value : FRowDef->padding.unit;
                part[static_cast<size_t>(k.value)] = n;
            }
            break;
        case Action::CellVerticalAlign:
            FCellDef.verticalAlignment = k.value;
            break;
        case Action::Cell:
            if (c.destination == TRTFDestination::Normal ||
                c.destination == TRTFDestination::ObjectText) {
                EndCell();
            }
            break;
        case Action::ListTable:
            ReadListTable();
            break;
        case Action::ListOverrideTable:
            ReadListOverrides();
            break;
        case Action::ParagraphNumbering:
            ReadOwnNumbering();
            break;
        case Action::ListOverride:
            c.listOverride = n;
            break;
        case Action::ListLevel:
            c.listLevel = n;
            break;
        case Action::ListText:
            c.listText = true;
            break;
        case Action::ListPart:
            break;
        case Action::FootnoteMark:
            if (c.destination == TRTFDestination::Normal ||
                c.destination == TRTFDestination::ObjectText) {
                FMarkAwaitingNote = true;
                const QString mark = QString::number(++FNoteCount);
                // The mark's own group is usually superscript already; its text is not.
                FMarkFormat = CloneStyle(*c.charFormat);
                FMarkFormat->ResetAttribute(spSuperScript);
                FMarkNamedFormat = FMarkFormat->SameAs(*c.charFormat) ? c.namedChar : -1;
                InsertNoteMark(mark);
                // Marks inside an embedded object stay text: the object writes its own text.
                FLinkedMark = FObjectDepth == 0 && PlaceFootnoteMark(FNoteCount, mark.size())
                                  ? FNoteCount
                                  : 0;
            }
            break;
        case Action::Footnote:
            ReadFootnote();
            break;
        case Action::UnicodeSkip:
            c.unicodeSkip = std::clamp(has ? n : 1, 0, 16);
            break;
        case Action::Object:
            if (c.destination == TRTFDestination::Normal ||
                c.destination == TRTFDestination::ObjectText) {
                ReadObject();
            }
            break;
        case Action::ObjectClass:
        case Action::ObjectText:
        case Action::ObjectProps:
            // Outside an object these groups hold nothing for the document.
            SkipRestOfGroup();
            break;
        case Action::Picture:
            ReadPicture();
            break;
        case Action::Shape:
            FShapePictureRead = false;
            FShapeProperty.clear();
            break;
        case Action::ShapeInstruction:
            // The properties' names and values are no text.
            c.destination = TRTFDestination::IgnoredText;
            c.inShape = true;
            break;
        case Action::ShapeResult:
            c.inShapeResult = true;
            break;
        case Action::ShapePropertyName:
            if (c.inShape) {
                FShapeProperty = ReadAllGroupText().trimmed();
            }
            break;
        case Action::ShapePicture:
        case Action::PicturePart:
            break;
    }
}
