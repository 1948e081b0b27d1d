#pragma once
// The web view that shows a map page, and the bridge into the page's script: the owner
// navigates it once to the page file, and positions reach the page's setLatLag only once the
// page has loaded (a call before that, or after the owner released the browser, does nothing,
// as a call into a document that is not there yet fails).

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

    // Navigates to the page file, the first time only; false without view or path.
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
    bool m_navigated = false;
    bool m_loaded = false;
    bool m_released = false;
};
