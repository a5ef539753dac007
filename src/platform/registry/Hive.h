#pragma once

#include <QString>
#include <functional>

#include "platform/registry/RegFile.h"

// The two roots of the registry that the program uses.
enum class TRootKey {
    CurrentUser,   // HKEY_CURRENT_USER: per user
    LocalMachine,  // HKEY_LOCAL_MACHINE: per computer
};

// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE", the name that begins the hive's key lines.
QString RootKeyName(TRootKey root);

// One hive: the file that holds one root's keys (RegFile.h).
//
// Per user: $XDG_CONFIG_HOME/tavrin/user.reg (~/.config/tavrin/user.reg), or the file named by
// TAVRIN_USER_HIVE. Per computer: /etc/tavrin/machine.reg, readable by all and written by
// administrators, or the file named by TAVRIN_MACHINE_HIVE.
//
// A change is made on the file's content as it is on disk at that moment, read again under a
// lock file ("user.reg.lock") that serialises writers, so keys and values written meanwhile by
// another process stay. The file is replaced atomically (a new file beside it, flushed
// to disk, renamed over the old one); a change that alters nothing touches nothing on disk.
class THive {
public:
    explicit THive(TRootKey root);
    THive(TRootKey root, const QString& fileName);

    // The hive file of root on this machine, after the environment's overrides.
    static QString DefaultFileName(TRootKey root);

    TRootKey Root() const { return FRoot; }
    const QString& FileName() const { return FFileName; }

    // The file's content; a missing file is an empty hive. Throws EError with the file system's
    // message when the file cannot be read, or when it is not a hive.
    TRegFile Read() const;
    // Applies change to the content on disk and writes it back when change returns true (it
    // altered something). change may run twice (before and after the lock) and must depend only
    // on the content it is given. Returns the content after the change. Throws EError with the
    // file system's message when the file cannot be written.
    TRegFile Update(const std::function<bool(TRegFile&)>& change) const;

private:
    void Write(const TRegFile& content) const;

    TRootKey FRoot;
    QString FFileName;
};
