#include "AviMainDlg.h"

#include "AviVideoView.h"
#include "DirectShowMediaPlayer.h"

#include "app/Settings.h"

CAviMainDlg::CAviMainDlg(const MainWindowStart& start, MainDlgOptions options)
    : CMainDlgBase(start, std::move(options), Layout(), EngineTiming::kPolled, std::make_unique<AviTelemetrySource>())
{
}

CAviMainDlg::~CAviMainDlg() = default;

const MainDlgFamilyLayout& CAviMainDlg::Layout()
{
    static const MainDlgFamilyLayout layout {
        SkinFamilyAvi,
        {IDC_PRINT, IDC_ZOOM_IN, IDC_ZOOM_OUT, IDC_MODEL},
        {IDC_ZOOM},
        {
            {IDC_PRINT, {63, 5, 54, 47}},
            {IDC_SNAPSHOT, {116, 5, 54, 47}},
            {IDC_CONFIGURATION, {171, 5, 54, 47}},
            {IDC_CLOCK, {224, 5, 57, 47}},
        },
        {{IDC_PRINT, SKINIMG_PRINT}, {IDC_ZOOM_IN, SKINIMG_ZOOMIN}, {IDC_ZOOM_OUT, SKINIMG_ZOOMOUT}, {IDC_MODEL, SKINIMG_MODEL}},
        {{IDC_PRINT, 269}, {IDC_ZOOM_OUT, 297}, {IDC_MODEL, 299}, {IDC_ZOOM_IN, 296}},
        true,
        1000,
    };
    return layout;
}

CVideoViewBase* CAviMainDlg::CreateView(QWidget* parent)
{
    return new CAviVideoView(parent);
}

std::unique_ptr<CMediaPlayer> CAviMainDlg::CreateFamilyPlayer(CVideoPanel* view, bool front)
{
    if (front)
        ReadEvrValue(); // makes evr.bin when it is missing, as the older family always did
    return std::make_unique<CDirectShowMediaPlayer>(view, front);
}


void CAviMainDlg::AfterDeviceSettings(const DeviceSettingsOutcome& outcome)
{
    // Only a card file that was read and saved tells the card's unit; anything else keeps it.
    if (outcome.saved && outcome.cardImageRead && outcome.speedUnit != SpeedUnit::Unknown)
        Telemetry().SetCardSpeedUnit(outcome.speedUnit);
    if (!LeadPlayer() || LeadPlayer()->State() != MediaState::Playing)
        Telemetry().ShowIdleSpeed(); // while a recording plays the readout writes the label
}
