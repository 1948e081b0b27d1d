#pragma once
// A call that a "card" keeps back until the test lets it go, and a wait for what the threads
// do meanwhile.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

struct HeldCall {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::atomic<bool> entered {false};
    std::atomic<int> waiting {0}; // calls held now

    void Wait()
    {
        ++waiting; // counted before entered is seen: a test that saw it entered sees it held
        entered = true;
        std::unique_lock lock(mutex);
        opened.wait_for(lock, std::chrono::seconds(60), [this] { return open; });
        --waiting;
    }
    void Open()
    {
        const std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
};

// Polls done for up to ten seconds.
template <class Predicate>
bool Eventually(Predicate done)
{
    for (int i = 0; i < 2000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}
