#include "playback/ReadAheadSource.h"

#include "playback/RecordingReadAhead.h"

#include <gst/base/gstbasesrc.h>

#include <QFile>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// What the element holds besides its GStreamer parts; made and freed with the element.
struct SourceState {
    QByteArray path; // in the file system's encoding
    std::uint64_t recording = 0; // as the player named it, in what the source tells
    std::stop_token stop;        // the recording's: once requested, nothing of it is read
    std::uint64_t size = 0;
    std::mutex mutex; // guards what follows against the player's calls
    // Made when the source starts, in its pipeline (so that what it tells reaches the bus), for
    // the recording's life.
    std::shared_ptr<CRecordingReadAhead> readAhead;
    std::int64_t lengthMs = 0;

    std::shared_ptr<CRecordingReadAhead> Reading()
    {
        return Change([] {});
    }
    // Changes what a reading started later takes, and gives the reading already started, if any.
    template <class Apply>
    std::shared_ptr<CRecordingReadAhead> Change(Apply apply)
    {
        const std::lock_guard lock(mutex);
        apply();
        return readAhead;
    }
};

} // namespace

struct TavoReadAheadSource {
    GstBaseSrc parent;
    SourceState* state;
};

struct TavoReadAheadSourceClass {
    GstBaseSrcClass parent_class;
};

G_DEFINE_TYPE(TavoReadAheadSource, tavo_read_ahead_source, GST_TYPE_BASE_SRC)

namespace {

SourceState& State(GstBaseSrc* src)
{
    return *reinterpret_cast<TavoReadAheadSource*>(src)->state;
}

constexpr const char* kCardWaitMessage = "tavo-card-wait";

std::uint32_t Le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// The recorders time their telemetry stream so that the splitter takes all of its chunks for
// due at once and reads them, across the whole file, before it can show the first picture.
// The viewer reads the telemetry itself, so the stream lists of streams other than video and
// audio are shown to the splitter as padding: it knows of no such stream, and passes over its
// chunks in the index without reading them.
// So is the sound stream of a recording made with the microphone off: the recorder keeps the
// track, with no block in it. The splitter would keep such a stream without a pad and trip
// over it (a GLib critical) each time it starts. Only a finished file (its RIFF size filled
// in) is trusted to count its blocks; one cut short may count none and still have sound.
//   RIFF 'AVI ' { LIST 'hdrl' { avih, LIST 'strl' { strh (type first, length at 32), ... }, ... }, ... }
void HideDataStreams(std::uint8_t* data, std::uint64_t size)
{
    if (size < 24 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "AVI ", 4) != 0
        || std::memcmp(data + 12, "LIST", 4) != 0 || std::memcmp(data + 20, "hdrl", 4) != 0)
        return;
    const bool finished = Le32(data + 4) != 0;
    const std::uint64_t headerEnd = std::min<std::uint64_t>(size, 20 + std::uint64_t(Le32(data + 16)));
    for (std::uint64_t at = 24; at + 24 <= headerEnd;) {
        std::uint8_t* chunk = data + at;
        if (std::memcmp(chunk, "LIST", 4) == 0 && std::memcmp(chunk + 8, "strl", 4) == 0
            && std::memcmp(chunk + 12, "strh", 4) == 0) {
            const bool video = std::memcmp(chunk + 20, "vids", 4) == 0;
            const bool sound = std::memcmp(chunk + 20, "auds", 4) == 0;
            const bool emptySound = sound && finished && at + 56 <= headerEnd && Le32(chunk + 16) >= 36
                && Le32(chunk + 52) == 0;
            if ((!video && !sound) || emptySound)
                std::memcpy(chunk, "JUNK", 4);
        }
        const std::uint64_t chunkSize = Le32(chunk + 4);
        at += 8 + chunkSize + (chunkSize & 1);
    }
}

std::shared_ptr<CRecordingReadAhead> StartReading(GstElement* element, SourceState& state)
{
    const std::lock_guard lock(state.mutex);
    if (state.readAhead)
        return state.readAhead;
    // How the card stands with the recording reaches the player as a message of the source's:
    // the pair holds both engines while the card holds what this one needs next.
    auto told = [element, recording = state.recording](CardWait wait) {
        GstStructure* fields = gst_structure_new(kCardWaitMessage, "wait", G_TYPE_INT, gint(wait), "recording",
                                                 G_TYPE_UINT64, guint64(recording), nullptr);
        gst_element_post_message(element, gst_message_new_element(GST_OBJECT(element), fields));
    };
    state.readAhead = std::make_shared<CRecordingReadAhead>(
        CRecordingReadAhead::OnCard(state.path.toStdString()), told,
        [](std::uint64_t start, unsigned char* bytes, std::size_t size) {
            if (start == 0)
                HideDataStreams(bytes, size);
        },
        CRecordingReadAhead::PlayerLimits(), state.stop);
    if (state.lengthMs > 0)
        state.readAhead->SetLength(std::chrono::milliseconds(state.lengthMs));
    return state.readAhead;
}

gboolean Start(GstBaseSrc* src)
{
    SourceState& state = State(src);
    const std::shared_ptr<CRecordingReadAhead> reading = StartReading(GST_ELEMENT(src), state);
    switch (reading->WaitOpened(&state.size)) {
    case CRecordingReadAhead::Outcome::Done:
        return TRUE;
    case CRecordingReadAhead::Outcome::NoFile:
        GST_ELEMENT_ERROR(src, RESOURCE, NOT_FOUND, (nullptr), ("%s: no such file", state.path.constData()));
        break;
    case CRecordingReadAhead::Outcome::Failed:
        GST_ELEMENT_ERROR(src, RESOURCE, OPEN_READ, (nullptr), ("%s: cannot be opened", state.path.constData()));
        break;
    case CRecordingReadAhead::Outcome::Stopped:
    case CRecordingReadAhead::Outcome::Interrupted:
        // Let go by the player (or the pipeline stopping): whatever waits for the recording's
        // streams stops waiting.
        GST_ELEMENT_ERROR(src, RESOURCE, OPEN_READ, (nullptr), ("%s: let go", state.path.constData()));
        break;
    }
    return FALSE;
}

gboolean Stop(GstBaseSrc*)
{
    return TRUE; // the recording's reading lasts as long as the element; the player stops it
}

// The pipeline stops or flushes: the streaming thread must not wait for the card meanwhile.
gboolean Unlock(GstBaseSrc* src)
{
    if (const std::shared_ptr<CRecordingReadAhead> reading = State(src).Reading())
        reading->Interrupt(true);
    return TRUE;
}

gboolean UnlockStop(GstBaseSrc* src)
{
    if (const std::shared_ptr<CRecordingReadAhead> reading = State(src).Reading())
        reading->Interrupt(false);
    return TRUE;
}

gboolean GetSize(GstBaseSrc* src, guint64* size)
{
    *size = State(src).size;
    return TRUE;
}

gboolean IsSeekable(GstBaseSrc*)
{
    return TRUE;
}

GstFlowReturn Create(GstBaseSrc* src, guint64 offset, guint length, GstBuffer** out)
{
    SourceState& state = State(src);
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, length, nullptr);
    GstMapInfo map;
    if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        if (buffer)
            gst_buffer_unref(buffer);
        return GST_FLOW_ERROR;
    }
    const std::shared_ptr<CRecordingReadAhead> reading = state.Reading();
    const CRecordingReadAhead::Result got =
        reading ? reading->Read(offset, map.data, length) : CRecordingReadAhead::Result {CRecordingReadAhead::Outcome::Stopped};
    gst_buffer_unmap(buffer, &map);
    if (got.outcome == CRecordingReadAhead::Outcome::Done && got.count > 0) {
        gst_buffer_resize(buffer, 0, gssize(got.count));
        *out = buffer;
        return GST_FLOW_OK;
    }
    gst_buffer_unref(buffer);
    switch (got.outcome) {
    case CRecordingReadAhead::Outcome::Done:
        return GST_FLOW_EOS; // at or past the end, or the file shrank since it was opened
    case CRecordingReadAhead::Outcome::Interrupted:
        return GST_FLOW_FLUSHING; // a flush or a stop: no error
    case CRecordingReadAhead::Outcome::Stopped:
        // The player let the recording go: an error, so that whatever waits for its streams or
        // pictures stops waiting.
        GST_ELEMENT_ERROR(src, RESOURCE, READ, (nullptr), ("%s: let go", state.path.constData()));
        return GST_FLOW_ERROR;
    case CRecordingReadAhead::Outcome::NoFile:
    case CRecordingReadAhead::Outcome::Failed:
        break;
    }
    GST_ELEMENT_ERROR(src, RESOURCE, READ, (nullptr), ("%s: read error", state.path.constData()));
    return GST_FLOW_ERROR;
}

void Finalize(GObject* object)
{
    auto* self = reinterpret_cast<TavoReadAheadSource*>(object);
    delete self->state;
    self->state = nullptr;
    G_OBJECT_CLASS(tavo_read_ahead_source_parent_class)->finalize(object);
}

GstStaticPadTemplate sourceTemplate = GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS_ANY);

} // namespace

static void tavo_read_ahead_source_class_init(TavoReadAheadSourceClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = Finalize;
    GstElementClass* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_add_static_pad_template(element, &sourceTemplate);
    gst_element_class_set_static_metadata(element, "File Source", "Source/File",
                                          "Reads a file in large blocks ahead of small reads", "Tavo Viewer");
    GstBaseSrcClass* base = GST_BASE_SRC_CLASS(klass);
    base->start = Start;
    base->stop = Stop;
    base->unlock = Unlock;
    base->unlock_stop = UnlockStop;
    base->get_size = GetSize;
    base->is_seekable = IsSeekable;
    base->create = Create;
}

static void tavo_read_ahead_source_init(TavoReadAheadSource* self)
{
    self->state = new SourceState;
}

GstElement* CReadAheadSource::Make(const QString& path, std::uint64_t recording, std::stop_token stop)
{
    auto* self = static_cast<TavoReadAheadSource*>(g_object_new(tavo_read_ahead_source_get_type(), nullptr));
    if (!self)
        return nullptr;
    self->state->path = QFile::encodeName(path);
    self->state->recording = recording;
    self->state->stop = std::move(stop);
    return GST_ELEMENT(self);
}

void CReadAheadSource::SetLength(GstElement* source, std::int64_t ms)
{
    SourceState& state = State(GST_BASE_SRC(source));
    if (const std::shared_ptr<CRecordingReadAhead> reading = state.Change([&] { state.lengthMs = ms; }))
        reading->SetLength(std::chrono::milliseconds(ms));
}

void CReadAheadSource::FirstPictureShown(GstElement* source)
{
    if (const std::shared_ptr<CRecordingReadAhead> reading = State(GST_BASE_SRC(source)).Reading())
        reading->FirstPictureShown();
}

CRecordingReadAhead::Served CReadAheadSource::Reads(GstElement* source)
{
    const std::shared_ptr<CRecordingReadAhead> reading = State(GST_BASE_SRC(source)).Reading();
    return reading ? reading->Reads() : CRecordingReadAhead::Served {};
}

CardWait CReadAheadSource::CardWaitNow(GstElement* source)
{
    const std::shared_ptr<CRecordingReadAhead> reading = State(GST_BASE_SRC(source)).Reading();
    return reading ? reading->Wait() : CardWait::Answering;
}

std::optional<CardWait> CReadAheadSource::CardWaitOf(GstMessage* message)
{
    const GstStructure* fields = gst_message_get_structure(message);
    gint wait = 0;
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ELEMENT || !fields || !gst_structure_has_name(fields, kCardWaitMessage)
        || !gst_structure_get_int(fields, "wait", &wait))
        return std::nullopt;
    return CardWait(wait);
}

std::uint64_t CReadAheadSource::RecordingOf(GstMessage* message)
{
    const GstStructure* fields = gst_message_get_structure(message);
    guint64 recording = 0;
    if (!CardWaitOf(message) || !gst_structure_get_uint64(fields, "recording", &recording))
        return 0;
    return recording;
}
