#include "MapScheme.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <vector>

namespace {
const QString kHost = QStringLiteral("map");

struct PublishedPage {
    QString pagePath;
    QString leafletFolder;
};

// Index n of a page is its number in the URL. Only the UI thread publishes and serves.
std::vector<PublishedPage>& PublishedPages()
{
    static std::vector<PublishedPage> pages;
    return pages;
}

QUrl PageUrl(std::size_t index, const QString& pagePath)
{
    QUrl url;
    url.setScheme(QLatin1String(CMapScheme::kName));
    url.setHost(kHost);
    url.setPath(QStringLiteral("/%1/%2").arg(index).arg(QFileInfo(pagePath).fileName()));
    return url;
}

// A regular file at relative (plain names only, no "." or "..") inside folder, also once
// links are resolved; empty otherwise.
QString FileInside(const QString& folder, const QStringList& relative)
{
    for (const QString& name : relative)
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            return {};
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QFileInfo file(QDir(folder).filePath(relative.join(QLatin1Char('/'))));
    const QString resolved = file.canonicalFilePath();
    if (root.isEmpty() || !file.isFile() || !resolved.startsWith(root + QLatin1Char('/')))
        return {};
    return resolved;
}

// The web engine learns the scheme's rules before any of it starts, in every program that
// shows map pages: at load time, before the application object exists.
void RegisterScheme()
{
    QWebEngineUrlScheme scheme(CMapScheme::kName);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // A secure origin of its own: not a local scheme, so local files stay out of its reach.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}
Q_CONSTRUCTOR_FUNCTION(RegisterScheme)
} // namespace

QUrl CMapScheme::Publish(const QString& pagePath, const QString& leafletFolder)
{
    std::vector<PublishedPage>& pages = PublishedPages();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].pagePath == pagePath) {
            pages[i].leafletFolder = leafletFolder;
            return PageUrl(i, pagePath);
        }
    }
    pages.push_back({pagePath, leafletFolder});
    return PageUrl(pages.size() - 1, pagePath);
}

QUrl CMapScheme::UrlOf(const QString& pagePath)
{
    const std::vector<PublishedPage>& pages = PublishedPages();
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].pagePath == pagePath)
            return PageUrl(i, pagePath);
    return {};
}

QString CMapScheme::FileFor(const QUrl& url)
{
    if (url.scheme() != QLatin1String(kName) || url.host() != kHost || url.hasQuery())
        return {};
    // "", page number, then the page's file name or the library's folder and a file in it.
    const QStringList parts = url.path(QUrl::FullyDecoded).split(QLatin1Char('/'));
    bool isNumber = false;
    const std::size_t index = parts.size() >= 3 ? parts[1].toUInt(&isNumber) : 0;
    const std::vector<PublishedPage>& pages = PublishedPages();
    if (!isNumber || index >= pages.size())
        return {};
    const PublishedPage& page = pages[index];
    if (parts.size() == 3 && parts[2] == QFileInfo(page.pagePath).fileName())
        return page.pagePath;
    if (parts[2] == QLatin1String(kLeafletPath) && !page.leafletFolder.isEmpty())
        return FileInside(page.leafletFolder, parts.mid(3));
    return {};
}

void CMapScheme::InstallInto(QWebEngineProfile* profile)
{
    if (!profile->urlSchemeHandler(kName))
        profile->installUrlSchemeHandler(kName, new CMapScheme(profile));
}

void CMapScheme::requestStarted(QWebEngineUrlRequestJob* job)
{
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    QFile file(FileFor(job->requestUrl()));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* body = new QBuffer(job); // lives as long as the request
    body->setData(file.readAll());
    static const QMimeDatabase mimeTypes;
    job->reply(mimeTypes.mimeTypeForFile(file.fileName(), QMimeDatabase::MatchExtension).name().toUtf8(), body);
}
