#pragma once
// The media library's video output into a video panel, through libVLC's video callbacks: the
// library hands over each decoded picture as planar YUV at its own size into buffers of ours;
// once a picture is written we convert the part the panel shows (its zoom window) to 32-bit
// RGB at the size it takes on the panel, and on display we give it to the panel's frame sink.
// The callbacks run on the library's video thread and never wait for the UI thread.

#include "playback/FrameConverter.h"
#include "playback/ImagePool.h"
#include "playback/VideoFrameSink.h"

#include <vlc/vlc.h>

#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class CVlcVideoOutput {
public:
    // nativeSize tells the picture's own size, as the container gives it (the decoder's
    // buffers may be taller, rounded up to whole macroblocks). showing (when given) is asked
    // before each picture goes to the sink; while it answers false, the pictures are dropped:
    // they belong to a recording already halted.
    CVlcVideoOutput(std::shared_ptr<CVideoFrameSink> sink, std::function<QSize()> nativeSize,
                    std::function<bool()> showing = {});
    ~CVlcVideoOutput();
    CVlcVideoOutput(const CVlcVideoOutput&) = delete;
    CVlcVideoOutput& operator=(const CVlcVideoOutput&) = delete;

    // Installs the callbacks on the player; the object must outlive the player's video.
    void Install(libvlc_media_player_t* player);

    // Layout of one picture buffer for a picture of `size`: I420 with rows padded to 32
    // bytes, the three planes one after another.
    static GstVideoInfo PictureLayout(const QSize& size);

    // The callbacks Install hands to the library (opaque is this object). Format answers 0
    // to refuse a picture; Lock hands out a buffer for the next picture.
    static unsigned Format(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                           unsigned* lines);
    static void Cleanup(void* opaque);
    static void* Lock(void* opaque, void** planes);
    static void Unlock(void* opaque, void* picture, void* const* planes);
    static void Display(void* opaque, void* picture);

private:
    struct Slot;

    std::shared_ptr<CVideoFrameSink> m_sink;
    std::function<QSize()> m_nativeSize;
    std::function<bool()> m_showing;
    std::mutex m_mutex; // the library's video threads only; never held by the UI thread
    std::vector<std::unique_ptr<Slot>> m_slots;
    GstVideoInfo m_layout {};
    QSize m_videoSize;         // native picture size
    CFrameConverter m_converter; // the video thread's
    CImagePool m_images;         // the pictures converted, the video thread's
};
