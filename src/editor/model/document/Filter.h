#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <limits>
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
    // The signature length of a filter that judges the whole of the data.
    static constexpr int WholeStream = std::numeric_limits<int>::max();

    QString name;
    int priority = 0;
    int signatureLength = 0;
    std::function<int(QByteArrayView leading)> detect;
    std::function<std::unique_ptr<TMvCustomFilter>(TMvTextStorage*)> create;
};

namespace mvfilters {

// Registered filters, in descending order of priority. A filter may be registered for several
// extensions; the detection knows each filter once.
void RegisterTextFilter(const QString& extension, const QString& description,
                        const TMvFilterClass& filter);
// Takes the filter (by name) out of the detection and the extension registry.
void RemoveTextFilter(const QString& filterName);
const std::vector<TMvFilterClass>& Filters();
// The filter registered for an extension (without the dot, compared as registered); none
// when no filter has it.
const TMvFilterClass* FilterForExtension(const QString& extension);

// An open or save dialog's filter: one entry per registered (description, filter) as
// "description (*.ext1;*.ext2)|*.ext1;*.ext2", behind an entry "All supported files" with every
// pattern when there is more than one, and "All files (*.*)|*.*" at the end when asked. Only
// the filters `accept` takes (all without it). `classes` holds the filter of each entry in
// dialog order, none for the two general entries.
struct TMvFilterString {
    QString filter;
    std::vector<const TMvFilterClass*> classes;
};
TMvFilterString GetFilterString(bool withAllFiles,
                                const std::function<bool(const TMvFilterClass&)>& accept = {});
// The filter with the highest score for the leading bytes (ties keep the earlier registered;
// 100 ends the search); none when every score is 0. The winning score goes to `score`.
const TMvFilterClass* Detect(QByteArrayView leading, int* score = nullptr);
int LongestSignature();
// The longest signature but those of the filters that judge the whole stream.
int LongestFixedSignature();

}  // namespace mvfilters
