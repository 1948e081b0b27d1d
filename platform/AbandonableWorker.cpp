#include "platform/AbandonableWorker.h"

#include "platform/CardState.h"
#include "platform/CardThread.h"
#include "platform/CardTimeLimits.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <stop_token>

namespace {

// Runs what a thread was given; what it throws makes it fail, and the thread goes on.
bool Returned(const CAbandonableWorker::Call& call)
{
    try {
        if (call)
            call();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Whether the caller is the application's thread, whose windows wait with it.
bool OnApplicationThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace

// What the caller and the thread share; the thread keeps it until it ends.
struct CAbandonableWorker::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    Call call;            // the call to run on the thread, none while idle
    Call cleanup;
    bool started = false; // the thread runs
    bool done = false;    // the last call came back
    bool failed = false;  // ... having thrown
    bool abandoned = false;
    std::stop_source abandoning; // stopped with the first Abandon: ends a wait for the turn
    bool closing = false; // the worker is gone: clean up and end once idle
    // The card of the call started last, as the card's state knows the call, and the question
    // to ask it again should the call be let go.
    CCardState::Card card;
    std::string path;
    CCardState::CallId cardCall = 0;
    Call again;
    std::function<bool()> finishingSave;

    void Serve()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return call || closing; });
            if (call) {
                Call next = std::move(call);
                call = nullptr;
                const CCardState::Card onCard = card;
                const CCardState::CallId cardCallNow = cardCall;
                lock.unlock();
                const bool returned = Returned(next);
                next = nullptr; // what it holds goes on this thread, not under the lock
                CCardState::CallReturned(onCard, cardCallNow);
                lock.lock();
                done = true;
                failed = !returned;
                changed.notify_all();
                continue;
            }
            Call last = std::move(cleanup);
            lock.unlock();
            Returned(last);
            return;
        }
    }
};

CAbandonableWorker::CAbandonableWorker(Call cleanup) : m_shared(std::make_shared<Shared>())
{
    m_shared->cleanup = std::move(cleanup);
}

CAbandonableWorker::~CAbandonableWorker()
{
    Call cleanup;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->closing = true;
        m_shared->changed.notify_all();
        if (!m_shared->started)
            cleanup = std::move(m_shared->cleanup); // no call ever ran: nothing waits on the card
    }
    Returned(cleanup);
}

bool CAbandonableWorker::Run(Call call, CardQuestion question, std::optional<std::chrono::milliseconds> within)
{
    std::optional<Deadline> deadline;
    if (within)
        deadline = std::chrono::steady_clock::now() + *within;
    if (question.behindAbandoned
        && !CCardState::WaitForTurn(CCardState::CardOf(question.path), m_shared->abandoning.get_token(), deadline)) {
        Abandon(); // stopped waiting: as for a call given up on, later calls fail at once
        return false;
    }
    return Start(std::move(call), std::move(question)) && Finish(deadline, WhileWaiting::Still);
}

bool CAbandonableWorker::Start(Call call, CardQuestion question)
{
    // The card is found from the path itself, outside the lock (it may read the mount table).
    const CCardState::Card card = CCardState::CardOf(question.path);
    Shared& shared = *m_shared;
    const std::lock_guard lock(shared.mutex);
    if (shared.abandoned || !CCardState::Answers(card))
        return false;
    if (!shared.started) {
        if (!CardThread::Start(CardThread::kWorkerName, [shared = m_shared] { shared->Serve(); }))
            return false;
        shared.started = true;
    }
    shared.done = false;
    shared.failed = false;
    shared.call = std::move(call);
    shared.card = card;
    shared.path = question.path;
    shared.again = std::move(question.again);
    shared.finishingSave = std::move(question.finishingSave);
    shared.cardCall = CCardState::CallStarted(card);
    shared.changed.notify_all();
    return true;
}

bool CAbandonableWorker::Finish(std::optional<Deadline> deadline, WhileWaiting whileWaiting)
{
    Shared& shared = *m_shared;
    std::unique_lock lock(shared.mutex);
    const auto answered = [&shared] { return shared.done || shared.abandoned; };
    if (whileWaiting == WhileWaiting::WindowsAnswer && OnApplicationThread()) {
        // A call the card answers soon is waited for still, the window's events behind it as
        // behind any short call. One the card holds longer lets the windows paint and answer the
        // desktop's pings in turns; the user's input waits for the call's end, so that nothing
        // the user does starts meanwhile.
        Deadline turn = std::chrono::steady_clock::now() + CardTimeLimits::kWindowStill;
        while (!answered() && (!deadline || std::chrono::steady_clock::now() < *deadline)) {
            if (shared.changed.wait_until(lock, deadline ? std::min(turn, *deadline) : turn, answered))
                break;
            lock.unlock();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            lock.lock();
            turn = std::chrono::steady_clock::now() + CardTimeLimits::kWindowTurn;
        }
        if (!answered())
            shared.abandoned = true;
    } else if (!deadline)
        shared.changed.wait(lock, answered);
    else if (!shared.changed.wait_until(lock, *deadline, answered))
        shared.abandoned = true;
    if (shared.done)
        return !shared.abandoned && !shared.failed;
    // Abandoned while the card holds the call: the card's state hears of it.
    const CCardState::Card card = shared.card;
    const std::string path = shared.path;
    const CCardState::CallId cardCall = shared.cardCall;
    Call again = std::move(shared.again);
    const std::function<bool()> finishingSave = std::move(shared.finishingSave);
    lock.unlock();
    if (finishingSave && finishingSave())
        CCardState::CallFinishingSave(card, cardCall, path);
    else
        CCardState::CallAbandoned(card, cardCall, std::move(again));
    return false;
}

void CAbandonableWorker::Abandon()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->abandoned = true;
        m_shared->changed.notify_all();
    }
    m_shared->abandoning.request_stop();
}

bool CAbandonableWorker::Abandoned() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->abandoned;
}

bool CAbandonableWorker::RunWithin(std::chrono::milliseconds within, Call call, CardQuestion question)
{
    CAbandonableWorker worker;
    const Deadline deadline = std::chrono::steady_clock::now() + within;
    return worker.Start(std::move(call), std::move(question)) && worker.Finish(deadline, WhileWaiting::WindowsAnswer);
}

std::vector<std::unique_ptr<CAbandonableWorker>> CAbandonableWorker::StartEach(std::vector<CardCall> calls)
{
    std::vector<std::unique_ptr<CAbandonableWorker>> workers;
    for (CardCall& call : calls) {
        auto worker = std::make_unique<CAbandonableWorker>();
        const bool started = worker->Start(std::move(call.call), std::move(call.question));
        workers.push_back(started ? std::move(worker) : nullptr);
    }
    return workers;
}

std::vector<bool> CAbandonableWorker::RunEachWithin(std::chrono::milliseconds within, std::vector<CardCall> calls)
{
    const Deadline deadline = std::chrono::steady_clock::now() + within;
    const std::vector<std::unique_ptr<CAbandonableWorker>> workers = StartEach(std::move(calls));
    std::vector<bool> answered;
    for (const std::unique_ptr<CAbandonableWorker>& worker : workers)
        answered.push_back(worker && worker->Finish(deadline, WhileWaiting::WindowsAnswer));
    return answered;
}

bool CAbandonableWorker::Ended() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->done || m_shared->abandoned;
}

CAbandonableWorker::EachAsked::EachAsked(std::chrono::milliseconds within, std::vector<CardCall> calls)
    : m_deadline(std::chrono::steady_clock::now() + within), m_workers(StartEach(std::move(calls)))
{
}

std::optional<std::vector<bool>> CAbandonableWorker::EachAsked::Answers()
{
    if (m_answers)
        return m_answers;
    const bool late = std::chrono::steady_clock::now() >= m_deadline;
    const bool underWay = std::any_of(m_workers.begin(), m_workers.end(),
                                      [](const std::unique_ptr<CAbandonableWorker>& worker) { return worker && !worker->Ended(); });
    if (underWay && !late)
        return std::nullopt;
    // Each call has ended, or the deadline has passed: Finish tells it without waiting.
    std::vector<bool> answered;
    for (const std::unique_ptr<CAbandonableWorker>& worker : m_workers)
        answered.push_back(worker && worker->Finish(m_deadline, WhileWaiting::Still));
    m_answers = std::move(answered);
    return m_answers;
}
