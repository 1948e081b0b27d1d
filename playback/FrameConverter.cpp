#include "playback/FrameConverter.h"


CFrameConverter::~CFrameConverter()
{
    Reset();
}

void CFrameConverter::Reset()
{
    if (m_converter)
        gst_video_converter_free(m_converter);
    m_converter = nullptr;
}

QSize CFrameConverter::PictureSize(GstCaps* caps)
{
    GstVideoInfo info;
    if (!caps || !gst_video_info_from_caps(&info, caps))
        return QSize();
    return QSize(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info));
}

bool CFrameConverter::Convert(GstCaps* caps, GstBuffer* buffer, const QRect& source, GstVideoFormat format,
                              const QSize& outSize, std::uint8_t* bits, int stride)
{
    GstVideoInfo info;
    if (!caps || !gst_video_info_from_caps(&info, caps))
        return false;
    return Convert(info, buffer, source, format, outSize, bits, stride);
}

bool CFrameConverter::Convert(const GstVideoInfo& info, GstBuffer* buffer, const QRect& source, GstVideoFormat format,
                              const QSize& outSize, std::uint8_t* bits, int stride)
{
    if (!buffer || !bits || outSize.isEmpty() || source.isEmpty())
        return false;
    const bool same = m_converter && gst_video_info_is_equal(&info, &m_inInfo) && source == m_source
        && format == m_format && outSize == m_outSize && stride == m_stride;
    if (!same) {
        Reset();
        m_inInfo = info;
        const QRect whole(0, 0, GST_VIDEO_INFO_WIDTH(&m_inInfo), GST_VIDEO_INFO_HEIGHT(&m_inInfo));
        if (!whole.contains(source))
            return false;
        gst_video_info_set_format(&m_outInfo, format, outSize.width(), outSize.height());
        // The converter changes pixels only; timing and interlacing stay the input's.
        GST_VIDEO_INFO_FPS_N(&m_outInfo) = GST_VIDEO_INFO_FPS_N(&m_inInfo);
        GST_VIDEO_INFO_FPS_D(&m_outInfo) = GST_VIDEO_INFO_FPS_D(&m_inInfo);
        GST_VIDEO_INFO_INTERLACE_MODE(&m_outInfo) = GST_VIDEO_INFO_INTERLACE_MODE(&m_inInfo);
        const int minStride = outSize.width() * GST_VIDEO_INFO_COMP_PSTRIDE(&m_outInfo, 0);
        if (stride < minStride)
            return false;
        // The caller's rows may be tighter than GStreamer's 4-byte rounding (a BMP-style
        // buffer of width x 3 bytes), or wider (a QImage).
        GST_VIDEO_INFO_PLANE_STRIDE(&m_outInfo, 0) = stride;
        GST_VIDEO_INFO_SIZE(&m_outInfo) = static_cast<gsize>(stride) * outSize.height();
        // One thread: the two players and the decoders' own threads keep the cores busy.
        const unsigned threads = 1;
        GstStructure* config = gst_structure_new("GstVideoConverter", //
            GST_VIDEO_CONVERTER_OPT_SRC_X, G_TYPE_INT, source.x(), //
            GST_VIDEO_CONVERTER_OPT_SRC_Y, G_TYPE_INT, source.y(), //
            GST_VIDEO_CONVERTER_OPT_SRC_WIDTH, G_TYPE_INT, source.width(), //
            GST_VIDEO_CONVERTER_OPT_SRC_HEIGHT, G_TYPE_INT, source.height(), //
            // Two-tap bilinear, as a stock video scaler does: widening the kernel with the
            // shrink factor doubles the cost for little a viewer would see.
            GST_VIDEO_CONVERTER_OPT_RESAMPLER_METHOD, GST_TYPE_VIDEO_RESAMPLER_METHOD, GST_VIDEO_RESAMPLER_METHOD_LINEAR,
            GST_VIDEO_RESAMPLER_OPT_MAX_TAPS, G_TYPE_INT, 2, //
            GST_VIDEO_CONVERTER_OPT_DITHER_METHOD, GST_TYPE_VIDEO_DITHER_METHOD, GST_VIDEO_DITHER_NONE, //
            GST_VIDEO_CONVERTER_OPT_THREADS, G_TYPE_UINT, threads, //
            nullptr);
        // GStreamer's fast paths take a picture as unscaled when its whole size equals the
        // output size, even when only a part of it is to fill the output: the part then lands
        // unscaled in the top-left corner. A quantization step other than 1 keeps the
        // converter off its fast paths; without dithering it changes no pixel.
        if (source != whole && outSize == whole.size())
            gst_structure_set(config, GST_VIDEO_CONVERTER_OPT_DITHER_QUANTIZATION, G_TYPE_UINT, 2u, nullptr);
        m_converter = gst_video_converter_new(&m_inInfo, &m_outInfo, config);
        if (!m_converter)
            return false;
        m_source = source;
        m_format = format;
        m_outSize = outSize;
        m_stride = stride;
    }

    GstVideoFrame in;
    if (!gst_video_frame_map(&in, &m_inInfo, buffer, GST_MAP_READ))
        return false;
    GstBuffer* outBuffer = gst_buffer_new_wrapped_full(GstMemoryFlags(0), bits, GST_VIDEO_INFO_SIZE(&m_outInfo), 0,
                                                       GST_VIDEO_INFO_SIZE(&m_outInfo), nullptr, nullptr);
    GstVideoFrame out;
    const bool mapped = gst_video_frame_map(&out, &m_outInfo, outBuffer, GST_MAP_WRITE);
    if (mapped) {
        gst_video_converter_frame(m_converter, &in, &out);
        gst_video_frame_unmap(&out);
    }
    gst_buffer_unref(outBuffer);
    gst_video_frame_unmap(&in);
    return mapped;
}
