// The older family's file source tells a card that does not answer (silent when the source
// starts, or once it reads) apart from a read the card answers with an error: a card that does
// not answer is waited for, told on the bus, and read on from once it answers; only the error is
// an error.

#include "playback/ReadAheadSource.h"

#include "MediaClips.h"
#include "tests/support/FailingFile.h"
#include "tests/support/SilentCard.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <vector>

namespace {

// The card's waits the source told on the bus so far, in order.
void TakeCardWaits(GstBus* bus, std::vector<CardWait>* waits)
{
    while (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ELEMENT)) {
        if (const std::optional<CardWait> wait = CReadAheadSource::CardWaitOf(message))
            waits->push_back(*wait);
        gst_message_unref(message);
    }
}

TEST(SourceNotAnswering, ACardThatDoesNotAnswerIsWaitedForAndOnlyDamageIsAnError)
{
    ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
    enum class Card { SilentBeforeTheStart, SilentAfterTheStart, FailsTheRead };
    const struct {
        const char* name;
        Card card;
    } cases[] = {
        {"silent before the start", Card::SilentBeforeTheStart},
        {"silent after the start", Card::SilentAfterTheStart},
        {"a read error", Card::FailsTheRead},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir card;
        const QString path = card.filePath("data.bin");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Larger than what is read ahead at the start, so that a read near its end asks the card.
        const QByteArray bytes(12 * qsizetype(CRecordingReadAhead::kBlockSize), 'd');
        const guint64 readAt = c.card == Card::SilentAfterTheStart ? guint64(bytes.size() - 4096) : 0;
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();

        // A card from before the source opens anything on it.
        CCardState::AddCardFolder(QFile::encodeName(card.path()).toStdString());
        std::optional<SilentCard> silent;
        std::optional<FailingFile> failing;
        if (c.card == Card::SilentBeforeTheStart)
            silent.emplace(card.path());
        else if (c.card == Card::FailsTheRead)
            failing.emplace(path);
        GstElement* source = GST_ELEMENT(gst_object_ref_sink(CReadAheadSource::Make(path)));
        GstBus* bus = gst_bus_new();
        gst_element_set_bus(source, bus);
        GstPad* pad = gst_element_get_static_pad(source, "src");
        gst_element_set_state(source, GST_STATE_READY);
        if (c.card == Card::SilentAfterTheStart) {
            ASSERT_TRUE(gst_pad_activate_mode(pad, GST_PAD_MODE_PULL, TRUE)); // opens the file
            silent.emplace(card.path());
        }
        // Started (when it was not) and read as a splitter does, on a streaming thread.
        auto pulled = std::async(std::launch::async, [&] {
            if (c.card != Card::SilentAfterTheStart)
                gst_pad_activate_mode(pad, GST_PAD_MODE_PULL, TRUE);
            GstBuffer* buffer = nullptr;
            const GstFlowReturn flow = gst_pad_get_range(pad, readAt, 4096, &buffer);
            const std::size_t size = buffer ? gst_buffer_get_size(buffer) : 0;
            if (buffer)
                gst_buffer_unref(buffer);
            return std::make_pair(flow, size);
        });
        std::vector<CardWait> waits;
        if (c.card == Card::FailsTheRead) {
            const auto [flow, size] = pulled.get();
            EXPECT_NE(flow, GST_FLOW_OK);
            GstMessage* error = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
            EXPECT_NE(error, nullptr);
            if (error)
                gst_message_unref(error);
        } else {
            ASSERT_TRUE(clips::WaitUntil([&] {
                TakeCardWaits(bus, &waits);
                return waits.size() >= 2;
            }, 20000));
            EXPECT_EQ(waits, (std::vector<CardWait> {CardWait::Held, CardWait::Silent}));
            EXPECT_EQ(pulled.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "a wait, not an error";
            ASSERT_TRUE(silent->Answer());
            const auto [flow, size] = pulled.get();
            EXPECT_EQ(flow, GST_FLOW_OK);
            EXPECT_EQ(size, 4096u);
            EXPECT_EQ(gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR), nullptr);
        }

        gst_pad_activate_mode(pad, GST_PAD_MODE_PULL, FALSE);
        gst_object_unref(pad);
        gst_element_set_state(source, GST_STATE_NULL);
        gst_element_set_bus(source, nullptr);
        gst_object_unref(bus);
        gst_object_unref(source);
        silent.reset();
        CCardState::RemoveCardFolder(QFile::encodeName(card.path()).toStdString());
    }
}

} // namespace
