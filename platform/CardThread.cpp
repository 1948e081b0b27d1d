/*
 * Starts card work on detached, named threads, returning false rather than throwing when the
 * system gives no thread or memory; a test flag makes every start fail.
 */
#include "platform/CardThread.h"

#include <pthread.h>

#include <atomic>
#include <new>
#include <system_error>
#include <thread>

namespace {
std::atomic<bool> g_refused {false};
} // namespace

bool CardThread::Start(const char* name, std::function<void()> body)
{
    if (g_refused.load())
        return false;
    try {
        // name is kept as a pointer, so it must outlive the thread.
        std::thread([name, body = std::move(body)] {
            ::pthread_setname_np(::pthread_self(), name);
            body();
        }).detach();
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CardThread::RefuseStartsForTesting(bool refuse)
{
    g_refused = refuse;
}
