#include "editor/model/document/Filter.h"

#include "editor/model/document/TextStorage.h"

TMvCustomFilter::TMvCustomFilter(TMvTextStorage* document) {
    if (!document) {
        FOwned = std::make_unique<TMvTextStorage>();
        document = FOwned.get();
    }
    FDocument = document;
}

TMvCustomFilter::~TMvCustomFilter() = default;

void TMvCustomFilter::LoadFromStream(QIODevice&) {
    FDocument->Clear();
}

namespace mvfilters {

namespace {

struct Entry {
    QString extension;
    QString description;
    TMvFilterClass filter;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

std::vector<TMvFilterClass>& Classes() {
    static std::vector<TMvFilterClass> classes;
    return classes;
}

}  // namespace

void RegisterTextFilter(const QString& extension, const QString& description,
                        const TMvFilterClass& filter) {
    auto& classes = Classes();
    if (std::none_of(classes.begin(), classes.end(),
                     [&](const TMvFilterClass& c) { return c.name == filter.name; })) {
        const auto place =
            std::find_if(classes.begin(), classes.end(),
                         [&](const TMvFilterClass& c) { return c.priority < filter.priority; });
        classes.insert(place, filter);
    }
    Entries().push_back({extension, description, filter});
}

const std::vector<TMvFilterClass>& Filters() {
    return Classes();
}

int LongestSignature() {
    int longest = 0;
    for (const TMvFilterClass& c : Classes()) {
        longest = std::max(longest, c.signatureLength);
    }
    return longest;
}

const TMvFilterClass* Detect(QByteArrayView leading) {
    const TMvFilterClass* best = nullptr;
    int bestScore = 0;
    for (const TMvFilterClass& c : Classes()) {
        const int score = c.detect ? c.detect(leading) : 50;
        if (score > bestScore) {
            best = &c;
            bestScore = score;
            if (score >= 100) {
                break;
            }
        }
    }
    return best;
}

}  // namespace mvfilters
