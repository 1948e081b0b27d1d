#include "SingleInstanceGuard.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

CSingleInstanceGuard::CSingleInstanceGuard(const QString& name)
    : CSingleInstanceGuard(name, QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
{
}

CSingleInstanceGuard::CSingleInstanceGuard(const QString& name, const QString& folder)
{
    if (folder.isEmpty()) {
        m_error = QStringLiteral("no runtime folder for the lock %1").arg(name);
        return;
    }
    m_path = QDir(folder).filePath(name);
    m_mutex = std::make_unique<QLockFile>(m_path);
    // Only a dead owner makes a lock stale, never its age: the first instance may run for days.
    m_mutex->setStaleLockTime(0);
    if (m_mutex->tryLock(0)) {
        m_held = true;
        return;
    }
    if (m_mutex->error() == QLockFile::LockFailedError && !HeldByLiveProcess()) {
        // Not a lock of a running instance: a file or folder in the way, or a lock another
        // instance is only now writing. Give a starting instance a moment, then replace what
        // is in the way; the lock of a live holder cannot be removed.
        QThread::msleep(100);
        if (m_mutex->tryLock(0)) {
            m_held = true;
            return;
        }
        if (m_mutex->error() == QLockFile::LockFailedError && !HeldByLiveProcess() && m_mutex->removeStaleLockFile()
            && m_mutex->tryLock(0)) {
            m_held = true;
            return;
        }
    }
    switch (m_mutex->error()) {
    case QLockFile::LockFailedError:
        if (HeldByLiveProcess())
            m_alreadyExists = true;
        else
            m_error = QStringLiteral("the lock %1 is in the way and cannot be replaced").arg(m_path);
        break;
    case QLockFile::PermissionError:
        m_error = QStringLiteral("no permission to create the lock %1").arg(m_path);
        break;
    default:
        m_error = QStringLiteral("cannot create the lock %1").arg(m_path);
        break;
    }
}

bool CSingleInstanceGuard::HeldByLiveProcess() const
{
    // QLockFile has already found the holder alive when it refuses a lock whose owner it can
    // read; an owner it cannot read is no running instance of ours.
    qint64 pid = 0;
    QString hostName;
    QString appName;
    return m_mutex->getLockInfo(&pid, &hostName, &appName);
}

CSingleInstanceGuard::~CSingleInstanceGuard() = default;
