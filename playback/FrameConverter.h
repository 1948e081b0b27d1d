#pragma once
// Converts decoded GStreamer pictures (any raw format the decoder gives) into packed RGB
// pixels, optionally taking only a part of the picture and scaling it, in one pass. Keeps the
// converter between calls while the input and output stay the same. Not thread-safe: each
// thread that converts owns its own instance.

#include <gst/gst.h>
#include <gst/video/video.h>

#include <QRect>
#include <QSize>
#include <cstdint>

class CFrameConverter {
public:
    CFrameConverter() = default;
    ~CFrameConverter();
    CFrameConverter(const CFrameConverter&) = delete;
    CFrameConverter& operator=(const CFrameConverter&) = delete;

    // Converts `source` (picture pixels) of the buffer described by `caps` into `outSize`
    // pixels of `format` (BGR or BGRx) at `bits`, rows `stride` bytes apart. False when the
    // caps are not raw video or the conversion cannot be set up.
    bool Convert(GstCaps* caps, GstBuffer* buffer, const QRect& source, GstVideoFormat format, const QSize& outSize,
                 std::uint8_t* bits, int stride);
    // The same for a buffer laid out as `info` says (planes, strides, offsets).
    bool Convert(const GstVideoInfo& info, GstBuffer* buffer, const QRect& source, GstVideoFormat format,
                 const QSize& outSize, std::uint8_t* bits, int stride);

    // Picture size that `caps` describe; empty when they are not raw video.
    static QSize PictureSize(GstCaps* caps);

private:
    void Reset();

    GstVideoConverter* m_converter = nullptr;
    QRect m_source;
    GstVideoFormat m_format = GST_VIDEO_FORMAT_UNKNOWN;
    QSize m_outSize;
    int m_stride = 0;
    GstVideoInfo m_inInfo {};
    GstVideoInfo m_outInfo {};
};
