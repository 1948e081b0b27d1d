#pragma once
// Tells when the card has held a read for a given time, and when it answered again. The reads
// report themselves (Asked before a call goes to the card, Answered when it came back, from any
// thread); a thread of the watch's own waits for the time limit and calls `held` with true once
// calls have been waiting without a break that long, and with false once none waits any more.
// Both calls come from that thread, in order; none comes after the destructor returned.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class CHeldReadWatch {
public:
    CHeldReadWatch(std::chrono::milliseconds limit, std::function<void(bool held)> held);
    ~CHeldReadWatch();
    CHeldReadWatch(const CHeldReadWatch&) = delete;
    CHeldReadWatch& operator=(const CHeldReadWatch&) = delete;

    void Asked();
    void Answered();

private:
    void Watch();

    const std::chrono::milliseconds m_limit;
    const std::function<void(bool held)> m_held;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_waiting = 0; // calls asked and not answered
    std::chrono::steady_clock::time_point m_since; // the oldest of them was asked
    bool m_told = false;      // `held` was told true, and the calls were not answered since
    bool m_answerDue = false; // they were: `held` is to be told false
    bool m_ending = false;
    std::thread m_thread;
};
