#pragma once
// Where the two pictures of the main window go: the front and the rear view in the large and
// the small place, swapped or not; each picture's zoom and pan (the older family's window
// places the pictures itself, the newer family's engine scales them and magnifies); and the
// full-screen layout on the window's monitor, with one view enlarged or both left in place
// and the control band centred at the bottom.

#include "FullScreenSwitcher.h"
#include "PairPlayback.h"
#include "VideoZoom.h"

#include "app/ResourceManager.h"

#include <QPoint>
#include <QRect>
#include <QSize>

class CVideoViewBase;
class DialogItems;
class MainDlgControls;
class MapPanel;
class QWidget;

class PictureLayout {
public:
    PictureLayout(QWidget& window, DialogItems& items, MainDlgControls& controls, MapPanel& mapPanel,
                  const PairPlayback& playback, SkinFamily family);

    // The two views, made once; they start at their normal places.
    void SetViews(CVideoViewBase* front, CVideoViewBase* rear);

    // 0: the front recording is in the large place, 1: the rear one.
    int Swapped() const { return m_swapped; }
    const CVideoZoom& FrontZoom() const { return m_frontZoom; }
    const CVideoZoom& RearZoom() const { return m_rearZoom; }
    bool IsFullScreen() const { return m_fullScreen; }
    bool IsMagnifyOn() const { return m_magnifyOn; }
    // 1 while the full-screen layout is active (the window is not dragged then).
    int NoDrag() const { return m_noDrag; }
    // The monitor the window is on, as last measured.
    QSize ScreenSize() const { return m_screenSize; }
    // Where the single view goes in full screen (a recording opened there takes this place).
    QRect SingleViewRect() const { return m_singleViewRect; }
    // The picture in the large place: 1 front, 2 rear.
    int LargePicture() const;

    // Before a pair opens: the views back at their places (or the front view alone in full
    // screen); then, once the pair is chosen, the swap and the zoom of that pair.
    void PlaceViewsForOpen();
    void ResetForPair(PairState state);
    // After a pair opened: each picture's size, zoom at its fit factor in the view it has,
    // the zoom label and the pictures' placement.
    void FitPicturesToViews();
    // Fits the pictures whose size the engine has only now reported (the newer engine knows
    // it once the recording plays).
    void FitNewlyKnownPictures();
    // Shows the zoom and pan of the front (1), the rear (2) or both (0) pictures; only the
    // older family places the pictures itself.
    void UpdateSourceRects(int which);

    // One zoom step of the target picture, in or out, when a picture size is known.
    void Zoom(bool in);
    // The mouse wheel over the pictures: a zoom step where the window zooms.
    void WheelZoom(bool in);
    // The picture in the large place follows a drag by (dx, dy).
    void Pan(int dx, int dy);
    // The newer family's magnifier on the picture in the large place, on or off.
    void ToggleMagnify();
    // Only a pair can swap.
    void Swap();
    // view 0 keeps both views where they are, 1 enlarges the front view, 2 the rear view;
    // a second call goes back to the normal layout. The Play/Pause buttons follow the state.
    void ToggleFullScreen(int view);
    // FullScreen, Maximize and Enter: the picture in the large place (a rear recording alone
    // plays in the front view there), or the rear one playing on alone.
    void ToggleFullScreenOfLargePicture();
    // A view double-clicked (1 front, 2 rear).
    void ToggleFullScreenFromView(int viewNumber);
    // The keys go to the front view while the mouse rests over it (point in its coordinates).
    void FocusFrontViewAt(QPoint point);

private:
    bool PlacesPictures() const { return m_family == SkinFamilyAvi; }
    bool OlderFamily() const { return m_family == SkinFamilyAvi; }
    // The picture a zoom or pan acts on: 1 front, 2 rear.
    int ZoomTarget() const;
    CVideoZoom& ZoomOf(int which) { return which == 2 ? m_rearZoom : m_frontZoom; }
    CVideoViewBase* ViewOf(int which) const { return which == 2 ? m_rearView : m_frontView; }
    void UpdateSourceRect(int which);
    void ShowZoomText(int which);
    // Both views shown where they are (always outside full screen).
    bool BothViewsInPlace() const;
    // The width a picture fits: its view's, or the single view's right edge for a picture
    // alone in full screen.
    int FitWidth(int which) const;
    void FitPicture(int which, int viewWidth);
    void FollowMagnify();
    QRect GetMonitorRect();
    void PlaceControls(bool show);
    // The views at their places of the normal layout: the front one large, or the rear one.
    void PlaceViewsNormally(bool rearLarge);
    // Puts the view (1 front, 2 rear) alone at the single-view place; 0 moves nothing.
    void PlaceSingleView(int view);
    void EnterFullScreen(int view);
    void LeaveFullScreen();

    QWidget& m_window;
    DialogItems& m_items;
    MainDlgControls& m_controls;
    MapPanel& m_mapPanel;
    const PairPlayback& m_playback;
    const SkinFamily m_family;
    CVideoViewBase* m_frontView = nullptr;
    CVideoViewBase* m_rearView = nullptr;

    int m_swapped = 0;         // 1: the rear view is the large one, or a rear file plays alone
    CVideoZoom m_frontZoom;
    CVideoZoom m_rearZoom;
    bool m_fullScreen = false; // set and cleared with m_noDrag
    int m_noDrag = 0;          // 1 while the full-screen layout is active
    QSize m_screenSize;        // the monitor the window is on
    bool m_magnifyOn = false;
    QRect m_singleViewRect;
    CFullScreenSwitcher m_fullScreenSwitch;
};
