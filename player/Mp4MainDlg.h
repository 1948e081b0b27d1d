#pragma once
// The main window of the newer recorder family (MP4 recordings, the media-library players):
// it has the Zoom (magnify) button and no Print, ZoomIn, ZoomOut or zoom label, and reads its
// telemetry with one more track box for the models from K270 on.

#include "MainDlgBase.h"

class CMp4MainDlg : public CMainDlgBase {
    Q_OBJECT
public:
    explicit CMp4MainDlg(const MainWindowStart& start, MainDlgOptions options = {});
    ~CMp4MainDlg() override;

protected:
    CVideoViewBase* CreateView(QWidget* parent) override;
    std::unique_ptr<CMediaPlayer> CreateFamilyPlayer(CVideoPanel* view, bool front) override;

private:
    static const MainDlgFamilyLayout& Layout();
};
