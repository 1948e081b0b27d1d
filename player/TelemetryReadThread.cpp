#include "TelemetryReadThread.h"

#include <QMetaObject>
#include <QObject>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <system_error>

// What the thread and its owner share; the thread holds it as long as it runs, so it stays
// valid when the owner is gone first.
struct TelemetryReadThread::Shared {
    struct Job {
        TelemetrySource::ReadFunction read;
        QString path;
        Deliver deliver;
        std::stop_source stop;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::optional<Job> waiting;
    std::stop_source running;    // of the read under way
    bool busy = false;           // a read is under way
    QObject* receiver = nullptr; // null once the owner is gone
};

TelemetryReadThread::TelemetryReadThread(QObject* receiver) : m_shared(std::make_shared<Shared>())
{
    m_shared->receiver = receiver;
}

TelemetryReadThread::~TelemetryReadThread()
{
    bool busy = false;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->receiver = nullptr;
        m_shared->waiting.reset();
        m_shared->running.request_stop();
        busy = m_shared->busy;
    }
    m_shared->wake.notify_all();
    if (!m_thread.joinable())
        return;
    // A busy thread may wait for a card that stopped answering.
    if (busy)
        m_thread.detach();
    else
        m_thread.join();
}

void TelemetryReadThread::Read(TelemetrySource::ReadFunction read, const QString& path, Deliver deliver)
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->running.request_stop();
        m_shared->waiting.emplace(Shared::Job {std::move(read), path, std::move(deliver), {}});
    }
    m_shared->wake.notify_all();
    if (m_thread.joinable())
        return;
    try {
        m_thread = std::thread(&TelemetryReadThread::Run, m_shared);
    } catch (const std::system_error&) {
        // No telemetry for this recording; the next read tries to start the thread again.
    }
}

void TelemetryReadThread::Cancel()
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->running.request_stop();
    m_shared->waiting.reset();
}

void TelemetryReadThread::Run(const std::shared_ptr<Shared>& shared)
{
    for (;;) {
        Shared::Job job;
        {
            std::unique_lock lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->receiver == nullptr || shared->waiting.has_value(); });
            if (shared->receiver == nullptr)
                return;
            job = std::move(*shared->waiting);
            shared->waiting.reset();
            shared->running = job.stop;
            shared->busy = true;
        }
        const auto hand = [&](TelemetrySource::Fresh fresh, bool complete) {
            const std::lock_guard lock(shared->mutex);
            if (complete)
                shared->busy = false;
            // Posted under the lock: the owner clears the receiver under it before the receiver
            // can go, and a receiver that goes drops what was posted to it and not yet handled.
            if (shared->receiver != nullptr && !job.stop.stop_requested())
                QMetaObject::invokeMethod(
                    shared->receiver,
                    [deliver = job.deliver, fresh = std::move(fresh), complete] { deliver(fresh, complete); },
                    Qt::QueuedConnection);
        };
        std::optional<TelemetrySource::Fresh> fresh;
        try {
            fresh = job.read(job.path, job.stop.get_token(),
                             [&](TelemetrySource::Fresh sketch) { hand(std::move(sketch), false); });
        } catch (const std::exception&) {
            // A read that throws (out of memory) hands nothing back; the thread goes on.
        }
        if (fresh) {
            hand(std::move(*fresh), true);
        } else {
            const std::lock_guard lock(shared->mutex);
            shared->busy = false;
        }
    }
}
