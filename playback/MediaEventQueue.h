#pragma once
// The graph's event queue: streaming threads add events and post the notification message to
// the notify window; the UI thread drains the queue. Adding never waits for the UI thread.

#include "platform/Win32Types.h"
#include "platform/WindowMessages.h"

#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

using LONG_PTR = std::intptr_t;

constexpr long EC_COMPLETE = 0x01;
constexpr long EC_USERABORT = 0x02;
constexpr long EC_ERRORABORT = 0x03;
constexpr long EC_VIDEO_SIZE_CHANGED = 0x0A;

class CMediaEventQueue {
public:
    // Events beyond this many stay undelivered: a player whose events nobody drains must not
    // grow without end.
    static constexpr std::size_t kCapacity = 256;

    // Any thread. A null window stops the notifications.
    HRESULT SetNotifyWindow(QObject* window, int message, LONG_PTR instanceData);
    // Any thread: queues the event and posts the notification.
    void Notify(long code, LONG_PTR param1, LONG_PTR param2);
    // Any thread: posts a message of its own to the notify window, after the notifications
    // posted before it.
    void PostToWindow(int message, WPARAM wParam, LPARAM lParam);
    // Takes the oldest event; waits up to timeoutMs (0: not at all). E_ABORT when none came.
    HRESULT GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long timeoutMs);
    HRESULT FreeEventParams(long code, LONG_PTR param1, LONG_PTR param2);

private:
    struct Event {
        long code;
        LONG_PTR param1;
        LONG_PTR param2;
    };
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<Event> m_events;
    QObject* m_window = nullptr;
    int m_message = 0;
    LONG_PTR m_instanceData = 0;
};
