#pragma once
// The media library's video output into a video panel, through libVLC's video callbacks: the
// library converts each picture to 32-bit RGB at the size the picture takes on the panel
// (never above its own size) into buffers of ours, and on display we hand the buffer to the
// panel's frame sink. The callbacks run on the library's video thread and never wait for the
// UI thread.

#include "playback/VideoFrameSink.h"

#include <vlc/vlc.h>

#include <QImage>
#include <QSize>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CVlcVideoOutput {
public:
    // nativeSize tells the picture's own size, as the container gives it (the decoder's
    // buffers may be taller, rounded up to whole macroblocks).
    CVlcVideoOutput(std::shared_ptr<CVideoFrameSink> sink, std::function<QSize()> nativeSize);
    CVlcVideoOutput(const CVlcVideoOutput&) = delete;
    CVlcVideoOutput& operator=(const CVlcVideoOutput&) = delete;

    // Installs the callbacks on the player; the object must outlive the player's video.
    void Install(libvlc_media_player_t* player);

    // Picture size the library delivers for a picture of `native` size on a panel whose
    // client area is `client`: the letterboxed size, at most the native one.
    static QSize DeliverySize(const QSize& native, const QSize& client);

private:
    struct Slot {
        QImage image;
        bool locked = false;
    };

    static unsigned Format(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                           unsigned* lines);
    static void Cleanup(void* opaque);
    static void* Lock(void* opaque, void** planes);
    static void Unlock(void* opaque, void* picture, void* const* planes);
    static void Display(void* opaque, void* picture);

    std::shared_ptr<CVideoFrameSink> m_sink;
    std::function<QSize()> m_nativeSize;
    std::mutex m_mutex; // the library's video threads only; never held by the UI thread
    std::vector<std::unique_ptr<Slot>> m_slots;
    QSize m_size;       // delivered picture size
    QSize m_videoSize;  // native picture size the pictures stand for
};
