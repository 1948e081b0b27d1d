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
};

State& Shared()
{
    // Never destroyed: a countdown may still run while the process's statics go.
    static State* state = new State;
    return *state;
}

void EndAtOnce(int exitCode)
{
    QStringList paths;
    {
        State& state = Shared();
        std::lock_guard hold(state.mutex);
        paths = state.removedAtFastEnd;
    }
    for (const QString& path : paths) {
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
    ::_exit(exitCode);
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
    if (path.isEmpty())
        return;
    State& state = Shared();
    std::lock_guard hold(state.mutex);
    state.removedAtFastEnd << path;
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
