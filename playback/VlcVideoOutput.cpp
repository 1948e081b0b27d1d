#include "playback/VlcVideoOutput.h"

#include <QHashFunctions>

#include <cstdlib>
#include <cstring>

namespace {
// Pictures the library may fill ahead while one is shown.
constexpr std::size_t kMaxSlots = 4;
// Converted pictures kept to be written again: one for each buffer, the one the panel shows
// and the one it may be painting.
constexpr std::size_t kConvertedPictures = kMaxSlots + 2;
constexpr int kRowAlignment = 32;
// The largest picture taken: 8K UHD, well above any recorder's; the header of a damaged or
// hostile file may claim anything.
constexpr QSize kLargestPicture(7680, 4320);
int AlignUp(int value)
{
    return (value + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
}
} // namespace

struct CVlcVideoOutput::Slot {
    std::uint8_t* pixels = nullptr; // the library's YUV picture
    GstBuffer* buffer = nullptr;    // the same memory, for the converter
    QImage image;                   // converted for the panel
    QRect covers;
    bool locked = false;

    explicit Slot(std::size_t size)
        : pixels(static_cast<std::uint8_t*>(std::aligned_alloc(kRowAlignment, (size + kRowAlignment - 1) / kRowAlignment
                                                                                   * kRowAlignment)))
    {
        if (pixels)
            buffer = gst_buffer_new_wrapped_full(GstMemoryFlags(0), pixels, size, 0, size, nullptr, nullptr);
    }
    ~Slot()
    {
        if (buffer)
            gst_buffer_unref(buffer);
        std::free(pixels);
    }
};

CVlcVideoOutput::CVlcVideoOutput(std::shared_ptr<CVideoFrameSink> sink, std::function<QSize()> nativeSize,
                                 std::function<bool()> showing)
    : m_sink(std::move(sink)), m_nativeSize(std::move(nativeSize)), m_showing(std::move(showing)),
      m_images(kConvertedPictures)
{
    // The conversion uses GStreamer's video library, which wants its types registered.
    gst_init_check(nullptr, nullptr, nullptr);
}

CVlcVideoOutput::~CVlcVideoOutput() = default;

void CVlcVideoOutput::Install(libvlc_media_player_t* player)
{
    libvlc_video_set_callbacks(player, &CVlcVideoOutput::Lock, &CVlcVideoOutput::Unlock, &CVlcVideoOutput::Display, this);
    libvlc_video_set_format_callbacks(player, &CVlcVideoOutput::Format, &CVlcVideoOutput::Cleanup);
}

GstVideoInfo CVlcVideoOutput::PictureLayout(const QSize& size)
{
    GstVideoInfo info;
    gst_video_info_set_format(&info, GST_VIDEO_FORMAT_I420, size.width(), size.height());
    const int lumaRows = size.height();
    const int chromaRows = (size.height() + 1) / 2;
    const int lumaStride = AlignUp(size.width());
    const int chromaStride = AlignUp((size.width() + 1) / 2);
    GST_VIDEO_INFO_PLANE_STRIDE(&info, 0) = lumaStride;
    GST_VIDEO_INFO_PLANE_STRIDE(&info, 1) = chromaStride;
    GST_VIDEO_INFO_PLANE_STRIDE(&info, 2) = chromaStride;
    GST_VIDEO_INFO_PLANE_OFFSET(&info, 0) = 0;
    GST_VIDEO_INFO_PLANE_OFFSET(&info, 1) = gsize(lumaStride) * lumaRows;
    GST_VIDEO_INFO_PLANE_OFFSET(&info, 2) = GST_VIDEO_INFO_PLANE_OFFSET(&info, 1) + gsize(chromaStride) * chromaRows;
    GST_VIDEO_INFO_SIZE(&info) = GST_VIDEO_INFO_PLANE_OFFSET(&info, 2) + gsize(chromaStride) * chromaRows;
    return info;
}

unsigned CVlcVideoOutput::Format(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                                 unsigned* lines)
{
    auto* self = static_cast<CVlcVideoOutput*>(*opaque);
    // The picture's own size, not the decoder's that the library offers (taller, in whole
    // macroblocks and more: 1088 or 1090 rows for 1080): the library takes the whole of the size
    // answered for picture, and would stretch the picture's rows over the decoder's padding.
    QSize native = self->m_nativeSize ? self->m_nativeSize() : QSize();
    if (native.isEmpty())
        native = QSize(int(*width), int(*height));
    if (native.isEmpty() || native.width() > kLargestPicture.width() || native.height() > kLargestPicture.height())
        return 0; // no picture we could hold
    // Every buffer is made now: a picture whose buffers cannot be made is refused here, and
    // Lock never has to hand out a buffer without memory.
    const GstVideoInfo layout = PictureLayout(native);
    std::vector<std::unique_ptr<Slot>> buffers;
    for (std::size_t i = 0; i < kMaxSlots; ++i) {
        buffers.push_back(std::make_unique<Slot>(GST_VIDEO_INFO_SIZE(&layout)));
        if (!buffers.back()->buffer)
            return 0;
    }
    std::memcpy(chroma, "I420", 4);
    *width = unsigned(native.width());
    *height = unsigned(native.height());
    for (int plane = 0; plane < 3; ++plane) {
        pitches[plane] = unsigned(GST_VIDEO_INFO_PLANE_STRIDE(&layout, plane));
        lines[plane] = unsigned(plane == 0 ? native.height() : (native.height() + 1) / 2);
    }
    std::lock_guard lock(self->m_mutex);
    self->m_slots = std::move(buffers);
    self->m_layout = layout;
    self->m_videoSize = native;
    return 1;
}

void CVlcVideoOutput::Cleanup(void* opaque)
{
    auto* self = static_cast<CVlcVideoOutput*>(opaque);
    std::lock_guard lock(self->m_mutex);
    self->m_slots.clear(); // pictures in the panel are converted copies of their own
}

void* CVlcVideoOutput::Lock(void* opaque, void** planes)
{
    auto* self = static_cast<CVlcVideoOutput*>(opaque);
    std::lock_guard lock(self->m_mutex);
    // Format made every buffer (the library locks nothing before it agreed a format).
    Slot* free = self->m_slots.front().get();
    for (const auto& slot : self->m_slots)
        if (!slot->locked) {
            free = slot.get();
            break;
        }
    // When every buffer is taken (the library holds more pictures than it said it would) the
    // first is reused: a picture may tear, nothing is overrun.
    free->locked = true;
    for (int plane = 0; plane < 3; ++plane)
        planes[plane] = free->pixels + GST_VIDEO_INFO_PLANE_OFFSET(&self->m_layout, plane);
    return free;
}

void CVlcVideoOutput::Unlock(void* opaque, void* picture, void* const*)
{
    // The picture is complete: convert it now, ahead of its display time.
    auto* self = static_cast<CVlcVideoOutput*>(opaque);
    auto* slot = static_cast<Slot*>(picture);
    std::lock_guard lock(self->m_mutex);
    const CVideoFrameSink::Placement placement = self->m_sink->PlacementFor(self->m_videoSize);
    slot->image = QImage();
    if (placement.picture.isEmpty() || !slot->buffer)
        return;
    std::uint8_t* bits = nullptr;
    QImage image = self->m_images.Take(placement.picture.size(), &bits);
    if (bits
        && self->m_converter.Convert(self->m_layout, slot->buffer, placement.source, GST_VIDEO_FORMAT_BGRx, image.size(),
                                     bits, int(image.bytesPerLine()))) {
        slot->image = std::move(image);
        slot->covers = placement.source;
    }
}

void CVlcVideoOutput::Display(void* opaque, void* picture)
{
    auto* self = static_cast<CVlcVideoOutput*>(opaque);
    CVideoFrameSink::Frame frame;
    {
        std::lock_guard lock(self->m_mutex);
        auto* slot = static_cast<Slot*>(picture);
        slot->locked = false;
        frame.image = std::move(slot->image);
        frame.covers = slot->covers;
        frame.videoSize = self->m_videoSize;
    }
    if (!frame.isNull() && (!self->m_showing || self->m_showing()))
        self->m_sink->Present(std::move(frame));
}
