/*
 * Checks that the Windows-style types keep their Windows bit values, both the HRESULT codes and
 * the byte order of COLORREF. It also checks that window messages reach a QObject as
 * WindowMessageEvent events carrying wParam and lParam, posted ones on the next event-loop pass
 * and sent ones at once.
 */
#include "platform/WindowMessages.h"
#include "platform/Win32Types.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

TEST(Win32Types, ResultCodesKeepWindowsValues)
{
    struct Case { HRESULT code; std::uint32_t bits; };
    const Case cases[] = {
        {E_FAIL, 0x80004005u}, {E_POINTER, 0x80004003u}, {E_OUTOFMEMORY, 0x8007000Eu},
        {E_UNEXPECTED, 0x8000FFFFu}, {VFW_E_WRONG_STATE, 0x80040227u},
        {VFW_E_CANNOT_RENDER, 0x80040218u}, {VFW_E_NOT_FOUND, 0x80040216u},
    };
    for (const Case& c : cases) {
        // The cast compares the raw bit pattern; each code has its top bit set, which is what
        // FAILED tests.
        EXPECT_EQ(static_cast<std::uint32_t>(c.code), c.bits);
        EXPECT_TRUE(FAILED(c.code));
    }
    EXPECT_TRUE(SUCCEEDED(S_OK));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

TEST(Win32Types, ColorrefIsBgr)
{
    // Red sits in the lowest byte and blue in the third: RGB(0x12, 0x34, 0x56) packs to
    // 0x00563412.
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x00563412u);
    EXPECT_EQ(GetRValue(0x00563412u), 0x12);
    EXPECT_EQ(GetBValue(0x00563412u), 0x56);
}

class MessageSink : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == static_cast<QEvent::Type>(WM_APP_PLAYBACK_ENDED)) {
            // The downcast rests on the event type: only events of this message's type are treated
            // as WindowMessageEvent.
            auto* m = static_cast<WindowMessageEvent*>(e);
            received.push_back({m->wParam(), m->lParam()});
            return true;
        }
        return QObject::event(e);
    }
    std::vector<std::pair<WPARAM, LPARAM>> received;
};

TEST(WindowMessages, PostedMessageArrivesWithParametersAfterEventLoop)
{
    MessageSink sink;
    PostMessage(&sink, WM_APP_PLAYBACK_ENDED, 7, -3);
    EXPECT_TRUE(sink.received.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(sink.received.size(), 1u);
    EXPECT_EQ(sink.received[0].first, 7u);
    EXPECT_EQ(sink.received[0].second, -3);
    // SendMessage delivers before it returns, with no processEvents call in between.
    EXPECT_TRUE(SendMessage(&sink, WM_APP_PLAYBACK_ENDED, 1, 2));
    EXPECT_EQ(sink.received.size(), 2u);
}

} // namespace
