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
    m_page = new CMapWebPage(view);
    m_view->setPage(m_page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        m_loaded = ok;
        emit loaded(ok);
    });
}

bool CMapBrowser::Navigate(const QString& pagePath)
{
    if (m_navigated)
        return true;
    const QUrl url = CMapScheme::UrlOf(pagePath);
    if (!m_view || url.isEmpty() || m_released)
        return false;
    m_navigated = true;
    m_page->SetPageUrl(url);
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
    if (m_page)
        m_page->SetLinkOpener(std::move(opener));
}

void CMapBrowser::Release()
{
    m_released = true;
}
