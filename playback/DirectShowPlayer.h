#pragma once
// Plays one recording of the older model family (AVI: H.264 video, AAC audio) into one video
// panel. The filter graph is a GStreamer pipeline that lives as long as the player: the H.264
// and AAC decoders, the audio renderer and the video renderer join it once in BuildGraph;
// opening a recording adds a file source that reads ahead in large blocks, with the AVI
// splitter, and links the splitter's streams to them.
// The file source reads the recording ahead of the splitter (CReadAheadSource): how the card
// stands with it reaches the event window as WM_APP_CARD_WAIT (wParam: the recording as OpenFile
// named it, so that a wait told by a recording let go, whose pipeline may not even be torn down
// yet, is never taken for the next one's), and the player decides nothing of it: the
// pair holds the player (Pause) and lets it play on (Play), its clock going on from the picture
// that stood.
// Times are 100-nanosecond units. One thread at a time drives the player: its holder's (the
// window's player opens and closes recordings on a thread of its own, and drives the rest on
// the UI thread); the pipeline's threads reach the program only through the notification
// message posted to the event window.

#include "platform/CardAnswer.h"
#include "platform/Win32Types.h"
#include "platform/WindowMessages.h"
#include "playback/VideoPanel.h"

#include <gst/gst.h>

#include <QPointer>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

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
    // Opens a recording, stopped and prerolled at its start. recording names it in the
    // card's waits it tells (WM_APP_CARD_WAIT). Once stop is requested (the holder let the
    // recording go, from any thread) its source fails its calls on the card, as a read error,
    // so the thread that drives the player gets it back soon, even from a card that stopped
    // answering; and nothing more of it reaches the view, not even what its pipeline still
    // shows as it stops (the view keeps the picture it shows).
    HRESULT OpenFile(const QString& path, bool withAudio, std::uint64_t recording = 0, std::stop_token stop = {});
    HRESULT RemoveSource();
    void Close();

    HRESULT Play();
    HRESULT Pause();
    HRESULT Stop();
    PlayerState GetState() const { return m_state; }
    // The open recording's first picture is shown and it is about to play: with too little
    // read ahead, the card holds it right there (CRecordingReadAhead).
    void FirstPictureShown();

    HRESULT SetPosition(REFERENCE_TIME position);
    HRESULT GetDuration(LONGLONG* duration);
    HRESULT GetCurrentPosition(LONGLONG* position);
    HRESULT SetRate(double rate);
    double GetRate() const { return m_rate; }
    bool CanSeek() const { return true; }

    HRESULT SetVolume(long volume);
    HRESULT SetMute(bool mute);

    // Drains the graph's events: posts the end message once per opened recording, and returns
    // the error that stopped the open recording's streams when one is among them.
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
    HRESULT RenderSourcePins();
    HRESULT ApplyVolume();
    void DisconnectDownstream();
    void ReleaseGraph();
    HRESULT ChangeState(GstState state);
    HRESULT Seek(double rate, REFERENCE_TIME position);
    // Waits for the pipeline's picture: as long as the card keeps the source waiting, else
    // within kFirstPicture.
    bool WaitForPreroll();
    // A pipeline paused before its video sink played the picture it had prerolled may play on
    // while it counts as paused (a pause asked at once after a start: 3 to 8 tries in 20): a
    // pause that soon waits for that picture first (CardTimeLimits::kPauseAfterStart).
    void WaitUntilPlayingReachedTheRenderer();
    std::optional<std::uint64_t> m_shownAtPlay; // the pictures shown when it was last started
    // The card keeps the recording's source waiting now (its read-ahead is held or silent).
    bool CardKeepsSource() const;

    static void OnPadAdded(GstElement* splitter, GstPad* pad, gpointer self);
    static void OnNoMorePads(GstElement* splitter, gpointer self);
    static GstBusSyncReply OnBusMessage(GstBus* bus, GstMessage* message, gpointer self);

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
    std::atomic<bool> m_sourceMissing {false}; // the recording's source found no file
    bool m_endPosted = false; // the end message went out for the open recording
    std::atomic<long> m_openSerial {0}; // tells completions of one opened recording from another's

    std::stop_token m_recordingStop; // of the recording opened last

    std::mutex m_openMutex; // guards the discovery flags below while a recording opens
    std::condition_variable m_openChanged;
    bool m_padsDone = false;
    bool m_streamError = false;
};
