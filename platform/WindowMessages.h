#pragma once
// Private window messages as Qt events. Each message keeps its Windows number as the QEvent
// type, and carries wParam/lParam, so handlers read as the message map they replace.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <cstdint>

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;

constexpr int WM_USER = 0x0400;
constexpr int WM_APP = 0x8000;

constexpr int WM_RANGESLIDER_CHANGING = WM_USER + 2;       // 1026
constexpr int WM_RANGESLIDER_CHANGED = WM_USER + 3;        // 1027
constexpr int WM_USER_MEDIA_EVENT = WM_USER + 0x100;       // 1280
constexpr int WM_USER_PAN_VIDEO = WM_USER + 512;           // 1536
constexpr int WM_USER_TOGGLE_FULLSCREEN = WM_USER + 513;   // 1537
constexpr int WM_USER_SAVE_CONFIG_TO_DRIVE = WM_USER + 514; // 1538; wParam: the drive whose root gets config.bin
constexpr int WM_USER_MODEL_CHANGED = WM_USER + 516;       // 1540
constexpr int WM_USER_SPEED_UNIT_CHANGED = WM_USER + 517;  // 1541; wParam: 1 mph, other km/h
constexpr int WM_USER_CHANNELS_CHANGED = WM_USER + 518;    // 1542; wParam: 0 front and rear, 1 front only
constexpr int WM_APP_PLAYBACK_ENDED = WM_APP + 2;          // 0x8002
// A player's recording told how the card stands with its reads (lParam: the CardWait; wParam:
// the player's stamp of the recording that told it).
constexpr int WM_APP_CARD_WAIT = WM_APP + 3;               // 0x8003
constexpr int WM_APP_POSITION_CLOSED = WM_APP + 1003;      // 33771

// Notification code of the track bar when the mouse button is released over it.
constexpr int XTBN_RELEASED = 276;

// Timer ids.
constexpr int IDT_XTRACKBAR_REPEAT = 1;
constexpr int IDT_POSITION_UPDATE = 257;
constexpr int IDT_TELEMETRY_DISPLAY = 258;

class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(int message, WPARAM wParam = 0, LPARAM lParam = 0)
        : QEvent(static_cast<QEvent::Type>(message)), m_wParam(wParam), m_lParam(lParam)
    {
    }

    int message() const { return static_cast<int>(type()); }
    WPARAM wParam() const { return m_wParam; }
    LPARAM lParam() const { return m_lParam; }

private:
    WPARAM m_wParam;
    LPARAM m_lParam;
};

// Queues the message for the receiver's thread; safe to call from any thread.
inline void PostMessage(QObject* receiver, int message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    if (receiver)
        QCoreApplication::postEvent(receiver, new WindowMessageEvent(message, wParam, lParam));
}

// Delivers the message at once, on the caller's thread; returns whether it was accepted.
inline bool SendMessage(QObject* receiver, int message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    if (!receiver)
        return false;
    WindowMessageEvent event(message, wParam, lParam);
    return QCoreApplication::sendEvent(receiver, &event);
}
