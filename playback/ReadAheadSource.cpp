#include "playback/ReadAheadSource.h"

#include "playback/BlockReader.h"
#include "playback/CardWaitWatch.h"

#include <gst/base/gstbasesrc.h>

#include <QFile>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

namespace {

// Tells the pipeline while the card holds the source's calls (CCardWaitWatch), as a source
// that buffers does: 0 % once a call is held, 100 % once the card answered it.
class CardWaitMessages : public CCardBlockFile::CallWatch {
public:
    GstElement* source = nullptr; // the element holding this

    void Asked() override { m_watch.Asked(); }
    void Answered() override { m_watch.Answered(); }
    void ReadServed(std::uint64_t, std::size_t, std::int64_t) override {}

private:
    void Post(gint percent) { gst_element_post_message(source, gst_message_new_buffering(GST_OBJECT(source), percent)); }

    CCardWaitWatch m_watch {CCardWaitWatch::PlayerLimits(),
                            [this](CardWait wait) { Post(wait == CardWait::Answering ? 100 : 0); }};
};

// What the element holds besides its GStreamer parts; made and freed with the element.
struct SourceState {
    QByteArray path; // in the file system's encoding
    CardWaitMessages cardWait;
    std::optional<CCardBlockFile> file; // made with the element, opened while started
    std::uint64_t size = 0;
    // Orders the player's abandoning with the base class's starts and flushes: a file abandoned
    // stays so, whatever the pipeline does next.
    std::mutex mutex;
    bool playerAbandoned = false;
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

// The error domain of a card that does not answer: no GStreamer domain says "wait for the
// device", and a resource error (an audio sink's busy device) must not be taken for it.
GQuark CardErrorDomain()
{
    return g_quark_from_static_string("tavo-card-not-answering-quark");
}
constexpr gint kCardNotAnswering = 1;

void PostCardNotAnswering(GstBaseSrc* src, const char* what)
{
    const SourceState& state = State(src);
    gst_element_message_full(GST_ELEMENT(src), GST_MESSAGE_ERROR, CardErrorDomain(), kCardNotAnswering,
                             g_strdup("The card does not answer."),
                             g_strdup_printf("%s: %s", state.path.constData(), what), __FILE__, GST_FUNCTION, __LINE__);
}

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

gboolean Start(GstBaseSrc* src)
{
    SourceState& state = State(src);
    {
        // A flush left over from a stop before does not hold the new start; a file the player abandoned does.
        const std::lock_guard lock(state.mutex);
        if (state.playerAbandoned)
            return FALSE;
        state.file->ReadAgain();
    }
    // Opened on the file's own thread: letting the file go ends a wait for a silent card here too.
    if (!state.file->Open(&state.size)) {
        if (state.file->FoundNoFile())
            GST_ELEMENT_ERROR(src, RESOURCE, NOT_FOUND, (nullptr), ("%s: no such file", state.path.constData()));
        else if (state.file->LastAnswer() == CardAnswer::NotAnswering && !state.file->Abandoned())
            PostCardNotAnswering(src, "not opened");
        else
            GST_ELEMENT_ERROR(src, RESOURCE, OPEN_READ, (nullptr), ("%s: cannot be opened", state.path.constData()));
        return FALSE;
    }
    return TRUE;
}

gboolean Stop(GstBaseSrc* src)
{
    State(src).file->Close();
    return TRUE;
}

// The pipeline stops or flushes: the streaming thread must not wait for the card meanwhile.
gboolean Unlock(GstBaseSrc* src)
{
    State(src).file->Abandon();
    return TRUE;
}

gboolean UnlockStop(GstBaseSrc* src)
{
    SourceState& state = State(src);
    const std::lock_guard lock(state.mutex);
    if (!state.playerAbandoned)
        state.file->ReadAgain();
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
    const std::int64_t got = state.file->Read(offset, map.data, length);
    gst_buffer_unmap(buffer, &map);
    if (got <= 0) {
        gst_buffer_unref(buffer);
        if (got == 0)
            return GST_FLOW_EOS; // at or past the end, or the file shrank since it was opened
        bool playerAbandoned = false;
        {
            const std::lock_guard lock(state.mutex);
            playerAbandoned = state.playerAbandoned;
        }
        // A read cut off by a flush or a stop is no error; the file the player abandoned is one, so that
        // whatever waits for the recording's streams or pictures stops waiting.
        if (state.file->Abandoned() && !playerAbandoned)
            return GST_FLOW_FLUSHING;
        if (!playerAbandoned && state.file->LastAnswer() == CardAnswer::NotAnswering) {
            PostCardNotAnswering(src, "not read");
            return GST_FLOW_ERROR;
        }
        GST_ELEMENT_ERROR(src, RESOURCE, READ, (nullptr),
                          ("%s: %s", state.path.constData(), playerAbandoned ? "abandoned by the player" : "read error"));
        return GST_FLOW_ERROR;
    }
    gst_buffer_resize(buffer, 0, gssize(got));
    *out = buffer;
    return GST_FLOW_OK;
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

GstElement* CReadAheadSource::Make(const QString& path)
{
    auto* self = static_cast<TavoReadAheadSource*>(g_object_new(tavo_read_ahead_source_get_type(), nullptr));
    if (!self)
        return nullptr;
    self->state->path = QFile::encodeName(path);
    self->state->cardWait.source = GST_ELEMENT(self);
    self->state->file.emplace(
        self->state->path.toStdString(),
        [](std::uint64_t start, unsigned char* bytes, std::size_t size) {
            if (start == 0)
                HideDataStreams(bytes, size);
        },
        &self->state->cardWait);
    return GST_ELEMENT(self);
}

void CReadAheadSource::AbandonReads(GstElement* source)
{
    SourceState& state = State(GST_BASE_SRC(source));
    const std::lock_guard lock(state.mutex);
    state.playerAbandoned = true;
    state.file->Abandon();
}

bool CReadAheadSource::FoundNoFile(GstElement* source)
{
    return State(GST_BASE_SRC(source)).file->FoundNoFile();
}

CardAnswer CReadAheadSource::LastAnswer(GstElement* source)
{
    return State(GST_BASE_SRC(source)).file->LastAnswer();
}

bool CReadAheadSource::TellsCardNotAnswering(GstMessage* error)
{
    GError* reason = nullptr;
    gst_message_parse_error(error, &reason, nullptr);
    const bool notAnswering = reason && g_error_matches(reason, CardErrorDomain(), kCardNotAnswering);
    if (reason)
        g_error_free(reason);
    return notAnswering;
}
