/*
 * Renders video through a bin of a queue and an appsink added to a GStreamer pipeline. A pad probe
 * on the queue's output converts each buffer for the panel's current placement ahead of its
 * presentation time; when appsink delivers that buffer as a sample, Show reuses the conversion if
 * the placement still matches, or converts again, and Present hands it to the frame sink. The last
 * sample, kept under m_mutex, answers size, repaint, snapshot and LastShown requests from other
 * threads, while ShowRecording and ShowNothing turn presentation on and off per recording.
 */
#include "playback/AppSinkRenderer.h"

#include "playback/VideoFrameSink.h"
#include "playback/VideoPanel.h"

#include <QImage>

CAppSinkRenderer::~CAppSinkRenderer()
{
    // Destroying the stop callback first waits for a ShowNothing under way, so it cannot run
    // against members being released below.
    m_letGo.reset();
    if (m_queueOutput) {
        // Removing the probe stops the queue from calling OnQueued with this object.
        gst_pad_remove_probe(m_queueOutput, m_probe);
        gst_object_unref(m_queueOutput);
    }
    if (m_preparedBuffer)
        gst_buffer_unref(m_preparedBuffer);
    if (m_appSink)
        gst_object_unref(m_appSink);
    if (m_bin)
        gst_object_unref(m_bin);
    if (m_lastSample)
        gst_sample_unref(m_lastSample);
}

HRESULT CAppSinkRenderer::AddToGraph(GstElement* graph, CVideoPanel* window)
{
    // Added once only: E_POINTER on null arguments, VFW_E_WRONG_STATE once a bin exists.
    if (!graph || !window)
        return E_POINTER;
    if (m_bin)
        return VFW_E_WRONG_STATE;
    GstElement* queue = gst_element_factory_make("queue", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    GstElement* bin = gst_bin_new(kName);
    if (!queue || !sink || !bin) {
        // ref_sink takes each element's floating reference, so the unref frees it.
        for (GstElement* e : {queue, sink, bin})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        return E_OUTOFMEMORY;
    }
    // A short queue lets decoding and conversion run on separate threads.
    g_object_set(queue, "max-size-buffers", 3u, "max-size-bytes", 0u, "max-size-time", guint64(0), nullptr);
    GstCaps* caps = gst_caps_new_empty_simple("video/x-raw");
    // Late pictures are dropped (and counted) as a video sink does, instead of piling up.
    g_object_set(sink, "caps", caps, "sync", TRUE, "qos", TRUE, "max-lateness", gint64(20 * GST_MSECOND),
                 "max-buffers", 2u, "enable-last-sample", FALSE, nullptr);
    gst_caps_unref(caps);
    gst_bin_add_many(GST_BIN(bin), queue, sink, nullptr);
    gst_element_link(queue, sink);
    GstPad* target = gst_element_get_static_pad(queue, "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", target));
    gst_object_unref(target);
    // Pictures are converted as they leave the queue, ahead of their presentation time, so
    // the conversion never makes a picture late.
    m_queueOutput = gst_element_get_static_pad(queue, "src");
    // The probe holds this without a destroy notify; the destructor removes it before the object
    // goes.
    m_probe = gst_pad_add_probe(m_queueOutput, GST_PAD_PROBE_TYPE_BUFFER, &CAppSinkRenderer::OnQueued, this, nullptr);

    GstAppSinkCallbacks callbacks {};
    callbacks.new_preroll = &CAppSinkRenderer::OnPreroll;
    callbacks.new_sample = &CAppSinkRenderer::OnSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);

    // Releases the bin, which holds the queue and the sink.
    if (!gst_bin_add(GST_BIN(graph), bin)) {
        gst_object_unref(gst_object_ref_sink(bin));
        return E_FAIL;
    }
    // Extra references keep bin and sink alive after the graph lets them go; the destructor drops
    // them.
    m_bin = GST_ELEMENT(gst_object_ref(bin));
    m_appSink = GST_ELEMENT(gst_object_ref(sink));
    m_window = window;
    m_frameSink = window->FrameSink();
    return S_OK;
}

GstFlowReturn CAppSinkRenderer::OnPreroll(GstAppSink* sink, gpointer self)
{
    // The picture a pause or a seek stops at: shown at once.
    return static_cast<CAppSinkRenderer*>(self)->Take(gst_app_sink_pull_preroll(sink));
}

GstFlowReturn CAppSinkRenderer::OnSample(GstAppSink* sink, gpointer self)
{
    return static_cast<CAppSinkRenderer*>(self)->Take(gst_app_sink_pull_sample(sink));
}

GstFlowReturn CAppSinkRenderer::Take(GstSample* sample)
{
    // A null sample, as pulling may give while flushing or at end of stream, is skipped;
    // GST_FLOW_OK keeps the stream running whether or not the picture is shown.
    if (sample) {
        if (m_shows.load())
            Show(sample);
        gst_sample_unref(sample);
    }
    return GST_FLOW_OK;
}

void CAppSinkRenderer::ShowRecording(std::stop_token recordingStop)
{
    m_letGo.reset(); // waits for a let-go under way, which takes the presentation's lock
    {
        const std::lock_guard lock(m_presentMutex);
        m_shows = true;
    }
    // If the stop was already requested, the stop_callback constructor runs ShowNothing at once on
    // this thread, so m_shows ends false; resetting the old callback first keeps it from clearing
    // m_shows after the true set above.
    m_letGo.emplace(std::move(recordingStop), std::function<void()>([this] { ShowNothing(); }));
}

void CAppSinkRenderer::ShowNothing()
{
    // A picture on its way to the panel gets there before this returns, or not at all.
    const std::lock_guard lock(m_presentMutex);
    m_shows = false;
}

GstPadProbeReturn CAppSinkRenderer::OnQueued(GstPad* pad, GstPadProbeInfo* info, gpointer data)
{
    // Streaming thread of the renderer, right before the sink waits for the picture's time.
    auto* self = static_cast<CAppSinkRenderer*>(data);
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    // Only the latest conversion is kept. The reference held on its buffer keeps that address from
    // being freed and reused, so the pointer comparison in Show cannot match another picture; with
    // two buffers waiting in appsink, a sample behind the latest finds no match and is converted
    // again.
    if (self->m_preparedBuffer)
        gst_buffer_unref(self->m_preparedBuffer);
    self->m_preparedBuffer = gst_buffer_ref(buffer);
    // Without caps the frame stays null and Show converts on its own.
    self->m_prepared = caps ? self->Convert(caps, buffer, self->m_streamConverter, &self->m_imagePool)
                            : CVideoFrameSink::Frame();
    if (caps)
        gst_caps_unref(caps);
    return GST_PAD_PROBE_OK;
}

void CAppSinkRenderer::Show(GstSample* sample)
{
    GstSample* previous = nullptr;
    {
        std::lock_guard lock(m_mutex);
        previous = m_lastSample;
        m_lastSample = gst_sample_ref(sample);
        ++m_shownCount;
    }
    if (previous)
        gst_sample_unref(previous);
    if (m_pictureListener)
        m_pictureListener(sample);
    // Without a frame sink the sample is still kept for size, snapshot and LastShown requests.
    if (!m_frameSink)
        return;
    // The picture converted on its way in, unless the panel's placement changed since.
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    CVideoFrameSink::Frame frame;
    if (buffer == m_preparedBuffer && !m_prepared.isNull()) {
        const CVideoFrameSink::Placement placement = m_frameSink->PlacementFor(m_prepared.videoSize);
        // Both the source rectangle and the picture size must still match: a panel grown from
        // 640x360 to 800x450 since the probe ran makes the sizes differ, and the picture is
        // converted again.
        if (placement.source == m_prepared.covers && placement.picture.size() == m_prepared.image.size())
            frame = std::move(m_prepared);
    }
    // m_streamConverter again, since this runs on the same streaming thread as the probe.
    if (frame.isNull())
        frame = Convert(gst_sample_get_caps(sample), buffer, m_streamConverter);
    // Cleared so no later sample can match a stale conversion.
    m_prepared = CVideoFrameSink::Frame();
    if (!frame.isNull())
        Present(std::move(frame));
}

void CAppSinkRenderer::Present(CVideoFrameSink::Frame frame)
{
    // Checking m_shows under the lock ShowNothing takes means no presentation is half done when
    // ShowNothing returns.
    const std::lock_guard lock(m_presentMutex);
    if (m_shows.load())
        m_frameSink->Present(std::move(frame));
}

CVideoFrameSink::Frame CAppSinkRenderer::Convert(GstCaps* caps, GstBuffer* buffer, CFrameConverter& converter,
                                                 CImagePool* pool)
{
    if (!m_frameSink || !caps || !buffer)
        return {};
    const QSize videoSize = CFrameConverter::PictureSize(caps);
    const CVideoFrameSink::Placement placement = m_frameSink->PlacementFor(videoSize);
    if (videoSize.isEmpty() || placement.picture.isEmpty())
        return {}; // the panel has no room for a picture now
    std::uint8_t* bits = nullptr;
    QImage image;
    if (pool) {
        image = pool->Take(placement.picture.size(), &bits);
    } else {
        image = QImage(placement.picture.size(), QImage::Format_RGB32);
        bits = image.isNull() ? nullptr : image.bits();
    }
    if (image.isNull() || !bits
        || !converter.Convert(caps, buffer, placement.source, GST_VIDEO_FORMAT_BGRx, image.size(), bits,
                              int(image.bytesPerLine())))
        return {};
    return {std::move(image), placement.source, videoSize};
}

HRESULT CAppSinkRenderer::GetNativeVideoSize(std::int32_t* width, std::int32_t* height)
{
    if (!m_appSink)
        return E_FAIL;
    QSize size;
    {
        std::lock_guard lock(m_mutex);
        if (m_lastSample)
            size = CFrameConverter::PictureSize(gst_sample_get_caps(m_lastSample));
    }
    // Before any picture, or with unreadable caps, this succeeds and leaves the outputs unchanged.
    if (size.isEmpty())
        return S_OK;
    if (width)
        *width = size.width();
    if (height)
        *height = size.height();
    return S_OK;
}

HRESULT CAppSinkRenderer::SetVideoPosition(CVideoPanel* window, const RECT* source, const RECT* destination)
{
    if (!m_appSink || !window)
        return E_FAIL;
    // The panel is moved first so PlacementFor in Convert already sees the new rectangles.
    window->SetVideoPosition(source, destination);
    // Show the kept picture in its new place at once (paused or stopped playback sends none).
    GstSample* last = nullptr;
    {
        std::lock_guard lock(m_mutex);
        // A reference is taken under m_mutex and the conversion done outside it, on m_uiConverter,
        // so the streaming thread and its converter are not held up.
        last = m_lastSample ? gst_sample_ref(m_lastSample) : nullptr;
    }
    if (last && window == m_window) {
        CVideoFrameSink::Frame frame = Convert(gst_sample_get_caps(last), gst_sample_get_buffer(last), m_uiConverter);
        if (!frame.isNull())
            m_frameSink->Present(std::move(frame));
    }
    if (last)
        gst_sample_unref(last);
    return S_OK;
}

HRESULT CAppSinkRenderer::DisplayModeChanged()
{
    return S_OK; // the panel repaints itself on any display change
}

HRESULT CAppSinkRenderer::GetCurrentImage(QImage* bitmap)
{
    if (!bitmap)
        return E_POINTER;
    GstSample* last = nullptr;
    {
        std::lock_guard lock(m_mutex);
        last = m_lastSample ? gst_sample_ref(m_lastSample) : nullptr;
    }
    // With no picture, or when the conversion fails, S_OK is returned and bitmap left as it was;
    // the image is the whole picture at its native size.
    if (!last)
        return S_OK;
    GstCaps* caps = gst_sample_get_caps(last);
    const QSize size = CFrameConverter::PictureSize(caps);
    if (!size.isEmpty()) {
        QImage image(size, QImage::Format_RGB32);
        if (!image.isNull()
            && m_uiConverter.Convert(caps, gst_sample_get_buffer(last), QRect(QPoint(0, 0), size),
                                     GST_VIDEO_FORMAT_BGRx, size, image.bits(), int(image.bytesPerLine())))
            *bitmap = std::move(image);
    }
    gst_sample_unref(last);
    return S_OK;
}

void CAppSinkRenderer::GetStatistics(std::uint64_t* rendered, std::uint64_t* dropped) const
{
    guint64 r = 0, d = 0;
    if (m_appSink) {
        GstStructure* stats = nullptr;
        // Read from the appsink's stats property; both stay zero before AddToGraph.
        g_object_get(m_appSink, "stats", &stats, nullptr);
        if (stats) {
            gst_structure_get_uint64(stats, "rendered", &r);
            gst_structure_get_uint64(stats, "dropped", &d);
            gst_structure_free(stats);
        }
    }
    if (rendered)
        *rendered = r;
    if (dropped)
        *dropped = d;
}

CAppSinkRenderer::ShownPicture CAppSinkRenderer::LastShown()
{
    ShownPicture shown;
    std::lock_guard lock(m_mutex);
    shown.count = m_shownCount;
    if (!m_lastSample)
        return shown;
    const GstSegment* segment = gst_sample_get_segment(m_lastSample);
    const GstBuffer* buffer = gst_sample_get_buffer(m_lastSample);
    // The count is filled in either way; the times stay GST_CLOCK_TIME_NONE unless the segment is
    // in time format.
    if (!segment || !buffer || segment->format != GST_FORMAT_TIME)
        return shown;
    shown.streamTime = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    shown.runningTime = gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    return shown;
}
