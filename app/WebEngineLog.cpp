#include "app/WebEngineLog.h"

#include <QByteArray>

Q_LOGGING_CATEGORY(lcMap, "tavo.map", QtInfoMsg)

bool QuietWebEngineLog()
{
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (lcMap().isDebugEnabled() || flags.contains("--log-level") || flags.contains("--enable-logging"))
        return false;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags.isEmpty() ? flags : flags + ' ') + "--log-level=3");
    // Below the user's own rules (QT_LOGGING_RULES and the configuration files they name).
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    return true;
}
