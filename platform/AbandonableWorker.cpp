#include "platform/AbandonableWorker.h"

#include <condition_variable>
#include <mutex>
#include <thread>

// What the caller and the thread share; the thread keeps it until it ends.
struct CAbandonableWorker::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    Call call;            // the call to run on the thread, none while idle
    Call cleanup;
    bool done = false;    // the last call returned
    bool abandoned = false;
    bool closing = false; // the worker is gone: clean up and end once idle

    void Serve()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return call || closing; });
            if (call) {
                Call next = std::move(call);
                call = nullptr;
                lock.unlock();
                next();
                next = nullptr; // what it holds goes on this thread, not under the lock
                lock.lock();
                done = true;
                changed.notify_all();
                continue;
            }
            Call last = std::move(cleanup);
            lock.unlock();
            if (last)
                last();
            return;
        }
    }
};

CAbandonableWorker::CAbandonableWorker(Call cleanup) : m_shared(std::make_shared<Shared>())
{
    m_shared->cleanup = std::move(cleanup);
    std::thread([shared = m_shared] { shared->Serve(); }).detach();
}

CAbandonableWorker::~CAbandonableWorker()
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->closing = true;
    m_shared->changed.notify_all();
}

bool CAbandonableWorker::Run(Call call, std::optional<std::chrono::milliseconds> within)
{
    if (!within)
        return Start(std::move(call)) && Finish(std::nullopt);
    const Deadline deadline = std::chrono::steady_clock::now() + *within;
    return Start(std::move(call)) && Finish(deadline);
}

bool CAbandonableWorker::Start(Call call)
{
    Shared& shared = *m_shared;
    const std::lock_guard lock(shared.mutex);
    if (shared.abandoned)
        return false;
    shared.done = false;
    shared.call = std::move(call);
    shared.changed.notify_all();
    return true;
}

bool CAbandonableWorker::Finish(std::optional<Deadline> deadline)
{
    Shared& shared = *m_shared;
    std::unique_lock lock(shared.mutex);
    const auto answered = [&shared] { return shared.done || shared.abandoned; };
    if (!deadline)
        shared.changed.wait(lock, answered);
    else if (!shared.changed.wait_until(lock, *deadline, answered))
        shared.abandoned = true;
    return shared.done && !shared.abandoned;
}

void CAbandonableWorker::Abandon()
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->abandoned = true;
    m_shared->changed.notify_all();
}

bool CAbandonableWorker::Abandoned() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->abandoned;
}

bool CAbandonableWorker::RunWithin(std::chrono::milliseconds within, Call call)
{
    CAbandonableWorker worker;
    return worker.Run(std::move(call), within);
}

std::vector<bool> CAbandonableWorker::RunEachWithin(std::chrono::milliseconds within, std::vector<Call> calls)
{
    const Deadline deadline = std::chrono::steady_clock::now() + within;
    // A new worker is never abandoned: each call starts.
    std::vector<std::unique_ptr<CAbandonableWorker>> workers;
    for (Call& call : calls) {
        workers.push_back(std::make_unique<CAbandonableWorker>());
        workers.back()->Start(std::move(call));
    }
    std::vector<bool> answered;
    for (const auto& worker : workers)
        answered.push_back(worker->Finish(deadline));
    return answered;
}
