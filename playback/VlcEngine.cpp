#include "playback/VlcEngine.h"

#include "playback/VideoPanel.h"
#include "playback/VlcLog.h"
#include "playback/VlcSoundOutput.h"
#include "playback/VlcVideoOutput.h"

#include <QDir>
#include <QMutex>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The events the window's callbacks take, in the order they are attached.
constexpr libvlc_event_e kEvents[] = {libvlc_MediaPlayerTimeChanged, libvlc_MediaPlayerEndReached,
                                      libvlc_MediaPlayerOpening,     libvlc_MediaPlayerPlaying,
                                      libvlc_MediaPlayerVout,        libvlc_MediaPlayerPaused,
                                      libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerPausableChanged};
// The events that start and stop the play time.
constexpr libvlc_event_e kClockEvents[] = {libvlc_MediaPlayerPlaying, libvlc_MediaPlayerPaused,
                                           libvlc_MediaPlayerStopped, libvlc_MediaPlayerEndReached,
                                           libvlc_MediaPlayerEncounteredError};

// A card answers each read request in 0.5-2 ms, one at a time, and the library's file access
// asks for every sample on its own (about a hundred requests to a recording's first picture).
// Read through callbacks, a recording gets the library's prefetch filter, which leaves local
// files alone, and that gathers them into few larger requests; its own defaults would read
// 16 MiB ahead, so it keeps only what the next pictures need.
constexpr const char* kReadAheadOptions[] = {
    ":prefetch-buffer-size=256",      // KiB held ahead
    ":prefetch-read-size=131072",     // bytes asked for in one request
    ":prefetch-seek-threshold=65536", // a shorter jump forward is read through, not sought
};

// The library's own MP4 demuxer reads a stream that cannot seek fast (every media read through
// callbacks is one) a run of samples up to 15 s ahead in one round, and its decoder drops each
// picture decoded more than 9 s before its time ("Timestamp conversion failed"): footage of one
// picture a second lost pictures in its middle and its last seconds, and ended that much early.
// FFmpeg's demuxer hands the samples over in the file's order as they come due; a file it
// cannot read goes to the library's own demuxers as before.
constexpr const char* kDemuxer = ":demux=avformat,any";

// The video decoder's threads. By default the library starts up to six per player, each
// decoding a picture of its own: every open starts them all before the first picture, every
// stop ends them all, and with the front and rear players opening together (twelve threads)
// a pair's first pictures came 80-130 ms later than with two, more on a busy machine. Two
// threads per player still decode a recorder's 1080p at twice its rate, for about the same
// CPU time.
constexpr const char* kDecoderThreads = "--avcodec-threads=2";

// The library names a media made from callbacks "imem://", which the "$N" of the snapshot
// prefix writes as this; for a media of a path it writes the file's name.
const QString kCallbackMediaSnapshotName = QStringLiteral("imem___");

QMutex g_optionsMutex;
std::vector<std::string>& ExtraOptions()
{
    static std::vector<std::string> options;
    return options;
}

} // namespace

void CVlcEngine::SetExtraOptions(std::vector<std::string> options)
{
    QMutexLocker lock(&g_optionsMutex);
    ExtraOptions() = std::move(options);
}

CVlcEngine::CVlcEngine()
{
    // The library's plug-ins come from its installed folder only: no plug-in path relative to
    // the working directory. Its own configuration file is not read; nothing is drawn over
    // the video; a snapshot is not shown in it; the player pauses at the end of a recording;
    // snapshot files are named from the media name and the date.
    // The library's console log stays silent ("--quiet") even before its messages are routed
    // to ours (CVlcLog), which keeps only the errors, each kind once.
    std::vector<std::string> options {"-I", "dumy", "--ignore-config", "--no-video-title-show", "--no-snapshot-preview",
                                      "--no-osd", "--play-and-pause", "--snapshot-prefix=$N-$A", "--quiet",
                                      kDecoderThreads};
    std::vector<std::string> extra;
    {
        QMutexLocker lock(&g_optionsMutex);
        extra = ExtraOptions();
    }
    const bool soundOutputGiven = std::any_of(extra.begin(), extra.end(), [](const std::string& option) {
        return option.rfind("--aout", 0) == 0;
    });
    if (!soundOutputGiven)
        for (const std::string& option : CVlcSoundOutput::Options())
            options.push_back(option);
    options.insert(options.end(), extra.begin(), extra.end());
    std::vector<const char*> argv;
    for (const std::string& option : options)
        argv.push_back(option.c_str());
    m_instance = libvlc_new(int(argv.size()), argv.data());
    CVlcLog::Process().Attach(m_instance);
    if (m_instance)
        m_player = libvlc_media_player_new(m_instance);
    if (m_player)
        m_eventManager = libvlc_media_player_event_manager(m_player);
    m_calls.setMaxThreadCount(1);
    if (m_eventManager)
        for (libvlc_event_e event : kClockEvents)
            libvlc_event_attach(m_eventManager, event, &CVlcEngine::OnPlayerEvent, this);
}

CVlcEngine::~CVlcEngine()
{
    // A card that stopped answering holds the library's reads: the recording stops, so that its
    // reads fail and the halts still waiting, and the stop below, end without it.
    m_mediaStop.reset();
    m_calls.waitForDone();
    if (m_player) {
        libvlc_media_player_stop(m_player); // joins the library's threads: no callback after this
        // Events go before the player, so no callback reaches a holder that is going away.
        if (m_eventManager && m_callback)
            for (libvlc_event_e event : kEvents)
                libvlc_event_detach(m_eventManager, event, m_callback, m_userData);
        if (m_eventManager)
            for (libvlc_event_e event : kClockEvents)
                libvlc_event_detach(m_eventManager, event, &CVlcEngine::OnPlayerEvent, this);
    }
    if (m_media)
        libvlc_media_release(m_media);
    if (m_player)
        libvlc_media_player_release(m_player);
    m_source.reset(); // the player that read it is gone
    if (m_instance)
        libvlc_release(m_instance);
    m_videoOutput.reset(); // after the player: its video thread used it
    m_retiredOutputs.clear();
}

void CVlcEngine::SetHwnd(CVideoPanel* window)
{
    if (!m_player || !window)
        return;
    m_window = window;
    auto output = std::make_unique<CVlcVideoOutput>(window->FrameSink(), [this]() -> QSize {
        // Called on the video thread: reads the media's track list, never the UI.
        QSize size;
        libvlc_media_t* media = libvlc_media_player_get_media(m_player);
        if (!media)
            return size;
        libvlc_media_track_t** tracks = nullptr;
        const unsigned count = libvlc_media_tracks_get(media, &tracks);
        for (unsigned i = 0; i < count && size.isEmpty(); ++i)
            if (tracks[i]->i_type == libvlc_track_video && tracks[i]->video)
                size = QSize(int(tracks[i]->video->i_width), int(tracks[i]->video->i_height));
        if (tracks)
            libvlc_media_tracks_release(tracks, count);
        libvlc_media_release(media);
        return size;
    }, [this] {
        // Called on the video thread for each picture: the pictures of a halted recording
        // are not shown, and the play time follows those that are.
        const bool showing = m_haltsDone.load() == m_haltsAsked.load();
        if (showing)
            m_clock.PictureShown();
        return showing;
    });
    output->Install(m_player);
    if (m_videoOutput)
        m_retiredOutputs.push_back(std::move(m_videoOutput));
    m_videoOutput = std::move(output);
}

void CVlcEngine::AttachEvents(libvlc_callback_t callback, void* userData)
{
    if (!m_eventManager)
        return;
    // libvlc_event_detach waits for a callback that is running, so after a detach none comes;
    // a read error's report holds the lock while it calls.
    std::lock_guard lock(m_callbackMutex);
    if (m_callback)
        for (libvlc_event_e event : kEvents)
            libvlc_event_detach(m_eventManager, event, m_callback, m_userData);
    m_callback = callback;
    m_userData = userData;
    if (!callback)
        return;
    for (libvlc_event_e event : kEvents)
        libvlc_event_attach(m_eventManager, event, callback, userData);
}

bool CVlcEngine::SetMedia(const char* utf8Path, std::stop_token follows)
{
    if (!m_instance || !m_player || !utf8Path)
        return false;
    // The recording let go stops here and now: whatever the library still does with it (the
    // halt below closes its streams) waits for no card.
    m_mediaStop.emplace(follows);
    m_follows = std::move(follows);
    auto source = std::make_unique<CVlcFileSource>(utf8Path, m_mediaStop->Token(), [this] { ReportReadError(); },
                                                   [this](CardWait wait) { ReportCardWait(wait); });
    libvlc_media_t* media = source->NewMedia(m_instance);
    if (!media) {
        SetMediaFailed();
        return false;
    }
    for (const char* option : kReadAheadOptions)
        libvlc_media_add_option(media, option);
    libvlc_media_add_option(media, kDemuxer);
    libvlc_media_t* previous = m_media;
    std::shared_ptr<CVlcFileSource> previousSource = std::move(m_source);
    PostHalt([player = m_player, media, previous, previousSource]() mutable {
        libvlc_media_player_set_media(player, media); // has closed the previous media's streams
        if (previous)
            libvlc_media_release(previous);
        previousSource.reset();
    });
    m_media = media;
    m_source = std::move(source);
    m_mediaFailed = false;
    m_stopAsked = false;
    m_lengthTold = false;
    m_clock.Reset();
    return true;
}

void CVlcEngine::SetMediaFailed()
{
    libvlc_media_t* previous = m_media;
    std::shared_ptr<CVlcFileSource> previousSource = std::move(m_source);
    m_mediaStop.reset(); // its reads would hold the library's stop
    if (m_player) {
        PostHalt([player = m_player, previous, previousSource]() mutable {
            libvlc_media_player_stop(player);
            libvlc_media_player_set_media(player, nullptr);
            if (previous)
                libvlc_media_release(previous);
            previousSource.reset();
        });
    } else if (previous) {
        libvlc_media_release(previous);
    }
    m_media = nullptr;
    m_mediaFailed = true;
    m_clock.Reset();
}

void CVlcEngine::OnPlayerEvent(const libvlc_event_t* event, void* engine)
{
    auto* self = static_cast<CVlcEngine*>(engine);
    if (event->type == libvlc_MediaPlayerPlaying) {
        self->m_clock.Resume();
    } else {
        self->m_clock.Pause();
    }
}

void CVlcEngine::ReportReadError()
{
    std::lock_guard lock(m_callbackMutex);
    if (!m_callback)
        return;
    libvlc_event_t event {};
    event.type = libvlc_MediaPlayerEncounteredError;
    event.p_obj = m_player;
    m_callback(&event, m_userData);
}

void CVlcEngine::TellCardWaits(CardWaitTold told)
{
    std::lock_guard lock(m_callbackMutex);
    m_cardWaitTold = std::move(told);
}

void CVlcEngine::ReportCardWait(CardWait wait)
{
    std::lock_guard lock(m_callbackMutex);
    if (m_cardWaitTold)
        m_cardWaitTold(wait);
}

void CVlcEngine::Post(std::function<void()> call)
{
    ++m_waiting;
    m_calls.start([this, call = std::move(call)] {
        call();
        --m_waiting;
    });
}

int CVlcEngine::Run(const std::function<int()>& call)
{
    if (Idle())
        return call();
    Post([call] { call(); });
    return 0;
}

void CVlcEngine::PostHalt(std::function<void()> call)
{
    ++m_haltsAsked;
    Post([this, call = std::move(call)] {
        call();
        ++m_haltsDone;
    });
}

int CVlcEngine::Play()
{
    if (!m_player || !m_media)
        return -1;
    // Stopped, the recording's reads stopped with it: played again, it is opened anew.
    if (!m_mediaStop && !SetMedia(m_source->Path().c_str(), m_follows))
        return -1;
    m_stopAsked = false;
    return Run([player = m_player] { return libvlc_media_player_play(player); });
}

void CVlcEngine::Pause()
{
    if (m_player)
        Run([player = m_player] {
            libvlc_media_player_pause(player);
            return 0;
        });
}

void CVlcEngine::PauseIfPausable()
{
    if (m_player)
        Run([player = m_player] {
            if (libvlc_media_player_can_pause(player))
                libvlc_media_player_set_pause(player, 1);
            return 0;
        });
}

void CVlcEngine::NextFrame()
{
    if (m_player)
        Run([player = m_player] {
            libvlc_media_player_next_frame(player);
            return 0;
        });
}

bool CVlcEngine::CanPause()
{
    return m_player && Idle() && libvlc_media_player_can_pause(m_player);
}

void CVlcEngine::Stop()
{
    if (!m_player)
        return;
    m_stopAsked = true;
    m_clock.Restart(0); // played again, it starts from the beginning
    m_mediaStop.reset(); // a read the card holds would hold the library's stop
    PostHalt([player = m_player] { libvlc_media_player_stop(player); });
}

std::int64_t CVlcEngine::GetLength()
{
    const std::int64_t length = m_player && Idle() ? libvlc_media_player_get_length(m_player) : -1;
    if (length > 0 && m_source && !m_lengthTold) {
        m_lengthTold = true;
        m_source->SetLength(std::chrono::milliseconds(length)); // reads ahead by its byte rate
    }
    return length;
}

std::int64_t CVlcEngine::GetTime()
{
    if (!m_player || !Idle())
        return -1;
    // The library's own time says whether a recording is playing; the clock says where.
    const std::int64_t reported = libvlc_media_player_get_time(m_player);
    const std::optional<std::int64_t> shown = m_clock.Now();
    if (reported < 0 || !shown)
        return reported;
    const std::int64_t length = libvlc_media_player_get_length(m_player);
    return length > 0 ? std::min(*shown, length) : *shown;
}

void CVlcEngine::SetTime(std::int64_t ms)
{
    if (!m_player)
        return;
    m_clock.Restart(std::max<std::int64_t>(0, ms));
    Run([player = m_player, ms] {
        libvlc_media_player_set_time(player, ms);
        return 0;
    });
}

void CVlcEngine::SetMute(bool mute)
{
    if (m_player)
        Run([player = m_player, mute] {
            libvlc_audio_set_mute(player, mute ? 1 : 0);
            return 0;
        });
}

int CVlcEngine::GetVolume()
{
    return m_player && Idle() ? libvlc_audio_get_volume(m_player) : -1;
}

int CVlcEngine::SetVolume(int percent)
{
    return m_player ? Run([player = m_player, percent] { return libvlc_audio_set_volume(player, percent); }) : -1;
}

libvlc_state_t CVlcEngine::GetMediaState()
{
    if (!m_media)
        return m_mediaFailed ? libvlc_Error : libvlc_NothingSpecial;
    if (m_stopAsked && !Idle())
        return libvlc_Stopped;
    return libvlc_media_get_state(m_media);
}

int CVlcEngine::IsSeekable()
{
    return m_player && Idle() ? libvlc_media_player_is_seekable(m_player) : 0;
}

int CVlcEngine::GetVideoSize(unsigned* width, unsigned* height)
{
    return m_player && Idle() ? libvlc_video_get_size(m_player, 0, width, height) : -1;
}

int CVlcEngine::TakeSnapshot(const char* utf8Path, unsigned width, unsigned height)
{
    // Given a path that is no folder, the library would write a file of that name.
    if (!m_player || !Idle() || !utf8Path || !QFileInfo(QString::fromUtf8(utf8Path)).isDir())
        return -1;
    // The library names the file itself and does not say whether it could write it: look for
    // a file that was not in the folder before.
    const QDir folder(QString::fromUtf8(utf8Path));
    const QStringList before = folder.entryList(QDir::Files);
    if (libvlc_video_take_snapshot(m_player, 0, utf8Path, width, height) != 0)
        return -1;
    const QStringList after = folder.entryList(QDir::Files);
    const auto written = std::find_if(after.begin(), after.end(), [&](const QString& name) { return !before.contains(name); });
    if (written == after.end())
        return -1;
    // Named as the library names the snapshot of a media of a path; QFile::rename never
    // replaces an existing file.
    if (m_source && written->startsWith(kCallbackMediaSnapshotName)) {
        const QString fileName = QFileInfo(QString::fromStdString(m_source->Path())).fileName();
        QFile::rename(folder.filePath(*written), folder.filePath(fileName + written->mid(kCallbackMediaSnapshotName.size())));
    }
    return 0;
}

float CVlcEngine::GetScale()
{
    return m_player && Idle() ? libvlc_video_get_scale(m_player) : 0.0f;
}

int CVlcEngine::SetRate(float rate)
{
    if (m_player)
        m_clock.SetRate(rate);
    return m_player ? Run([player = m_player, rate] { return libvlc_media_player_set_rate(player, rate); }) : -1;
}

int CVlcEngine::SetVideoFilter(const char* name, bool enable)
{
    if (!m_player || !m_window || !name || std::strcmp(name, "magnify") != 0)
        return -1;
    m_window->SetMagnify(enable);
    return 0;
}

int CVlcEngine::SetAudioTrack(int track)
{
    return m_player ? Run([player = m_player, track] { return libvlc_audio_set_track(player, track); }) : -1;
}

void CVlcEngine::FirstPictureShown()
{
    if (m_source)
        m_source->FirstPictureShown();
}

CVlcFileSource::Served CVlcEngine::Reads() const
{
    return m_source ? m_source->Reads() : CVlcFileSource::Served {};
}

CVlcFileSource::ReadState CVlcEngine::SourceState() const
{
    return m_source ? m_source->State() : CVlcFileSource::ReadState::Reading;
}

bool CVlcEngine::GetPictureStatistics(int* displayed, int* lost)
{
    libvlc_media_stats_t stats {};
    if (!m_media || !libvlc_media_get_stats(m_media, &stats))
        return false;
    if (displayed)
        *displayed = stats.i_displayed_pictures;
    if (lost)
        *lost = stats.i_lost_pictures;
    return true;
}
