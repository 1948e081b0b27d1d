#include "MapWebPage.h"

#include "MapScheme.h"

#include "app/WebEngineLog.h"

#include <QDesktopServices>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>

CMapWebPage::CMapWebPage(const QUrl& pageUrl, QObject* parent)
    : QWebEnginePage(parent), m_pageUrl(pageUrl), m_openLink([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
    CMapScheme::InstallInto(profile());
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    // The page opens its links in new windows (see the page's <base>): a user's click gives
    // its address to the opener; a script's window of its own gives nothing.
    connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
        if (request.isUserInitiated())
            OpenLink(request.requestedUrl());
    });
}

CMapWebPage::~CMapWebPage() = default;

void CMapWebPage::OpenLink(const QUrl& url) const
{
    const QString scheme = url.scheme();
    if (m_openLink && (scheme == QLatin1String("https") || scheme == QLatin1String("http")))
        m_openLink(url);
}

bool CMapWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame)
        return !url.isLocalFile(); // frames inside the map belong to the map service
    // The engine reports a script's change of address as a link click too: neither replaces
    // the map, and neither is handed on, since a script may do it unasked.
    return type != NavigationTypeLinkClicked && url.adjusted(QUrl::RemoveFragment) == m_pageUrl;
}

void CMapWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int lineNumber,
                                           const QString& sourceID)
{
    qCDebug(lcMap, "%s:%d: %s", qUtf8Printable(sourceID), lineNumber, qUtf8Printable(message));
}
