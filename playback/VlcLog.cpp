#include "playback/VlcLog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <span>

// Its debug lines, off unless asked for (QT_LOGGING_RULES="tavo.playback.debug=true"), are the
// debug log: what the library writes in ordinary use goes there, never to the terminal.
Q_LOGGING_CATEGORY(lcPlayback, "tavo.playback", QtInfoMsg)

namespace {

// Errors the library writes as a normal step of its work, each followed by the step that works:
// the module, and the message as written, where # stands for a number (a time, a delay).
struct RoutineError {
    const char* module;
    const char* message;
};
constexpr RoutineError kRoutineErrors[] = {
    // A media read through callbacks is named "imem://", and before the library takes the
    // callbacks' access for it, it offers the name to its memory-input modules of the same
    // scheme, which refuse it so: a normal step of every open, not a failure.
    {"imem", "Invalid get/release function pointers"},
    // Before the decoder settles on decoding in software, it opens a video output for each
    // picture format of hardware decoding it was built for (VA-API, VDPAU), whether or not such
    // a decoder then opens. Our callbacks take the picture at its own size
    // (CVlcVideoOutput::Format), and the decoder's is taller wherever the height is no whole
    // number of macroblocks (1088 rows for 1080, 368 for 360); so the library chains a
    // converter that resizes and one that copies the picture out of the graphics memory. It
    // tries the resize first, which nothing can do to a picture still in the graphics memory,
    // writes this, and builds the chain the other way round. A chain that cannot be built at
    // all is told by the error that follows this one ("Failed to adapt decoder format to
    // display"), which passes.
    {"main", "Failed to create video converter"},
    // Stepping a paused pair asks the demuxer for the next picture while the input stands
    // paused, and its read-ahead says so before it reads on (the picture shows): our step,
    // not a fault of the library's.
    {"prefetch", "reading while paused (buggy demux?)"},
    // Footage of one picture a second with sound: the library's start waits until every stream
    // has a little buffered, the sound fills its share a second before the next picture comes,
    // and the library starts without waiting further, as it should.
    {"main", "buffer deadlock prevented"},
    // While the card is slow the pair holds both engines until enough is read ahead, and lets
    // them play on from the pictures that stood. The library finds its input's clock came late,
    // lengthens its own buffering to match and says so; and the pictures decoded while its
    // clock was held have no time to be shown at, which it says twice (the decoder, and the
    // conversion that asked the clock) before it drops them and the next ones show in time.
    {"main", "ES_OUT_SET_(GROUP_)PCR  is called too late (pts_delay increased to # ms)"},
    {"main", "Timestamp conversion failed for #: no reference clock"},
    {"main", "Could not convert timestamp # for FFmpeg"},
    // A media that gives too few bytes to tell its format (let go as it opened, or empty) is
    // offered to every format's probe, and the probe of motion JPEG, a format no recorder writes,
    // says it could not look: whatever made the bytes short is told on its own (a failed read
    // passes, a recording that cannot be played says so in its view).
    {"mjpeg", "cannot peek"},
    // FFmpeg's demuxer is asked first for every newer-family recording, and one it cannot read
    // (damaged, cut short, too few bytes) it refuses in FFmpeg's own words before the library's
    // own demuxers are offered it: whatever is wrong with the recording is told by those.
    {"avformat", "Could not open imem://: Unknown error #"},
};

// The errors the library writes, on the callback's thread, for a read or an open of a media that
// its callbacks failed: the access's own, and for an open the input's two that follow it.
constexpr RoutineError kCallbackFailures[] = {
    {"imem_access", "read error"},
    {"imem_access", "open error"},
    {"main", "Your input can't be opened"},
    {"main", "VLC is unable to open the MRL 'imem://'. Check the log for details."},
};

// Whether the last media callback on this thread failed because the program halted the reading.
thread_local bool t_readingHalted = false;

// Whether the message is the pattern with a number, perhaps negative, wherever it has a #.
bool MatchesWithNumbers(const char* message, const char* pattern)
{
    for (; *pattern; ++pattern) {
        if (*pattern != '#') {
            if (*message++ != *pattern)
                return false;
            continue;
        }
        if (*message == '-')
            ++message;
        if (!std::isdigit(static_cast<unsigned char>(*message)))
            return false;
        while (std::isdigit(static_cast<unsigned char>(*message)))
            ++message;
    }
    return *message == '\0';
}

bool IsOneOf(std::span<const RoutineError> errors, const std::string& module, const char* message)
{
    return std::any_of(errors.begin(), errors.end(), [&](const RoutineError& error) {
        return module == error.module && MatchesWithNumbers(message, error.message);
    });
}

bool IsRoutine(const std::string& module, const char* message)
{
    return IsOneOf(kRoutineErrors, module, message) ||
           (t_readingHalted && IsOneOf(kCallbackFailures, module, message));
}

} // namespace

CVlcLog& CVlcLog::Process()
{
    static CVlcLog log;
    return log;
}

void CVlcLog::CallbackFailedForHalt(bool halted)
{
    t_readingHalted = halted;
}

void CVlcLog::Attach(libvlc_instance_t* instance)
{
    if (instance)
        libvlc_log_set(instance, &CVlcLog::OnLibraryMessage, this);
}

void CVlcLog::OnLibraryMessage(void* log, int level, const libvlc_log_t* context, const char* format, va_list args)
{
    const char* module = nullptr;
    const char* file = nullptr;
    unsigned line = 0;
    libvlc_log_get_context(context, &module, &file, &line);
    static_cast<CVlcLog*>(log)->Report(level, module, format, args);
}

bool CVlcLog::FirstOfItsKind(const std::string& module, const char* format)
{
    std::lock_guard lock(m_mutex);
    return m_reported.emplace(module, format).second;
}

bool CVlcLog::Report(int level, const char* module, const char* format, va_list args)
{
    if (level < LIBVLC_ERROR || !format)
        return false;
    char message[1024];
    std::vsnprintf(message, sizeof message, format, args);
    const std::string moduleName = module ? module : "";
    if (IsRoutine(moduleName, message)) {
        qCDebug(lcPlayback, "%s: %s", module ? module : "libvlc", message);
        return false;
    }
    if (!FirstOfItsKind(moduleName, format))
        return false;
    qCWarning(lcPlayback, "%s: %s", module ? module : "libvlc", message);
    return true;
}
