#pragma once
// The video renderer on Linux: an appsink at the end of the video branch. Each picture is
// converted on the streaming thread, only the source rectangle and at the size it takes on the
// panel, and handed to the panel's frame sink. The last picture is kept for GetCurrentImage
// and for repainting when the source rectangle changes while paused.

#include "playback/FrameConverter.h"
#include "playback/ImagePool.h"
#include "playback/VideoFrameSink.h"
#include "playback/VideoRenderer.h"

#include <gst/app/gstappsink.h>

#include <QPointer>

#include <atomic>

#include <functional>

#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

class CVideoFrameSink;

class CAppSinkRenderer : public CVideoRenderer {
public:
    static constexpr const char* kName = "Video Renderer";

    CAppSinkRenderer() = default;
    ~CAppSinkRenderer() override;

    HRESULT GetNativeVideoSize(std::int32_t* width, std::int32_t* height) override;
    HRESULT AddToGraph(GstElement* graph, CVideoPanel* window) override;
    HRESULT SetVideoPosition(CVideoPanel* window, const RECT* source, const RECT* destination) override;
    HRESULT DisplayModeChanged() override;
    HRESULT GetCurrentImage(QImage* bitmap) override;

    // The renderer's element in the graph (a bin with one sink pad); null before AddToGraph.
    GstElement* Element() const { return m_bin; }
    // Called on the streaming thread with every picture shown (the decoder's last picture).
    void SetPictureListener(std::function<void(GstSample*)> listener) { m_pictureListener = std::move(listener); }
    // Pictures shown and pictures dropped for being late.
    void GetStatistics(std::uint64_t* rendered, std::uint64_t* dropped) const;
    // The picture on the panel: how many were shown so far (a picture shown again, as a pause
    // shows the one it stops at, counts again), and where the last one stands in the
    // recording (stream time) and on the pipeline's clock (running time); the times are
    // GST_CLOCK_TIME_NONE before the first picture.
    struct ShownPicture {
        std::uint64_t count = 0;
        GstClockTime streamTime = GST_CLOCK_TIME_NONE;
        GstClockTime runningTime = GST_CLOCK_TIME_NONE;
    };
    ShownPicture LastShown();
    // The pictures of the recording about to play, whose stop is recordingStop, are shown.
    // Once its stop is requested (the recording let go, also before this) none of its pictures
    // reaches the panel any more, not even what its pipeline still shows on its way out (the
    // picture in flight when it stops prerolls), which would stand in the view where the next
    // recording's first picture is awaited; once the request returned, nothing more is
    // presented. The thread that opens recordings.
    void ShowRecording(std::stop_token recordingStop);

private:
    void ShowNothing();
    static GstFlowReturn OnPreroll(GstAppSink* sink, gpointer self);
    static GstFlowReturn OnSample(GstAppSink* sink, gpointer self);
    static GstPadProbeReturn OnQueued(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    GstFlowReturn Take(GstSample* sample); // streaming thread, takes the reference
    void Show(GstSample* sample);
    // Hands the picture to the panel unless the recording was let go.
    void Present(CVideoFrameSink::Frame frame);
    // The picture converted for the panel as it is placed now; null when it has no room.
    // With a pool, the picture's memory comes from it when the panel no longer needs it.
    CVideoFrameSink::Frame Convert(GstCaps* caps, GstBuffer* buffer, CFrameConverter& converter,
                                   CImagePool* pool = nullptr);

    GstElement* m_bin = nullptr;
    GstElement* m_appSink = nullptr;
    std::shared_ptr<CVideoFrameSink> m_frameSink;
    QPointer<CVideoPanel> m_window;
    std::function<void(GstSample*)> m_pictureListener; // set before streaming starts
    std::mutex m_mutex; // guards m_lastSample and m_shownCount only
    GstSample* m_lastSample = nullptr;
    std::uint64_t m_shownCount = 0;
    // The recording's pictures are shown; not once it was let go.
    std::atomic<bool> m_shows {true};
    std::mutex m_presentMutex; // a picture's presentation against ShowNothing
    // Lets the pictures go once the recording shown is let go.
    std::optional<std::stop_callback<std::function<void()>>> m_letGo;
    GstPad* m_queueOutput = nullptr;
    gulong m_probe = 0;
    // Streaming thread only: the picture converted on its way to the sink.
    GstBuffer* m_preparedBuffer = nullptr;
    CVideoFrameSink::Frame m_prepared;
    CImagePool m_imagePool {4};
    CFrameConverter m_streamConverter; // streaming thread
    CFrameConverter m_uiConverter;     // UI thread
};
