#include "templates/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <optional>

#include "core/Error.h"
#include "platform/files/FileError.h"
#include "platform/text/CodePage.h"

namespace {

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString Unquoted(const QString& value) {
    // The size check keeps a value that is a single quote character from being taken for both ends
    // of a pair. Just one pair is removed.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) {
        return value.mid(1, value.size() - 2);
    }
    return value;
}

// A value that itself starts and ends with a double quote gets one more pair, which reading
// removes again; blanks at its ends would be lost on reading the same way, so they are kept by
// quoting too.
QString Quoted(const QString& value) {
    // For example, the value "a" with its quotes is written as ""a"", and Unquoted turns that back
    // into "a" with one pair.
    const bool quoted = value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"');
    if (quoted || value != value.trimmed()) {
        return u'"' + value + u'"';
    }
    return value;
}

QString OneLine(QString text) {
    return text.replace(u'\r', u' ').replace(u'\n', u' ');
}

// The name of a "[Name]" header line, or nothing when the line is not one.
std::optional<QString> HeaderName(const QString& line) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'[')) {
        return std::nullopt;
    }
    // Text after the bracket is ignored for the name, so "[ A ] x" is named "A". Without a closing
    // bracket the rest of the line is the name.
    const qsizetype end = trimmed.indexOf(u']');
    return (end < 0 ? trimmed.mid(1) : trimmed.mid(1, end - 1)).trimmed();
}

// The lines of the text without their ends. CR LF, LF and a lone CR each end a line, as the
// writer takes a CR for a line break: a CR inside a line read as part of a value would come
// back from the writer as a blank. A line end after the last line adds no empty line.
QStringList Lines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < text.size()) {
        lines.append(text.mid(start));
    }
    return lines;
}

}  // namespace

TIniFile TIniFile::ReadFile(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw EFileError(fileerror::OpenLead, file);
    }
    return Parse(file.readAll());
}

TIniFile TIniFile::Parse(const QByteArray& bytes) {
    TIniFile ini;
    ini.FSections.push_back({});
    for (const QString& text : Lines(codepage::FromAnsi(bytes))) {
        if (const auto name = HeaderName(text)) {
            ini.FSections.push_back({text, *name, {}});
            continue;
        }
        Line line{text, {}, {}};
        const qsizetype equals = text.indexOf(u'=');
        if (equals > 0 && !text.trimmed().startsWith(u';')) {
            line.Key = text.left(equals).trimmed();
            line.Value = Unquoted(text.mid(equals + 1).trimmed());
        }
        ini.FSections.back().Lines.push_back(std::move(line));
    }
    return ini;
}

QByteArray TIniFile::ToBytes() const {
    QString text;
    for (const Section& section : FSections) {
        if (!section.Header.isEmpty()) {
            text += section.Header + QStringLiteral("\r\n");
        }
        for (const Line& line : section.Lines) {
            text += line.Text + QStringLiteral("\r\n");
        }
    }
    return codepage::ToAnsi(text);
}

void TIniFile::WriteFile(const QString& path) const {
    const QByteArray bytes = ToBytes();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw EFileError(fileerror::WriteLead, file);
    }
}

QStringList TIniFile::Sections() const {
    QStringList names;
    for (const Section& section : FSections) {
        if (!section.Header.isEmpty() && !names.contains(section.Name, Qt::CaseInsensitive)) {
            names.append(section.Name);
        }
    }
    return names;
}

bool TIniFile::SectionExists(const QString& section) const {
    return FindSection(section) != nullptr;
}

QStringList TIniFile::ReadSection(const QString& section) const {
    QStringList keys;
    if (const Section* found = FindSection(section)) {
        for (const Line& line : found->Lines) {
            if (!line.Key.isEmpty() && !keys.contains(line.Key, Qt::CaseInsensitive)) {
                keys.append(line.Key);
            }
        }
    }
    return keys;
}

QString TIniFile::ReadString(const QString& section, const QString& key,
                             const QString& fallback) const {
    const Section* found = FindSection(section);
    const qsizetype index = found ? KeyIndex(*found, key) : -1;
    // The fallback stands in for a missing section or key only; a key that is present with nothing
    // after "=" gives an empty string.
    return index >= 0 ? found->Lines[static_cast<size_t>(index)].Value : fallback;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    Section* found = FindSection(section);
    if (!found) {
        FSections.push_back({u'[' + section + u']', section, {}});
        // The pointer is taken after push_back, which may move the sections in memory and
        // invalidate earlier pointers.
        found = &FSections.back();
    }
    const QString cleanKey = OneLine(key).trimmed();
    const QString cleanValue = OneLine(value);
    // Text holds the quoted form and Value the plain one, so ReadString gives the same result now
    // as after the file is written and read again.
    Line made{cleanKey + u'=' + Quoted(cleanValue), cleanKey, cleanValue};
    // Only the first line with this key is replaced, which is the one ReadString finds; later
    // duplicates stay as they are.
    if (const qsizetype existing = KeyIndex(*found, cleanKey); existing >= 0) {
        found->Lines[static_cast<size_t>(existing)] = std::move(made);
        return;
    }
    // After the last key, so that comments and blank lines closing the section stay below it.
    auto place = found->Lines.begin();
    // In a section without keys, place stays at the beginning, so the new line goes directly under
    // the header and above any comments.
    for (auto it = found->Lines.begin(); it != found->Lines.end(); ++it) {
        if (!it->Key.isEmpty()) {
            place = it + 1;
        }
    }
    found->Lines.insert(place, std::move(made));
}

void TIniFile::EraseSection(const QString& section) {
    // The Header test spares the lines before the first header, whose empty Name would otherwise
    // match an empty section name.
    std::erase_if(FSections, [&](const Section& s) {
        return !s.Header.isEmpty() && SameName(s.Name, section);
    });
}

TIniFile::Section* TIniFile::FindSection(const QString& name) {
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

const TIniFile::Section* TIniFile::FindSection(const QString& name) const {
    for (const Section& section : FSections) {
        if (!section.Header.isEmpty() && SameName(section.Name, name)) {
            return &section;
        }
    }
    return nullptr;
}

qsizetype TIniFile::KeyIndex(const Section& section, const QString& key) {
    for (size_t i = 0; i < section.Lines.size(); ++i) {
        const Line& line = section.Lines[i];
        if (!line.Key.isEmpty() && SameName(line.Key, key)) {
            return static_cast<qsizetype>(i);
        }
    }
    return -1;
}
