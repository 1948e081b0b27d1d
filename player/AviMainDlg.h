#pragma once
// The main window of the older recorder family (AVI recordings, the GStreamer players): it
// has Print, ZoomIn and ZoomOut with the zoom label and no Zoom button, and takes the card's
// speed unit back from the Device Settings editor when a card's file was read and saved.

#include "MainDlgBase.h"

#include "playback/telemetry/AviTelemetryReader.h"

class CAviMainDlg : public CMainDlgBase {
    Q_OBJECT
public:
    explicit CAviMainDlg(const MainWindowStart& start, MainDlgOptions options = {});
    ~CAviMainDlg() override;

    CTelemetryReaderBase& Reader() override { return m_reader; }

protected:
    CVideoViewBase* CreateView(QWidget* parent) override;
    std::unique_ptr<CMediaPlayer> CreateFamilyPlayer(CVideoPanel* view, bool front) override;
    bool ReadTelemetry(const QString& path) override;
    bool HasGpsRecords() const override;
    TelemetryReadout::Values ReadoutAt(std::int64_t position, std::int64_t maximum, unsigned cursor) const override;
    void AfterDeviceSettings(const DeviceSettingsOutcome& outcome) override;

private:
    static const MainDlgFamilyLayout& Layout();
    CAviTelemetryReader m_reader;
};
