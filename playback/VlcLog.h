#pragma once
// The media library's own log, and the sound library's it reaches, kept out of the terminal:
// libVLC writes to stderr by default, at every level, and repeats an error as often as it
// happens (a failing sound output once per decoded sound block, a thousand lines a second).
// Here only errors pass, each kind of error once per process (a kind is the module and the
// message's format, so the same failure with other numbers or addresses counts once), and
// they go to the program's log under the category "tavo.playback". The few errors the library
// writes as a normal step of its work (every open, a step while paused, a hold for a slow card),
// each followed by the step that works, do not pass: they go to the category's debug lines, which
// are off unless asked for (QT_LOGGING_RULES="tavo.playback.debug=true"), so ordinary use prints
// nothing.
//
// Every library thread may report at once; the log is process-wide, shared by all engines.

#include <vlc/vlc.h>

#include <QLoggingCategory>

#include <cstdarg>
#include <mutex>
#include <set>
#include <string>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcPlayback)

class CVlcLog {
public:
    CVlcLog() = default;
    CVlcLog(const CVlcLog&) = delete;
    CVlcLog& operator=(const CVlcLog&) = delete;

    // The log of the process.
    static CVlcLog& Process();

    // From now on the instance's messages come here instead of to stderr.
    void Attach(libvlc_instance_t* instance);

    // Said by a media callback as it returns: whether it fails because the program halted the
    // media's reading (the recording let go, the program closing). The library then writes a read
    // or open error, on the same thread, which is no error of the recording's: it goes to the
    // debug lines. Any other failure's error passes.
    static void CallbackFailedForHalt(bool halted);

    // One message in the library's terms (level LIBVLC_DEBUG..LIBVLC_ERROR, the module that
    // wrote it, its printf format and arguments). True when it went to the program's log.
    bool Report(int level, const char* module, const char* format, va_list args);

private:
    // Whether an error of this kind is to be passed on; counts it as passed.
    bool FirstOfItsKind(const std::string& module, const char* format);

    static void OnLibraryMessage(void* log, int level, const libvlc_log_t* context, const char* format,
                                 va_list args);

    std::mutex m_mutex;
    std::set<std::pair<std::string, std::string>> m_reported; // module, format
};
