#pragma once
// Keeps a second copy of the viewer from running: a lock file "TAVO_INSTANCE" in the user's
// runtime folder, taken at start and held for the life of the process. Only a lock held by
// another running instance counts as "already running"; a lock that cannot be made at all
// (no runtime folder, a full or read-only file system, a folder of that name in the way) lets
// the program start without it. A lock left behind by a crashed instance, or a file of that
// name that is no lock, is taken over.

#include <QString>

#include <memory>

class QLockFile;

class CSingleInstanceGuard {
public:
    // The lock "name" in the user's runtime folder.
    explicit CSingleInstanceGuard(const QString& name);
    // The lock "name" in folder (an empty folder: no lock can be made).
    CSingleInstanceGuard(const QString& name, const QString& folder);
    virtual ~CSingleInstanceGuard();

    CSingleInstanceGuard(const CSingleInstanceGuard&) = delete;
    CSingleInstanceGuard& operator=(const CSingleInstanceGuard&) = delete;

    // True only when another running process holds the lock.
    bool IsAlreadyRunning() const { return m_alreadyExists; }
    // True when this process holds the lock.
    bool IsHeld() const { return m_held; }
    // Why the lock could not be made (empty when it is held or another instance holds it).
    const QString& ErrorText() const { return m_error; }
    // The lock file's path (empty when there is no runtime folder).
    const QString& LockPath() const { return m_path; }

private:
    bool HeldByLiveProcess() const;

    std::unique_ptr<QLockFile> m_mutex;
    bool m_alreadyExists = false;
    bool m_held = false;
    QString m_error;
    QString m_path;
};
