#pragma once
// The H.264 decoder's last-picture service: keeps the last picture that came out of the
// decoder and reached the screen, and gives it as 24-bit pixels in BMP byte order (blue,
// green, red), top row first, each row exactly width x 3 bytes. Pictures the decoder made
// ahead of time and that wait in queues are not "the last picture" the user sees, so the
// renderer hands each shown picture here.

#include "platform/Win32Types.h"
#include "playback/FrameConverter.h"

#include <gst/gst.h>

#include <cstdint>
#include <mutex>

class CAvcDecoderFilter {
public:
    CAvcDecoderFilter() = default;
    ~CAvcDecoderFilter();
    CAvcDecoderFilter(const CAvcDecoderFilter&) = delete;
    CAvcDecoderFilter& operator=(const CAvcDecoderFilter&) = delete;

    // Any thread: the decoded picture now shown (buffer and caps), referenced here.
    void PictureShown(GstSample* sample);

    // S_OK and the width of the last decoded picture (0 before the first).
    HRESULT GetWidth(int* width);
    // S_OK and the height; E_FAIL while no picture has been decoded.
    HRESULT GetHeight(int* height);
    // Copies the last picture into buffer (width x height x 3 bytes). E_INVALIDARG when the
    // buffer is smaller than that, E_FAIL without a picture.
    HRESULT GetLastPicture(std::uint8_t* buffer, int length);

private:
    QSize PictureSize();

    std::mutex m_mutex; // held only to swap the reference, never while converting
    GstSample* m_picture = nullptr;
    CFrameConverter m_converter; // used on the caller's (UI) thread only
};
