#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "templates/Template.h"

// The catalogue of court trial types, kept as files in the "Templates" folder: the index
// "templates.ini" and, per type number N, "actions.N", "persones.N" and "shablonN.rtf".
//
// The index has four sections keyed by the type number: CourtTrialType (the display name; its
// key order is the catalogue's order), Actions, Persones and Templates (file names without a
// folder). Any other section of the index belongs to someone else and is left as it is.
class TTemplateList {
public:
    static inline const QString IndexFileName = QStringLiteral("templates.ini");

    // The catalogue of the given "Templates" folder; nothing is read yet.
    explicit TTemplateList(const QString& folder);
    ~TTemplateList();
    TTemplateList(const TTemplateList&) = delete;
    TTemplateList& operator=(const TTemplateList&) = delete;

    // The folder with a trailing "/", and the index file in it.
    const QString& Folder() const { return FFolder; }
    QString IndexPath() const { return FFolder + IndexFileName; }

    // Reads the index: one entry per key of CourtTrialType, in file order. Missing sections give
    // an empty catalogue. A file name that is empty, or that is not a plain name in the folder
    // (it holds a folder part or is ".."), leaves that path empty: the type has no such file.
    void Load();

    int Count() const { return static_cast<int>(FItems.size()); }
    TTemplate& Items(int index) const { return *FItems.at(static_cast<size_t>(index)); }
    // The first entry whose Id equals id exactly, or none.
    TTemplate* FindById(const QString& id) const;

    // The display names in catalogue order, each with its entry (owned by the list).
    struct TNamedTemplate {
        QString Name;
        TTemplate* Template = nullptr;
    };
    std::vector<TNamedTemplate> Names() const;

    // The largest type number among the entries; 0 for none.
    int MaxId() const;
    // A new entry (not yet added) numbered MaxId() + 1, whose three files are made at once,
    // replacing any files of that number: copies of the source's files (and its name) with a
    // source, empty files without one.
    std::unique_ptr<TTemplate> NewTemplate(const TTemplate* source) const;
    void Add(std::unique_ptr<TTemplate> item);
    // Deletes the entry's three files from disk and removes it; later entries move up.
    void Delete(int index);
    void Rename(int index, const QString& name);

    // Rewrites the four catalogue sections of the index from the entries, in their order; the
    // other sections of the file stay as they are. A failed write is an EError.
    void Save() const;

private:
    // The index is outside input: a name it gives must stay a file of the catalogue's own folder,
    // else the type has no such file.
    QString PathOf(const QString& fileName) const;

    QString FFolder;
    std::vector<std::unique_ptr<TTemplate>> FItems;
};
