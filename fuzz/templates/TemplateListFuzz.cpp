// Feeds arbitrary bytes as the catalogue's index ("templates.ini") to the template list: every
// index loads, each file it names is one of the catalogue's folder (or none), and a catalogue
// saved and loaded again has the same entries.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QFileInfo>

#include "CatalogueFiles.h"
#include "templates/ListFile.h"
#include "templates/TemplateList.h"

namespace {

bool SameEntries(const TTemplateList& a, const TTemplateList& b) {
    if (a.Count() != b.Count()) {
        return false;
    }
    for (int i = 0; i < a.Count(); ++i) {
        const TTemplate& x = a.Items(i);
        const TTemplate& y = b.Items(i);
        if (x.Id != y.Id || x.Name != y.Name || x.ActionsFile != y.ActionsFile ||
            x.PersonsFile != y.PersonsFile || x.TemplateFile != y.TemplateFile) {
            return false;
        }
    }
    return true;
}

// None, or a file right in the folder.
bool InFolder(const QString& path, const QString& folder) {
    const QString name = QFileInfo(path).fileName();
    return path.isEmpty() || (path == folder + name && name != u"." && name != u"..");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    fuzzfiles::Put(TTemplateList::IndexFileName, bytes);
    TTemplateList list(fuzzfiles::Folder());
    list.Load();
    for (int i = 0; i < list.Count(); ++i) {
        const TTemplate& item = list.Items(i);
        if (list.FindById(item.Id) != &item) {
            std::abort();
        }
        for (const QString& path : {item.ActionsFile, item.PersonsFile, item.TemplateFile}) {
            if (!InFolder(path, list.Folder())) {
                std::abort();
            }
        }
        listfile::Read(item.ActionsFile);
        listfile::Read(item.PersonsFile);
    }
    list.Save();
    TTemplateList again(fuzzfiles::Folder());
    again.Load();
    if (!SameEntries(list, again)) {
        std::abort();
    }
    return 0;
}
