#include "playback/ReadAheadSource.h"

#include <gst/base/gstbasesrc.h>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace {

// What the element holds besides its GStreamer parts; made and freed with the element.
struct SourceState {
    QByteArray path; // in the file system's encoding
    int fd = -1;
    std::uint64_t size = 0;
    struct Block {
        std::uint64_t start = 0;
        GstBuffer* buffer = nullptr; // null: empty slot
        std::uint64_t lastUse = 0;
    };
    std::array<Block, CReadAheadSource::kBlocksKept> blocks {};
    std::uint64_t uses = 0;

    void DropBlocks()
    {
        for (Block& block : blocks) {
            if (block.buffer)
                gst_buffer_unref(block.buffer);
            block = Block();
        }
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

// Reads size bytes at offset, all of them unless the file ends; false on a read error.
bool ReadFully(int fd, std::uint64_t offset, std::uint8_t* out, std::uint64_t size, std::uint64_t* got)
{
    *got = 0;
    while (*got < size) {
        const ssize_t n = pread(fd, out + *got, size - *got, off_t(offset + *got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        *got += std::uint64_t(n);
    }
    return true;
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
//   RIFF 'AVI ' { LIST 'hdrl' { avih, LIST 'strl' { strh (type first), ... }, ... }, ... }
void HideDataStreams(std::uint8_t* data, std::uint64_t size)
{
    if (size < 24 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "AVI ", 4) != 0
        || std::memcmp(data + 12, "LIST", 4) != 0 || std::memcmp(data + 20, "hdrl", 4) != 0)
        return;
    const std::uint64_t headerEnd = std::min<std::uint64_t>(size, 20 + std::uint64_t(Le32(data + 16)));
    for (std::uint64_t at = 24; at + 24 <= headerEnd;) {
        std::uint8_t* chunk = data + at;
        if (std::memcmp(chunk, "LIST", 4) == 0 && std::memcmp(chunk + 8, "strl", 4) == 0
            && std::memcmp(chunk + 12, "strh", 4) == 0 && std::memcmp(chunk + 20, "vids", 4) != 0
            && std::memcmp(chunk + 20, "auds", 4) != 0)
            std::memcpy(chunk, "JUNK", 4);
        const std::uint64_t chunkSize = Le32(chunk + 4);
        at += 8 + chunkSize + (chunkSize & 1);
    }
}

// The block starting at start, read now unless it is kept; null on a read error.
GstBuffer* Block(GstBaseSrc* src, std::uint64_t start)
{
    SourceState& state = State(src);
    ++state.uses;
    for (SourceState::Block& block : state.blocks)
        if (block.buffer && block.start == start) {
            block.lastUse = state.uses;
            return block.buffer;
        }
    const std::uint64_t size = std::min(CReadAheadSource::kBlockSize, state.size - start);
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, size, nullptr);
    GstMapInfo map;
    std::uint64_t got = 0;
    const bool read = buffer && gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    const bool ok = read && ReadFully(state.fd, start, map.data, size, &got);
    if (ok && start == 0)
        HideDataStreams(map.data, got);
    if (read)
        gst_buffer_unmap(buffer, &map);
    if (!ok) {
        if (buffer)
            gst_buffer_unref(buffer);
        return nullptr;
    }
    gst_buffer_resize(buffer, 0, gssize(got));
    SourceState::Block& slot = *std::min_element(state.blocks.begin(), state.blocks.end(), [](const auto& a, const auto& b) {
        return a.lastUse < b.lastUse;
    });
    if (slot.buffer)
        gst_buffer_unref(slot.buffer);
    slot = {start, buffer, state.uses};
    return buffer;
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
    return TRUE;
}

gboolean Stop(GstBaseSrc* src)
{
    SourceState& state = State(src);
    state.DropBlocks();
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
    if (offset >= state.size)
        return GST_FLOW_EOS;
    const std::uint64_t size = std::min<std::uint64_t>(length, state.size - offset);
    const std::uint64_t first = offset - offset % CReadAheadSource::kBlockSize;
    // A read inside one block shares the block's memory.
    if (offset + size <= first + CReadAheadSource::kBlockSize) {
        GstBuffer* block = Block(src, first);
        if (!block) {
            GST_ELEMENT_ERROR(src, RESOURCE, READ, (nullptr), ("%s: %s", state.path.constData(), std::strerror(errno)));
            return GST_FLOW_ERROR;
        }
        const std::uint64_t held = gst_buffer_get_size(block);
        if (offset - first >= held)
            return GST_FLOW_EOS; // the file ended early: it shrank since it was opened
        const std::uint64_t inBlock = std::min<std::uint64_t>(size, held - (offset - first));
        *out = gst_buffer_copy_region(block, GST_BUFFER_COPY_MEMORY, offset - first, inBlock);
        return *out ? GST_FLOW_OK : GST_FLOW_ERROR;
    }
    // A read across blocks (or larger than one) is read as it is asked for.
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, size, nullptr);
    GstMapInfo map;
    if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        if (buffer)
            gst_buffer_unref(buffer);
        return GST_FLOW_ERROR;
    }
    std::uint64_t got = 0;
    const bool ok = ReadFully(state.fd, offset, map.data, size, &got);
    gst_buffer_unmap(buffer, &map);
    if (!ok) {
        gst_buffer_unref(buffer);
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
    self->state->DropBlocks();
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
