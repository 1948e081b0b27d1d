#pragma once
// The video renderer the player holds: added to the graph once, drawing into the video panel.

#include "platform/Win32Types.h"

#include <gst/gst.h>

#include <cstdint>

class CVideoPanel;
class QImage;

class CVideoRenderer {
public:
    virtual ~CVideoRenderer() = default;
    // S_OK with the size of the pictures the renderer receives; left unchanged while none came.
    virtual HRESULT GetNativeVideoSize(std::int32_t* width, std::int32_t* height) = 0;
    // Adds the renderer to the graph, drawing into window.
    virtual HRESULT AddToGraph(GstElement* graph, CVideoPanel* window) = 0;
    // source: zoom window in video pixels or null (whole picture); destination: panel
    // rectangle or null (the window's client area now).
    virtual HRESULT SetVideoPosition(CVideoPanel* window, const RECT* source, const RECT* destination) = 0;
    virtual HRESULT DisplayModeChanged() = 0;
    // The picture now shown, 32 bits per pixel, top row first; leaves bitmap as it was when
    // there is none.
    virtual HRESULT GetCurrentImage(QImage* bitmap) = 0;
};
