// The older family's file source: every range the splitter asks for comes back as the file
// holds it (inside a block, across blocks, larger than a block, at and past the end), the
// telemetry stream is hidden from the splitter so that it never reads the telemetry chunks,
// a read the card holds back lets go when the pipeline flushes or stops, and how the card
// stands with the recording is told on the bus.

#include "tests/support/CardHoldingAFile.h"

#include "playback/ReadAheadSource.h"

#include "MediaClips.h"

#include "tools/recordings/AviRecordingWriter.h"
#include "tools/recordings/TelemetryPayloads.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace {

constexpr qint64 kReadAheadBlock = qint64(CRecordingReadAhead::kBlockSize);
// Larger than what is read ahead of a reader at the start, so that a pull near its end asks the
// card.
constexpr qint64 kBeyondReadAhead = 12 * kReadAheadBlock;

QByteArray Pattern(qint64 size)
{
    QByteArray bytes(size, '\0');
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 2654435761u) >> 13);
    return bytes;
}

struct RangeCase {
    const char* name;
    qint64 offset;
    qint64 size;
};

QString WriteFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath("data.bin");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return {};
    return path;
}

// The source of the file, started as a splitter starts it: its pad pulled from.
struct PulledSource {
    std::stop_source recordingStop;
    GstElement* element;
    GstPad* pad;

    explicit PulledSource(const QString& path)
        : element(GST_ELEMENT(gst_object_ref_sink(CReadAheadSource::Make(path, 0, recordingStop.get_token()))))
        , pad(gst_element_get_static_pad(element, "src"))
    {
        gst_element_set_state(element, GST_STATE_READY);
        gst_pad_activate_mode(pad, GST_PAD_MODE_PULL, TRUE);
    }
    ~PulledSource()
    {
        gst_pad_activate_mode(pad, GST_PAD_MODE_PULL, FALSE);
        gst_object_unref(pad);
        gst_element_set_state(element, GST_STATE_NULL);
        gst_object_unref(element);
    }
    // The bytes at offset, empty when the pull failed (flow then says why).
    QByteArray Pull(qint64 offset, qint64 size, GstFlowReturn* flow = nullptr) const
    {
        GstBuffer* buffer = nullptr;
        const GstFlowReturn result = gst_pad_get_range(pad, guint64(offset), guint(size), &buffer);
        if (flow)
            *flow = result;
        if (result != GST_FLOW_OK)
            return {};
        GstMapInfo map;
        gst_buffer_map(buffer, &map, GST_MAP_READ);
        const QByteArray bytes(reinterpret_cast<const char*>(map.data), qsizetype(map.size));
        gst_buffer_unmap(buffer, &map);
        gst_buffer_unref(buffer);
        return bytes;
    }
};

TEST(ReadAheadSource, ServesEveryRangeAsTheFileHoldsIt)
{
    gst_init(nullptr, nullptr);
    QTemporaryDir dir;
    const QByteArray file = Pattern(2 * kReadAheadBlock + 1000);
    const QString path = WriteFile(dir, file);
    ASSERT_FALSE(path.isEmpty());
    const PulledSource source(path);
    GstPad* pad = source.pad;
    const RangeCase cases[] = {
        {"start of the file", 0, 12},
        {"inside the second block", kReadAheadBlock + 100, 4000},
        {"back in the first block", 300, 5000},
        {"across two blocks", kReadAheadBlock - 10, 20},
        {"larger than a block", 100, kReadAheadBlock + 500},
        {"the tail, cut at the end", 2 * kReadAheadBlock + 900, 4096},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        GstFlowReturn flow = GST_FLOW_ERROR;
        EXPECT_EQ(source.Pull(c.offset, c.size, &flow), file.mid(c.offset, c.size));
        EXPECT_EQ(flow, GST_FLOW_OK);
    }
    GstBuffer* beyond = nullptr;
    EXPECT_EQ(gst_pad_get_range(pad, guint64(file.size()), 10, &beyond), GST_FLOW_EOS);
}

// A pull the card holds back comes back as the base class asks when the pipeline flushes (a
// jump) or stops (a closed recording), and when the player lets the recording go: at once,
// while the card still holds the read. After a flush the reads go on.
TEST(ReadAheadSource, AReadTheCardHoldsBackLetsGo)
{
    gst_init(nullptr, nullptr);
    QTemporaryDir dir;
    const QByteArray file = Pattern(kBeyondReadAhead + kReadAheadBlock);
    const QString path = WriteFile(dir, file);
    ASSERT_FALSE(path.isEmpty());
    const struct {
        const char* name;
        std::function<void(PulledSource&)> letGo;
        GstFlowReturn flow; // of the held pull
        bool readsGoOn;     // the next pull, once the card answers again, brings the bytes
    } cases[] = {
        {"a flushing seek",
         [](PulledSource& s) { gst_pad_send_event(s.pad, gst_event_new_flush_start()); },
         GST_FLOW_FLUSHING, true},
        {"the pipeline stops", [](PulledSource& s) { gst_pad_activate_mode(s.pad, GST_PAD_MODE_PULL, FALSE); },
         GST_FLOW_FLUSHING, false},
        {"the player lets go", [](PulledSource& s) { s.recordingStop.request_stop(); }, GST_FLOW_ERROR, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PulledSource source(path);
        ASSERT_EQ(source.Pull(0, 100), file.left(100));
        CardHoldingAFile card(path);
        auto held = std::async(std::launch::async, [&] {
            GstFlowReturn flow = GST_FLOW_OK;
            source.Pull(kBeyondReadAhead, 100, &flow); // not read ahead
            return flow;
        });
        ASSERT_TRUE(clips::WaitUntil([] { return CardHoldingAFile::Waiting() > 0; }, 10000));
        c.letGo(source);
        ASSERT_EQ(held.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_EQ(held.get(), c.flow);
        EXPECT_EQ(CardHoldingAFile::Waiting(), 1); // the card still holds the read

        // The read-ahead's call to the card was left waiting by a flush: it comes back once the
        // card answers, and the reads go on from it.
        if (c.readsGoOn)
            card.Answer();
        else
            card.StopHolding();
        if (c.readsGoOn) {
            gst_pad_send_event(source.pad, gst_event_new_flush_stop(TRUE));
            EXPECT_EQ(source.Pull(kBeyondReadAhead, 100), file.mid(kBeyondReadAhead, 100));
        }
    }
}

// How the card stood with the recording in the last message on the bus that told it; none
// without one.
std::optional<CardWait> LastCardWait(GstBus* bus)
{
    std::optional<CardWait> last;
    while (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ELEMENT)) {
        if (const std::optional<CardWait> wait = CReadAheadSource::CardWaitOf(message))
            last = wait;
        gst_message_unref(message);
    }
    return last;
}

// While the card holds a read the splitter waits for, the source says the card holds it; once
// the read came back, that it answers. A card that answers says nothing.
TEST(ReadAheadSource, SaysWhileTheCardHoldsWhatTheSplitterNeeds)
{
    gst_init(nullptr, nullptr);
    QTemporaryDir dir;
    const QByteArray file = Pattern(kBeyondReadAhead + kReadAheadBlock);
    const QString path = WriteFile(dir, file);
    ASSERT_FALSE(path.isEmpty());
    const PulledSource source(path);
    GstBus* bus = gst_bus_new();
    gst_element_set_bus(source.element, bus);
    ASSERT_EQ(source.Pull(0, 100), file.left(100));
    EXPECT_EQ(source.Pull(200, 100), file.mid(200, 100));
    EXPECT_EQ(LastCardWait(bus), std::nullopt);

    std::optional<CardHoldingAFile> card(std::in_place, path);
    auto held = std::async(std::launch::async, [&] { return source.Pull(kBeyondReadAhead, 100); });
    std::optional<CardWait> wait;
    ASSERT_TRUE(clips::WaitUntil([&] {
        if (const std::optional<CardWait> last = LastCardWait(bus))
            wait = last;
        return wait == CardWait::Held;
    }, 10000));
    card->Answer();
    EXPECT_EQ(held.get(), file.mid(kBeyondReadAhead, 100));
    EXPECT_TRUE(clips::WaitUntil([&] {
        if (const std::optional<CardWait> last = LastCardWait(bus))
            wait = last;
        return wait == CardWait::Answering;
    }, 10000));
    card.reset();
    gst_element_set_bus(source.element, nullptr);
    gst_object_unref(bus);
}

// The streams a splitter behind the given source announces.
std::set<std::string> AnnouncedStreams(GstElement* source)
{
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* splitter = gst_element_factory_make("avidemux", nullptr);
    gst_bin_add_many(GST_BIN(pipeline), source, splitter, nullptr);
    gst_element_link(source, splitter);
    struct Seen {
        std::mutex mutex;
        std::condition_variable changed;
        std::set<std::string> names;
        bool done = false;
    } seen;
    g_signal_connect(splitter, "pad-added", G_CALLBACK(+[](GstElement*, GstPad* pad, gpointer data) {
                         auto* s = static_cast<Seen*>(data);
                         gchar* name = gst_pad_get_name(pad);
                         std::lock_guard lock(s->mutex);
                         s->names.insert(name);
                         g_free(name);
                     }),
                     &seen);
    g_signal_connect(splitter, "no-more-pads", G_CALLBACK(+[](GstElement*, gpointer data) {
                         auto* s = static_cast<Seen*>(data);
                         std::lock_guard lock(s->mutex);
                         s->done = true;
                         s->changed.notify_all();
                     }),
                     &seen);
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    {
        std::unique_lock lock(seen.mutex);
        seen.changed.wait_for(lock, std::chrono::seconds(5), [&] { return seen.done; });
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    std::lock_guard lock(seen.mutex);
    return seen.names;
}

TEST(ReadAheadSource, HidesTheTelemetryStreamFromTheSplitter)
{
    gst_init(nullptr, nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath("alwa_20250614_093000_F.avi");
    recordings::AviRecordingWriter avi;
    avi.SetVideoFormat({320, 240, 30});
    for (int i = 0; i < 30; ++i)
        avi.AddVideoFrame(QByteArray("\0\0\0\1\x65", 5) + QByteArray(200, '\x55'), i == 0);
    for (int i = 1; i <= 10; ++i)
        avi.AddTelemetryChunk(i * 100, recordings::MakeAviGSensorRecord(quint32(i * 100), 0, 0, 256));
    ASSERT_TRUE(avi.WriteFile(path));

    ASSERT_TRUE(avi.ToBytes().contains("strlstrh\x38\0\0\0txts")) << "the file declares no telemetry stream to hide";
    const std::set<std::string> streams = AnnouncedStreams(CReadAheadSource::Make(path));
    EXPECT_TRUE(streams.count("video_0"));
    EXPECT_FALSE(streams.count("subtitle_0"));
}

} // namespace
