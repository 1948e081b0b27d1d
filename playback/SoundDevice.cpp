#include "playback/SoundDevice.h"

#include "playback/VlcLog.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The sound library is the one the media libraries' ALSA outputs link against; it is loaded
// by its run-time name, so that a machine without it needs nothing more (nor does the build).
constexpr const char* kSoundLibrary = "libasound.so.2";
constexpr int kPlaybackStream = 0;     // SND_PCM_STREAM_PLAYBACK
constexpr int kOpenWithoutWaiting = 1; // SND_PCM_NONBLOCK: a busy device answers at once

using SoundLibraryErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                          const char* format, ...);
using SetErrorHandler = int (*)(SoundLibraryErrorHandler);
using OpenDevice = int (*)(void** device, const char* name, int stream, int mode);
using CloseDevice = int (*)(void* device);

// Set while this thread asks whether the device opens: a refusal is then the answer, not an
// error to tell.
thread_local bool t_probing = false;

void OnSoundLibraryError(const char*, int, const char*, int, const char* format, ...)
{
    if (t_probing)
        return;
    va_list args;
    va_start(args, format);
    CVlcLog::Process().Report(LIBVLC_ERROR, "alsa-lib", format, args);
    va_end(args);
}

// The sound library, with its errors going to our log; null where it is not installed. It
// stays loaded for the life of the process: its error handler is ours from now on.
void* SoundLibrary()
{
    static void* const library = [] {
        void* handle = dlopen(kSoundLibrary, RTLD_NOW | RTLD_LOCAL);
        if (handle)
            if (auto setHandler = reinterpret_cast<SetErrorHandler>(dlsym(handle, "snd_lib_error_set_handler")))
                setHandler(&OnSoundLibraryError);
        return handle;
    }();
    return library;
}

} // namespace

bool CSoundDevice::SoundServerAnswers()
{
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return true; // named by the user: the libraries' own outputs go there
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return false;
    const QByteArray path = runtime + "/pulse/native";
    sockaddr_un address {};
    if (std::size_t(path.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A socket file left behind by a server that is gone refuses the connection.
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

bool CSoundDevice::SoundCardAnswers()
{
    void* library = SoundLibrary();
    if (!library)
        return false;
    auto open = reinterpret_cast<OpenDevice>(dlsym(library, "snd_pcm_open"));
    auto close = reinterpret_cast<CloseDevice>(dlsym(library, "snd_pcm_close"));
    if (!open || !close)
        return false;
    void* device = nullptr;
    t_probing = true;
    const bool opened = open(&device, "default", kPlaybackStream, kOpenWithoutWaiting) >= 0;
    t_probing = false;
    if (opened)
        close(device);
    return opened;
}

CSoundDevice::Answering CSoundDevice::Ask()
{
    SoundLibrary(); // its errors go to our log whatever answers
    if (SoundServerAnswers())
        return Answering::Server;
    if (SoundCardAnswers())
        return Answering::Card;
    qCInfo(lcPlayback, "no sound device answers: recordings play without sound");
    return Answering::None;
}
