/*
 * Wraps a referenced volume element. put_Volume turns hundredths of a decibel into a linear gain
 * and mutes at -10000.
 */
#include "playback/BasicAudio.h"

#include <cmath>

CBasicAudio::CBasicAudio(GstElement* volume)
    : m_element(volume ? GST_ELEMENT(gst_object_ref(volume)) : nullptr)
{
}

CBasicAudio::~CBasicAudio()
{
    if (m_element)
        gst_object_unref(m_element);
}

double CBasicAudio::LinearGain(long volume)
{
    if (volume <= kSilence)
        return 0.0;
    // For example, -2000 gives 10^-1 = 0.1 and -600 gives about 0.5.
    return std::pow(10.0, volume / 2000.0); // hundredths of a dB: 20 * log10(gain) * 100
}

HRESULT CBasicAudio::put_Volume(long volume)
{
    if (volume < kSilence || volume > 0)
        return E_INVALIDARG;
    if (!m_element)
        return E_UNEXPECTED;
    // Stored only once the value is valid; get_Volume returns it (0 at first), not a value read
    // back from the element.
    m_volume = volume;
    g_object_set(m_element, "volume", LinearGain(volume), "mute", volume <= kSilence, nullptr);
    return S_OK;
}

HRESULT CBasicAudio::get_Volume(long* volume) const
{
    if (!volume)
        return E_POINTER;
    *volume = m_volume;
    return S_OK;
}
