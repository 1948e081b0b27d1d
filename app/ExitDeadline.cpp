#include "ExitDeadline.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

struct State {
    std::mutex mutex;
    bool enabled = false;
    unsigned generation = 0; // a countdown ends the process only for the setting it was armed with
    std::chrono::milliseconds deadline {ExitDeadline::kDefault};
    ExitDeadline::EndProcess endProcess;
    QStringList removedAtFastEnd;
    QStringList locksRemovedAtFastEnd;
};

State& Shared()
{
    // Never destroyed: a countdown may still run while the process's statics go.
    static State* state = new State;
    return *state;
}

// Whether the lock file at path names this process as its holder (its first line is the
// holder's process id). While it does, no other process replaces it: a lock is taken over only
// from a holder that is gone.
bool LockIsOurs(const QString& path)
{
    QFile lock(path);
    if (!lock.open(QIODevice::ReadOnly))
        return false;
    bool number = false;
    const qint64 holder = lock.readLine(32).trimmed().toLongLong(&number);
    return number && holder == qint64(::getpid());
}

void EndAtOnce(int exitCode)
{
    QStringList paths;
    QStringList locks;
    {
        State& state = Shared();
        std::lock_guard hold(state.mutex);
        paths = state.removedAtFastEnd;
        locks = state.locksRemovedAtFastEnd;
    }
    for (const QString& path : paths) {
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
    for (const QString& lock : locks)
        if (LockIsOurs(lock))
            QFile::remove(lock);
    ::_exit(exitCode);
}

void RememberForFastEnd(QStringList State::*list, const QString& path)
{
    if (path.isEmpty())
        return;
    State& state = Shared();
    std::lock_guard hold(state.mutex);
    (state.*list) << path;
}

} // namespace

namespace ExitDeadline {

void Enable(std::chrono::milliseconds deadline, EndProcess endProcess)
{
    if (!endProcess)
        endProcess = EndAtOnce;
    State& state = Shared();
    std::lock_guard hold(state.mutex);
    state.enabled = true;
    ++state.generation;
    state.deadline = deadline;
    state.endProcess = std::move(endProcess);
}

void Disable()
{
    State& state = Shared();
    std::lock_guard hold(state.mutex);
    state.enabled = false;
    ++state.generation;
    state.endProcess = {};
}

void RemoveAtFastEnd(const QString& path)
{
    RememberForFastEnd(&State::removedAtFastEnd, path);
}

void RemoveLockAtFastEnd(const QString& path)
{
    RememberForFastEnd(&State::locksRemovedAtFastEnd, path);
}

void Arm(int exitCode)
{
    State& state = Shared();
    std::unique_lock hold(state.mutex);
    if (!state.enabled)
        return;
    const unsigned generation = state.generation;
    const std::chrono::milliseconds deadline = state.deadline;
    hold.unlock();
    std::thread([generation, deadline, exitCode] {
        std::this_thread::sleep_for(deadline);
        State& shared = Shared();
        EndProcess end;
        {
            std::lock_guard lock(shared.mutex);
            if (!shared.enabled || shared.generation != generation)
                return;
            end = shared.endProcess;
        }
        end(exitCode);
    }).detach();
}

} // namespace ExitDeadline
