#pragma once
// A thread of its own for calls that may wait on a card (open, read, stat, list). A card that
// stops answering holds such a call for as long as it likes, and nothing can interrupt it; a
// caller of Run can stop waiting instead: Abandon (from any thread), or a time limit. The call
// then counts as failed, and every later one fails at once. This is the one place where a call
// on a card is let go: the card's state (CCardState) hears of each call let go, and a call
// fails at once, without a thread, while the card of the path it names is silent.
//
// The lifetime rules, the same for every user of the card:
// - The thread starts with the first call (a worker whose calls all fail at once has none). It
//   never outlives its work by waiting for anybody: it is detached, and ends once its worker is
//   destroyed and the call under way (if any) has come back. It is named CardThread::kWorkerName.
// - A call may outlive its caller (it was abandoned, or the worker destroyed, while the card
//   held it): so it touches only what it owns, by value or shared pointer, never the caller's
//   stack or an object that may be gone.
// - The cleanup (closing a file, say) runs on the thread after the last call, also when that
//   call comes back long after the worker was destroyed; with no thread, at the destruction.
// - Destruction never waits for the card.
// - A call that throws (std::bad_alloc, say) fails, and so does one whose thread cannot start
//   (std::system_error): the program goes on.
//
// Which threads wait on a card, and under which limit: docs/card-threads.md.
//
// One caller of Run at a time; Abandon and Abandoned from any thread.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CAbandonableWorker {
public:
    using Call = std::function<void()>;
    // What a call asks of a card: the path it waits on, whose card (CCardState::CardOf) the
    // worker consults before the call and tells how it went, and the same question asked
    // afresh, for the card's check should this call be held and let go (see
    // CCardState::CallAbandoned). Every call names its path: no call skips the card's state.
    struct CardQuestion {
        CardQuestion(std::string path, Call again = {}) : path(std::move(path)), again(std::move(again)) {}
        std::string path;
        Call again;
        // Asked as the call is let go while the card holds it: true when the call is a save
        // whose rename the card had begun (it settles, there and then, that the save can no
        // longer be given up on), which the card's state then keeps apart from a card that
        // does not answer (CCardState::CallFinishingSave). None: every call let go counts.
        std::function<bool()> finishingSave;
        // Run waits, on no thread and asking nothing of the card, while the card holds a call
        // abandoned (CCardState::WaitForTurn): the new call starts once the card answered the
        // held one, fails at once should the card fall silent (as it does once the held call
        // was held kHeldBySilentCard, its check asking that call again), and ends at once on
        // Abandon (or the time limit). A card that stopped then keeps no thread of this call.
        bool behindAbandoned = false;
    };
    // A call and the question it asks, for RunEachWithin.
    struct CardCall {
        Call call;
        CardQuestion question;
    };

    // cleanup runs on the thread once the worker is gone and no call is under way.
    explicit CAbandonableWorker(Call cleanup = {});
    ~CAbandonableWorker();
    CAbandonableWorker(const CAbandonableWorker&) = delete;
    CAbandonableWorker& operator=(const CAbandonableWorker&) = delete;

    // Runs call on the thread and waits until it returns: true then. False, without waiting,
    // once abandoned or while the card of the question's path is silent; false when Abandon
    // comes while it waits, or when the call has not returned within `within` (which abandons
    // the worker; a wait for its turn counts in it); false when the call threw.
    bool Run(Call call, CardQuestion question, std::optional<std::chrono::milliseconds> within = std::nullopt);
    // The call waiting now, and every later one, fails at once.
    void Abandon();
    bool Abandoned() const;

    // Runs call on a worker of its own within the time limit: true when it returned in time.
    // What it writes must be its own (see above); read it only after a true result. On the
    // application's thread, a call held past CardTimeLimits::kWindowStill lets its windows
    // paint and answer the desktop meanwhile (events other than the user's input are handled
    // every kWindowTurn), so a card that holds the call for seconds never makes the window stop
    // answering: a caller that waits there must be ready for other events (a timer, a queued
    // signal) to run.
    static bool RunWithin(std::chrono::milliseconds within, Call call, CardQuestion question);
    // Runs each call on a worker of its own, all at the same time, and waits until all have
    // returned or `within` has passed (one limit for all, so several held calls cost no more
    // than one): for each call, whether it returned in time. The same rules as RunWithin.
    static std::vector<bool> RunEachWithin(std::chrono::milliseconds within, std::vector<CardCall> calls);
    // RunEachWithin's calls asked without waiting for them (below).
    class EachAsked;

private:
    using Deadline = std::chrono::steady_clock::time_point;
    // Hands call to the thread without waiting (starting the thread with the first call); false
    // once abandoned, while the question's card is silent, or when the thread cannot start.
    bool Start(Call call, CardQuestion question);
    // How the caller waits: still, or keeping the application's windows answering (RunWithin).
    enum class WhileWaiting { Still, WindowsAnswer };
    // Waits for the call started last until it returns, or until the deadline (which abandons
    // the worker): true when it returned.
    bool Finish(std::optional<Deadline> deadline, WhileWaiting whileWaiting);
    // Whether the call started last came back or was let go, without waiting.
    bool Ended() const;
    // Starts each call on a worker of its own: none for a call that could not start.
    static std::vector<std::unique_ptr<CAbandonableWorker>> StartEach(std::vector<CardCall> calls);

    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

// RunEachWithin's calls asked without waiting for them: each starts now on a worker of its own,
// and the caller looks later, without waiting, whether they answered (a window's timer). A window
// that asks a card so goes on meanwhile, the user's keys and clicks reaching it at once, and
// carries its route on once the answer came, instead of a wait that turns its events inside the
// call. Dropped before it answered, its calls go on unwatched (they own what they touch), let go
// by nobody: a card that holds them counts none of them against itself.
class CAbandonableWorker::EachAsked {
public:
    EachAsked(std::chrono::milliseconds within, std::vector<CardCall> calls);
    EachAsked(const EachAsked&) = delete;
    EachAsked& operator=(const EachAsked&) = delete;

    // Without waiting: none while a call is under way and `within` has not passed since the
    // calls started; then, and every later time, for each call whether it returned in time, as
    // RunEachWithin tells it (those still held are let go as the first answer is told).
    std::optional<std::vector<bool>> Answers();

private:
    Deadline m_deadline;
    std::vector<std::unique_ptr<CAbandonableWorker>> m_workers;
    std::optional<std::vector<bool>> m_answers;
};
