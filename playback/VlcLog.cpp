#include "playback/VlcLog.h"

#include <cstdio>
#include <cstring>

Q_LOGGING_CATEGORY(lcPlayback, "tavo.playback")

namespace {

// A media read through callbacks is named "imem://", and before the library takes the
// callbacks' access for it, it offers the name to its memory-input modules of the same
// scheme, which refuse it with this error: a normal step of every open, not a failure.
constexpr const char* kCallbackMediaProbeModule = "imem";
constexpr const char* kCallbackMediaProbeFormat = "Invalid get/release function pointers";

} // namespace

CVlcLog& CVlcLog::Process()
{
    static CVlcLog log;
    return log;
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

bool CVlcLog::FirstOfItsKind(int level, const char* module, const char* format)
{
    if (level < LIBVLC_ERROR || !format)
        return false;
    const std::string moduleName = module ? module : "";
    if (moduleName == kCallbackMediaProbeModule && std::strcmp(format, kCallbackMediaProbeFormat) == 0)
        return false;
    std::lock_guard lock(m_mutex);
    return m_reported.emplace(moduleName, format).second;
}

bool CVlcLog::Report(int level, const char* module, const char* format, va_list args)
{
    if (!FirstOfItsKind(level, module, format))
        return false;
    char message[1024];
    std::vsnprintf(message, sizeof message, format, args);
    qCWarning(lcPlayback, "%s: %s", module ? module : "libvlc", message);
    return true;
}
