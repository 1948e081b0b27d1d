#include "playback/ReadAheadSource.h"

#include "playback/BlockReader.h"

#include <gst/base/gstbasesrc.h>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace {

// What the element holds besides its GStreamer parts; made and freed with the element.
struct SourceState {
    QByteArray path; // in the file system's encoding
    int fd = -1;
    std::uint64_t size = 0;
    std::optional<CBlockReader> reader; // while started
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

// One request of the card: up to size bytes at offset, the count read, -1 on a read error.
std::int64_t ReadOnce(int fd, std::uint64_t offset, unsigned char* out, std::size_t size)
{
    ssize_t n;
    do
        n = pread(fd, out, size, off_t(offset));
    while (n < 0 && errno == EINTR);
    return n;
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
    state.fd = open(state.path.constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (state.fd < 0 || fstat(state.fd, &st) != 0) {
        GST_ELEMENT_ERROR(src, RESOURCE, OPEN_READ, (nullptr), ("%s: %s", state.path.constData(), std::strerror(errno)));
        if (state.fd >= 0)
            close(state.fd);
        state.fd = -1;
        return FALSE;
    }
    state.size = std::uint64_t(st.st_size);
    const int fd = state.fd;
    state.reader.emplace(
        [fd](std::uint64_t offset, unsigned char* out, std::size_t size) { return ReadOnce(fd, offset, out, size); },
        state.size, [](std::uint64_t start, unsigned char* bytes, std::size_t size) {
            if (start == 0)
                HideDataStreams(bytes, size);
        });
    return TRUE;
}

gboolean Stop(GstBaseSrc* src)
{
    SourceState& state = State(src);
    state.reader.reset();
    if (state.fd >= 0)
        close(state.fd);
    state.fd = -1;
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
    const std::int64_t got = state.reader->Read(offset, map.data, length);
    gst_buffer_unmap(buffer, &map);
    if (got <= 0) {
        gst_buffer_unref(buffer);
        if (got == 0)
            return GST_FLOW_EOS; // at or past the end, or the file shrank since it was opened
        GST_ELEMENT_ERROR(src, RESOURCE, READ, (nullptr), ("%s: %s", state.path.constData(), std::strerror(errno)));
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
    return GST_ELEMENT(self);
}
