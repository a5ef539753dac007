#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// A Windows INI file held in memory: "[Section]" headers followed by "key=value" lines.
//
// It behaves as the Windows profile functions do: section and key names are matched without
// regard to Latin letter case, blanks around names and values are ignored, a value enclosed in
// double quotes loses them, and the first of duplicated sections or keys is the one read. Unlike
// a name-to-value map it keeps the file as written: the order of sections and keys, comments,
// blank lines and every section it is not asked to change come out as they went in.
//
// The file is 8-bit text in Windows-1251; it is read with CR LF, LF or CR line ends and written
// with CR LF.
class TIniFile {
public:
    TIniFile() = default;

    // A missing file is an empty one; a file that exists but cannot be read is an EError.
    static TIniFile ReadFile(const QString& path);
    static TIniFile Parse(const QByteArray& bytes);
    // Replaces the file as a whole; on failure EError names the path and the reason, and the
    // previous file stays as it was.
    void WriteFile(const QString& path) const;
    QByteArray ToBytes() const;

    QStringList Sections() const;
    bool SectionExists(const QString& section) const;
    // The keys of a section in file order (each name once); empty for a missing section.
    QStringList ReadSection(const QString& section) const;
    QString ReadString(const QString& section, const QString& key,
                       const QString& fallback = QString()) const;

    // Sets a value: the existing key keeps its place; a new key goes after the section's last
    // key, a new section at the end of the file. A line break in a name or value would end the
    // line and could start a forged section, so it is written as a blank.
    void WriteString(const QString& section, const QString& key, const QString& value);
    // Removes every section of that name with all its lines.
    void EraseSection(const QString& section);

private:
    struct Line {
        QString Text;  // the line as read (or as made), without its line end
        QString Key;   // set for a "key=value" line
        QString Value;
    };
    struct Section {
        QString Header;  // the "[Name]" line as read; empty for the lines before any section
        QString Name;
        std::vector<Line> Lines;
    };

    Section* FindSection(const QString& name);
    const Section* FindSection(const QString& name) const;
    // The index of the key's first line in the section, or -1.
    static qsizetype KeyIndex(const Section& section, const QString& key);

    std::vector<Section> FSections;  // the first one holds the lines before any header
};
