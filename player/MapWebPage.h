#pragma once
// The web page of a map panel: it shows its one map page and nothing else. Any navigation of
// its frame to another address is refused; a link the user clicks (the map pages open their
// links in a new window) goes to the link opener instead, which by default hands http and
// https links to the desktop's browser. The page may read no local file.

#include <QUrl>
#include <QWebEnginePage>

#include <functional>

using LinkOpener = std::function<void(const QUrl&)>;

class CMapWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    // pageUrl: the one address the page may show.
    CMapWebPage(const QUrl& pageUrl, QObject* parent);
    ~CMapWebPage() override;

    // Receives the http and https links the user clicks; QDesktopServices::openUrl unless set.
    void SetLinkOpener(LinkOpener opener) { m_openLink = std::move(opener); }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    // The page's console goes to the map's debug log (app/WebEngineLog.h), never the terminal.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;

private:
    // Hands url to the opener when it is an http or https address.
    void OpenLink(const QUrl& url) const;

    const QUrl m_pageUrl;
    LinkOpener m_openLink;
};
