#include "playback/DirectShowPlayer.h"

#include "playback/AppSinkRenderer.h"
#include "playback/AudioSinkChoice.h"
#include "playback/AvcDecoderFilter.h"
#include "playback/BasicAudio.h"
#include "playback/MediaEventQueue.h"
#include "playback/ReadAheadSource.h"
#include "playback/VideoPanel.h"
#include "platform/CardTimeLimits.h"

#include <QImage>
#include <QSaveFile>
#include <QtEndian>

#include <chrono>
#include <limits>
#include <new>
#include <thread>
#include <vector>

namespace {

constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
// How long a recording may take to show its streams and its first picture.
constexpr auto kOpenTimeout = CardTimeLimits::kStreamsFound;
constexpr GstClockTime kPrerollTimeout = GstClockTime(CardTimeLimits::kFirstPicture.count()) * GST_MSECOND;

GstElement* MakeElement(const char* factory)
{
    return gst_element_factory_make(factory, nullptr);
}

CAppSinkRenderer* Renderer(CVideoRenderer* renderer)
{
    return static_cast<CAppSinkRenderer*>(renderer);
}

CAppSinkRenderer::ShownPicture LastShown(CVideoRenderer* renderer)
{
    return renderer ? Renderer(renderer)->LastShown() : CAppSinkRenderer::ShownPicture();
}

} // namespace

// The chain one kind of stream runs through, from the queue behind the splitter to the
// renderer, held in a bin of its own. GStreamer counts every sink of a pipeline for pre-roll,
// end of stream and seeking, where a filter graph ignores filters left unconnected; so a
// branch joins the pipeline only while a stream of its kind flows into it, and waits outside,
// with its decoder and renderer, for the next recording.
struct CDirectShowPlayer::Branch {
    const char* caps = nullptr; // media type of the splitter pads this branch takes
    GstElement* bin = nullptr;  // our reference
    std::atomic<bool> linked {false};
    bool complete = false; // every element made and linked

    explicit Branch(const char* name, const char* mediaType)
        : caps(mediaType), bin(GST_ELEMENT(gst_object_ref_sink(gst_bin_new(name))))
    {
    }
    ~Branch()
    {
        gst_element_set_state(bin, GST_STATE_NULL);
        gst_object_unref(bin);
    }
    // Adds the elements after those already in the bin and links them in order; the first
    // element's input becomes the bin's.
    void Complete(std::initializer_list<GstElement*> elements)
    {
        complete = true;
        for (GstElement* e : elements) {
            if (!e)
                complete = false;
            else if (!GST_OBJECT_PARENT(e))
                gst_bin_add(GST_BIN(bin), e);
        }
        if (!complete)
            return;
        const std::vector<GstElement*> chain(elements);
        for (std::size_t i = 0; i + 1 < chain.size(); ++i)
            complete = complete && gst_element_link(chain[i], chain[i + 1]);
        GstPad* input = gst_element_get_static_pad(chain.front(), "sink");
        complete = complete && input && gst_element_add_pad(bin, gst_ghost_pad_new("sink", input));
        if (input)
            gst_object_unref(input);
    }
};

CDirectShowPlayer::CDirectShowPlayer(CVideoPanel* videoWindow)
    : m_videoWindow(videoWindow)
{
}

CDirectShowPlayer::~CDirectShowPlayer()
{
    if (m_graph)
        Close();
}

HRESULT CDirectShowPlayer::SetEventWindow(QObject* window, int message)
{
    m_eventWindow = window;
    m_eventMessage = message;
    // A graph already built notifies the new window (none, for a null one) from now on.
    return m_mediaEvent ? m_mediaEvent->SetNotifyWindow(window, message, 0) : S_OK;
}

HRESULT CDirectShowPlayer::BuildGraph(bool)
{
    // Both decoders and the audio renderer join every graph, with or without audio.
    HRESULT hr = CreateGraph();
    if (SUCCEEDED(hr))
        hr = AddFilterFromFactory(m_videoBranch->bin, "avdec_h264", &m_videoDecoder, kVideoDecoderName);
    if (SUCCEEDED(hr))
        hr = AddFilterFromFactory(m_audioBranch->bin, "avdec_aac", &m_audioDecoder, kAudioDecoderName);
    if (SUCCEEDED(hr)) {
        hr = AddFilterFromFactory(m_audioBranch->bin, CAudioSinkChoice::Factory().c_str(), &m_audioRenderer,
                                  kAudioRendererName);
        if (SUCCEEDED(hr) && g_object_class_find_property(G_OBJECT_GET_CLASS(m_audioRenderer), "sync"))
            g_object_set(m_audioRenderer, "sync", TRUE, nullptr); // audio keeps time, even when silent
    }
    if (SUCCEEDED(hr))
        hr = ChooseVideoRenderer();
    if (FAILED(hr))
        return hr;

    // The parsers and converters between the splitter, the decoders and the renderers.
    auto* renderer = Renderer(m_renderer);
    CAvcDecoderFilter* pictures = m_avcDecoder.get();
    renderer->SetPictureListener([pictures](GstSample* sample) { pictures->PictureShown(sample); });
    m_videoBranch->Complete({MakeElement("queue"), MakeElement("h264parse"), m_videoDecoder, renderer->Element()});
    // The sound of a recording of one picture a second runs seconds ahead of the picture the
    // video decoder needs before its first (it holds a few pictures back): a queue limited to a
    // second of sound stops the splitter there, and the first picture never comes. Its sound
    // is held by size only (the queue's 10 MB, minutes of a recorder's AAC).
    GstElement* soundQueue = MakeElement("queue");
    if (soundQueue)
        g_object_set(soundQueue, "max-size-time", guint64(0), "max-size-buffers", 0u, nullptr);
    m_audioBranch->Complete({soundQueue, MakeElement("aacparse"), m_audioDecoder, MakeElement("audioconvert"),
                             MakeElement("audioresample"), m_basicAudio->Element(), m_audioRenderer});
    if (!m_videoBranch->complete || !m_audioBranch->complete)
        return REGDB_E_CLASSNOTREG; // a parser or converter of the platform is missing
    return S_OK;
}

HRESULT CDirectShowPlayer::CreateGraph()
{
    ReleaseGraph();
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return E_FAIL;
    GstElement* pipeline = gst_pipeline_new("Filter Graph");
    if (!pipeline)
        return E_OUTOFMEMORY;
    m_graph = GST_ELEMENT(gst_object_ref_sink(pipeline));
    m_videoBranch = std::make_unique<Branch>("Video Branch", "video/x-h264");
    m_audioBranch = std::make_unique<Branch>("Audio Branch", "audio/mpeg");
    m_avcDecoder = std::make_unique<CAvcDecoderFilter>();
    m_mediaControl = GST_ELEMENT(gst_object_ref(m_graph));
    m_mediaEvent = new CMediaEventQueue;
    m_mediaSeeking = GST_ELEMENT(gst_object_ref(m_graph));
    GstElement* volume = MakeElement("volume");
    if (!volume)
        return REGDB_E_CLASSNOTREG;
    gst_bin_add(GST_BIN(m_audioBranch->bin), volume);
    m_basicAudio = new CBasicAudio(volume);

    GstBus* bus = gst_element_get_bus(m_graph);
    gst_bus_set_sync_handler(bus, &CDirectShowPlayer::OnBusMessage, this, nullptr);
    gst_object_unref(bus);
    return m_mediaEvent->SetNotifyWindow(m_eventWindow, m_eventMessage, 0);
}

HRESULT CDirectShowPlayer::AddFilterFromFactory(GstElement* graph, const char* factory, GstElement** filter,
                                                const char* name)
{
    if (!graph || !filter)
        return E_POINTER;
    *filter = nullptr;
    GstElement* element = gst_element_factory_make(factory, name);
    if (!element)
        return REGDB_E_CLASSNOTREG;
    if (!gst_bin_add(GST_BIN(graph), element)) {
        gst_object_unref(gst_object_ref_sink(element));
        return E_FAIL;
    }
    *filter = GST_ELEMENT(gst_object_ref(element));
    return S_OK;
}

HRESULT CDirectShowPlayer::ChooseVideoRenderer()
{
    // One renderer on this platform; the panel is its window.
    auto* renderer = new (std::nothrow) CAppSinkRenderer;
    if (!renderer)
        return E_OUTOFMEMORY;
    const HRESULT hr = renderer->AddToGraph(m_videoBranch->bin, m_videoWindow);
    if (FAILED(hr)) {
        delete renderer;
        return hr;
    }
    m_renderer = renderer;
    return S_OK;
}

HRESULT CDirectShowPlayer::OpenFile(const QString& path, bool withAudio, std::uint64_t recording, std::stop_token stop)
{
    RemoveSource();
    m_recordingStop = stop;
    // What the new recording's source tells from its making on is this recording's.
    ++m_openSerial;
    m_sourceMissing = false;
    HRESULT hr = S_OK;
    // Whether the file is there the source finds out as it opens it, on a thread that a silent
    // card does not keep: even asking for the file's kind could wait on the card for good.
    if (!m_graph)
        hr = E_UNEXPECTED;
    if (SUCCEEDED(hr)) {
        GstElement* source = CReadAheadSource::Make(path, recording, stop);
        GstElement* splitter = MakeElement("avidemux");
        if (!source || !splitter) {
            for (GstElement* e : {source, splitter})
                if (e)
                    gst_object_unref(gst_object_ref_sink(e));
            hr = REGDB_E_CLASSNOTREG;
        } else {
            gst_bin_add_many(GST_BIN(m_graph), source, splitter, nullptr);
            m_source = GST_ELEMENT(gst_object_ref(source));
            m_splitter = GST_ELEMENT(gst_object_ref(splitter));
            g_signal_connect(splitter, "pad-added", G_CALLBACK(&CDirectShowPlayer::OnPadAdded), this);
            g_signal_connect(splitter, "no-more-pads", G_CALLBACK(&CDirectShowPlayer::OnNoMorePads), this);
            if (!gst_element_link(source, splitter))
                hr = VFW_E_CANNOT_RENDER;
        }
    }
    if (SUCCEEDED(hr))
        hr = RenderSourcePins();
    if (FAILED(hr) && m_source) {
        // The source's threads stop before it is asked why the recording did not open.
        gst_element_set_state(m_graph, GST_STATE_NULL);
        if (m_sourceMissing)
            hr = HRESULT_FILE_NOT_FOUND;
    }
    if (!withAudio) {
        const HRESULT muted = SetMute(true); // also after a failure; the result stays the open's
        (void)muted;
    } else if (SUCCEEDED(hr)) {
        hr = ApplyVolume();
    }
    if (SUCCEEDED(hr)) {
        m_state = PLAYER_STOPPED;
        m_endPosted = false;
    } else if (m_graph) {
        gst_element_set_state(m_graph, GST_STATE_NULL); // nothing streams from a failed open
    }
    return hr;
}

HRESULT CDirectShowPlayer::RenderSourcePins()
{
    {
        std::lock_guard lock(m_openMutex);
        m_padsDone = false;
        m_streamError = false;
    }
    // A recording let go shows nothing more, even before its first picture.
    if (m_renderer)
        Renderer(m_renderer)->ShowRecording(m_recordingStop);
    if (gst_element_set_state(m_graph, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        return VFW_E_CANNOT_RENDER;
    {
        // The splitter reads the file header on its own thread and announces the streams; a
        // card that keeps the header waiting keeps the opening waiting as long (the player
        // letting the recording go ends it).
        std::unique_lock lock(m_openMutex);
        while (!m_openChanged.wait_for(lock, kOpenTimeout, [this] { return m_padsDone || m_streamError; })
               && CardKeepsSource()) {
        }
    }
    const bool video = m_videoBranch->linked;
    const bool audio = m_audioBranch->linked;
    if (!video && !audio)
        return VFW_E_CANNOT_RENDER;
    if (!WaitForPreroll())
        return E_FAIL;
    m_hasAudio = audio;
    // A rate set earlier holds for the new recording too, as it does for the graph.
    if (m_rate != 1.0 && (FAILED(Seek(m_rate, 0)) || !WaitForPreroll()))
        return E_FAIL;
    gint64 duration = -1;
    m_duration = gst_element_query_duration(m_graph, GST_FORMAT_TIME, &duration) && duration >= 0 ? duration / 100 : -1;
    if (m_duration > 0)
        CReadAheadSource::SetLength(m_source, m_duration / 10000); // reads ahead by its byte rate
    return S_OK;
}

void CDirectShowPlayer::FirstPictureShown()
{
    if (m_source)
        CReadAheadSource::FirstPictureShown(m_source);
}

bool CDirectShowPlayer::WaitForPreroll()
{
    // A picture the card keeps is waited for as long as it keeps it; one that does not come
    // while the card answers never will.
    for (;;) {
        GstState state = GST_STATE_NULL;
        const GstStateChangeReturn ret = gst_element_get_state(m_graph, &state, nullptr, kPrerollTimeout);
        if (ret == GST_STATE_CHANGE_SUCCESS || ret == GST_STATE_CHANGE_NO_PREROLL)
            return true;
        if (ret != GST_STATE_CHANGE_ASYNC || !CardKeepsSource())
            return false;
    }
}

bool CDirectShowPlayer::CardKeepsSource() const
{
    return m_source && !m_recordingStop.stop_requested() && CReadAheadSource::CardWaitNow(m_source) != CardWait::Answering;
}

void CDirectShowPlayer::OnPadAdded(GstElement*, GstPad* pad, gpointer data)
{
    auto* self = static_cast<CDirectShowPlayer*>(data);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const char* type = caps && !gst_caps_is_empty(caps) ? gst_structure_get_name(gst_caps_get_structure(caps, 0)) : "";
    for (Branch* branch : {self->m_videoBranch.get(), self->m_audioBranch.get()}) {
        if (!branch || !branch->complete || branch->linked || g_strcmp0(type, branch->caps) != 0)
            continue;
        // The branch opens its renderer before it joins the pipeline, where a refusal reaches no
        // bus: one whose device does not open (a sound device gone since the sink was chosen)
        // keeps its stream out, and the recording plays without it. Then the branch joins and
        // comes up to the pipeline's state before data flows in.
        if (gst_element_set_state(branch->bin, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE
            || !gst_bin_add(GST_BIN(self->m_graph), branch->bin)) {
            gst_element_set_state(branch->bin, GST_STATE_NULL);
            break;
        }
        gst_element_sync_state_with_parent(branch->bin);
        GstPad* input = gst_element_get_static_pad(branch->bin, "sink");
        if (gst_pad_link(pad, input) == GST_PAD_LINK_OK) {
            branch->linked = true;
        } else {
            gst_element_set_locked_state(branch->bin, TRUE);
            gst_element_set_state(branch->bin, GST_STATE_NULL);
            gst_bin_remove(GST_BIN(self->m_graph), branch->bin);
            gst_element_set_locked_state(branch->bin, FALSE);
        }
        gst_object_unref(input);
        break;
    }
    if (caps)
        gst_caps_unref(caps);
}

void CDirectShowPlayer::OnNoMorePads(GstElement*, gpointer data)
{
    auto* self = static_cast<CDirectShowPlayer*>(data);
    std::lock_guard lock(self->m_openMutex);
    self->m_padsDone = true;
    self->m_openChanged.notify_all();
}

GstBusSyncReply CDirectShowPlayer::OnBusMessage(GstBus*, GstMessage* message, gpointer data)
{
    // Runs on whichever thread posts; it only records the event and posts the notification.
    auto* self = static_cast<CDirectShowPlayer*>(data);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        if (self->m_mediaEvent)
            self->m_mediaEvent->Notify(EC_COMPLETE, S_OK, self->m_openSerial.load());
        break;
    case GST_MESSAGE_ELEMENT:
        // How the card stands with the recording, as its read-ahead tells it: the event window
        // hears each change, in order, named by the recording that told it, also while the
        // opening thread holds the player.
        if (const std::optional<CardWait> wait = CReadAheadSource::CardWaitOf(message); wait && self->m_mediaEvent)
            self->m_mediaEvent->PostToWindow(WM_APP_CARD_WAIT, WPARAM(CReadAheadSource::RecordingOf(message)),
                                             LPARAM(*wait));
        break;
    case GST_MESSAGE_ERROR: {
        {
            std::lock_guard lock(self->m_openMutex);
            self->m_streamError = true;
            self->m_openChanged.notify_all();
        }
        GError* reason = nullptr;
        gst_message_parse_error(message, &reason, nullptr);
        if (reason && g_error_matches(reason, GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NOT_FOUND))
            self->m_sourceMissing = true;
        if (reason)
            g_error_free(reason);
        if (self->m_mediaEvent)
            self->m_mediaEvent->Notify(EC_ERRORABORT, E_FAIL, self->m_openSerial.load());
        break;
    }
    default:
        break;
    }
    // A handler that drops a message owns it: kept, every message would hold its element
    // (and through the pipeline's own messages, the whole graph) alive for good.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

HRESULT CDirectShowPlayer::RemoveSource()
{
    if (m_graph)
        Stop(); // a wrong-state result is of no interest here
    if (m_source) {
        // Streaming threads end before the source and splitter leave the graph.
        gst_element_set_state(m_graph, GST_STATE_NULL);
        DisconnectDownstream();
        GstElement* source = std::exchange(m_source, nullptr);
        for (GstElement** e : {&m_splitter, &source}) {
            if (*e) {
                gst_bin_remove(GST_BIN(m_graph), *e);
                gst_object_unref(*e);
                *e = nullptr;
            }
        }
    }
    m_duration = -1;
    m_jumpedTo = -1;
    return S_OK;
}

void CDirectShowPlayer::DisconnectDownstream()
{
    // Decoders and renderers leave the pipeline with their branch, unlinked and idle, for the
    // next recording. The pipeline is in NULL here, so no data is in flight.
    for (Branch* branch : {m_videoBranch.get(), m_audioBranch.get()}) {
        if (!branch || GST_OBJECT_PARENT(branch->bin) != GST_OBJECT(m_graph))
            continue;
        GstPad* input = gst_element_get_static_pad(branch->bin, "sink");
        if (GstPad* peer = gst_pad_get_peer(input)) {
            gst_pad_unlink(peer, input);
            gst_object_unref(peer);
        }
        gst_object_unref(input);
        gst_bin_remove(GST_BIN(m_graph), branch->bin);
        gst_element_set_state(branch->bin, GST_STATE_NULL);
        branch->linked = false;
    }
}

void CDirectShowPlayer::Close()
{
    RemoveSource();
    ReleaseGraph();
}

void CDirectShowPlayer::ReleaseGraph()
{
    if (m_mediaEvent)
        m_mediaEvent->SetNotifyWindow(nullptr, 0, 0);
    if (m_graph) {
        gst_element_set_state(m_graph, GST_STATE_NULL);
        // Nothing reaches the handler from here on, and nothing waits on the bus to be read:
        // a message left there would keep its element, and with it the graph, alive.
        GstBus* bus = gst_element_get_bus(m_graph);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_bus_set_flushing(bus, TRUE);
        gst_object_unref(bus);
    }
    if (GstElement* source = std::exchange(m_source, nullptr))
        gst_object_unref(source);
    for (GstElement** e : {&m_splitter, &m_videoDecoder, &m_audioDecoder, &m_audioRenderer, &m_graph,
                           &m_mediaControl, &m_mediaSeeking}) {
        if (*e)
            gst_object_unref(*e);
        *e = nullptr;
    }
    delete m_mediaEvent;
    m_mediaEvent = nullptr;
    delete m_basicAudio;
    m_basicAudio = nullptr;
    delete m_renderer;
    m_renderer = nullptr;
    m_videoBranch.reset();
    m_audioBranch.reset();
    m_avcDecoder.reset();
    m_state = PLAYER_NO_GRAPH;
    m_hasAudio = false;
    m_duration = -1;
    m_jumpedTo = -1;
}

HRESULT CDirectShowPlayer::ChangeState(GstState state)
{
    if (!m_mediaControl)
        return E_UNEXPECTED;
    switch (gst_element_set_state(m_graph, state)) {
    case GST_STATE_CHANGE_FAILURE:
        return E_FAIL;
    case GST_STATE_CHANGE_ASYNC:
        return S_FALSE; // still on its way, as a graph that has not finished pausing its filters
    default:
        return S_OK;
    }
}

HRESULT CDirectShowPlayer::Play()
{
    if (m_state != PLAYER_PAUSED && m_state != PLAYER_STOPPED)
        return VFW_E_WRONG_STATE;
    // From paused the pipeline's clock goes on where it stood: the picture shown is followed by
    // the next, whatever time passed meanwhile.
    const std::uint64_t shownBefore = LastShown(m_renderer).count;
    const HRESULT hr = ChangeState(GST_STATE_PLAYING);
    if (SUCCEEDED(hr)) {
        m_state = PLAYER_RUNNING;
        m_shownAtPlay = shownBefore;
    }
    return hr;
}

HRESULT CDirectShowPlayer::Pause()
{
    if (m_state != PLAYER_RUNNING)
        return VFW_E_WRONG_STATE;
    WaitUntilPlayingReachedTheRenderer();
    const HRESULT hr = ChangeState(GST_STATE_PAUSED);
    if (SUCCEEDED(hr))
        m_state = PLAYER_PAUSED;
    return hr;
}

void CDirectShowPlayer::WaitUntilPlayingReachedTheRenderer()
{
    if (!m_shownAtPlay)
        return;
    const auto until = std::chrono::steady_clock::now() + CardTimeLimits::kPauseAfterStart;
    while (m_renderer && LastShown(m_renderer).count == *m_shownAtPlay && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_shownAtPlay.reset();
}

HRESULT CDirectShowPlayer::Stop()
{
    if (m_state != PLAYER_RUNNING && m_state != PLAYER_PAUSED)
        return VFW_E_WRONG_STATE;
    // A stopped graph keeps its position, duration and picture size, and shows the picture
    // at a new position when asked: the pipeline stays prerolled.
    const HRESULT hr = ChangeState(GST_STATE_PAUSED);
    if (SUCCEEDED(hr))
        m_state = PLAYER_STOPPED;
    return hr;
}

HRESULT CDirectShowPlayer::Seek(double rate, REFERENCE_TIME position)
{
    if (!m_source)
        return E_FAIL;
    constexpr REFERENCE_TIME limit = std::numeric_limits<gint64>::max() / 100;
    const gint64 ns = position <= 0 ? 0 : position >= limit ? limit * 100 : position * 100;
    const bool ok = gst_element_seek(m_graph, rate, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                     GST_SEEK_TYPE_SET, ns, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
    if (ok) {
        m_shownAtJump = LastShown(m_renderer).count;
        m_jumpedTo = ns / 100;
    }
    return ok ? S_OK : E_FAIL;
}

HRESULT CDirectShowPlayer::SetPosition(REFERENCE_TIME position)
{
    if (!m_mediaControl || !m_mediaSeeking)
        return E_UNEXPECTED;
    const HRESULT hr = Seek(m_rate, position);
    if (FAILED(hr))
        return hr;
    if (m_state == PLAYER_STOPPED)
        return WaitForPreroll() ? S_OK : S_FALSE; // the picture at the new position is shown
    return hr;
}

HRESULT CDirectShowPlayer::GetDuration(LONGLONG* duration)
{
    if (!m_mediaSeeking)
        return E_UNEXPECTED;
    if (!duration)
        return E_POINTER;
    gint64 ns = -1;
    if (m_source && gst_element_query_duration(m_graph, GST_FORMAT_TIME, &ns) && ns >= 0)
        m_duration = ns / 100;
    if (!m_source || m_duration < 0)
        return E_FAIL;
    *duration = m_duration;
    return S_OK;
}

HRESULT CDirectShowPlayer::GetCurrentPosition(LONGLONG* position)
{
    if (!m_mediaSeeking)
        return E_UNEXPECTED;
    if (!position)
        return E_POINTER;
    if (!m_source)
        return E_FAIL;
    // Until the pipeline has settled after a flushing jump it may not say where it is: it is
    // where the jump went, as the position bar should show, not nowhere.
    LONGLONG jumpedTo = m_jumpedTo;
    if (m_state != PLAYER_RUNNING && m_videoBranch->linked) {
        // Held still, the recording stands where its picture does, once the jump before (if
        // any) has shown one: the pipeline tells where its sound or its clock had run on to,
        // past the pictures that ran out while the card held a read.
        const CAppSinkRenderer::ShownPicture shown = LastShown(m_renderer);
        const bool jumpShown = jumpedTo < 0 || shown.count > m_shownAtJump;
        if (jumpShown && GST_CLOCK_TIME_IS_VALID(shown.streamTime)) {
            m_jumpedTo.compare_exchange_strong(jumpedTo, -1);
            *position = LONGLONG(shown.streamTime / 100);
            return S_OK;
        }
        if (!jumpShown) {
            *position = jumpedTo;
            return S_OK;
        }
    }
    gint64 ns = -1;
    if (!gst_element_query_position(m_graph, GST_FORMAT_TIME, &ns) || ns < 0) {
        if (jumpedTo < 0)
            return E_FAIL;
        *position = jumpedTo;
        return S_OK;
    }
    m_jumpedTo.compare_exchange_strong(jumpedTo, -1); // unless another jump came meanwhile
    *position = ns / 100;
    return S_OK;
}

HRESULT CDirectShowPlayer::SetRate(double rate)
{
    if (!m_mediaSeeking)
        return E_FAIL;
    if (!(rate > 0.0) || rate > 16.0)
        return E_INVALIDARG;
    // The same rate again changes nothing: no flushing seek that would stall the picture.
    if (m_source && rate != m_rate && GST_STATE(m_graph) >= GST_STATE_PAUSED) {
        LONGLONG position = 0;
        if (FAILED(GetCurrentPosition(&position)))
            position = 0;
        const HRESULT hr = Seek(rate, position);
        if (FAILED(hr))
            return hr;
    }
    m_rate = rate;
    return S_OK;
}

HRESULT CDirectShowPlayer::SetVolume(long volume)
{
    m_volume = volume;
    return ApplyVolume();
}

HRESULT CDirectShowPlayer::SetMute(bool mute)
{
    m_muted = mute;
    return ApplyVolume();
}

HRESULT CDirectShowPlayer::ApplyVolume()
{
    if (!m_hasAudio || !m_basicAudio)
        return S_OK;
    return m_basicAudio->put_Volume(m_muted ? CBasicAudio::kSilence : m_volume);
}

HRESULT CDirectShowPlayer::ProcessGraphEvents()
{
    if (!m_mediaEvent)
        return E_UNEXPECTED;
    HRESULT hr = S_OK;
    HRESULT streamError = S_OK; // the open recording's, when its streams stopped on an error
    long code = 0;
    LONG_PTR param1 = 0, param2 = 0;
    while (SUCCEEDED(m_mediaEvent->GetEvent(&code, &param1, &param2, 0))) {
        // One end message per opened recording; a completion left over from the recording
        // before does not end this one.
        if (code == EC_COMPLETE && param2 == m_openSerial.load() && !m_endPosted && m_source) {
            m_endPosted = true;
            PostMessage(m_eventWindow, WM_APP_PLAYBACK_ENDED, 0, 0);
        }
        // The elements behind a source that stopped report their own errors after it: a card
        // that did not answer is told whichever came first.
        if (code == EC_ERRORABORT && param2 == m_openSerial.load() && m_source && SUCCEEDED(streamError))
            streamError = FAILED(static_cast<HRESULT>(param1)) ? static_cast<HRESULT>(param1) : E_FAIL;
        hr = m_mediaEvent->FreeEventParams(code, param1, param2);
        if (FAILED(hr))
            break;
    }
    return FAILED(hr) ? hr : streamError;
}

HRESULT CDirectShowPlayer::GetNativeVideoSize(std::int32_t* width, std::int32_t* height)
{
    return m_renderer ? m_renderer->GetNativeVideoSize(width, height) : S_OK;
}

HRESULT CDirectShowPlayer::SetVideoPosition(const RECT* source, const RECT* destination)
{
    return m_renderer ? m_renderer->SetVideoPosition(m_videoWindow, source, destination) : S_OK;
}

HRESULT CDirectShowPlayer::DisplayModeChanged()
{
    return m_renderer ? m_renderer->DisplayModeChanged() : S_OK;
}

HRESULT CDirectShowPlayer::GetCurrentImage(QImage* bitmap)
{
    return m_renderer ? m_renderer->GetCurrentImage(bitmap) : E_FAIL;
}

void CDirectShowPlayer::GetVideoStatistics(std::uint64_t* rendered, std::uint64_t* dropped) const
{
    if (m_renderer)
        Renderer(m_renderer)->GetStatistics(rendered, dropped);
    else {
        if (rendered)
            *rendered = 0;
        if (dropped)
            *dropped = 0;
    }
}

void CDirectShowPlayer::GetShownPictures(std::uint64_t* count, LONGLONG* time) const
{
    const CAppSinkRenderer::ShownPicture shown = LastShown(m_renderer);
    if (count)
        *count = shown.count;
    if (time)
        *time = GST_CLOCK_TIME_IS_VALID(shown.streamTime) ? LONGLONG(shown.streamTime / 100) : -1;
}

double CDirectShowPlayer::GetGraphRate() const
{
    if (!m_graph)
        return 0.0;
    GstQuery* query = gst_query_new_segment(GST_FORMAT_TIME);
    double rate = 0.0;
    if (gst_element_query(m_graph, query))
        gst_query_parse_segment(query, &rate, nullptr, nullptr, nullptr);
    gst_query_unref(query);
    return rate;
}

HRESULT CDirectShowPlayer::SaveSnapshot(const QString& path)
{
    if (!m_videoDecoder || !m_avcDecoder)
        return E_FAIL; // no decoder filter to ask
    int width = 0, height = 0;
    HRESULT hr = m_avcDecoder->GetWidth(&width);
    if (hr != S_OK)
        return hr;
    hr = m_avcDecoder->GetHeight(&height);
    if (hr != S_OK)
        return hr;
    if (width <= 0 || height <= 0)
        return S_OK;

    // Every size the file records must fit its 32-bit field, and the picture one allocation.
    const std::uint64_t pixelBytes = std::uint64_t(width) * std::uint64_t(height) * 3;
    const std::uint64_t rowBytes = (std::uint64_t(width) * 3 + 3) & ~std::uint64_t(3);
    const std::uint64_t imageBytes = rowBytes * std::uint64_t(height);
    if (pixelBytes > std::uint64_t(std::numeric_limits<int>::max())
        || 54 + imageBytes > std::uint64_t(std::numeric_limits<std::uint32_t>::max()))
        return E_OUTOFMEMORY;
    std::vector<std::uint8_t> picture;
    try {
        picture.resize(pixelBytes);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    hr = m_avcDecoder->GetLastPicture(picture.data(), int(pixelBytes));
    if (hr != S_OK)
        return hr;

    unsigned char header[54] = {};
    auto put16 = [&header](int offset, std::uint16_t v) { qToLittleEndian(v, header + offset); };
    auto put32 = [&header](int offset, std::uint32_t v) { qToLittleEndian(v, header + offset); };
    put16(0, 0x4D42); // "BM"
    put32(2, std::uint32_t(54 + imageBytes));
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(width));
    put32(22, std::uint32_t(-height)); // negative: the top row comes first
    put16(26, 1);
    put16(28, 24);
    put32(34, std::uint32_t(imageBytes));

    // Written beside the target and renamed over it at the end, so a failed write never
    // leaves a half-written picture in place of a good file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return E_ACCESSDENIED;
    bool ok = file.write(reinterpret_cast<const char*>(header), sizeof header) == qint64(sizeof header);
    const std::size_t pixelRow = std::size_t(width) * 3;
    const char padding[3] = {};
    for (int y = 0; ok && y < height; ++y) {
        ok = file.write(reinterpret_cast<const char*>(picture.data() + std::size_t(y) * pixelRow), qint64(pixelRow))
            == qint64(pixelRow);
        const qint64 pad = qint64(rowBytes - pixelRow);
        if (ok && pad)
            ok = file.write(padding, pad) == pad;
    }
    if (!ok) {
        file.cancelWriting();
        return HRESULT_WRITE_FAULT;
    }
    return file.commit() ? S_OK : HRESULT_WRITE_FAULT;
}
