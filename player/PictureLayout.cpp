#include "PictureLayout.h"

#include "MainDlgControls.h"
#include "MapPanel.h"
#include "PairPlayback.h"
#include "ScreenLayout.h"
#include "VideoViewBase.h"

#include "app/XTrackBarCtrl.h"

#include <QGuiApplication>
#include <QScreen>

PictureLayout::PictureLayout(QWidget& window, DialogItems& items, MainDlgControls& controls, MapPanel& mapPanel,
                             const PairPlayback& playback, SkinFamily family)
    : m_window(window), m_items(items), m_controls(controls), m_mapPanel(mapPanel), m_playback(playback),
      m_family(family)
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_screenSize = screen->size();
}

void PictureLayout::SetViews(CVideoViewBase* front, CVideoViewBase* rear)
{
    m_frontView = front;
    m_rearView = rear;
    PlaceViewsNormally(false);
}

void PictureLayout::PlaceViewsNormally(bool rearLarge)
{
    m_frontView->setGeometry(rearLarge ? MainDlgControls::kSmallViewRect : MainDlgControls::kLargeViewRect);
    m_rearView->setGeometry(rearLarge ? MainDlgControls::kLargeViewRect : MainDlgControls::kSmallViewRect);
}

void PictureLayout::PlaceViewsForOpen()
{
    if (!m_fullScreen) {
        PlaceViewsNormally(false);
        m_frontView->update();
        m_rearView->update();
    } else {
        PlaceSingleView(1); // a new pair opens with its front picture alone on the screen
    }
}

void PictureLayout::ResetForPair(PairState state)
{
    // A front file alone is in the large place too, whatever the last pair was; a rear file
    // alone plays in the front view, as if swapped.
    m_swapped = state == PAIR_REAR_ONLY ? 1 : 0;
    m_frontZoom = m_rearZoom = CVideoZoom();
}

void PictureLayout::WheelZoom(bool in)
{
    if (PlacesPictures())
        Zoom(in);
}

int PictureLayout::LargePicture() const
{
    return m_playback.GetPairState() == PAIR_BOTH && m_swapped == 1 ? 2 : 1;
}

int PictureLayout::ZoomTarget() const
{
    if (m_fullScreen)
        return m_frontView->isVisibleTo(&m_window) ? 1 : 2;
    return LargePicture();
}

void PictureLayout::FitPicture(int which, int viewWidth)
{
    CMediaPlayer* player = m_playback.PlayerOf(which);
    ZoomOf(which).Fit(player ? player->NativeVideoSize() : QSize(), viewWidth);
}

bool PictureLayout::BothViewsInPlace() const
{
    return m_frontView->isVisibleTo(&m_window) && m_rearView->isVisibleTo(&m_window);
}

int PictureLayout::FitWidth(int which) const
{
    // A picture alone in full screen (or hidden, to be shown there by a swap) fits the single
    // view's right edge, the monitor's width; a view left in its place keeps its own width.
    if (m_fullScreen && !BothViewsInPlace())
        return m_singleViewRect.x() + m_singleViewRect.width();
    return ViewOf(which)->width();
}

void PictureLayout::FitPicturesToViews()
{
    FitPicture(1, FitWidth(1));
    FitPicture(2, FitWidth(2));
    // A picture whose size is not known yet (its player still opens it) gets its zoom shown
    // once it is, by FitNewlyKnownPictures.
    if (!ZoomOf(LargePicture()).VideoSize().isEmpty())
        ShowZoomText(LargePicture());
    UpdateSourceRects(0);
}

void PictureLayout::FitNewlyKnownPictures()
{
    // Only a picture still without size: one the user already zoomed keeps its zoom.
    bool fitted = false;
    for (int which : {1, 2}) {
        CMediaPlayer* player = m_playback.PlayerOf(which);
        if (!ZoomOf(which).VideoSize().isEmpty() || !player || player->NativeVideoSize().isEmpty())
            continue;
        FitPicture(which, FitWidth(which));
        UpdateSourceRects(which);
        fitted = true;
    }
    if (fitted && !ZoomOf(LargePicture()).VideoSize().isEmpty())
        ShowZoomText(LargePicture());
}

void PictureLayout::ShowZoomText(int which)
{
    m_controls.SetLabelText(IDC_ZOOM_LABEL, ZoomOf(which).ZoomText());
}

void PictureLayout::UpdateSourceRect(int which)
{
    CMediaPlayer* player = m_playback.PlayerOf(which);
    CVideoViewBase* view = ViewOf(which);
    if (!player)
        return;
    const RECT source = ZoomOf(which).SourceRect(view->size());
    const RECT client {0, 0, view->width(), view->height()};
    player->SetPicture(&source, &client); // a player without renderer keeps its placement
    view->update();
}

void PictureLayout::UpdateSourceRects(int which)
{
    if (!PlacesPictures())
        return; // the newer family's engine scales the whole picture into its view
    if (which == 0 || which == 1)
        UpdateSourceRect(1);
    if (which == 0 || which == 2)
        UpdateSourceRect(2);
}

void PictureLayout::FocusFrontViewAt(QPoint point)
{
    // The keys go to the front view while the mouse rests over a view.
    if (m_frontView->rect().contains(point))
        m_frontView->setFocus();
}

void PictureLayout::Zoom(bool in)
{
    const auto known = [](QSize size) { return size.width() > 0 && size.height() > 0; };
    if (!known(m_frontZoom.VideoSize()) && !known(m_rearZoom.VideoSize()))
        return;
    const int target = ZoomTarget();
    if (in)
        ZoomOf(target).ZoomIn();
    else
        ZoomOf(target).ZoomOut();
    ShowZoomText(target);
    UpdateSourceRects(target);
}

void PictureLayout::Pan(int dx, int dy)
{
    if (!PlacesPictures())
        return;
    if ((m_frontZoom.Zoom() <= 0 && m_rearZoom.Zoom() <= 0)
        || (m_frontZoom.VideoSize().width() <= 0 && m_rearZoom.VideoSize().width() <= 0)
        || (m_frontZoom.VideoSize().height() <= 0 && m_rearZoom.VideoSize().height() <= 0))
        return;
    // The picture follows the mouse whatever the layout; its source keeps the pan inside it.
    const int target = LargePicture();
    ZoomOf(target).Pan(dx, dy);
    UpdateSourceRects(target);
}

void PictureLayout::FollowMagnify()
{
    // The magnifier follows the picture in the large place.
    if (m_playback.GetPairState() != PAIR_BOTH) {
        m_playback.Front()->SetMagnify(true);
    } else {
        m_playback.PlayerOf(m_swapped == 1 ? 1 : 2)->SetMagnify(false);
        m_playback.PlayerOf(m_swapped == 1 ? 2 : 1)->SetMagnify(true);
    }
}

void PictureLayout::ToggleMagnify()
{
    if (!m_playback.Front())
        return;
    m_magnifyOn = !m_magnifyOn;
    if (m_magnifyOn) {
        FollowMagnify();
    } else {
        m_playback.Front()->SetMagnify(false);
        m_playback.Rear()->SetMagnify(false);
    }
}

void PictureLayout::Swap()
{
    if (m_playback.GetPairState() != PAIR_BOTH || !m_playback.Front())
        return; // only a pair can swap
    if (!m_fullScreen) {
        m_swapped = m_swapped == 1 ? 0 : 1;
        PlaceViewsNormally(m_swapped == 1);
    } else {
        m_swapped = m_rearView->isVisibleTo(&m_window) ? 0 : 1;
        CVideoViewBase* shown = ViewOf(m_swapped == 1 ? 2 : 1);
        ViewOf(m_swapped == 1 ? 1 : 2)->hide();
        shown->setGeometry(m_singleViewRect);
        shown->show();
    }
    // Each picture fits the view it has now, from its own size (the two recordings of a pair
    // need not have the same size).
    FitPicture(1, m_frontView->width());
    FitPicture(2, m_rearView->width());
    ShowZoomText(LargePicture());
    UpdateSourceRects(0);
    if (m_magnifyOn)
        FollowMagnify();
    m_frontView->update();
    m_rearView->update();
}

QRect PictureLayout::GetMonitorRect()
{
    const QRect monitor = CFullScreenSwitcher::MonitorRect(m_window);
    m_screenSize = monitor.size();
    return monitor;
}

void PictureLayout::PlaceControls(bool show)
{
    const QRect monitor = GetMonitorRect();
    const bool fullScreen = !show;
    if (fullScreen)
        m_mapPanel.HideForFullScreen(OlderFamily());
    else
        m_mapPanel.Restore();
    for (int id : MainDlgControls::kCaptionButtons)
        m_items.MoveDlgItemPixels(id, CScreenLayout::CaptionButtonRect(id, fullScreen, monitor.size()));
    for (int id : {IDC_GSENSOR_GRAPH, IDC_INFORMATION, IDC_RECORD})
        if (QWidget* control = m_controls.Control(id))
            control->setVisible(show);
    const QPoint origin = CScreenLayout::BandOrigin(fullScreen, monitor.size());
    for (int id : m_controls.BandControlIds())
        if (QWidget* control = m_controls.Control(id))
            control->setGeometry(CScreenLayout::BandControlRect(id, origin));
    for (CxTrackBarCtrl* bar : {m_controls.SeekBar(), m_controls.VolumeBar()})
        bar->SetStretchOffset(fullScreen, fullScreen ? origin.x() : 0, fullScreen ? origin.y() : 0);
}

void PictureLayout::PlaceSingleView(int view)
{
    if (view == 1 || view == 2) {
        ViewOf(view == 1 ? 2 : 1)->hide();
        CVideoViewBase* single = ViewOf(view);
        single->setGeometry(m_singleViewRect);
        single->show();
        if (CMediaPlayer* player = m_playback.PlayerOf(view))
            player->SetPicture(nullptr, nullptr);
    }
    m_frontView->update();
    m_rearView->update();
}

void PictureLayout::EnterFullScreen(int view)
{
    if (!m_playback.Lead())
        return;
    const MediaState state = m_playback.Lead()->State();
    if (OlderFamily() && state != MediaState::Playing && state != MediaState::Paused)
        return; // only while a recording plays or is paused
    const QRect monitor = GetMonitorRect();
    m_fullScreen = true;
    m_noDrag = 1;
    m_window.update();
    m_frontView->SetStretch(true);
    m_rearView->SetStretch(true);
    m_fullScreenSwitch.Enter(m_window, monitor);
    PlaceControls(false);
    // Also with both views left in place, so that a later swap has a place for the one it
    // shows.
    const RECT single = CScreenLayout::SingleViewRect(monitor.size());
    m_singleViewRect = QRect(single.left, single.top, single.Width(), single.Height());
    PlaceSingleView(view);
    if (PlacesPictures()) {
        FitPicture(1, FitWidth(1));
        FitPicture(2, FitWidth(2));
        ShowZoomText(LargePicture());
        Zoom(true); // in and out again: the target sits at its fit with its source set
        Zoom(false);
    }
}

void PictureLayout::LeaveFullScreen()
{
    m_fullScreenSwitch.Leave(m_window);
    m_fullScreen = false;
    m_noDrag = 0;
    PlaceControls(true);
    m_window.update();
    m_rearView->show();
    m_frontView->show();
    m_frontView->SetStretch(false);
    m_rearView->SetStretch(false);
    // Both views go back to their places, also the rear view of a pair that was full screen
    // before a rear recording alone took its place.
    PlaceViewsNormally(LargePicture() == 2);
    if (PlacesPictures()) {
        FitPicture(1, m_frontView->width());
        FitPicture(2, m_rearView->width());
        ShowZoomText(LargePicture());
        UpdateSourceRects(0);
    }
    m_frontView->update();
    m_rearView->update();
}

void PictureLayout::ToggleFullScreen(int view)
{
    if (m_fullScreen)
        LeaveFullScreen();
    else
        EnterFullScreen(view);
    m_controls.ShowPlayPauseFor(m_playback.Lead() ? m_playback.Lead()->State() : MediaState::NoMedia);
}

void PictureLayout::ToggleFullScreenOfLargePicture()
{
    if (!m_playback.Front())
        return;
    ToggleFullScreen(m_playback.RearPlaysOn() ? 2 : LargePicture());
}

void PictureLayout::ToggleFullScreenFromView(int viewNumber)
{
    if (m_playback.GetPairState() == PAIR_BOTH)
        ToggleFullScreen(viewNumber);
    else if (viewNumber == 1)
        ToggleFullScreen(1);
}

