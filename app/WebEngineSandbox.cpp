/*
 * Turns the map's web engine sandbox off when the effective user is root, unless the user already
 * set a sandbox option, and reports it on stderr.
 */
#include "WebEngineSandbox.h"

#include <QByteArray>

#include <cstdio>

bool AllowWebEngineAsRoot(unsigned effectiveUserId)
{
    if (effectiveUserId != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")
        || qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox"))
        return false;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    std::fputs("tavo: running as root: the map's web engine runs without its sandbox\n", stderr);
    return true;
}
