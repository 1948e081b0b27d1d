/*
 * One mutex guards both the queue and the notify window, so each notification keeps its order with
 * PostToWindow's messages and never reaches a window SetNotifyWindow has just replaced.
 */
#include "playback/MediaEventQueue.h"

#include <chrono>

HRESULT CMediaEventQueue::SetNotifyWindow(QObject* window, int message, LONG_PTR instanceData)
{
    std::lock_guard lock(m_mutex);
    m_window = window;
    m_message = message;
    m_instanceData = instanceData;
    return S_OK;
}

void CMediaEventQueue::Notify(long code, LONG_PTR param1, LONG_PTR param2)
{
    std::lock_guard lock(m_mutex);
    // A full queue drops the new event without posting a notification for it.
    if (m_events.size() >= kCapacity)
        return;
    m_events.push_back({code, param1, param2});
    m_arrived.notify_one();
    // Posting only queues a Qt event: the streaming thread goes on at once.
    if (m_window)
        PostMessage(m_window, m_message, 0, m_instanceData);
}

void CMediaEventQueue::PostToWindow(int message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard lock(m_mutex);
    if (m_window)
        PostMessage(m_window, message, wParam, lParam);
}

HRESULT CMediaEventQueue::GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long timeoutMs)
{
    if (!code || !param1 || !param2)
        return E_POINTER;
    std::unique_lock lock(m_mutex);
    // A negative timeout waits no more than zero; the predicate keeps the wait going through
    // spurious wakeups until an event arrives or the time runs out.
    if (m_events.empty() && timeoutMs > 0)
        m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_events.empty(); });
    if (m_events.empty())
        return E_ABORT;
    // Copied out before pop_front, which would destroy the front element.
    const Event event = m_events.front();
    m_events.pop_front();
    *code = event.code;
    *param1 = event.param1;
    *param2 = event.param2;
    return S_OK;
}

HRESULT CMediaEventQueue::FreeEventParams(long, LONG_PTR, LONG_PTR)
{
    return S_OK; // our events carry no allocated parameters
}
