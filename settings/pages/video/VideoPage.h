#pragma once
// The Video tab: video quality and brightness of both cameras, rear reverse, front CPL and
// tinting, rear tinting, WDR, night vision, viewing angle and recording channels, all radio
// groups on template 180. One class serves the three families (registered as CAviVideoPage,
// CMp4VideoPage and CMp4VideoPageV2); the tables in VideoPageTables.cpp hold the differences.

#include "settings/pages/SettingsPage.h"

PageDescription VideoPageDescription(PageFamily family);

class CVideoPage : public CSettingsPage {
    Q_OBJECT
public:
    explicit CVideoPage(const PageContext& context);

protected:
    void AfterStore(const SettingBinding& binding, std::uint32_t value) override;

private:
    void ShowQualityWarning();
    void OnRecordingChannels(std::uint32_t value);
};
