#include "MapBrowser.h"

#include <QUrl>
#include <QWebEnginePage>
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
        m_loaded = ok;
        emit loaded(ok);
    });
}

bool CMapBrowser::Navigate(const QString& pagePath)
{
    if (m_navigated)
        return true;
    if (!m_view || pagePath.isEmpty() || m_released)
        return false;
    m_navigated = true;
    m_view->load(QUrl::fromLocalFile(pagePath));
    return true;
}

bool CMapBrowser::CallScript(const QString& call)
{
    if (call.isEmpty() || !m_view || !m_loaded || m_released)
        return false;
    m_view->page()->runJavaScript(call);
    return true;
}

void CMapBrowser::Release()
{
    m_released = true;
}
