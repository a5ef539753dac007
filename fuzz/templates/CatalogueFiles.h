#pragma once

// The folder the catalogue targets write their inputs to: one per process, made at the first
// call and removed at exit.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>

namespace fuzzfiles {

inline const QString& Folder() {
    static const QTemporaryDir dir;
    if (!dir.isValid()) {
        std::abort();  // the machine, not the input: the target cannot go on
    }
    static const QString path = dir.path() + u'/';
    return path;
}

// Replaces the file of that name in the folder with the bytes; returns its path.
inline QString Put(const QString& name, const QByteArray& bytes) {
    const QString path = Folder() + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::abort();  // the machine, not the input: the target cannot go on
    }
    return path;
}

}  // namespace fuzzfiles
