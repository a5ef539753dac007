#include "editor/model/document/NativeFilter.h"

#include <QBuffer>
#include <algorithm>
#include <cstring>
#include <limits>

#include "editor/model/document/TextStorage.h"
#include "platform/files/FileError.h"

int TMvNativeFilter::Priority() {
    return std::numeric_limits<int>::max();
}

int TMvNativeFilter::Detect(QByteArrayView leading) {
    return leading.size() >= SignatureLength &&
                   leading.first(SignatureLength) == QByteArrayView(Signature, SignatureLength)
               ? 100
               : 0;
}

const TMvFilterClass& TMvNativeFilter::Class() {
    static const TMvFilterClass filter{
        QStringLiteral("TMvNativeFilter"), Priority(), SignatureLength, &TMvNativeFilter::Detect,
        [](TMvTextStorage* document) { return std::make_unique<TMvNativeFilter>(document); }};
    return filter;
}

namespace {

// The signature and the document's component stream.
QByteArray NativeBytes(const TMvTextStorage& document, TMvWriter&& writer = TMvWriter()) {
    writer.WriteRaw(QByteArrayView(TMvNativeFilter::Signature, TMvNativeFilter::SignatureLength));
    document.WriteComponent(writer);
    return writer.Data();
}

qsizetype CommonPrefix(QByteArrayView a, QByteArrayView b) {
    const qsizetype size = std::min(a.size(), b.size());
    // Compared in blocks first: a snapshot is megabytes, and most of it is equal.
    constexpr qsizetype Block = 4096;
    qsizetype at = 0;
    while (at + Block <= size && std::memcmp(a.data() + at, b.data() + at, Block) == 0) {
        at += Block;
    }
    while (at < size && a[at] == b[at]) {
        ++at;
    }
    return at;
}

// The equal bytes at the ends of a and b, at most limit of them.
qsizetype CommonSuffix(QByteArrayView a, QByteArrayView b, qsizetype limit) {
    constexpr qsizetype Block = 4096;
    qsizetype same = 0;
    while (same + Block <= limit && std::memcmp(a.data() + a.size() - same - Block,
                                                b.data() + b.size() - same - Block, Block) == 0) {
        same += Block;
    }
    while (same < limit && a[a.size() - same - 1] == b[b.size() - same - 1]) {
        ++same;
    }
    return same;
}

}  // namespace

void TMvNativeFilter::SaveToStream(QIODevice& stream) {
    fileerror::WriteAll(stream, NativeBytes(Text()));
}

void TMvNativeFilter::LoadFromStream(QIODevice& stream) {
    TMvCustomFilter::LoadFromStream(stream);
    const QByteArray bytes = stream.readAll();
    if (Detect(bytes) != 100) {
        Text().Reset();
        throw EError(QStringLiteral("!!!!"));
    }
    TMvReader reader(bytes.mid(SignatureLength));
    Text().ReadComponent(reader);
}

namespace mvnative {

void Register() {
    static const bool registered = [] {
        mvfilters::RegisterTextFilter(QStringLiteral("mvd"), QStringLiteral("Mervik Text Document"),
                                      TMvNativeFilter::Class());
        return true;
    }();
    (void)registered;
}

TMvNativeSnapshot Snapshot(const TMvTextStorage& document) {
    TMvNativeSnapshot snapshot;
    snapshot.paragraphs.reserve(static_cast<size_t>(document.ParagraphCount()));
    TMvWriter writer;
    writer.OnObjectWritten = [&](const TMvStreamable& object, qsizetype begin, qsizetype end) {
        if (const auto* paragraph = dynamic_cast<const TMvParagraph*>(&object)) {
            snapshot.paragraphs.push_back({begin, end, paragraph->IsTable()});
        }
    };
    snapshot.bytes = NativeBytes(document, std::move(writer));
    if (snapshot.paragraphs.size() != static_cast<size_t>(document.ParagraphCount())) {
        snapshot.paragraphs.clear();  // not in paragraph order: nothing to compare by
    }
    return snapshot;
}

std::optional<TMvParagraphDifference> DifferingParagraphs(const TMvNativeSnapshot& current,
                                                          const TMvNativeSnapshot& target) {
    const auto& pa = current.paragraphs;
    const auto& pb = target.paragraphs;
    if (pa.empty() || pb.empty()) {
        return std::nullopt;
    }
    const QByteArrayView a(current.bytes);
    const QByteArrayView b(target.bytes);
    // The head up to the first paragraph: properties, page setup, styles, the first flow.
    const qsizetype headA = pa.front().begin;
    const qsizetype headB = pb.front().begin;
    if (a.first(headA) != b.first(headB) &&
        WithoutUseCounts(a.first(headA)) != WithoutUseCounts(b.first(headB))) {
        return std::nullopt;
    }
    const QByteArrayView bodyA = a.sliced(headA);
    const QByteArrayView bodyB = b.sliced(headB);
    const qsizetype same = CommonPrefix(bodyA, bodyB);
    if (same == bodyA.size() && same == bodyB.size()) {
        return TMvParagraphDifference{};
    }
    const qsizetype tail = CommonSuffix(bodyA, bodyB, std::min(bodyA.size(), bodyB.size()) - same);
    const int na = static_cast<int>(pa.size());
    const int nb = static_cast<int>(pb.size());
    // Places within the body, counted from its start and from its end.
    auto fromStart = [](qsizetype at, qsizetype head) { return at - head; };
    auto fromEnd = [](QByteArrayView bytes, qsizetype at) { return bytes.size() - at; };
    int k = 0;
    while (k < na && k < nb && fromStart(pa[k].end, headA) <= same &&
           fromStart(pa[k].begin, headA) == fromStart(pb[k].begin, headB) &&
           fromStart(pa[k].end, headA) == fromStart(pb[k].end, headB)) {
        ++k;
    }
    int j = 0;
    while (k + j < na && k + j < nb && fromEnd(a, pa[na - 1 - j].begin) <= tail &&
           fromEnd(a, pa[na - 1 - j].begin) == fromEnd(b, pb[nb - 1 - j].begin) &&
           fromEnd(a, pa[na - 1 - j].end) == fromEnd(b, pb[nb - 1 - j].end)) {
        ++j;
    }
    if (k + j == na || k + j == nb) {
        // One side's run is empty (paragraphs were inserted or removed whole): an unchanged
        // neighbour joins the run, so that the run has a place on either side.
        if (j > 0) {
            --j;
        } else if (k > 0) {
            --k;
        } else {
            return std::nullopt;
        }
    }
    const int ma = na - j;
    const int mb = nb - j;
    // Before the run the bytes are equal, and after it.
    if (fromStart(pa[k].begin, headA) != fromStart(pb[k].begin, headB) ||
        fromStart(pa[k].begin, headA) > same ||
        fromEnd(a, pa[ma - 1].end) != fromEnd(b, pb[mb - 1].end) ||
        fromEnd(a, pa[ma - 1].end) > tail) {
        return std::nullopt;
    }
    // Text paragraphs back to back: nothing of a flow lies between them.
    auto isPlainRun = [](const auto& paragraphs, int from, int to) {
        for (int i = from; i < to; ++i) {
            if (paragraphs[i].table ||
                (i + 1 < to && paragraphs[i + 1].begin != paragraphs[i].end)) {
                return false;
            }
        }
        return true;
    };
    if (!isPlainRun(pa, k, ma) || !isPlainRun(pb, k, mb)) {
        return std::nullopt;
    }
    return TMvParagraphDifference{k, ma - k, mb - k, pb[k].begin, pb[mb - 1].end};
}

QByteArray WithoutUseCounts(QByteArrayView bytes) {
    static const QByteArray useCount = QByteArrayLiteral("\x08UseCount");
    QByteArray data = bytes.toByteArray();
    for (qsizetype at = data.indexOf(useCount); at >= 0; at = data.indexOf(useCount, at)) {
        const qsizetype value = at + useCount.size();
        if (value >= data.size()) {
            break;
        }
        // The count's tag tells its size: 2 one byte, 3 two bytes, 4 four bytes.
        const int tag = static_cast<unsigned char>(data[value]);
        const qsizetype size = tag == 2 ? 1 : tag == 3 ? 2 : tag == 4 ? 4 : 0;
        data.remove(at, useCount.size() + 1 + size);
    }
    return data;
}

QByteArray Save(const TMvTextStorage& document) {
    // Undo snapshots are taken while typing: the bytes are handed over without a stream.
    return NativeBytes(document);
}

void Load(TMvTextStorage& document, const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TMvNativeFilter(&document).LoadFromStream(buffer);
}

}  // namespace mvnative
