#pragma once

#include <QString>

// Stateless helpers shared by the session windows: the edition, file names, drive queries.
class TUtil {
public:
    // True in the full edition (records, edits, saves); false in the reader edition. Fixed at
    // build time: each executable links EditionFull.cpp or EditionReader.cpp.
    static const bool IsFullEdition;

    // The folder of the program file, with a trailing "/". TAVRIN_EXE_DIR overrides it, so that
    // tests and the command-line tool can stand for a program installed elsewhere.
    static QString ExeDir();
    // True when at least one file in folder matches the wildcard mask ("*.tvr").
    static bool HasFiles(const QString& folder, const QString& mask);
    // The mount point of the first CD drive with a trailing "/"; empty when there is none.
    static QString FirstCdDrive();
    // True when path lies on a CD drive.
    static bool IsOnCdRom(const QString& path);
};
