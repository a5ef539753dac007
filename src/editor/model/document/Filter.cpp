#include "editor/model/document/Filter.h"

#include "editor/model/document/TextStorage.h"

#include <QStringList>

TMvCustomFilter::TMvCustomFilter(TMvTextStorage* document) {
    if (!document) {
        FOwned = std::make_unique<TMvTextStorage>();
        document = FOwned.get();
    }
    FDocument = document;
}

// Defined here because the header only forward-declares TMvTextStorage, and unique_ptr needs the
// complete type to delete it.
TMvCustomFilter::~TMvCustomFilter() = default;

// Reads nothing from the stream. An override that wants an empty document has to call this before
// it loads.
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

// A local static is built on first use, so filters can register from static initialisers whatever
// order the files start in.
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
    // A filter registered for "htm" and then "html" gives one class but two entries; the class
    // keeps the data of the first registration.
    if (std::none_of(classes.begin(), classes.end(),
                     [&](const TMvFilterClass& c) { return c.name == filter.name; })) {
        // Searching for a strictly lower priority puts equals in order of registration: a new 50
        // among 50 and 30 goes between them. Ties in Detect rest on this.
        const auto place =
            std::find_if(classes.begin(), classes.end(),
                         [&](const TMvFilterClass& c) { return c.priority < filter.priority; });
        classes.insert(place, filter);
    }
    auto& entries = Entries();
    const auto place = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) {
        return e.filter.priority < filter.priority;
    });
    entries.insert(place, {extension, description, filter});
}

void RemoveTextFilter(const QString& filterName) {
    std::erase_if(Classes(), [&](const TMvFilterClass& c) { return c.name == filterName; });
    std::erase_if(Entries(), [&](const Entry& e) { return e.filter.name == filterName; });
}

const std::vector<TMvFilterClass>& Filters() {
    return Classes();
}

const TMvFilterClass* FilterForExtension(const QString& extension) {
    for (const Entry& entry : Entries()) {
        if (entry.extension == extension) {
            return &entry.filter;
        }
    }
    return nullptr;
}

TMvFilterString GetFilterString(bool withAllFiles,
                                const std::function<bool(const TMvFilterClass&)>& accept) {
    struct Item {
        QString description;
        const TMvFilterClass* filter;
        QStringList patterns;
    };
    std::vector<Item> items;
    QStringList all;
    for (const Entry& entry : Entries()) {
        if (accept && !accept(entry.filter)) {
            continue;
        }
        const QString pattern = QStringLiteral("*.") + entry.extension;
        if (!all.contains(pattern)) {
            all << pattern;  // "txt" of the several text filters once
        }
        auto same = std::find_if(items.begin(), items.end(), [&](const Item& item) {
            return item.description == entry.description && item.filter->name == entry.filter.name;
        });
        if (same == items.end()) {
            items.push_back({entry.description, &entry.filter, {pattern}});
        } else {
            same->patterns << pattern;
        }
    }
    auto entryText = [](const QString& description, const QStringList& patterns) {
        const QString joined = patterns.join(u';');
        return QStringLiteral("%1 (%2)|%2").arg(description, joined);
    };
    TMvFilterString result;
    QStringList parts;
    if (items.size() > 1) {
        parts << entryText(QStringLiteral("All supported files"), all);
        result.classes.push_back(nullptr);
    }
    for (const Item& item : items) {
        parts << entryText(item.description, item.patterns);
        result.classes.push_back(item.filter);
    }
    if (withAllFiles) {
        parts << QStringLiteral("All files (*.*)|*.*");
        result.classes.push_back(nullptr);
    }
    result.filter = parts.join(u'|');
    return result;
}

int LongestSignature() {
    int longest = 0;
    for (const TMvFilterClass& c : Classes()) {
        longest = std::max(longest, c.signatureLength);
    }
    return longest;
}

int LongestFixedSignature() {
    int longest = 0;
    for (const TMvFilterClass& c : Classes()) {
        if (c.signatureLength != TMvFilterClass::WholeStream) {
            longest = std::max(longest, c.signatureLength);
        }
    }
    return longest;
}

const TMvFilterClass* Detect(QByteArrayView leading, int* scoreOut) {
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
    if (scoreOut) {
        *scoreOut = bestScore;
    }
    return best;
}

}  // namespace mvfilters
