#pragma once
// The OBD tab (template 186), in place of the GPS tab in OBD mode: weekly alarm, time zone and
// summer time, the speed on the video, saves per second and saving in parking mode (packed in
// +224), the cut-off voltage and external power, and eco drive with its two thresholds on a
// two-thumb slider. One class serves both families (CAviObdPage, CMp4ObdPage).

#include "app/RangeSliderCtrl.h"
#include "settings/pages/SettingsPage.h"

PageDescription ObdPageDescription(const PageContext& context);

class CObdPage : public CSettingsPage {
    Q_OBJECT
public:
    explicit CObdPage(const PageContext& context);

    CRangeSliderCtrl& EcoDriveSlider() { return m_ecoSlider; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int notifyCode) override;
    void CorrectStoredValues() override;
    void FillExtraControls() override;
    void AfterStore(const SettingBinding& binding, std::uint32_t value) override;
    bool event(QEvent* event) override;

private:
    bool Older() const { return Family() == PageFamily::Older; }
    void FillSavesPerSecond();
    void FillEcoDrive();
    void OnSavesPerSecond(int id);
    void OnSaveInParking();
    void OnUseEcoDrive();
    void OnEcoDriveChanging();
    void OnEcoDriveChanged();
    void EnableExternalPowerDependents();
    QString EcoFormat(int id) const;

    CRangeSliderCtrl m_ecoSlider;
    bool m_filledOnce = false; // start-up corrections happen once; Initialize shows the values as they are
};
