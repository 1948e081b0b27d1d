#pragma once
// The web view that shows a map page, and the bridge into the page's script: the owner
// navigates it once to the page file (which it loads through the program's map scheme, so
// the page can read no local file), and positions reach the page's setLatLag only once the
// page has loaded (a call before that, or after the owner released the browser, does nothing,
// as a call into a document that is not there yet fails). The view never leaves its page:
// links go to the desktop's browser.

#include "MapWebPage.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebEngineView>

class CMapBrowser : public QObject {
    Q_OBJECT
public:
    explicit CMapBrowser(QObject* parent = nullptr);
    ~CMapBrowser() override;

    // The web view the page is shown in (made by the window's template); set once.
    void SetView(QWebEngineView* view);
    QWebEngineView* View() const { return m_view; }
    // Where the links the user clicks in the page go; the desktop's browser unless set.
    void SetLinkOpener(LinkOpener opener);

    // Navigates to the page file, the first time only; false without view or a page that
    // CMapPage::Write published.
    bool Navigate(const QString& pagePath);
    bool IsNavigated() const { return m_navigated; }
    bool IsLoaded() const { return m_loaded; }

    // Runs the call in the page; false (nothing run) for an empty call, before the page has
    // loaded or after Release.
    bool CallScript(const QString& call);

    // The owner lets go of the page: no call reaches it any more.
    void Release();

signals:
    void loaded(bool ok);

private:
    QPointer<QWebEngineView> m_view;
    QPointer<CMapWebPage> m_page; // owned by the view; made by Navigate
    LinkOpener m_openLink;        // empty: the page's own
    bool m_navigated = false;
    bool m_loaded = false;
    bool m_released = false;
};
