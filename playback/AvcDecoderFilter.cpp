/*
 * Holds one referenced GstSample, the last picture shown, under a mutex. PictureShown swaps it in.
 * The getters take their own reference under the lock and read or convert it outside the lock
 * through CFrameConverter.
 */
#include "playback/AvcDecoderFilter.h"

#include <limits>

CAvcDecoderFilter::~CAvcDecoderFilter()
{
    if (m_picture)
        gst_sample_unref(m_picture);
}

void CAvcDecoderFilter::PictureShown(GstSample* sample)
{
    GstSample* previous = nullptr;
    {
        std::lock_guard lock(m_mutex);
        previous = m_picture;
        m_picture = sample ? gst_sample_ref(sample) : nullptr;
    }
    // The old sample is released outside the lock.
    if (previous)
        gst_sample_unref(previous);
}

QSize CAvcDecoderFilter::PictureSize()
{
    std::lock_guard lock(m_mutex);
    return m_picture ? CFrameConverter::PictureSize(gst_sample_get_caps(m_picture)) : QSize();
}

HRESULT CAvcDecoderFilter::GetWidth(int* width)
{
    if (!width)
        return E_POINTER;
    *width = PictureSize().width();
    return S_OK;
}

HRESULT CAvcDecoderFilter::GetHeight(int* height)
{
    if (!height)
        return E_POINTER;
    const QSize size = PictureSize();
    // Unlike GetWidth, a missing or empty picture fails here.
    if (size.isEmpty())
        return E_FAIL;
    *height = size.height();
    return S_OK;
}

HRESULT CAvcDecoderFilter::GetLastPicture(std::uint8_t* buffer, int length)
{
    if (!buffer)
        return E_POINTER;
    GstSample* picture = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (!m_picture)
            return E_FAIL;
        // The extra reference keeps the sample alive if PictureShown replaces it during the
        // conversion.
        picture = gst_sample_ref(m_picture);
    }
    HRESULT hr = S_OK;
    GstCaps* caps = gst_sample_get_caps(picture);
    const QSize size = CFrameConverter::PictureSize(caps);
    // The width limit keeps the stride width x 3 within int. The 64-bit product avoids overflow:
    // 1920x1080 needs 6,220,800 bytes.
    if (size.isEmpty() || size.width() > std::numeric_limits<int>::max() / 3)
        hr = E_FAIL;
    else if (std::int64_t(size.width()) * size.height() * 3 > length)
        hr = E_INVALIDARG;
    else if (!m_converter.Convert(caps, gst_sample_get_buffer(picture), QRect(QPoint(0, 0), size), GST_VIDEO_FORMAT_BGR,
                                  size, buffer, size.width() * 3))
        hr = E_FAIL;
    gst_sample_unref(picture);
    return hr;
}
