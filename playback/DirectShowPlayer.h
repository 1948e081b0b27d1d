#pragma once
// Plays one recording of the older model family (AVI: H.264 video, AAC audio) into one video
// panel. The filter graph is a GStreamer pipeline that lives as long as the player: the H.264
// and AAC decoders, the audio renderer and the video renderer join it once in BuildGraph;
// opening a recording adds a file source that reads ahead in large blocks, with the AVI
// splitter, and links the splitter's streams to them.
// A card that holds a read longer than the pictures read ahead last starves the pictures: the
// player then waits with the card, as an application waits with a pipeline that buffers (it
// pauses the pipeline itself, and plays it again once the pictures flow), so that the clock
// does not run on without them and no picture is left out once the card answers. Meanwhile
// it stands where its picture stands.
// Times are 100-nanosecond units. One thread at a time drives the player: its holder's (the
// window's player opens and closes recordings on a thread of its own, and drives the rest on
// the UI thread); the pipeline's threads reach the program only through the notification
// message posted to the event window.

#include "platform/Win32Types.h"
#include "platform/WindowMessages.h"
#include "playback/PictureStarvation.h"
#include "playback/VideoPanel.h"

#include <gst/gst.h>

#include <QPointer>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class CAvcDecoderFilter;
class CBasicAudio;
class CMediaEventQueue;
class CVideoRenderer;
class QImage;
class QObject;

enum PlayerState : std::int32_t {
    PLAYER_RUNNING = 0,
    PLAYER_PAUSED = 1,
    PLAYER_STOPPED = 2,
    PLAYER_NO_GRAPH = 3,
    // Playing as asked, but held still by the player itself: the pictures ran out while the
    // card holds the source's read. It plays on from the picture it stands at once the card
    // answers.
    PLAYER_WAITING_FOR_CARD = 4,
};

using REFERENCE_TIME = std::int64_t;
using LONGLONG = std::int64_t;

// Results the player passes on besides the common ones.
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u); // a decoder is not installed
constexpr HRESULT HRESULT_FILE_NOT_FOUND = static_cast<HRESULT>(0x80070002u); // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)
constexpr HRESULT HRESULT_WRITE_FAULT = static_cast<HRESULT>(0x8007001Du); // HRESULT_FROM_WIN32(ERROR_WRITE_FAULT)

class CDirectShowPlayer {
public:
    static constexpr const char* kVideoDecoderName = "AVC(H.264) Decoder for Black box";
    static constexpr const char* kAudioDecoderName = "AAC Decoder for Black box";
    static constexpr const char* kAudioRendererName = "Audio Renderer";

    explicit CDirectShowPlayer(CVideoPanel* videoWindow);
    // The holder calls Close first; a graph still held is released here all the same, so no
    // streaming thread can outlive the player.
    ~CDirectShowPlayer();
    CDirectShowPlayer(const CDirectShowPlayer&) = delete;
    CDirectShowPlayer& operator=(const CDirectShowPlayer&) = delete;

    HRESULT SetEventWindow(QObject* window, int message);
    HRESULT BuildGraph(bool withAudio);
    // Opens a recording, stopped and prerolled at from: no picture before it is shown (the
    // panel keeps what it shows until the picture there comes).
    HRESULT OpenFile(const QString& path, bool withAudio, REFERENCE_TIME from = 0);
    HRESULT RemoveSource();
    void Close();
    // The recording opening, open or jumping now stops waiting for the card: its file source
    // fails its calls on the card from here on, as a read error, and so does the source of any
    // recording opened until ReadAgain. The thread that drives the player gets it back soon,
    // even from a card that stopped answering; meant for a recording about to be let go. Any
    // thread.
    void AbandonReads();
    void ReadAgain();

    // Play while the pictures starve for the card waits for the card (PLAYER_WAITING_FOR_CARD);
    // Pause and Stop while waiting for it stay so once the card answers. HoldForCard makes the
    // player wait so (true) while the card holds the reads of the pair's other recording, and
    // lets it play on (false) from its picture; CardHeld tells whether the card holds this
    // recording's own read (CardWait::Held, as its source tells it).
    void HoldForCard(bool hold);
    bool CardHeld() const { return m_starvation.SourceWaits(); }
    HRESULT Play();
    HRESULT Pause();
    HRESULT Stop();
    PlayerState GetState() const { return m_state; }

    HRESULT SetPosition(REFERENCE_TIME position);
    HRESULT GetDuration(LONGLONG* duration);
    HRESULT GetCurrentPosition(LONGLONG* position);
    HRESULT SetRate(double rate);
    double GetRate() const { return m_rate; }
    bool CanSeek() const { return true; }

    HRESULT SetVolume(long volume);
    HRESULT SetMute(bool mute);

    // Drains the graph's events: posts the end message once per opened recording, waits for
    // the card or plays on as the pictures starve for it or flow again, and returns the error
    // that stopped the open recording's streams when one is among them: a read error of the
    // card, or HRESULT_DEVICE_NOT_READY when the card did not answer.
    HRESULT ProcessGraphEvents();

    HRESULT GetNativeVideoSize(std::int32_t* width, std::int32_t* height);
    HRESULT SetVideoPosition(const RECT* source, const RECT* destination);
    HRESULT DisplayModeChanged();
    HRESULT GetCurrentImage(QImage* bitmap);

    HRESULT SaveSnapshot(const QString& path);

    // For diagnostics and measurements: the open recording's audio reaches the audio renderer,
    // the audio control, and the video renderer's shown and late-dropped pictures.
    bool HasAudio() const { return m_hasAudio; }
    CBasicAudio* BasicAudio() const { return m_basicAudio; }
    void GetVideoStatistics(std::uint64_t* rendered, std::uint64_t* dropped) const;
    // The pictures shown so far (one shown again counts again), and where the last one stands
    // in the recording (-1 before the first), read together.
    void GetShownPictures(std::uint64_t* count, LONGLONG* time) const;
    // The rate the graph plays the open recording at now, as its segment holds it; 0 when the
    // graph cannot tell (nothing open).
    double GetGraphRate() const;

private:
    struct Branch; // decoder chain for one kind of stream, linked to the splitter on demand

    HRESULT CreateGraph();
    HRESULT AddFilterFromFactory(GstElement* graph, const char* factory, GstElement** filter, const char* name);
    HRESULT ChooseVideoRenderer();
    HRESULT RenderSourcePins(REFERENCE_TIME from);
    HRESULT ApplyVolume();
    void DisconnectDownstream();
    void ReleaseGraph();
    HRESULT ChangeState(GstState state);
    // Sets the pipeline playing, its clock going on from the picture shown.
    HRESULT Run();
    // Waits for the card while the pictures starve for it, and plays on once they flow.
    void FollowTheCard();
    HRESULT Seek(double rate, REFERENCE_TIME position);
    bool WaitForPreroll();
    // The recording's source from now on (null: none); our reference is handed over.
    void SetSource(GstElement* source);

    static void OnPadAdded(GstElement* splitter, GstPad* pad, gpointer self);
    static void OnNoMorePads(GstElement* splitter, gpointer self);
    static GstBusSyncReply OnBusMessage(GstBus* bus, GstMessage* message, gpointer self);
    static void OnPicturesRanOut(GstElement* queue, gpointer self);
    static void OnPicturesFlow(GstElement* queue, gpointer self);
    // Streaming threads: tells the driving thread when the starvation changed.
    void StarvationChanged(bool changed);

    PlayerState m_state = PLAYER_NO_GRAPH;
    QPointer<CVideoPanel> m_videoWindow; // a panel gone before the player is not drawn into
    QObject* m_eventWindow = nullptr;
    int m_eventMessage = 0;
    bool m_hasAudio = false;
    long m_volume = 0;
    bool m_muted = false;
    GstElement* m_graph = nullptr;
    GstElement* m_source = nullptr;
    GstElement* m_videoDecoder = nullptr;
    GstElement* m_audioDecoder = nullptr;
    GstElement* m_audioRenderer = nullptr;
    CBasicAudio* m_basicAudio = nullptr;
    CVideoRenderer* m_renderer = nullptr;
    GstElement* m_mediaControl = nullptr;
    CMediaEventQueue* m_mediaEvent = nullptr;
    GstElement* m_mediaSeeking = nullptr;

    // What the pipeline needs beyond the filter graph's members.
    GstElement* m_splitter = nullptr; // AVI splitter behind m_source
    std::unique_ptr<Branch> m_videoBranch;
    std::unique_ptr<Branch> m_audioBranch;
    std::unique_ptr<CAvcDecoderFilter> m_avcDecoder;
    double m_rate = 1.0;
    LONGLONG m_duration = -1;
    std::atomic<LONGLONG> m_jumpedTo {-1}; // where the last jump went, until the pipeline tells its position
    std::atomic<std::uint64_t> m_shownAtJump {0}; // the pictures shown before it; the next one is from there
    CPictureStarvation m_starvation;
    bool m_stoodForCard = false; // held still for the card since it last ran
    bool m_endPosted = false; // the end message went out for the open recording
    std::atomic<long> m_openSerial {0}; // tells completions of one opened recording from another's

    std::mutex m_readsMutex; // guards m_source against AbandonReads, and the flag below
    bool m_readsAbandoned = false;

    std::mutex m_openMutex; // guards the discovery flags below while a recording opens
    std::condition_variable m_openChanged;
    bool m_padsDone = false;
    bool m_streamError = false;
};
