#pragma once
// The graph's audio control: volume in hundredths of a decibel, -10000 (silence) to 0 (full),
// applied to a GStreamer volume element.

#include "platform/Win32Types.h"

#include <gst/gst.h>

class CBasicAudio {
public:
    static constexpr long kSilence = -10000;

    explicit CBasicAudio(GstElement* volume); // takes a reference
    ~CBasicAudio();
    CBasicAudio(const CBasicAudio&) = delete;
    CBasicAudio& operator=(const CBasicAudio&) = delete;

    // E_INVALIDARG outside -10000..0, nothing changed.
    HRESULT put_Volume(long volume);
    HRESULT get_Volume(long* volume) const;
    GstElement* Element() const { return m_element; }

    // Linear gain for a volume in hundredths of a decibel; -10000 is silence.
    static double LinearGain(long volume);

private:
    GstElement* m_element;
    long m_volume = 0;
};
