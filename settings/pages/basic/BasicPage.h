#pragma once
// The Basic tab (template 183): standby time till parking mode, the G-sensor with the driving
// and parking impact sensitivity, the licence plate, the security LEDs, the cut-off voltage
// with its timer and the external power, the cable voltage loss and, for model 0, pre-event.
// One class serves the three families (CAviBasicPage, CMp4BasicPage, CMp4BasicPageV2).

#include "settings/pages/SettingsPage.h"

PageDescription BasicPageDescription(const PageContext& context);
// The template-137 page of a model whose rear security LED has a field of its own.
bool RearLedHasOwnField(const PageContext& context);
// The older page of a model with the pre-event setting.
bool HasPreEvent(const PageContext& context);

class CBasicPage : public CSettingsPage {
    Q_OBJECT
public:
    explicit CBasicPage(const PageContext& context);

    void RefreshFromRecord() override;

protected:
    bool OnCommand(int id, int notifyCode) override;
    void CorrectStoredValues() override;
    void FillExtraControls() override;
    void AfterStore(const SettingBinding& binding, std::uint32_t value) override;

private:
    // Impact sensitivity: five presets per group, or Customize with the thresholds typed in.
    void OnImpactLevel(int id, bool driving);
    void ShowImpactThresholds(bool driving);
    void EnableImpactControls(bool on);
    void UpdateImpactEditsReadOnly();

    void EnableCutOffLists();
    // Models whose rear LED goes with the rear camera (the recording channels).
    bool RearLedFollowsChannels() const;
    int RearLedOffset() const;
};
