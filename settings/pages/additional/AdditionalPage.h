#pragma once
// The Additional tab on template 181 (older recorders 0-4 and the newer ones 10, 11, 13, 14,
// 19): the split of the card between Always and Motion recording on a track bar, AE at night,
// AC power frequency, the LCD settings, the rear camera in parking mode, the parking notice,
// the PIP position, automatic formatting, Wi-Fi and the night IR filter. One class serves both
// families (registered as CAviAdditionalPage and CMp4AdditionalPage); the tables in
// AdditionalPageTables.cpp hold the differences.

#include "settings/pages/additional/AdditionalPageBase.h"

class QSlider;

PageDescription AdditionalPageDescription(PageFamily family, int model);

class CAdditionalPage : public CAdditionalPageBase {
    Q_OBJECT
public:
    explicit CAdditionalPage(const PageContext& context);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int notifyCode) override;
    void FillExtraControls() override;

private:
    QSlider* ShareBar() const;
    // The labels follow the bar's position p: Always 10p, Motion 100 - 10p.
    void ShowShares(int position);
    void OnShareBarMoved(int position);
    // A movement of the bar ended: warn, then store both shares.
    void OnShareBarReleased();
    void SetPipPosition(std::uint32_t value);
    void OnPipBox(int id);
};
