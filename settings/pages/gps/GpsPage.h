#pragma once
// The GPS tab (template 184): weekly alarm, speed unit, time zone and summer time, the GPS speed
// on the video, the route save interval, GPS in parking mode and, on the newer pages, the
// safe-driving assistant. One class serves the three families (CAviGpsPage, CMp4GpsPage,
// CMp4GpsPageV2).

#include "settings/pages/SettingsPage.h"

PageDescription GpsPageDescription(const PageContext& context);

class CGpsPage : public CSettingsPage {
    Q_OBJECT
public:
    explicit CGpsPage(const PageContext& context);

protected:
    void CorrectStoredValues() override;
    void AfterStore(const SettingBinding& binding, std::uint32_t value) override;

private:
    bool m_timeZonePreselected = false; // the older page preselects the zone at start-up only
};
