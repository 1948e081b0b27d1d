#pragma once
// The program's own URL scheme "tavo-map", through which the map pages are shown. A written
// page is published with the Leaflet folder it uses; it then loads from
// tavo-map://map/<n>/<file name>, and the library beside it from tavo-map://map/<n>/leaflet/.
// Nothing else is served: neither other files of the page's folder nor anything outside the
// library's folder.
//
// The pages are not shown as file:// pages because third-party map script runs in them: a
// page of this scheme is a web origin of its own, which may load remote tiles and scripts
// but no local file.

#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineProfile;

class CMapScheme : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    static constexpr const char* kName = "tavo-map";
    // The library's folder as the page names it: relative to the page.
    static constexpr const char* kLeafletPath = "leaflet";

    // Makes the page file and the Leaflet folder (may be empty: none) loadable; publishing
    // the same page again replaces its folder. The page's URL.
    static QUrl Publish(const QString& pagePath, const QString& leafletFolder);
    // The URL of a published page; empty for any other path.
    static QUrl UrlOf(const QString& pagePath);

    // The local file a URL of the scheme stands for; empty for anything not served.
    static QString FileFor(const QUrl& url);

    // Serves the scheme to the pages of profile (once per profile).
    static void InstallInto(QWebEngineProfile* profile);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
};
