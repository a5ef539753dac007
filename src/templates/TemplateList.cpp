/*
 * Keeps the catalogue of trial types in memory and maps it to an index file and up to three files
 * per type. In the index, one section lists the type numbers with their names, and three more give
 * the file names under the same numbers. Load fills the list, and Add, Delete and Rename change
 * it, but the index follows only when Save is called. NewTemplate and Delete, by contrast, touch
 * the types' own files at once. The list owns its items, and FindById and Names hand out plain
 * pointers into it.
 */
#include "templates/TemplateList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>

#include "core/Error.h"
#include "core/FileNames.h"
#include "templates/IniFile.h"

namespace {

const QString kTypes = QStringLiteral("CourtTrialType");
const QString kActions = QStringLiteral("Actions");
const QString kPersons = QStringLiteral("Persones");
const QString kTemplates = QStringLiteral("Templates");

// Copy and creation failures are not reported: the type then simply lacks that file. The old
// file goes first, so that a failed copy never leaves a stale file of an earlier type behind.
void ReplaceWithCopy(const QString& source, const QString& target) {
    // QFile::copy does not overwrite an existing file, so the target has to be removed before it.
    QFile::remove(target);
    if (source.isEmpty() || !QFile::copy(source, target)) {
        // Opening for writing creates an empty file, and the temporary object closes it again
        // straight away.
        QFile(target).open(QIODevice::WriteOnly);
    }
}

}  // namespace

TTemplateList::TTemplateList(const QString& folder)
    : FFolder(folder.endsWith(u'/') ? folder : folder + u'/') {}

TTemplateList::~TTemplateList() = default;

QString TTemplateList::PathOf(const QString& fileName) const {
    // A name that is not a plain file name gives an empty path, so the type counts as having no
    // such file, and Delete skips it.
    return IsPlainFileName(fileName) ? FFolder + fileName : QString();
}

void TTemplateList::Load() {
    // Pointers obtained earlier from FindById or Names become invalid here. If reading the index
    // then throws, the list stays empty.
    FItems.clear();
    const TIniFile index = TIniFile::ReadFile(IndexPath());
    // The types section decides which types exist; a number found only in the other sections is
    // ignored.
    for (const QString& id : index.ReadSection(kTypes)) {
        auto item = std::make_unique<TTemplate>();
        item->Id = id;
        item->Name = index.ReadString(kTypes, id);
        item->ActionsFile = PathOf(index.ReadString(kActions, id));
        item->PersonsFile = PathOf(index.ReadString(kPersons, id));
        item->TemplateFile = PathOf(index.ReadString(kTemplates, id));
        FItems.push_back(std::move(item));
    }
}

TTemplate* TTemplateList::FindById(const QString& id) const {
    for (const auto& item : FItems) {
        if (item->Id == id) {
            return item.get();
        }
    }
    return nullptr;
}

std::vector<TTemplateList::TNamedTemplate> TTemplateList::Names() const {
    std::vector<TNamedTemplate> names;
    names.reserve(FItems.size());
    for (const auto& item : FItems) {
        // The pointer goes along with the name because names need not be unique: a type made from
        // another starts with the same one.
        names.push_back({item->Name, item.get()});
    }
    return names;
}

int TTemplateList::MaxId() const {
    int max = 0;
    for (const auto& item : FItems) {
        // An Id that is not a number counts as 0, so "3", "x" and "7" give 7, and an empty
        // catalogue gives 0, which makes the first new type number 1.
        max = std::max(max, item->Id.toInt());
    }
    return max;
}

// The files are created here, but the item is not yet in the list. The caller must pass it to Add
// before asking for another, or the same number is given out again and its files are replaced.
std::unique_ptr<TTemplate> TTemplateList::NewTemplate(const TTemplate* source) const {
    // The numbers come from the index file, which may hold the largest integer already.
    const int max = MaxId();
    if (max == std::numeric_limits<int>::max()) {
        throw EError(QStringLiteral("Новий тип справи не можна пронумерувати: у каталозі вже є "
                                    "тип з найбільшим можливим номером %1.")
                         .arg(max));
    }
    // The check above keeps max + 1 from overflowing. With a highest number of 7, the new files
    // are "actions.8", "persones.8" and "shablon8.rtf".
    const QString number = QString::number(max + 1);
    auto item = std::make_unique<TTemplate>();
    item->Id = number;
    item->ActionsFile = FFolder + QStringLiteral("actions.") + number;
    item->PersonsFile = FFolder + QStringLiteral("persones.") + number;
    item->TemplateFile = FFolder + QStringLiteral("shablon") + number + QStringLiteral(".rtf");
    if (source) {
        item->Name = source->Name;
    }
    ReplaceWithCopy(source ? source->ActionsFile : QString(), item->ActionsFile);
    ReplaceWithCopy(source ? source->PersonsFile : QString(), item->PersonsFile);
    ReplaceWithCopy(source ? source->TemplateFile : QString(), item->TemplateFile);
    return item;
}

void TTemplateList::Add(std::unique_ptr<TTemplate> item) {
    FItems.push_back(std::move(item));
}

void TTemplateList::Delete(int index) {
    const TTemplate& item = Items(index);
    // item refers to the element that erase destroys below, so the files are removed first. A file
    // that cannot be removed does not stop the type from leaving the list.
    for (const QString& path : {item.ActionsFile, item.PersonsFile, item.TemplateFile}) {
        if (!path.isEmpty()) {
            QFile::remove(path);
        }
    }
    FItems.erase(FItems.begin() + index);
}

void TTemplateList::Rename(int index, const QString& name) {
    Items(index).Name = name;
}

void TTemplateList::Save() const {
    // The index is read again so that its other sections and comments survive. The four catalogue
    // sections are erased first, since WriteString only adds or replaces keys and deleted types
    // would otherwise remain.
    TIniFile index = TIniFile::ReadFile(IndexPath());
    for (const QString& section : {kTypes, kActions, kPersons, kTemplates}) {
        index.EraseSection(section);
    }
    for (const auto& item : FItems) {
        index.WriteString(kTypes, item->Id, item->Name);
        index.WriteString(kActions, item->Id, QFileInfo(item->ActionsFile).fileName());
        index.WriteString(kPersons, item->Id, QFileInfo(item->PersonsFile).fileName());
        index.WriteString(kTemplates, item->Id, QFileInfo(item->TemplateFile).fileName());
    }
    index.WriteFile(IndexPath());
}
