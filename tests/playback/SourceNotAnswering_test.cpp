// The older family's file source tells a card that does not answer (silent when the source
// starts, or once it reads) apart from a read the card answers with an error: the error it
// posts says which, for the player to tell the user.

#include "playback/ReadAheadSource.h"

#include "tests/support/FailingFile.h"
#include "tests/support/SilentCard.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(SourceNotAnswering, TheSourcesErrorTellsACardThatDoesNotAnswerFromDamage)
{
    ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
    enum class Card { SilentBeforeTheStart, SilentAfterTheStart, FailsTheRead };
    struct Case {
        const char* name;
        Card card;
        bool tellsNotAnswering;
    };
    const Case cases[] = {
        {"silent before the start", Card::SilentBeforeTheStart, true},
        {"silent after the start", Card::SilentAfterTheStart, true},
        {"a read error", Card::FailsTheRead, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir card;
        const QString path = card.filePath("data.bin");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(QByteArray(256 * 1024, 'd')), 256 * 1024);
        file.close();

        // A card from before the source opens anything on it.
        CCardState::AddCardFolder(QFile::encodeName(card.path()).toStdString());
        std::optional<SilentCard> silent;
        std::optional<FailingFile> failing;
        if (c.card == Card::SilentBeforeTheStart)
            silent.emplace(card.path());
        GstElement* source = GST_ELEMENT(gst_object_ref_sink(CReadAheadSource::Make(path)));
        GstBus* bus = gst_bus_new();
        gst_element_set_bus(source, bus);
        GstPad* pad = gst_element_get_static_pad(source, "src");
        gst_element_set_state(source, GST_STATE_READY);
        gst_pad_activate_mode(pad, GST_PAD_MODE_PULL, TRUE); // starts the source: it opens the file
        if (c.card == Card::SilentAfterTheStart)
            silent.emplace(card.path());
        else if (c.card == Card::FailsTheRead)
            failing.emplace(path);
        GstBuffer* buffer = nullptr;
        EXPECT_NE(gst_pad_get_range(pad, 0, 4096, &buffer), GST_FLOW_OK);
        if (buffer)
            gst_buffer_unref(buffer);

        GstMessage* error = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(CReadAheadSource::TellsCardNotAnswering(error), c.tellsNotAnswering);
        gst_message_unref(error);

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
