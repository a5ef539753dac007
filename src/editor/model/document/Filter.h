#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TMvTextStorage;

// A format a document is loaded from and saved to. A filter is made for one document; a
// filter made without one makes its own.
class TMvCustomFilter {
public:
    explicit TMvCustomFilter(TMvTextStorage* document);
    virtual ~TMvCustomFilter();
    TMvCustomFilter(const TMvCustomFilter&) = delete;
    TMvCustomFilter& operator=(const TMvCustomFilter&) = delete;

    TMvTextStorage& Text() const { return *FDocument; }

    virtual void SaveToStream(QIODevice& stream) = 0;
    // Empties the target document first.
    virtual void LoadFromStream(QIODevice& stream);

private:
    std::unique_ptr<TMvTextStorage> FOwned;
    TMvTextStorage* FDocument;
};

// What the detection knows of a filter class: its priority, how many leading bytes it needs,
// how sure it is (0 ... 100) that some leading bytes are its format, and how to make one.
struct TMvFilterClass {
    QString name;
    int priority = 0;
    int signatureLength = 0;
    std::function<int(QByteArrayView leading)> detect;
    std::function<std::unique_ptr<TMvCustomFilter>(TMvTextStorage*)> create;
};

namespace mvfilters {

// Registered filters, in descending order of priority.
void RegisterTextFilter(const QString& extension, const QString& description,
                        const TMvFilterClass& filter);
const std::vector<TMvFilterClass>& Filters();
// The filter with the highest score for the leading bytes (ties keep the earlier registered;
// 100 ends the search); none when every score is 0.
const TMvFilterClass* Detect(QByteArrayView leading);
int LongestSignature();

}  // namespace mvfilters
