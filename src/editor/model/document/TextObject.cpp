#include "editor/model/document/TextObject.h"

#include "editor/model/document/Brackets.h"
#include "editor/model/document/TextStorage.h"
#include "editor/model/operations/Copying.h"

namespace {

// One for all documents, so activating an object in one document leaves the active object of
// another.
TMvTextObject* activeObject = nullptr;

}  // namespace

TMvTextObject::TMvTextObject() {
    CreateBasePoints(InitialPartCount());
}

TMvTextObject* TMvTextObject::ActiveObject() {
    return activeObject;
}

void TMvTextObject::Activate(TMvSelection*) {
    if (IsActive() || (FDocument && FDocument->TextMode() == tmPreview)) {
        return;
    }
    if (TMvTextObject* previous = activeObject) {
        TMvTextObject* next = this;
        // The previous object is still active while its parent handles the exit; it clears
        // activeObject itself.
        previous->Deactivate(erElsewhere, next);
    }
    // Set before the update, so the content is built with this object already active; Deactivate
    // clears it before its update for the same reason.
    activeObject = this;
    UpdateContent();
}

void TMvTextObject::Deactivate(int reason, TMvTextObject*& next) {
    // The code after the inner block uses only these locals and no member, since the object may
    // not outlive the hold that the block has on it.
    TMvTextStorage* document = FDocument;
    bool emptied = false;
    TMvParagraph* where = nullptr;
    int at = 0;
    {
        // The parent may delete the text holding this object (a region's emptied row): the
        // object stays until it is left.
        TMvObjectBusy keep(*this, 0);
        const bool handled = FParent && FParent->ChildExit(reason, *this, next);
        emptied = !IsPlaced() || HoldsNoText();
        // Asked again after ChildExit, which may have changed the active object. The content is
        // updated only if the parent did not handle the exit and there is still text to update.
        if (IsActive()) {
            activeObject = nullptr;
            if (!handled && !emptied) {
                UpdateContent();
            }
        }
        if (emptied && IsPlaced()) {
            where = BeginPos().Paragraph();
            at = BeginPos().Offset();
        }
    }
    if (emptied && document && !document->IsDestroying()) {
        // Left without text: the object goes now, when this display-only change closes.
        document->BeginChange();
        document->EndChange(TMvTextChange::cfDisplay, where, at, where, at);
    }
}

TMvTextObject::TMvTextObject(TMvReader&, TMvStreamable* owner) {
    auto* list = dynamic_cast<TMvObjectList*>(owner);
    // The factory passes the object list as owner; it leads to the document, which the base points
    // are resolved against.
    if (!list) {
        TMvReader::InvalidValue();
    }
    FDocument = &list->Document();
    FState |= stReading;
    // One part for now: PlaceBasePoints makes the points anew when the stream holds another number
    // of them.
    CreateBasePoints(1);
}

TMvTextObject::~TMvTextObject() {
    // The pointer is shared by the whole program and must not outlive the object.
    if (activeObject == this) {
        activeObject = nullptr;
    }
    // Characters it owned go back to its parent, and its children to its parent too, so no
    // paragraph or object keeps pointing at it.
    if (FDocument && !FDocument->IsDestroying() && IsPlaced()) {
        for (int i = BeginPos().Paragraph()->Index();
             i <= EndPos().Paragraph()->Index() && i < FDocument->ParagraphCount(); ++i) {
            if (auto* text = dynamic_cast<TMvTextParagraph*>(FDocument->Paragraphs(i))) {
                text->ReplaceObject(0, text->Length(), this, FParent);
            }
        }
    }
    if (FDocument) {
        // Children move up one level: with A around B around C, deleting B leaves C directly in A.
        // This is done even for an unplaced object, as parent links do not depend on base points.
        for (int i = 0; i < FDocument->ObjectCount(); ++i) {
            if (FDocument->Objects(i)->FParent == this) {
                FDocument->Objects(i)->FParent = FParent;
            }
        }
    }
    if (FParent) {
        FParent->ChildRemoved(*this);
    }
    if (FDocument) {
        FDocument->ForgetObject(*this);
    }
}

void TMvTextObject::SetState(quint16 flag, bool on) {
    // The complement is computed as an int, so it is cut back to the 16 bits of the state.
    FState = on ? FState | flag : FState & static_cast<quint16>(~flag);
}

void TMvTextObject::WatchBasePoint(TMvBookmark& point) {
    point.OnChange = [this](TMvPosition&) {
        // An object without a document, such as a fresh clone, moves its points unreported.
        if (FDocument) {
            FDocument->NoteObjectMoved(*this);
        }
    };
}

// Makes one point more than there are parts: two parts give points 0, 1 and 2, of which only point
// 2 stays before inserted text. The old points are destroyed, so references to them must not be
// kept across this call.
void TMvTextObject::CreateBasePoints(int partCount) {
    FBasePoints.clear();
    for (int i = 0; i <= partCount; ++i) {
        // Text typed at either edge falls outside the object.
        FBasePoints.push_back(std::make_unique<TMvBookmark>(i == partCount));
        WatchBasePoint(*FBasePoints.back());
    }
}

bool TMvTextObject::HoldsNoText() const {
    const TMvPosition& begin = BeginPos();
    const TMvPosition& end = EndPos();
    // Two unplaced ends compare as equal, so an unplaced object holds no text either.
    if (begin.Compare(end) >= 0) {
        return true;
    }
    // A range that merely steps over a paragraph boundary is empty too: from offset 10 of
    // paragraph 4, whose length is 10, to offset 0 of paragraph 5 there is no character.
    return begin.Offset() == begin.Paragraph()->Length() && end.Offset() == 0 &&
           end.Paragraph()->Index() == begin.Paragraph()->Index() + 1;
}

void TMvTextObject::ReParent(TMvTextObject* parent) {
    if (parent == FParent) {
        return;
    }
    // IsWithin counts the object itself, so this refuses the object as its own parent as well as
    // its descendants, which would close a loop. It throws before anything is changed.
    if (parent && (parent->IsWithin(this) || !parent->AcceptsChild(*this))) {
        throw EError(QStringLiteral("!!!"));
    }
    FParent = parent;
    Changed();  // containers sort before their contents
    if (parent) {
        parent->ChildAttached(*this);
    }
}

// Builds a copy through the registered factory, the one used for reading, and then takes it out of
// the reading state. The copy gets the properties, contents and part count, but no place in the
// text and no document.
std::unique_ptr<TMvTextObject> TMvTextObject::CloneUnplaced() const {
    const TMvClassRegistry::Factory* factory = TMvClassRegistry::Instance().Find(ClassName());
    if (!factory || !FDocument) {
        throw EMvClassNotFound(QString::fromLatin1(ClassName()));
    }
    // The factory needs a reader and a list even though nothing is streamed here, so it gets an
    // empty reader and this document's list.
    TMvReader none{QByteArray()};
    auto& list = const_cast<TMvObjectList&>(FDocument->ObjectList());
    std::unique_ptr<TMvStreamable> made = (*factory)(none, &list);
    auto* object = dynamic_cast<TMvTextObject*>(made.get());
    if (!object) {
        throw EMvClassNotFound(QString::fromLatin1(ClassName()));
    }
    // Released only after the cast has succeeded; until then `made` frees the object if the
    // function throws.
    made.release();
    std::unique_ptr<TMvTextObject> clone(object);
    // Without a document the clone's destructor leaves the source's document alone.
    clone->FDocument = nullptr;
    clone->SetState(stReading, false);
    clone->CreateBasePoints(PartCount());
    mvstream::AssignProperties(*clone, *this);
    clone->AssignContents(*this);
    return clone;
}

// Each part starts as one placeholder: three parts at offset 5 fill offsets 5 to 7, and the base
// points go to 5, 6, 7 and 8. The position must lie in a text paragraph.
void TMvTextObject::InsertAt(const TMvPosition& position) {
    auto& paragraph = static_cast<TMvTextParagraph&>(*position.Paragraph());
    // Copied first, as the position may be a bookmark that the insertion moves.
    const int at = position.Offset();
    paragraph.InsertChars(at, QString(PartCount(), mvunits::ObjectPlaceholder), this);
    for (int i = 0; i <= PartCount(); ++i) {
        BasePoint(i).SetPosition(&paragraph, at + i);
    }
}

void TMvTextObject::InsertAround(const TMvPosition& start, const TMvPosition& end) {
    // Two points make a single part around text that is already there. Who owns its characters is
    // not changed here.
    PlaceBasePoints({start, end});
}

void TMvTextObject::UpdateContent() {
    if (!FDocument || FDocument->IsLoading() || !IsPlaced()) {
        return;
    }
    // The brackets close in reverse order: the object stops being busy first, while both document
    // brackets are still open.
    TMvObjectUpdateBracket objectUpdate(*FDocument);
    TMvUpdateBracket update(*FDocument);
    TMvObjectBusy busy(*this, stUpdating);
    DoUpdateContent();
}

void TMvTextObject::CheckPart(int part) const {
    if (part < 0 || part >= PartCount()) {
        throw EError(QStringLiteral("List index out of bounds (%1)").arg(part));
    }
    if (!FDocument || !IsPlaced()) {
        throw EError(QStringLiteral("!!!!"));
    }
}

// Gives [from, to) of the document to the object, as the text of one of its parts.
static void MarkAsOwn(TMvTextStorage& document, const TMvPosition& from, const TMvPosition& to,
                      TMvTextObject* object) {
    // Only the first and last paragraphs are cut: from 2/5 to 4/3 this marks paragraph 2 from
    // offset 5 on, paragraph 3 whole and paragraph 4 up to offset 3. Tables are passed over.
    for (int i = from.Paragraph()->Index(); i <= to.Paragraph()->Index(); ++i) {
        if (auto* text = dynamic_cast<TMvTextParagraph*>(document.Paragraphs(i))) {
            text->SetObjectRange(i == from.Paragraph()->Index() ? from.Offset() : 0,
                                 i == to.Paragraph()->Index() ? to.Offset() : text->Length(),
                                 object);
        }
    }
}

// The base points of the objects around `object` that stand at `at` and let text inserted there
// go before them.
static std::vector<TMvBookmark*> OuterBasePointsMovedBy(const TMvTextObject& object,
                                                        const TMvPosition& at) {
    std::vector<TMvBookmark*> points;
    for (TMvTextObject* outer = object.Parent(); outer; outer = outer->Parent()) {
        // Base points stand in document order: those at `at` are found by halving.
        int lo = 0;
        // The number of points, one more than the parts, so lo may end past the last one when all
        // stand before `at`.
        int hi = outer->PartCount() + 1;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (outer->BasePoint(mid).Compare(at) < 0) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        // Several points can share one place, when parts between them are empty, so the run is
        // followed to its end.
        for (int i = lo; i <= outer->PartCount() && outer->BasePoint(i).Compare(at) == 0; ++i) {
            if (!outer->BasePoint(i).StayBefore()) {
                points.push_back(&outer->BasePoint(i));
            }
        }
    }
    return points;
}

// Replacing [first, last) by text would change nothing: the range holds that text already, in
// one text paragraph, every character the object's own and in the style inserted text takes
// (the style of the character before), and no bookmark in it that the replacement would move
// (at its start only those that stay before text inserted there).
static bool HoldsAlready(const TMvTextObject& object, const TMvBookmark& first,
                         const TMvBookmark& last, const QString& text) {
    const auto* paragraph = dynamic_cast<const TMvTextParagraph*>(first.Paragraph());
    const int from = first.Offset();
    const int to = last.Offset();
    if (!paragraph || last.Paragraph() != paragraph || to - from != text.size() ||
        text.contains(QLatin1StringView("\r\n")) ||
        QStringView(paragraph->Chars()).mid(from, to - from) != text) {
        return false;
    }
    const TMvCharStyle* style = paragraph->CharStyleAt(from > 0 ? from - 1 : 0);
    for (int i = from; i < to; i = paragraph->CharStyles().RunEnd(i)) {
        if (paragraph->CharStyleAt(i) != style) {
            return false;
        }
    }
    for (int i = from; i < to; i = paragraph->Objects().RunEnd(i)) {
        if (paragraph->ObjectOfChar(i) != &object) {
            return false;
        }
    }
    const std::vector<TMvBookmark*>& bookmarks = paragraph->Bookmarks();
    auto b =
        std::lower_bound(bookmarks.begin(), bookmarks.end(), from,
                         [](const TMvBookmark* a, int offset) { return a->Offset() < offset; });
    for (; b != bookmarks.end() && (*b)->Offset() < to; ++b) {
        if ((*b)->Offset() > from || !(*b)->StayBefore()) {
            return false;
        }
    }
    return true;
}

void TMvTextObject::SetPartText(int part, const QString& text) {
    CheckPart(part);
    TMvTextStorage& document = *FDocument;
    TMvUpdateBracket update(document);
    TMvObjectBusy busy(*this, 0);
    TMvBookmark& first = BasePoint(part);
    TMvBookmark& last = BasePoint(part + 1);
    // Text inserted at either edge of the part goes inside it while it is replaced, and so
    // inside the objects around this one where the part opens one of their parts.
    const std::vector<TMvBookmark*> outerPoints = OuterBasePointsMovedBy(*this, first);
    first.SetStayBefore(true);
    last.SetStayBefore(false);
    for (TMvBookmark* point : outerPoints) {
        point->SetStayBefore(true);
    }
    struct Gravities {
        TMvBookmark& first;
        TMvBookmark& last;
        bool lastIsEnd;
        const std::vector<TMvBookmark*>& outerPoints;
        ~Gravities() {
            first.SetStayBefore(false);
            last.SetStayBefore(lastIsEnd);
            for (TMvBookmark* point : outerPoints) {
                point->SetStayBefore(false);
            }
        }
    } restore{first, last, part + 1 == PartCount(), outerPoints};
    // A part holding its text already is left alone: a field's every update sets its prefix
    // and suffix again, most often to what they hold.
    const QString inserted = text.isEmpty() ? QString(mvunits::ObjectPlaceholder) : text;
    if (HoldsAlready(*this, first, last, inserted)) {
        return;
    }
    // The old text, anchored at its end: the active end moves on with the new text.
    TMvPersistentSelection old;
    old.Set(last.Paragraph(), last.Offset(), first.Paragraph(), first.Offset());
    document.InsertPieces(first, inserted, nullptr);
    MarkAsOwn(document, first, old.Active(), this);
    document.DeleteSelection(old);
}

QString TMvTextObject::GetPartText(int part) const {
    CheckPart(part);
    TMvSelection selection;
    selection.Set(BasePoint(part).Paragraph(), BasePoint(part).Offset(),
                  BasePoint(part + 1).Paragraph(), BasePoint(part + 1).Offset());
    return FDocument->GetText(selection);
}

void TMvTextObject::AddPart(int n, const TMvTextStorage* content) {
    CheckPart(n);
    TMvTextStorage& document = *FDocument;
    TMvUpdateBracket update(document);
    TMvObjectBusy busy(*this, stAddingPart);
    TMvBookmark& closing = BasePoint(n + 1);
    if (TMvParagraph* paragraph = closing.Paragraph(); closing.Offset() == paragraph->Length()) {
        // After a paragraph mark: the new part starts the next paragraph.
        TMvParagraph* next = paragraph->Next();
        if (!next) {
            TMvTextParagraph* opened =
                static_cast<TMvTextParagraph*>(paragraph)->Split(paragraph->Length());
            if (opened && &closing == FBasePoints.back().get()) {
                // The paragraph opened after the document's last one lies beyond the object:
                // its mark is the parent's.
                opened->ReplaceObject(0, opened->Length(), this, FParent);
            }
            next = opened;
        }
        if (!next) {
            throw EError(QStringLiteral("!!!!"));
        }
        closing.SetPosition(next, 0);
    }
    const TMvPosition at = closing;
    auto point = std::make_unique<TMvBookmark>(true);
    WatchBasePoint(*point);
    point->SetPosition(at.Paragraph(), at.Offset());
    TMvBookmark& start = *point;
    FBasePoints.insert(FBasePoints.begin() + n + 1, std::move(point));
    const bool closingIsEnd = &closing == FBasePoints.back().get();
    closing.SetStayBefore(false);
    // The new part starts as one placeholder of this object; content inserted before it
    // belongs to the object from the start, objects in it become the object's children.
    static_cast<TMvTextParagraph*>(at.Paragraph())
        ->InsertChars(at.Offset(), QString(mvunits::ObjectPlaceholder), this);
    if (content) {
        mvcopy::InsertDocument(document, at, *content);
        // Content holding a paragraph mark, inserted at a paragraph's start, splits the
        // paragraph there, and such a split takes every bookmark of the paragraph along, this
        // part's start too: the part starts where its content went in.
        start.SetPosition(at.Paragraph(), at.Offset());
        auto& last = static_cast<TMvTextParagraph&>(*closing.Paragraph());
        last.DeleteChars(closing.Offset() - 1, 1);
    }
    start.SetStayBefore(false);
    closing.SetStayBefore(closingIsEnd);
}

void TMvTextObject::AddFirstPart() {
    CheckPart(0);
    TMvUpdateBracket update(*FDocument);
    TMvObjectBusy busy(*this, stAddingPart);
    TMvBookmark& begin = BasePoint(0);
    auto& paragraph = static_cast<TMvTextParagraph&>(*begin.Paragraph());
    const int at = begin.Offset();
    // The old first base point moves on past the placeholder; the new one stays before it.
    paragraph.InsertChars(at, QString(mvunits::ObjectPlaceholder), this);
    // Made after the insertion, because its gravity would have carried it past the placeholder.
    // With the object at 5, the old first point is now at 6 and the new one is set to 5.
    auto point = std::make_unique<TMvBookmark>(false);
    WatchBasePoint(*point);
    point->SetPosition(&paragraph, at);
    FBasePoints.insert(FBasePoints.begin(), std::move(point));
}

void TMvTextObject::DeletePart(int part) {
    CheckPart(part);
    // The last remaining part cannot go, as an object needs at least two base points.
    if (PartCount() == 1) {
        throw EError(QStringLiteral("!!!!"));
    }
    TMvTextStorage& document = *FDocument;
    TMvUpdateBracket update(document);
    TMvObjectBusy busy(*this, stDeletingPart);
    TMvSelection text;
    text.Set(BasePoint(part).Paragraph(), BasePoint(part).Offset(), BasePoint(part + 1).Paragraph(),
             BasePoint(part + 1).Offset());
    document.DeleteSelection(text);
    // After the deletion the part's two points stand at one place, so dropping the later one loses
    // nothing.
    FBasePoints.erase(FBasePoints.begin() + part + 1);
    // When the last part was deleted, a former inner point has become the end and needs the end's
    // gravity; otherwise this changes nothing.
    FBasePoints.back()->SetStayBefore(true);
}

std::unique_ptr<TMvTextStorage> TMvTextObject::CopyPart(int part) const {
    CheckPart(part);
    TMvSelection selection;
    selection.Set(BasePoint(part).Paragraph(), BasePoint(part).Offset(),
                  BasePoint(part + 1).Paragraph(), BasePoint(part + 1).Offset());
    return mvcopy::CopySelection(*FDocument, selection);
}

// An object is within itself, which callers have to allow for; within no object (null) the answer
// is false.
bool TMvTextObject::IsWithin(const TMvTextObject* other) const {
    for (const TMvTextObject* o = this; o; o = o->FParent) {
        if (o == other) {
            return true;
        }
    }
    return false;
}

void TMvTextObject::PlaceBasePoints(const std::vector<TMvPosition>& points) {
    if (points.size() < 2) {
        throw EError(QStringLiteral("!!!!"));
    }
    if (points.size() != FBasePoints.size()) {
        // New points start with the default gravities, while points that are reused keep the ones
        // they had.
        CreateBasePoints(static_cast<int>(points.size()) - 1);
    }
    for (size_t i = 0; i < points.size(); ++i) {
        FBasePoints[i]->SetPosition(points[i].Paragraph(), points[i].Offset());
    }
}

// Holds can be nested. Whether the state was already set is noted before setting it, so an inner
// hold does not clear a state that an outer one still needs. A state of 0 only counts the hold.
TMvObjectBusy::TMvObjectBusy(TMvTextObject& object, quint16 state)
    : FObject(object), FState(state), FHadState((object.FState & state) != 0) {
    ++FObject.FBusy;
    FObject.SetState(FState, true);
}

TMvObjectBusy::~TMvObjectBusy() {
    if (!FHadState) {
        FObject.SetState(FState, false);
    }
    // The document hears of the object only when the outermost hold ends.
    if (--FObject.FBusy == 0 && FObject.FDocument) {
        FObject.FDocument->NoteObjectMoved(FObject);
    }
}

int TMvTextObject::Compare(const TMvArrayItem& item) const {
    const auto& other = static_cast<const TMvTextObject&>(item);
    // The parent chain is asked before the position, because a container and its first child may
    // begin at the same place. The test against `this` is needed as IsWithin counts the object
    // itself.
    if (other.IsWithin(this) && &other != this) {
        return -1;
    }
    if (IsWithin(&other) && &other != this) {
        return 1;
    }
    return BeginPos().Compare(other.BeginPos());
}

const TMvPropertyList& TMvTextObject::Properties() const {
    // Built at the first call and shared by the objects from then on.
    static const TMvPropertyList list =
        TMvPropertyList::Of<TMvTextObject>(&ClassProperties(), [](auto& p) {
            using O = TMvTextObject;
            p.String("Comment", &O::Comment, &O::SetComment, QString());
            p.Boolean("DirectInput", &O::DirectInput, &O::SetDirectInput, true);
            p.Boolean("AllowEdit", &O::AllowEdit, &O::SetAllowEdit, true);
            TMvProperty info;
            info.name = "AdditionalInfo";
            info.kind = TMvPropKind::Variant;
            info.get = [](const TMvStreamable& o) {
                return static_cast<const O&>(o).AdditionalInfo();
            };
            info.set = [](TMvStreamable& o, const TMvPropValue& v) {
                static_cast<O&>(o).StoreAdditionalInfo(v);
            };
            info.defaultValue = TMvPropValue();
            p.Add(std::move(info));
            p.Boolean("ControlDeletion", &O::ControlDeletion, &O::StoreControlDeletion, false);
        });
    return list;
}

// Writes the points as distances back from the end, which the list has written before the object.
// With the end at 7/3 and a point at 5/10 this gives 2 and -7, from which reading gets 7 - 2 = 5
// and 3 + 7 = 10. The object must be placed.
void TMvTextObject::WriteBasePoints(TMvWriter& writer) const {
    const TMvBookmark& end = EndPos();
    writer.WriteListBegin();
    for (size_t i = 0; i + 1 < FBasePoints.size(); ++i) {
        const TMvBookmark& point = *FBasePoints[i];
        writer.WriteBoolean(point.StayBefore());
        writer.WriteInteger(end.Paragraph()->Index() - point.Paragraph()->Index());
        writer.WriteInteger(end.Offset() - point.Offset());
    }
    writer.WriteListEnd();
}

void TMvTextObject::ReadBasePoints(TMvReader& reader) {
    if (!FDocument || IsPlaced()) {
        TMvReader::InvalidValue();
    }
    TMvTextStorage& document = *FDocument;
    const TMvPosition& reading = document.ObjectList().ReadingEnd();
    if (!reading.IsPlaced()) {
        TMvReader::InvalidValue();
    }
    std::vector<TMvPosition> points;
    std::vector<bool> gravities;
    reader.ReadListBegin();
    while (!reader.EndOfList()) {
        gravities.push_back(reader.ReadBoolean());
        // Worked out in 64 bits and checked against the document before it is narrowed to an int.
        const qint64 paragraph = qint64(reading.Paragraph()->Index()) - reader.ReadInteger();
        const qint64 offset = qint64(reading.Offset()) - reader.ReadInteger();
        if (paragraph < 0 || paragraph >= document.ParagraphCount()) {
            TMvReader::InvalidValue();
        }
        TMvParagraph* p = document.Paragraphs(static_cast<int>(paragraph));
        if (offset < 0 || offset > p->Length() || p->IsTable()) {
            TMvReader::InvalidValue();
        }
        points.emplace_back(p, static_cast<int>(offset));
    }
    reader.ReadListEnd();
    // The end is not in the list itself: it is the place the object list read, with the gravity an
    // end has.
    points.push_back(reading);
    gravities.push_back(true);
    // Base points run forward and the object holds text.
    for (size_t i = 1; i < points.size(); ++i) {
        // Neighbouring points may be equal, so a single part can be empty; the check after the
        // loop refuses an object that is empty as a whole.
        if (points[i - 1].Compare(points[i]) > 0) {
            TMvReader::InvalidValue();
        }
    }
    if (points.size() < 2 || points.front().Compare(points.back()) == 0) {
        TMvReader::InvalidValue();
    }
    PlaceBasePoints(points);
    for (size_t i = 0; i < points.size(); ++i) {
        // Set after placing, since PlaceBasePoints may have replaced the points.
        FBasePoints[i]->SetStayBefore(gravities[i]);
    }
    try {
        document.AssignObject(BeginPos(), EndPos(), *this, TMvTextStorage::TMvSameRange::Inside);
    } catch (const EMvReadError&) {
        // Read errors pass through as they are; other errors of the assignment are turned into
        // one, so that callers see bad data as a read error.
        throw;
    } catch (const EError&) {
        TMvReader::InvalidValue();  // a range that crosses other objects
    }
}

void TMvTextObject::DefineProperties(TMvFiler& filer) {
    filer.DefineProperty(
        "BasePoints", [this](TMvReader& r) { ReadBasePoints(r); },
        [this](TMvWriter& w) { WriteBasePoints(w); }, IsPlaced());
}

TMvStreamable* TMvTextObject::AfterRead() {
    FState &= static_cast<quint16>(~stReading);
    // An entry of a streamed object list needs its range; an object read on its own (the
    // property block of an RTF object) is placed afterwards.
    if (!IsPlaced() && FDocument && FDocument->ObjectList().ReadingEnd().IsPlaced()) {
        TMvReader::InvalidValue();
    }
    return this;
}

// ---- the object list ----

void TMvObjectList::WriteItem(TMvWriter& writer, const TMvArrayItem& item) const {
    const auto& object = static_cast<const TMvTextObject&>(item);
    // The end goes before the object because ReadItem must know it before the object's base points
    // can be resolved.
    writer.WriteInteger(object.EndPos().Paragraph()->Index());
    writer.WriteInteger(object.EndPos().Offset());
    mvstream::WriteObject(writer, object);
}

void TMvObjectList::ReadItems(TMvReader& reader) {
    TMvTypedArray::ReadItems(reader);
    // Containers before their contents, the rest by position: the list is read sorted.
    for (int i = 1; i < Count(); ++i) {
        // Neighbours that compare as equal are accepted; only a step backwards is refused.
        if (Items(i - 1)->Compare(*Items(i)) > 0) {
            TMvReader::InvalidValue();
        }
    }
}

// Reads the end position and keeps it in FReadingEnd while the object is read. ReadBasePoints
// counts back from it, and AfterRead takes it as the sign that the object must have been placed.
std::unique_ptr<TMvArrayItem> TMvObjectList::ReadItem(TMvReader& reader) {
    const int paragraph = reader.ReadInteger();
    const int offset = reader.ReadInteger();
    if (paragraph < 0 || paragraph >= FDocument.ParagraphCount()) {
        TMvReader::InvalidValue();
    }
    TMvParagraph* p = FDocument.Paragraphs(paragraph);
    // The offset may equal the length, the place after the last character. A table cannot hold an
    // object's end, since its offsets address cells and not characters.
    if (offset < 0 || offset > p->Length() || p->IsTable()) {
        TMvReader::InvalidValue();
    }
    FReadingEnd.SetPosition(p, offset);
    // Unplaced however reading ends: a failed entry may leave a document without that paragraph.
    struct Unplace {
        TMvPosition& end;
        ~Unplace() { end.Unplace(); }
    } unplace{FReadingEnd};
    return TMvTypedArray::ReadItem(reader);
}

void TMvObjectList::InsertAt(int index, TMvArrayItem* item) {
    TMvTypedArray::InsertAt(index, item);
    // Called once the object stands in the list, so the document finds it there.
    FDocument.NumberInputObject(*static_cast<TMvTextObject*>(item));
}
