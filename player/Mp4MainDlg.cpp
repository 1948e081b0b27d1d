/*
 * Builds the newer family's main window on the shared base: one static layout, timing by the
 * engine's time events, and a telemetry source that reads an extra track box when the model has
 * one. Its views are CMp4VideoView and its players CVlcMediaPlayer.
 */
#include "Mp4MainDlg.h"

#include "Mp4VideoView.h"
#include "VlcMediaPlayer.h"

#include "platform/RecorderModels.h"

CMp4MainDlg::CMp4MainDlg(const MainWindowStart& start, MainDlgOptions options)
    : CMainDlgBase(start, std::move(options), Layout(), EngineTiming::kTimeEvents,
                   std::make_unique<Mp4TelemetrySource>(
                       ModelHas(start.model, &RecorderModelInfo::telemetryTrackHasExtraBox)))
{
}

CMp4MainDlg::~CMp4MainDlg() = default;

const MainDlgFamilyLayout& CMp4MainDlg::Layout()
{
    // Made once and shared by every window of this family; Layout() hands out a reference to it.
    static const MainDlgFamilyLayout layout {
        SkinFamilyMp4,
        {IDC_ZOOM, IDC_MODEL},
        {IDC_PRINT, IDC_ZOOM_IN, IDC_ZOOM_OUT},
        {
            {IDC_SNAPSHOT, {63, 5, 54, 47}},
            {IDC_CONFIGURATION, {116, 5, 54, 47}},
            {IDC_CLOCK, {171, 5, 54, 47}},
        },
        // In this family's skin 1301 is the magnifier and 1302 the model button.
        {{IDC_ZOOM, SKINIMG_ZOOMIN}, {IDC_MODEL, SKINIMG_ZOOMOUT}},
        {{IDC_ZOOM, 298}, {IDC_MODEL, 299}, {IDC_SWAP, 300}},
        false,
        500,
    };
    return layout;
}

CVideoViewBase* CMp4MainDlg::CreateView(QWidget* parent)
{
    auto* view = new CMp4VideoView(parent);
    view->raise(); // the rear view, made last, stays on top of the large one
    return view;
}

std::unique_ptr<CMediaPlayer> CMp4MainDlg::CreateFamilyPlayer(CVideoPanel* view, bool)
{
    // The front flag is ignored: both views get the same kind of player.
    return std::make_unique<CVlcMediaPlayer>(view);
}
