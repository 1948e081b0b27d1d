#include "playback/VlcVideoOutput.h"

#include <cstring>

namespace {
// Pictures the panel may hold while the library fills the next ones.
constexpr std::size_t kMaxSlots = 6;
} // namespace

CVlcVideoOutput::CVlcVideoOutput(std::shared_ptr<CVideoFrameSink> sink, std::function<QSize()> nativeSize)
    : m_sink(std::move(sink)), m_nativeSize(std::move(nativeSize))
{
}

void CVlcVideoOutput::Install(libvlc_media_player_t* player)
{
    libvlc_video_set_callbacks(player, &CVlcVideoOutput::Lock, &CVlcVideoOutput::Unlock, &CVlcVideoOutput::Display, this);
    libvlc_video_set_format_callbacks(player, &CVlcVideoOutput::Format, &CVlcVideoOutput::Cleanup);
}

QSize CVlcVideoOutput::DeliverySize(const QSize& native, const QSize& client)
{
    if (native.isEmpty())
        return QSize();
    const QRect fitted = CVideoFrameSink::Letterbox(native, QRect(QPoint(0, 0), client));
    if (fitted.isEmpty() || fitted.width() >= native.width() || fitted.height() >= native.height())
        return native;
    // Even sizes keep the library's chroma conversion exact.
    return QSize(qMax(2, fitted.width() & ~1), qMax(2, fitted.height() & ~1));
}

unsigned CVlcVideoOutput::Format(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                                 unsigned* lines)
{
    auto* self = static_cast<CVlcVideoOutput*>(*opaque);
    QSize native = self->m_nativeSize ? self->m_nativeSize() : QSize();
    if (native.isEmpty())
        native = QSize(int(*width), int(*height));
    if (native.isEmpty() || native.width() > 16384 || native.height() > 16384)
        return 0; // no picture we could hold
    QSize client;
    {
        const CVideoFrameSink::Placement placement = self->m_sink->PlacementFor(native);
        client = placement.picture.size();
    }
    const QSize size = DeliverySize(native, client.isEmpty() ? native : client);
    std::memcpy(chroma, "RV32", 4); // B, G, R, X in memory: QImage::Format_RGB32
    *width = unsigned(size.width());
    *height = unsigned(size.height());
    pitches[0] = unsigned(size.width()) * 4;
    lines[0] = unsigned(size.height());
    std::lock_guard lock(self->m_mutex);
    self->m_slots.clear();
    self->m_size = size;
    self->m_videoSize = native;
    return 1;
}

void CVlcVideoOutput::Cleanup(void* opaque)
{
    auto* self = static_cast<CVlcVideoOutput*>(opaque);
    std::lock_guard lock(self->m_mutex);
    self->m_slots.clear(); // pictures still in the panel keep their own copy of the data
}

void* CVlcVideoOutput::Lock(void* opaque, void** planes)
{
    auto* self = static_cast<CVlcVideoOutput*>(opaque);
    std::lock_guard lock(self->m_mutex);
    Slot* free = nullptr;
    for (const auto& slot : self->m_slots)
        if (!slot->locked && slot->image.isDetached()) { // not held by the panel
            free = slot.get();
            break;
        }
    if (!free) {
        if (self->m_slots.size() >= kMaxSlots) {
            // Drop one the library is not writing; the panel keeps its copy of the data.
            for (auto it = self->m_slots.begin(); it != self->m_slots.end(); ++it)
                if (!(*it)->locked) {
                    self->m_slots.erase(it);
                    break;
                }
        }
        self->m_slots.push_back(std::make_unique<Slot>());
        free = self->m_slots.back().get();
        free->image = QImage(self->m_size, QImage::Format_RGB32);
    }
    free->locked = true;
    planes[0] = free->image.bits();
    return free;
}

void CVlcVideoOutput::Unlock(void*, void*, void* const*)
{
}

void CVlcVideoOutput::Display(void* opaque, void* picture)
{
    auto* self = static_cast<CVlcVideoOutput*>(opaque);
    CVideoFrameSink::Frame frame;
    {
        std::lock_guard lock(self->m_mutex);
        auto* slot = static_cast<Slot*>(picture);
        slot->locked = false;
        frame.image = slot->image; // shared, not copied
        frame.videoSize = self->m_videoSize;
        frame.covers = QRect(QPoint(0, 0), self->m_videoSize);
    }
    self->m_sink->Present(std::move(frame));
}
