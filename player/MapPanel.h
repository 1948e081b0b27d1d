#pragma once
// The right panel of the main window: the recording list (Record latched) or the map with
// the live readout (Information latched). The map page is written for the window when it is
// built and removed when the window lets it go; the marker moves only while the map is shown.

#include "MapBrowser.h"
#include "MapPage.h"


#include <QString>

class DialogItems;
class MainDlgControls;

class MapPanel {
public:
    MapPanel(DialogItems& items, const MainDlgControls& controls);

    // Writes the map page in the window's language; the list is shown, the map not loaded.
    void SetUp(int language, const MapPageOptions& options);
    // Information: the map (loaded the first time) with the readout labels.
    void ShowMap();
    // Record: the recording list at its place.
    void ShowList();
    // Full screen hides the whole panel; the older family's marker keeps following the map
    // it cannot see (keepFollowing), the newer family's stops until the panel comes back.
    void HideForFullScreen(bool keepFollowing);
    // Back from full screen: the panel the user had chosen.
    void Restore();
    // Moves the marker (NMEA ddmm.mmmm, negative for south and west) while the map is shown.
    void UpdateMapPosition(double longitude, double latitude);
    // Takes the marker away, shown or not: a recording opens whose position is not known yet
    // (and may never be).
    void ClearMarker();
    // Lets the page go and removes its file.
    void Release();

    bool IsMapShown() const { return m_mapShown; }
    // 0: the list, 1: the map.
    int RightPanel() const { return m_rightPanel; }
    const QString& MapPagePath() const { return m_mapPagePath; }
    CMapBrowser& Browser() { return m_mapBrowser; }

private:
    void LatchRightPanel(bool map);

    DialogItems& m_items;
    const MainDlgControls& m_controls;
    CMapBrowser m_mapBrowser;
    QString m_mapPagePath;
    bool m_mapShown = false;
    int m_mapFirstPoint = 1;
    int m_rightPanel = 0;
};
