#pragma once
// The main window of the older recorder family (AVI recordings, the GStreamer players): it
// has Print, ZoomIn and ZoomOut with the zoom label and no Zoom button, and takes the card's
// speed unit back from the Device Settings editor when a card's file was read and saved.

#include "MainDlgBase.h"

class CAviMainDlg : public CMainDlgBase {
    Q_OBJECT
public:
    explicit CAviMainDlg(const MainWindowStart& start, MainDlgOptions options = {});
    ~CAviMainDlg() override;

protected:
    CVideoViewBase* CreateView(QWidget* parent) override;
    std::unique_ptr<CMediaPlayer> CreateFamilyPlayer(CVideoPanel* view, bool front) override;
    void AfterDeviceSettings(const DeviceSettingsOutcome& outcome) override;

private:
    static const MainDlgFamilyLayout& Layout();
};
