/*
 * Holds one QWebEngineView and its single map page. SetView must come first, Navigate then makes
 * and loads the page once, and the loadFinished handler sets m_loaded, which CallScript checks
 * together with m_released.
 */
#include "MapBrowser.h"

#include "MapScheme.h"

#include <QWebEngineView>

CMapBrowser::CMapBrowser(QObject* parent) : QObject(parent) {}

CMapBrowser::~CMapBrowser() = default;

void CMapBrowser::SetView(QWebEngineView* view)
{
    if (m_view || !view)
        return;
    m_view = view;
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        // A later failed load clears m_loaded again, which stops CallScript.
        m_loaded = ok;
        emit loaded(ok);
    });
}

bool CMapBrowser::Navigate(const QString& pagePath)
{
    // A repeat call returns true even for a different path, and that path is not loaded.
    if (m_navigated)
        return true;
    const QUrl url = CMapScheme::UrlOf(pagePath);
    if (!m_view || url.isEmpty() || m_released)
        return false;
    m_navigated = true;
    // Made only now: the web engine starts with the first page, when the map is first shown.
    m_page = new CMapWebPage(url, m_view);
    if (m_openLink)
        m_page->SetLinkOpener(m_openLink);
    m_view->setPage(m_page);
    m_view->load(url);
    return true;
}

bool CMapBrowser::CallScript(const QString& call)
{
    if (call.isEmpty() || !m_view || !m_loaded || m_released)
        return false;
    m_view->page()->runJavaScript(call);
    return true;
}

void CMapBrowser::SetLinkOpener(LinkOpener opener)
{
    m_openLink = std::move(opener);
    if (m_page)
        m_page->SetLinkOpener(m_openLink);
}

void CMapBrowser::Release()
{
    m_released = true;
}
