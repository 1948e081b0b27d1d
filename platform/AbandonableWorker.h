#pragma once
// A thread of its own for calls that may wait on a card (open, read, stat, list). A card that
// stops answering holds such a call for as long as it likes, and nothing can interrupt it; a
// caller of Run can stop waiting instead: Abandon (from any thread), or a time limit. The call
// then counts as failed, and every later one fails at once.
//
// The lifetime rules, the same for every user of the card:
// - The thread never outlives its work by waiting for anybody: it is detached, and ends once
//   its worker is destroyed and the call under way (if any) has come back.
// - A call may outlive its caller (it was abandoned, or the worker destroyed, while the card
//   held it): so it touches only what it owns, by value or shared pointer, never the caller's
//   stack or an object that may be gone.
// - The cleanup (closing a file, say) runs on the thread after the last call, also when that
//   call comes back long after the worker was destroyed.
// - Destruction never waits for the card.
//
// One caller of Run at a time; Abandon and Abandoned from any thread.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CAbandonableWorker {
public:
    using Call = std::function<void()>;

    // cleanup runs on the thread once the worker is gone and no call is under way.
    explicit CAbandonableWorker(Call cleanup = {});
    ~CAbandonableWorker();
    CAbandonableWorker(const CAbandonableWorker&) = delete;
    CAbandonableWorker& operator=(const CAbandonableWorker&) = delete;

    // Runs call on the thread and waits until it returns: true then. False, without waiting,
    // once abandoned; false when Abandon comes while it waits, or when the call has not
    // returned within `within` (which abandons the worker).
    bool Run(Call call, std::optional<std::chrono::milliseconds> within = std::nullopt);
    // The call waiting now, and every later one, fails at once.
    void Abandon();
    bool Abandoned() const;

    // Runs call on a worker of its own within the time limit: true when it returned in time.
    // What it writes must be its own (see above); read it only after a true result.
    static bool RunWithin(std::chrono::milliseconds within, Call call);
    // Runs each call on a worker of its own, all at the same time, and waits until all have
    // returned or `within` has passed (one limit for all, so several held calls cost no more
    // than one): for each call, whether it returned in time. The same rules as RunWithin.
    static std::vector<bool> RunEachWithin(std::chrono::milliseconds within, std::vector<Call> calls);

private:
    using Deadline = std::chrono::steady_clock::time_point;
    // Hands call to the thread without waiting; false once abandoned.
    bool Start(Call call);
    // Waits for the call started last until it returns, or until the deadline (which abandons
    // the worker): true when it returned.
    bool Finish(std::optional<Deadline> deadline);

    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
