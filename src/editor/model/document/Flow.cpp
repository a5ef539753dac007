/*
 * Keeps runs of consecutive paragraphs as flows, which are either sections with a page setup or
 * table cells, and streams them as properties. A flow stores pointers to its first and last
 * paragraph, and counts, order and file positions are worked out from those paragraphs' current
 * indexes. On reading, the flows array as owner supplies the document, the paragraphs are handed
 * to that document, and a cell is then attached to a table paragraph that is already there. That
 * order matters, because a cell's place is checked against its own first paragraph. Input that
 * breaks a rule ends in InvalidValue.
 */
#include "editor/model/document/Flow.h"

#include <QtEndian>

#include "editor/model/document/NativeFilter.h"
#include "editor/model/document/TextStorage.h"

namespace {

// Finds the document for a flow being read. The cast gives null for a null owner as well as for
// one of another class, so both end in InvalidValue, which must not return because flows is
// dereferenced next.
TMvTextStorage& OwnerDocument(TMvStreamable* owner) {
    auto* flows = dynamic_cast<TMvFlowsArray*>(owner);
    if (!flows) {
        TMvReader::InvalidValue();
    }
    return flows->Document();
}

}  // namespace

const TMvEnumInfo& VerticalAlignType() {
    // The names stand in the order of the enumerators' values (vaTop 0, vaCenter 1, vaBottom 2),
    // so a new enumerator needs its name at the same place here.
    static const TMvEnumInfo type{"TMvVerticalAlign", {"vaTop", "vaCenter", "vaBottom"}};
    return type;
}

const TMvEnumInfo& VerticalMergeType() {
    static const TMvEnumInfo type{"TMvVerticalMerge", {"vmNone", "vmFirst", "vmContinue"}};
    return type;
}

// ---- flows ----

TMvFlow::TMvFlow(TMvTextStorage& document) : FDocument(&document) {}

TMvFlow::TMvFlow(TMvReader&, TMvStreamable* owner) : FDocument(&OwnerDocument(owner)) {}

void TMvFlowsArray::InsertAt(int index, TMvArrayItem* item) {
    if (!static_cast<TMvFlow*>(item)->IsSection()) {
        // A cell's index counts from the start of the whole array, while the tail counts from its
        // own start. With 3 sections and 5 flows, index 4 becomes tail position 1, and index 1,
        // which lies among the sections, is clamped to 0.
        InsertIntoTail(std::clamp(index - HeadCount(), 0, Count() - HeadCount()), item);
        return;
    }
    // An index equal to HeadCount() is allowed: it puts the section at the end of the head, just
    // before the first cell.
    if (index > HeadCount()) {
        TMvReader::InvalidValue();
    }
    TMvTypedArray::InsertAt(index, item);
}

// Both ends count, so first index 4 and last index 6 give 3. A flow with either end unset has 0.
int TMvFlow::ParagraphCount() const {
    return FFirst && FLast ? FLast->Index() - FFirst->Index() + 1 : 0;
}

// Orders a section before a cell, whatever their paragraphs. TMvTableCell overrides this and
// returns 1 against a section, the mirror of the -1 given here, so the order is the same from both
// sides.
int TMvFlow::Compare(const TMvArrayItem& item) const {
    const auto& other = static_cast<const TMvFlow&>(item);
    if (IsSection() != other.IsSection()) {
        return IsSection() ? -1 : 1;
    }
    // A flow without paragraphs gets -1 and so sorts before those that start at index 0 or later.
    const int a = FFirst ? FFirst->Index() : -1;
    const int b = other.FFirst ? other.FFirst->Index() : -1;
    return a < b ? -1 : a > b ? 1 : 0;
}

// Walks the document's paragraphs by index from the first to the last. When the flow has no
// paragraphs the loop does not run and an empty list is written.
void TMvFlow::WriteParagraphs(TMvWriter& writer) const {
    writer.WriteListBegin();
    for (int i = FFirst ? FFirst->Index() : 0; FLast && i <= FLast->Index(); ++i) {
        mvstream::WriteObject(writer, *FDocument->Paragraphs(i));
    }
    writer.WriteListEnd();
}

void TMvFlow::ReadParagraphs(TMvReader& reader) {
    if (FFirst) {
        TMvReader::InvalidValue();  // read once
    }
    reader.ReadListBegin();
    while (!reader.EndOfList()) {
        // The flow is the owner of the paragraph while it is read, and is passed on so that the
        // document knows which flow the paragraph joins.
        FDocument->AppendLoadedParagraph(mvstream::ReadObjectAs<TMvParagraph>(reader, this), *this);
    }
    reader.ReadListEnd();
}

void TMvFlow::DefineProperties(TMvFiler& filer) {
    filer.DefineProperty(
        "Paragraphs", [this](TMvReader& r) { ReadParagraphs(r); },
        [this](TMvWriter& w) { WriteParagraphs(w); }, true);
}

// ---- sections ----

TMvSection::TMvSection(TMvTextStorage& document) : TMvFlow(document) {
    // Takes over the margins, gutter, orientation and mirroring, but not the paper, which stays at
    // the A4 of the member initialisers. The fields are set without their setters, yet count as
    // given because FSetupGiven starts as sgAll.
    const TMvPageStyle& page = document.DefaultPageStyle();
    FLeftMargin = page.LeftMargin();
    FRightMargin = page.RightMargin();
    FTopMargin = page.TopMargin();
    FBottomMargin = page.BottomMargin();
    FGutter = page.Gutter();
    FLandscape = page.Landscape();
    FMarginMirror = page.MarginMirror();
}

TMvSection::TMvSection(TMvReader& reader, TMvStreamable* owner) : TMvFlow(reader, owner) {}

// Defined here because the header only forward-declares TMvTextStorage, and destroying the
// unique_ptr array needs the complete type.
TMvSection::~TMvSection() = default;

// Takes ownership of the text and destroys the one held before for this kind; a null text removes
// it. The kind is used as an array index unchecked, so it must be below HeaderFooterKindCount.
void TMvSection::SetHeaderFooter(TMvHeaderFooterKind kind, std::unique_ptr<TMvTextStorage> text) {
    FHeadersFooters[static_cast<size_t>(kind)] = std::move(text);
}

bool TMvSection::HasHeadersFooters() const {
    return std::any_of(FHeadersFooters.begin(), FHeadersFooters.end(),
                       [](const auto& text) { return text != nullptr; });
}

// Relies on the enum listing the footer kinds in the same order as the header kinds, so that a
// header kind's value serves as an offset from either base. The left footer, for example, is
// hfFooter (4) + hfHeaderLeft (1) = 5, hfFooterLeft. On a title page the result is returned even
// when null, without falling back to the general text.
TMvTextStorage* TMvSection::PageHeaderFooter(bool footer, bool firstOfSection,
                                             int pageNumber) const {
    const int base = footer ? hfFooter : hfHeader;
    auto kind = [base](int offset) { return static_cast<TMvHeaderFooterKind>(base + offset); };
    if (firstOfSection && FTitlePage) {
        return HeaderFooter(kind(hfHeaderFirst));
    }
    if (TMvTextStorage* side =
            HeaderFooter(kind(pageNumber % 2 == 0 ? hfHeaderLeft : hfHeaderRight))) {
        return side;
    }
    return HeaderFooter(kind(hfHeader));
}

void TMvSection::SetPaperSize(TMvPaperSize size) {
    // An ordinal outside the paper table becomes custom, so the table lookup below is not reached
    // with a bad index. SetPaperSizeCode depends on this check for its unchecked cast.
    if (size < 0 || size >= PaperSizeCount) {
        size = psCustom;
    }
    FPaperSize = size;
    FPaperSizeCode = size & 0x7F;
    FSetupGiven |= sgPaper;
    // A custom size keeps the current width and height. For the others the fields are set
    // directly, since SetPaperWidth and SetPaperHeight would turn the size back to custom on a
    // change.
    if (size != psCustom) {
        const TPaperDescription& paper = mvpaper::Description(size);
        FPaperWidth = paper.width;
        FPaperHeight = paper.height;
    }
}

void TMvSection::SetPaperSizeCode(int code) {
    SetPaperSize(static_cast<TMvPaperSize>(code));
}

void TMvSection::SetPaperWidth(int v) {
    // The paper counts as given even when the width does not change. Setting 11906 on an A4
    // section leaves it A4, while 12000 makes it custom and keeps the height.
    FSetupGiven |= sgPaper;
    if (v != FPaperWidth) {
        FPaperWidth = v;
        FPaperSize = psCustom;
        FPaperSizeCode = psCustom;
    }
}

void TMvSection::SetPaperHeight(int v) {
    FSetupGiven |= sgPaper;
    if (v != FPaperHeight) {
        FPaperHeight = v;
        FPaperSize = psCustom;
        FPaperSizeCode = psCustom;
    }
}

// With mirrored margins an odd page starts at the right margin, and the left margin and gutter end
// up on the other side. With margins 1140 and 570 and a gutter of 200, an even page starts at 1340
// and an odd one at 570; TextWidth() is the same for both.
int TMvSection::LeftOffset(int pageNumber) const {
    if (FMarginMirror && pageNumber % 2 == 1) {
        return FRightMargin;
    }
    return FLeftMargin + FGutter;
}

const TMvPropertyList& TMvSection::Properties() const {
    static const TMvPropertyList list =
        TMvPropertyList::Of<TMvSection>(&ClassProperties(), [](auto& p) {
            using S = TMvSection;
            // The size comes before the width and height because its setter overwrites both from
            // the paper table. A custom width that follows it survives and makes the size custom
            // again.
            p.Enum("PaperSize", mvpaper::PaperSizeType(), &S::PaperSize, &S::SetPaperSize);
            p.Integer("PaperSizeCode", &S::PaperSizeCode, &S::SetPaperSizeCode);
            p.Integer("PaperWidth", &S::PaperWidth, &S::SetPaperWidth);
            p.Integer("PaperHeight", &S::PaperHeight, &S::SetPaperHeight);
            p.Integer("LeftMargin", &S::LeftMargin, &S::SetLeftMargin);
            p.Integer("RightMargin", &S::RightMargin, &S::SetRightMargin);
            p.Integer("TopMargin", &S::TopMargin, &S::SetTopMargin);
            p.Integer("BottomMargin", &S::BottomMargin, &S::SetBottomMargin);
            p.Integer("Gutter", &S::Gutter, &S::SetGutter);
            p.Boolean("Landscape", &S::Landscape, &S::SetLandscape);
            p.Boolean("MarginMirror", &S::MarginMirror, &S::SetMarginMirror);
            p.Boolean("TitlePage", &S::TitlePage, &S::SetTitlePage);
            p.Boolean("Continuous", &S::Continuous, &S::SetContinuous, false);
            // The default has to equal the member's initial value: a value equal to it is not
            // written, and a section read without it keeps what the initialiser set.
            p.Integer("HeaderY", &S::HeaderY, &S::SetHeaderY, 720);
            p.Integer("FooterY", &S::FooterY, &S::SetFooterY, 720);
            // Last: the setters above give what they set.
            p.Integer("SetupGiven", &S::SetupGivenFlags, &S::SetSetupGivenFlags, sgAll);
        });
    return list;
}

void TMvSection::DefineProperties(TMvFiler& filer) {
    TMvFlow::DefineProperties(filer);
    filer.DefineProperty(
        "HeadersFooters", [this](TMvReader& r) { ReadHeadersFooters(r); },
        [this](TMvWriter& w) { WriteHeadersFooters(w); }, HasHeadersFooters());
}

// A list of the kind and the document's bytes (binary data: a 32-bit length, the bytes).
void TMvSection::WriteHeadersFooters(TMvWriter& writer) const {
    writer.WriteListBegin();
    for (int kind = 0; kind < HeaderFooterKindCount; ++kind) {
        if (const TMvTextStorage* text = HeaderFooter(static_cast<TMvHeaderFooterKind>(kind))) {
            const QByteArray bytes = mvnative::Save(*text);
            writer.WriteInteger(kind);
            writer.WriteValueType(TMvValueType::vaBinary);
            char length[4];
            // The length is fixed as little-endian, so the file does not depend on the machine:
            // 300 bytes give 2C 01 00 00.
            qToLittleEndian(static_cast<qint32>(bytes.size()), length);
            writer.WriteRaw(QByteArrayView(length, 4));
            writer.WriteRaw(bytes);
        }
    }
    writer.WriteListEnd();
}

void TMvSection::ReadHeadersFooters(TMvReader& reader) {
    reader.ReadListBegin();
    while (!reader.EndOfList()) {
        const int kind = reader.ReadInteger();
        // The kind is checked before the cast, since SetHeaderFooter indexes with it. A kind that
        // occurs twice is accepted, and the later text replaces the earlier one.
        if (kind < 0 || kind >= HeaderFooterKindCount ||
            reader.ReadValueType() != TMvValueType::vaBinary) {
            TMvReader::InvalidValue();
        }
        char length[4];
        reader.ReadRaw(length, 4);
        const qint32 size = qFromLittleEndian<qint32>(length);
        // Checked before the buffer is allocated, so a wrong length can neither ask for a huge
        // block nor read past the data that is left.
        if (size < 0 || size > reader.Remaining()) {
            TMvReader::InvalidValue();
        }
        QByteArray bytes(size, Qt::Uninitialized);
        reader.ReadRaw(bytes.data(), size);
        auto text = std::make_unique<TMvTextStorage>();
        mvnative::Load(*text, bytes);
        SetHeaderFooter(static_cast<TMvHeaderFooterKind>(kind), std::move(text));
    }
    reader.ReadListEnd();
}

// ---- table cells ----

TMvTableCell::TMvTableCell(TMvTextStorage& document) : TMvFlow(document) {
    // These spaces must agree with the defaults that Properties() declares for the four sides. The
    // reading constructor sets the same ones, because a space equal to its default is left out of
    // the file.
    FBorders[Left].space = FBorders[Right].space = 30;
    FBorders[Top].space = FBorders[Bottom].space = 5;
}

TMvTableCell::TMvTableCell(TMvReader& reader, TMvStreamable* owner) : TMvFlow(reader, owner) {
    FBorders[Left].space = FBorders[Right].space = 30;
    FBorders[Top].space = FBorders[Bottom].space = 5;
}

TMvTableCell::~TMvTableCell() {
    // Without this the table would keep a pointer to a destroyed cell. FTable must therefore be
    // null or point to a table that still exists.
    if (FTable) {
        FTable->DetachCell(this);
    }
}

// Levels go down with nesting: a cell of a table in the main text is -1, and a cell of a table
// inside that cell is -2. A cell not yet attached, or whose table has no flow, also gives -1.
int TMvTableCell::Level() const {
    return FTable && FTable->Flow() ? FTable->Flow()->Level() - 1 : -1;
}

void TMvTableCell::SetPlace(TMvTableParagraph* table, int start, int end) {
    FTable = table;
    FStart = start;
    FEnd = end;
}

int TMvTableCell::Width() const {
    if (!FTable) {
        return 0;
    }
    // A row takes one position more than it has columns, and that last position has no width. With
    // 3 columns a row has 4 positions, so a cell at [5, 7) lies in the second row and adds up
    // columns 1 and 2.
    const int columns = FTable->ColumnCount() + 1;
    int width = 0;
    for (int offset = FStart; offset < FEnd; ++offset) {
        if (offset % columns < FTable->ColumnCount()) {
            width += FTable->Column(offset % columns).current;
        }
    }
    return width;
}

// The vertical merge, the place in the table and the paragraphs are not copied, so the cell keeps
// its own part in a merge.
void TMvTableCell::CopyLookOf(const TMvTableCell& other) {
    FVerticalAlignment = other.FVerticalAlignment;
    FBorders = other.FBorders;
    FBackColor = other.FBackColor;
    FPadding = other.FPadding;
}

int TMvTableCell::Compare(const TMvArrayItem& item) const {
    const auto& other = static_cast<const TMvFlow&>(item);
    if (other.IsSection()) {
        return 1;
    }
    // What is not a section is taken to be a cell, so another kind of flow would break this cast.
    const auto& cell = static_cast<const TMvTableCell&>(other);
    // A cell without a table gets -1 and sorts before the attached ones. Within one table the
    // start position decides, which runs row by row.
    const int a = FTable ? FTable->Index() : -1;
    const int b = cell.FTable ? cell.FTable->Index() : -1;
    if (a != b) {
        return a < b ? -1 : 1;
    }
    return FStart < cell.FStart ? -1 : FStart > cell.FStart ? 1 : 0;
}

namespace {

// The four properties of one border side, declared against the side's storage.
void DeclareBorder(std::vector<TMvProperty>& props, const char* side, TMvTableCell::Side s,
                   int defaultSpace) {
    // Border() takes a side, so these properties use closures in place of getter and setter
    // pointers. The side is captured by value because the closures live on in the static property
    // list after this function returns.
    auto border = [s](const TMvStreamable& o) -> const TMvCellBorderValues& {
        return static_cast<const TMvTableCell&>(o).Border(s);
    };
    auto mutableBorder = [s](TMvStreamable& o) -> TMvCellBorderValues& {
        return static_cast<TMvTableCell&>(o).Border(s);
    };
    const QByteArray prefix = QByteArray(side) + "Border";
    // The prefix makes the stored names, such as "LeftBorderLineStyle"; changing it would change
    // the names in files. The defaults for style, width and colour match the initialisers of
    // TMvCellBorderValues.
    props.push_back({prefix + "LineStyle",
                     TMvPropKind::Enum,
                     &mvtypes::BorderLineStyle(),
                     [border](const TMvStreamable& o) -> TMvPropValue {
                         return static_cast<qint64>(border(o).lineStyle);
                     },
                     [mutableBorder](TMvStreamable& o, const TMvPropValue& v) {
                         mutableBorder(o).lineStyle =
                             static_cast<TMvBorderLineStyle>(std::get<qint64>(v));
                     },
                     TMvPropValue(static_cast<qint64>(lsSingle)),
                     {},
                     {}});
    props.push_back({prefix + "Width",
                     TMvPropKind::Integer,
                     nullptr,
                     [border](const TMvStreamable& o) -> TMvPropValue {
                         return static_cast<qint64>(border(o).width);
                     },
                     [mutableBorder](TMvStreamable& o, const TMvPropValue& v) {
                         mutableBorder(o).width = static_cast<int>(std::get<qint64>(v));
                     },
                     TMvPropValue(qint64{10}),
                     {},
                     {}});
    props.push_back({prefix + "Color",
                     TMvPropKind::Integer,
                     nullptr,
                     [border](const TMvStreamable& o) -> TMvPropValue {
                         return static_cast<qint64>(border(o).color);
                     },
                     [mutableBorder](TMvStreamable& o, const TMvPropValue& v) {
                         mutableBorder(o).color = static_cast<qint32>(std::get<qint64>(v));
                     },
                     TMvPropValue(static_cast<qint64>(clAutomatic)),
                     {},
                     {}});
    props.push_back({prefix + "Space",
                     TMvPropKind::Integer,
                     nullptr,
                     [border](const TMvStreamable& o) -> TMvPropValue {
                         return static_cast<qint64>(border(o).space);
                     },
                     [mutableBorder](TMvStreamable& o, const TMvPropValue& v) {
                         mutableBorder(o).space = static_cast<int>(std::get<qint64>(v));
                     },
                     TMvPropValue(static_cast<qint64>(defaultSpace)),
                     {},
                     {}});
}

}  // namespace

const TMvPropertyList& TMvTableCell::Properties() const {
    // Built once, on the first call, and shared by the cells. The border properties follow the
    // declared ones in the list.
    static const TMvPropertyList list(&ClassProperties(), [] {
        TMvPropertyDeclarer<TMvTableCell> declarer;
        declarer.Enum("VerticalAlignment", VerticalAlignType(), &TMvTableCell::VerticalAlignment,
                      &TMvTableCell::SetVerticalAlignment, vaTop);
        // Written only when they differ from their defaults: files without them read as before.
        declarer.Enum("VerticalMerge", VerticalMergeType(), &TMvTableCell::VerticalMerge,
                      &TMvTableCell::SetVerticalMerge, vmNone);
        declarer.Integer("BackColor", &TMvTableCell::BackColor, &TMvTableCell::SetBackColor,
                         clNone);
        declarer.Integer("LeftPadding", &TMvTableCell::LeftPadding, &TMvTableCell::SetLeftPadding,
                         0);
        declarer.Integer("TopPadding", &TMvTableCell::TopPadding, &TMvTableCell::SetTopPadding, 0);
        declarer.Integer("RightPadding", &TMvTableCell::RightPadding,
                         &TMvTableCell::SetRightPadding, 0);
        declarer.Integer("BottomPadding", &TMvTableCell::BottomPadding,
                         &TMvTableCell::SetBottomPadding, 0);
        std::vector<TMvProperty> props = declarer.Take();
        DeclareBorder(props, "Left", Left, 30);
        DeclareBorder(props, "Top", Top, 5);
        DeclareBorder(props, "Right", Right, 30);
        DeclareBorder(props, "Bottom", Bottom, 5);
        return props;
    }());
    return list;
}

void TMvTableCell::ReadTablePosition(TMvReader& reader) {
    const int table = reader.ReadInteger();
    const int start = reader.ReadInteger();
    const int end = reader.ReadInteger();
    TMvTextStorage& document = Document();
    // The table must have been read before the cell, outside the cell itself.
    const int limit = First() ? First()->Index() : document.ParagraphCount();
    // A cell can be placed once, and its table must come before its own first paragraph. If that
    // paragraph has index 7, table 3 passes and table 7 is refused. A cell without paragraphs may
    // name any paragraph loaded so far.
    if (FTable || table < 0 || table >= limit) {
        TMvReader::InvalidValue();
    }
    auto* paragraph = dynamic_cast<TMvTableParagraph*>(document.Paragraphs(table));
    // The index may point to an ordinary paragraph, which the cast turns into null. The table
    // itself can also refuse the range.
    if (!paragraph || !paragraph->AttachCell(this, start, end)) {
        TMvReader::InvalidValue();
    }
}

void TMvTableCell::DefineProperties(TMvFiler& filer) {
    // The paragraphs must come before the position, because ReadTablePosition uses First() as the
    // upper limit for the table's index.
    TMvFlow::DefineProperties(filer);
    filer.DefineProperty(
        "TablePosition", [this](TMvReader& r) { ReadTablePosition(r); },
        [this](TMvWriter& w) {
            w.WriteInteger(FTable ? FTable->Index() : -1);
            w.WriteInteger(FStart);
            w.WriteInteger(FEnd);
        },
        true);
}
