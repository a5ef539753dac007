#include "editor/model/document/TextObject.h"

#include "editor/model/document/TextStorage.h"

TMvTextObject::TMvTextObject() {
    CreateBasePoints(InitialPartCount());
}

TMvTextObject::TMvTextObject(TMvReader&, TMvStreamable* owner) {
    auto* list = dynamic_cast<TMvObjectList*>(owner);
    if (!list) {
        TMvReader::InvalidValue();
    }
    FDocument = &list->Document();
    FState |= stReading;
    CreateBasePoints(1);
}

TMvTextObject::~TMvTextObject() {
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
        for (int i = 0; i < FDocument->ObjectCount(); ++i) {
            if (FDocument->Objects(i)->FParent == this) {
                FDocument->Objects(i)->FParent = FParent;
            }
        }
    }
    if (FParent) {
        FParent->ChildRemoved(*this);
    }
}

void TMvTextObject::CreateBasePoints(int partCount) {
    FBasePoints.clear();
    for (int i = 0; i <= partCount; ++i) {
        // Text typed at either edge falls outside the object.
        FBasePoints.push_back(std::make_unique<TMvBookmark>(i == partCount));
    }
}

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
        CreateBasePoints(static_cast<int>(points.size()) - 1);
    }
    for (size_t i = 0; i < points.size(); ++i) {
        FBasePoints[i]->SetPosition(points[i].Paragraph(), points[i].Offset());
    }
}

int TMvTextObject::Compare(const TMvArrayItem& item) const {
    const auto& other = static_cast<const TMvTextObject&>(item);
    if (other.IsWithin(this) && &other != this) {
        return -1;
    }
    if (IsWithin(&other) && &other != this) {
        return 1;
    }
    return BeginPos().Compare(other.BeginPos());
}

const TMvPropertyList& TMvTextObject::Properties() const {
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
    points.push_back(reading);
    gravities.push_back(true);
    // Base points run forward and the object holds text.
    for (size_t i = 1; i < points.size(); ++i) {
        if (points[i - 1].Compare(points[i]) > 0) {
            TMvReader::InvalidValue();
        }
    }
    if (points.size() < 2 || points.front().Compare(points.back()) == 0) {
        TMvReader::InvalidValue();
    }
    PlaceBasePoints(points);
    for (size_t i = 0; i < points.size(); ++i) {
        FBasePoints[i]->SetStayBefore(gravities[i]);
    }
    try {
        document.AssignObject(BeginPos(), EndPos(), *this);
    } catch (const EMvReadError&) {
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
    if (!IsPlaced()) {
        TMvReader::InvalidValue();  // an object needs its range
    }
    return this;
}

// ---- the object list ----

void TMvObjectList::WriteItem(TMvWriter& writer, const TMvArrayItem& item) const {
    const auto& object = static_cast<const TMvTextObject&>(item);
    writer.WriteInteger(object.EndPos().Paragraph()->Index());
    writer.WriteInteger(object.EndPos().Offset());
    mvstream::WriteObject(writer, object);
}

void TMvObjectList::ReadItems(TMvReader& reader) {
    TMvTypedArray::ReadItems(reader);
    // Containers before their contents, the rest by position: the list is read sorted.
    for (int i = 1; i < Count(); ++i) {
        if (Items(i - 1)->Compare(*Items(i)) > 0) {
            TMvReader::InvalidValue();
        }
    }
}

std::unique_ptr<TMvArrayItem> TMvObjectList::ReadItem(TMvReader& reader) {
    const int paragraph = reader.ReadInteger();
    const int offset = reader.ReadInteger();
    if (paragraph < 0 || paragraph >= FDocument.ParagraphCount()) {
        TMvReader::InvalidValue();
    }
    TMvParagraph* p = FDocument.Paragraphs(paragraph);
    if (offset < 0 || offset > p->Length() || p->IsTable()) {
        TMvReader::InvalidValue();
    }
    FReadingEnd.SetPosition(p, offset);
    std::unique_ptr<TMvArrayItem> object = TMvTypedArray::ReadItem(reader);
    FReadingEnd.Unplace();
    return object;
}
