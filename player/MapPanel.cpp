/*
 * Switches the right panel between the recording list and the map, and moves the marker. SetUp
 * writes the page and keeps its path; ShowMap loads that path and sets m_mapShown, which
 * UpdateMapPosition checks before each script call; Release removes the file. m_rightPanel keeps
 * the user's choice so that Restore can rebuild the panel after full screen.
 */
#include "MapPanel.h"

#include "MainDlgControls.h"
#include "MapPageFolder.h"

#include "app/SkinButton.h"

#include <QFile>
#include <QWebEngineView>

MapPanel::MapPanel(DialogItems& items, const MainDlgControls& controls) : m_items(items), m_controls(controls) {}

void MapPanel::SetUp(int language, const MapPageOptions& options)
{
    LatchRightPanel(false);
    m_mapShown = false;
    m_mapFirstPoint = 1;
    m_rightPanel = 0;
    m_mapBrowser.SetView(m_items.Item<QWebEngineView>(IDC_MAP_BROWSER));
    m_items.ShowDlgItem(IDC_MAP_BROWSER, false);
    m_mapPagePath = CMapPage::Write(CMapPageFolder::ForProcess().Path(), language, options);
}

// Swaps the two buttons' image indexes so the chosen one looks latched: for the map, Information
// gets (1, 0) and Record gets (0, 1).
void MapPanel::LatchRightPanel(bool map)
{
    if (CSkinButton* information = m_controls.Button(IDC_INFORMATION))
        information->SetImageIndex(map ? 1 : 0, map ? 0 : 1);
    if (CSkinButton* record = m_controls.Button(IDC_RECORD))
        record->SetImageIndex(map ? 0 : 1, map ? 1 : 0);
}

void MapPanel::ShowMap()
{
    m_rightPanel = 1;
    LatchRightPanel(true);
    m_mapShown = true;
    m_items.ShowDlgItem(IDC_RECORDING_LIST, false);
    m_items.ShowDlgItem(IDC_MAP_BROWSER, true);
    m_mapBrowser.Navigate(m_mapPagePath);
    for (int id : MainDlgControls::kReadoutLabels)
        m_controls.Control(id)->show();
}

void MapPanel::ShowList()
{
    m_rightPanel = 0;
    LatchRightPanel(false);
    m_mapShown = false;
    m_items.ShowDlgItem(IDC_RECORDING_LIST, true);
    m_items.MoveDlgItemPixels(IDC_RECORDING_LIST, MainDlgControls::kRecordingListRect);
    m_items.ShowDlgItem(IDC_MAP_BROWSER, false);
    for (int id : MainDlgControls::kReadoutLabels)
        m_controls.Control(id)->hide();
}

void MapPanel::HideForFullScreen(bool keepFollowing)
{
    for (int id : MainDlgControls::kReadoutLabels)
        m_controls.Control(id)->hide();
    for (int id : {IDC_RECORDING_LIST, IDC_MAP_BROWSER})
        if (QWidget* control = m_controls.Control(id))
            control->hide();
    // Without keepFollowing, m_mapShown goes false, so UpdateMapPosition makes no calls until
    // Restore shows the map again.
    if (!keepFollowing)
        m_mapShown = false;
}

void MapPanel::Restore()
{
    if (m_rightPanel == 0)
        ShowList();
    else
        ShowMap();
}

void MapPanel::UpdateMapPosition(double longitude, double latitude)
{
    if (!m_mapShown)
        return;
    // m_mapFirstPoint is 1 on the first call after SetUp and 0 after it; an empty call (no fix, or
    // a value out of range) leaves it at 1.
    const QString call = CMapPage::SetLatLagCall(longitude, latitude, m_mapFirstPoint);
    if (call.isEmpty())
        return;
    m_mapFirstPoint = 0; // also when the page cannot take the call yet
    m_mapBrowser.CallScript(call);
}

void MapPanel::ClearMarker()
{
    m_mapBrowser.CallScript(QStringLiteral("clearMarker();"));
}

void MapPanel::Release()
{
    m_mapBrowser.Release();
    if (!m_mapPagePath.isEmpty()) {
        // Removes the page file SetUp wrote; clearing the path makes a second Release do nothing.
        QFile::remove(m_mapPagePath);
        m_mapPagePath.clear();
    }
}
