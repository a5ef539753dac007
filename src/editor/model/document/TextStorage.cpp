#include "editor/model/document/TextStorage.h"

#include <QStringList>

namespace {

const QString RangeError = QStringLiteral("%1 не входит в допустимый диапазон %2..%3");

[[noreturn]] void Refuse() {
    throw EError(QStringLiteral("!!!!"));
}

}  // namespace

namespace mvmodel {

void RegisterClasses() {
    static const bool registered = [] {
        mvstyles::RegisterClasses();
        TMvClassRegistry& registry = TMvClassRegistry::Instance();
        registry.Register<TMvSection>();
        registry.Register<TMvTableCell>();
        registry.Register<TMvTextParagraph>();
        registry.Register<TMvTableParagraph>();
        registry.Register<TMvTextObject>();
        return true;
    }();
    (void)registered;
}

}  // namespace mvmodel

TMvTextStorage::TMvTextStorage() : FMeasurementUnit(mvunits::DefaultUnit()) {
    mvmodel::RegisterClasses();
    // A named style in use changed: the formatting of the text changed with it.
    FStyles.OnNamedStyleChanged = [this](TMvCustomStyle&) {
        BeginChange();
        EndChange(TMvTextChange::cfFormat);  // over the whole text
    };
    CreateDefaultStyles();
    Reset();
}

TMvTextStorage::~TMvTextStorage() {
    FDestroying = true;
    FSelection.Set(nullptr, 0, nullptr, 0);
    Clear();
}

void TMvTextStorage::CreateDefaultStyles() {
    auto paragraph = std::make_unique<TMvParagraphStyle>();
    paragraph->SetStyleName(QStringLiteral("Обычный"));
    FDefaultParagraphStyle = FStyles.AddAs(std::move(paragraph));
    auto character = std::make_unique<TMvCharStyle>();
    character->SetStyleName(QStringLiteral("Основной шрифт абзаца"));
    character->SetHeight(12);
    FDefaultCharStyle = FStyles.AddAs(std::move(character));
}

// ---- structure ----

TMvSection* TMvTextStorage::Sections(int i) const {
    if (i < 0 || i >= FSectionCount) {
        throw EError(RangeError.arg(i).arg(0).arg(FSectionCount - 1));
    }
    return static_cast<TMvSection*>(FFlows.Items(i));
}

QString TMvTextStorage::TableKey(const TMvTableParagraph& table) {
    return QStringLiteral("%1").arg(table.Index(), 5, 10, QChar(u'0'));
}

void TMvTextStorage::RebuildTableIndex() {
    FTables.clear();
    for (int i = 0; i < ParagraphCount(); ++i) {
        if (auto* table = dynamic_cast<TMvTableParagraph*>(Paragraphs(i))) {
            FTables.push_back(table);
        }
    }
}

void TMvTextStorage::RecountMain() {
    FMainCount = 0;
    FSectionCount = 0;
    for (int i = 0; i < FFlows.Count() && FFlows.Items(i)->IsSection(); ++i) {
        ++FSectionCount;
        FMainCount += FFlows.Items(i)->ParagraphCount();
    }
}

// ---- building ----

void TMvTextStorage::Clear() {
    FSelection.Set(nullptr, 0, nullptr, 0);
    FChanges.ClearAll();
    FObjects.ClearAll();
    FFlows.ClearAll();
    FParagraphs.ClearAll();
    FTables.clear();
    FMainCount = 0;
    FSectionCount = 0;
}

void TMvTextStorage::Reset() {
    Clear();
    AddSection();
}

TMvTextParagraph* TMvTextStorage::AddParagraphAt(int index, TMvFlow& flow,
                                                 TMvParagraphStyle* style) {
    auto paragraph = std::make_unique<TMvTextParagraph>(*this, &flow, style);
    TMvTextParagraph* raw = paragraph.get();
    FParagraphs.InsertAt(index, paragraph.release());
    if (!flow.First()) {
        flow.SetFirst(raw);
        flow.SetLast(raw);
    }
    return raw;
}

TMvSection* TMvTextStorage::AddSection() {
    auto section = std::make_unique<TMvSection>(*this);
    AddParagraphAt(FMainCount, *section, FDefaultParagraphStyle);
    TMvSection* raw = FFlows.Adopt(std::move(section));
    RecountMain();
    return raw;
}

TMvParagraph* TMvTextStorage::InsertParagraph(int index, bool table, TMvParagraphStyle* style) {
    index = std::clamp(index, 0, ParagraphCount());
    TMvParagraph* before = index > 0 ? Paragraphs(index - 1) : nullptr;
    TMvFlow* flow = before ? before->Flow() : FFlows.Items(0);
    if (!style) {
        style = before ? before->Style() : FDefaultParagraphStyle;
    }
    std::unique_ptr<TMvParagraph> paragraph;
    if (table) {
        paragraph = std::make_unique<TMvTableParagraph>(*this, flow, style);
    } else {
        paragraph = std::make_unique<TMvTextParagraph>(*this, flow, style);
    }
    TMvParagraph* raw = paragraph.get();
    const bool atFlowStart = !before;
    const bool afterLast = before && flow->Last() == before;
    FParagraphs.InsertAt(index, paragraph.release());
    if (atFlowStart) {
        flow->SetFirst(raw);
    }
    if (afterLast) {
        flow->SetLast(raw);
    }
    RecountMain();
    if (table) {
        RebuildTableIndex();
    }
    BeginChange();
    EndChange(TMvTextChange::cfText, raw, 0, raw, raw->Length());
    return raw;
}

void TMvTextStorage::InsertText(const TMvPosition& position, const QString& text,
                                TMvCharStyle* style) {
    auto* paragraph = dynamic_cast<TMvTextParagraph*>(position.Paragraph());
    if (!paragraph) {
        Refuse();
    }
    BeginUpdate();
    const QStringList pieces = text.split(QStringLiteral("\r\n"));
    int offset = position.Offset();
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        paragraph->InsertChars(offset, pieces[i], nullptr, style);
        offset += static_cast<int>(pieces[i].size());
        if (i + 1 < pieces.size()) {
            // The new paragraph takes the rest, its old mark included.
            paragraph = paragraph->Split(offset);
            offset = 0;
        }
    }
    EndUpdate();
}

int TMvTextStorage::CellParagraphPlace(const TMvTableCell& cell) const {
    for (int i = FSectionCount; i < FFlows.Count(); ++i) {
        if (cell.Compare(*FFlows.Items(i)) < 0) {
            return FFlows.Items(i)->First()->Index();
        }
    }
    return ParagraphCount();
}

TMvTableParagraph* TMvTextStorage::InsertTable(const TMvPosition& position, int columns,
                                               int columnWidth, int rows) {
    auto* at = dynamic_cast<TMvTextParagraph*>(position.Paragraph());
    if (!at || columns < 1 || rows < 1) {
        Refuse();
    }
    BeginUpdate();
    if (position.Offset() > 0) {
        at->Split(position.Offset());
    }
    auto* table = static_cast<TMvTableParagraph*>(
        InsertParagraph(at->Index() + 1, true, FDefaultParagraphStyle));
    if (columnWidth <= 0) {
        const TMvFlow* flow = table->Flow();
        const int width = flow->IsSection() ? static_cast<const TMvSection*>(flow)->TextWidth()
                                            : static_cast<const TMvTableCell*>(flow)->Width();
        columnWidth = std::max(width / columns, 1);
    }
    table->SetGrid(columns, rows, columnWidth, table->DefaultRowHeight());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            auto cell = std::make_unique<TMvTableCell>(*this);
            table->AttachCell(cell.get(), table->OffsetOf(r, c), table->OffsetOf(r, c) + 1);
            AddParagraphAt(CellParagraphPlace(*cell), *cell, FDefaultParagraphStyle);
            FFlows.Adopt(std::move(cell));
        }
    }
    RebuildTableIndex();
    BeginChange();
    EndChange(TMvTextChange::cfText | TMvTextChange::cfFormat, table, 0, table, table->Length());
    EndUpdate();
    return table;
}

TMvTextObject* TMvTextStorage::ObjectAt(TMvParagraph* paragraph, int offset) const {
    if (!paragraph || paragraph->Length() == 0) {
        return nullptr;
    }
    TMvTextObject* object = paragraph->ObjectOfChar(std::min(offset, paragraph->Length() - 1));
    const TMvPosition here(paragraph, offset);
    while (object && object->BeginPos().Compare(here) == 0) {
        object = object->Parent();
    }
    return object;
}

void TMvTextStorage::AssignObject(const TMvPosition& start, const TMvPosition& end,
                                  TMvTextObject& object) {
    if (!start.IsPlaced() || !end.IsPlaced() || start.Compare(end) >= 0) {
        Refuse();
    }
    TMvFlow* startFlow = start.Paragraph()->Flow();
    TMvFlow* endFlow = end.Paragraph()->Flow();
    if (startFlow != endFlow && !(startFlow->IsSection() && endFlow->IsSection())) {
        Refuse();
    }
    const int first = start.Paragraph()->Index();
    const int last = end.Paragraph()->Index();
    auto pieceEnd = [&](int i, const TMvParagraph& p) {
        return i == last ? end.Offset() : p.Length();
    };
    auto pieceStart = [&](int i) { return i == first ? start.Offset() : 0; };
    // The range must lie inside one object: every character belongs to it or to its children.
    TMvParagraph* startParagraph = start.Paragraph();
    TMvTextObject* parent =
        startParagraph->Length() > 0
            ? startParagraph->ObjectOfChar(std::min(start.Offset(), startParagraph->Length() - 1))
            : nullptr;
    for (int i = first; i <= last; ++i) {
        auto* text = dynamic_cast<TMvTextParagraph*>(Paragraphs(i));
        if (!text) {
            Refuse();
        }
        for (int c = pieceStart(i); c < pieceEnd(i, *text); c = text->Objects().RunEnd(c)) {
            TMvTextObject* owner = text->ObjectOfChar(c);
            if (owner == &object) {
                Refuse();
            }
            if (owner == parent) {
                continue;
            }
            // An object met in the range is wrapped whole: its outermost ancestor below the
            // parent must lie inside the range.
            TMvTextObject* top = owner;
            while (top && top->Parent() != parent) {
                top = top->Parent();
            }
            if (!top || top->BeginPos().Compare(start) < 0 || top->EndPos().Compare(end) > 0) {
                Refuse();
            }
        }
    }
    if (parent && !parent->AcceptsChild(object)) {
        throw EError(QStringLiteral("Не можна вставити поле"));
    }
    BeginUpdate();
    BeginChange();
    object.SetDocument(this);
    object.SetParent(parent);
    for (int i = first; i <= last; ++i) {
        auto* text = static_cast<TMvTextParagraph*>(Paragraphs(i));
        text->ReplaceObject(pieceStart(i), pieceEnd(i, *text), parent, &object);
    }
    for (int i = 0; i < FObjects.Count(); ++i) {
        TMvTextObject* other = FObjects.Items(i);
        if (other != &object && other->Parent() == parent && other->IsPlaced() &&
            other->BeginPos().Compare(start) >= 0 && other->EndPos().Compare(end) <= 0) {
            other->SetParent(&object);
        }
    }
    if (parent) {
        parent->ChildAdded(object);
    }
    EndChange(TMvTextChange::cfText, start.Paragraph(), start.Offset(), end.Paragraph(),
              end.Offset());
    EndUpdate();
}

TMvTextObject* TMvTextStorage::InsertObjectAround(std::unique_ptr<TMvTextObject> object,
                                                  const TMvPosition& start,
                                                  const TMvPosition& end) {
    object->PlaceBasePoints({start, end});
    AssignObject(object->BeginPos(), object->EndPos(), *object);
    return FObjects.Adopt(std::move(object));
}

void TMvTextStorage::SetCharStyle(TMvTextParagraph& paragraph, int from, int to,
                                  const TMvCharStyle& style) {
    auto* listed = static_cast<TMvCharStyle*>(FStyles.Add(style));
    BeginChange();
    paragraph.SetCharStyleRange(from, to, listed);
    EndChange(TMvTextChange::cfFormat, &paragraph, from, &paragraph, to);
}

TMvSelection& TMvTextStorage::SelectAll() {
    if (ParagraphCount() == 0 || FMainCount == 0) {
        throw EError(QStringLiteral("!!!!"));
    }
    TMvParagraph* last = Paragraphs(FMainCount - 1);
    FSelection.Set(Paragraphs(0), 0, last, last->Length());
    return FSelection;
}

QString TMvTextStorage::GetText(const TMvSelection& selection) const {
    if (selection.IsEmpty()) {
        return {};
    }
    const TMvPosition& start = selection.Start();
    const TMvPosition& end = selection.End();
    QString text;
    for (int i = start.Paragraph()->Index(); i <= end.Paragraph()->Index(); ++i) {
        TMvParagraph* p = Paragraphs(i);
        const int from = i == start.Paragraph()->Index() ? start.Offset() : 0;
        const auto* textParagraph = dynamic_cast<const TMvTextParagraph*>(p);
        const int mark = textParagraph ? textParagraph->ParagraphMarkOffset() : p->Length();
        if (i < end.Paragraph()->Index()) {
            text += p->GetText(from, mark) + QStringLiteral("\r\n");
        } else {
            text += p->GetText(from, end.Offset());
            if (end.Offset() > mark) {
                text += QStringLiteral("\r\n");
            }
        }
    }
    return text;
}

// ---- brackets, modes, counters ----

void TMvTextStorage::BeginUpdate(bool suppressRecording) {
    ++FUpdateLock;
    if (suppressRecording) {
        ++FRecordingLock;
    }
}

void TMvTextStorage::EndUpdate() {
    if (FUpdateLock > 0) {
        --FUpdateLock;
    }
    if (FUpdateLock == 0) {
        FRecordingLock = 0;
    }
}

void TMvTextStorage::BeginChange() {
    ++FChangeNesting;
}

void TMvTextStorage::EndChange(quint8 flags, TMvParagraph* first, int startOffset,
                               TMvParagraph* last, int endOffset) {
    if (FChangeNesting <= 0) {
        throw EError(QStringLiteral("????"));
    }
    if (--FChangeNesting > 0 || FLoading || FDestroying) {
        return;
    }
    if ((flags & TMvTextChange::cfDisplay) == 0) {
        if (FTextMode == tmTemplate) {
            ++FTemplateModified;
        } else if (FTextMode == tmProtected) {
            ++FProtectedModified;
        }
    }
    if (FRecordingLock == 0) {
        FChanges.AddChange(first, startOffset, last, endOffset, flags);
    }
}

void TMvTextStorage::SetModified(int templateCount, int protectedCount) {
    FTemplateModified = templateCount;
    FProtectedModified = protectedCount;
}

void TMvTextStorage::SetTextMode(TMvTextMode mode) {
    FTextMode = mode;
}

quint8 TMvTextStorage::DisplayFlags() const {
    return FDisplayFlags[FTextMode == tmPreview ? 1 : 0];
}

void TMvTextStorage::SetDisplayFlags(quint8 flags) {
    FDisplayFlags[FTextMode == tmPreview ? 1 : 0] = flags;
}

// ---- streaming ----

const TMvPropertyList& TMvTextStorage::Properties() const {
    static const TMvPropertyList list =
        TMvPropertyList::Of<TMvTextStorage>(&ClassProperties(), [](auto& p) {
            p.Enum("MeasurementUnit", mvunits::MeasurementUnitType(),
                   &TMvTextStorage::MeasurementUnit, &TMvTextStorage::SetMeasurementUnit,
                   muCentimeters);
            p.Object("DefaultPageStyle", &TMvTextStorage::DefaultPageStyleObject);
        });
    return list;
}

void TMvTextStorage::DefineProperties(TMvFiler& filer) {
    filer.DefineProperty(
        "StyleList", [this](TMvReader& r) { ReadStyleList(r); },
        [this](TMvWriter& w) { WriteStyleList(w); }, true);
    filer.DefineProperty(
        "Text", [this](TMvReader& r) { ReadText(r); },
        [this](TMvWriter& w) {
            mvstream::WriteProperties(w, FFlows);
            w.WriteListEnd();
        },
        true);
    filer.DefineProperty(
        "ObjectList", [this](TMvReader& r) { ReadObjects(r); },
        [this](TMvWriter& w) {
            mvstream::WriteProperties(w, FObjects);
            w.WriteListEnd();
        },
        true);
}

void TMvTextStorage::WriteStyleList(TMvWriter& writer) const {
    mvstream::WriteProperties(writer, FStyles);
    writer.WriteListEnd();
    writer.WriteInteger(FDefaultParagraphStyle->Index());
    writer.WriteInteger(FDefaultCharStyle->Index());
}

void TMvTextStorage::ReadStyleList(TMvReader& reader) {
    // The parts come once each, in order: styles, text, objects.
    if (FLoadStage != 0 || ParagraphCount() != 0) {
        TMvReader::InvalidValue();
    }
    FDefaultParagraphStyle = nullptr;
    FDefaultCharStyle = nullptr;
    mvstream::ReadProperties(reader, FStyles);
    const int paragraph = reader.ReadInteger();
    const int character = reader.ReadInteger();
    if (paragraph < 0 || paragraph >= FStyles.Count() || character < 0 ||
        character >= FStyles.Count()) {
        TMvReader::InvalidValue();
    }
    FDefaultParagraphStyle = dynamic_cast<TMvParagraphStyle*>(FStyles.Items(paragraph));
    FDefaultCharStyle = dynamic_cast<TMvCharStyle*>(FStyles.Items(character));
    // The defaults are named styles, which stay in the list while nothing uses them.
    if (!FDefaultParagraphStyle || !FDefaultCharStyle ||
        FDefaultParagraphStyle->StyleName().isEmpty() || FDefaultCharStyle->StyleName().isEmpty()) {
        FDefaultParagraphStyle = nullptr;
        FDefaultCharStyle = nullptr;
        TMvReader::InvalidValue();
    }
    ForgetStyleUses();
    FLoadStage = 1;
}

void TMvTextStorage::ForgetStyleUses() {
    // The paragraphs and runs read next count the uses again.
    for (int i = 0; i < FStyles.Count(); ++i) {
        FStyles.Items(i)->ResetUseCount();
    }
}

void TMvTextStorage::AppendLoadedParagraph(std::unique_ptr<TMvParagraph> paragraph, TMvFlow& flow) {
    TMvParagraph* raw = paragraph.get();
    raw->SetFlow(&flow);
    FParagraphs.InsertAt(ParagraphCount(), paragraph.release());
    if (!flow.First()) {
        flow.SetFirst(raw);
    }
    flow.SetLast(raw);
}

void TMvTextStorage::ReadText(TMvReader& reader) {
    if (FLoadStage > 1 || ParagraphCount() != 0) {
        TMvReader::InvalidValue();
    }
    mvstream::ReadProperties(reader, FFlows);
    CheckLoadedText();
    RecountMain();
    RebuildTableIndex();
    FLoadStage = 2;
}

void TMvTextStorage::CheckLoadedText() const {
    if (FFlows.Count() == 0 || !FFlows.Items(0)->IsSection()) {
        TMvReader::InvalidValue();
    }
    for (int i = 0; i < FFlows.Count(); ++i) {
        const TMvFlow* flow = FFlows.Items(i);
        if (flow->ParagraphCount() == 0) {
            TMvReader::InvalidValue();
        }
        if (!flow->IsSection() && !static_cast<const TMvTableCell*>(flow)->Table()) {
            TMvReader::InvalidValue();
        }
        // Sections first, cells in table order: the array must be sorted as read.
        if (i > 0 && FFlows.Items(i - 1)->Compare(*flow) >= 0) {
            TMvReader::InvalidValue();
        }
    }
}

void TMvTextStorage::ReadObjects(TMvReader& reader) {
    if (FLoadStage != 2) {
        TMvReader::InvalidValue();
    }
    mvstream::ReadProperties(reader, FObjects);
    FLoadStage = 3;
}

void TMvTextStorage::WriteComponent(TMvWriter& writer) const {
    writer.WriteRaw("TPF0");
    writer.WriteStr(StaticClassName);
    writer.WriteStr({});  // the component name: documents have none
    mvstream::WriteProperties(writer, *this);
    writer.WriteListEnd();  // the properties
    writer.WriteListEnd();  // the (absent) child components
}

void TMvTextStorage::ReadComponent(TMvReader& reader) {
    FLoading = true;
    try {
        Clear();
        FDefaultPageStyle.Reset();
        FMeasurementUnit = muCentimeters;
        FLoadStage = 0;
        char signature[4];
        reader.ReadRaw(signature, 4);
        if (QByteArrayView(signature, 4) != "TPF0" || reader.ReadStr() != StaticClassName) {
            TMvReader::InvalidValue();
        }
        reader.ReadStr();
        mvstream::ReadProperties(reader, *this);
        reader.ReadListEnd();
        if (FLoadStage < 2) {
            TMvReader::InvalidValue();  // no text
        }
    } catch (...) {
        // What was read may be half a document: start again from a new one.
        Clear();
        FStyles.ClearAll();
        CreateDefaultStyles();
        Reset();
        FLoading = false;
        FLoadStage = 0;
        throw;
    }
    FLoading = false;
    FLoadStage = 0;
}
