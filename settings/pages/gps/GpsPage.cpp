#include "settings/pages/gps/GpsPage.h"

#include "card/ConfigField.h"
#include "settings/dialog/DeviceSettingsMessages.h"
#include "settings/pages/gps/TimeZoneList.h"

CGpsPage::CGpsPage(const PageContext& context)
    : CSettingsPage(GpsPageDescription(context), context)
{
}

void CGpsPage::CorrectStoredValues()
{
    using namespace ConfigField;
    // The older page shows the computer's zone when the card has none it can list, once.
    if (Family() == PageFamily::Older && !m_timeZonePreselected) {
        m_timeZonePreselected = true;
        if (const auto index = StartUpTimeZoneToStore(StoredValue(TimeZone), Context().configPath))
            StoreValue(TimeZone, *index);
    }
    // GPS in parking mode is on or off; anything else is taken as off, in both records.
    if (StoredValue(ParkingGps) > 1)
        StoreValue(ParkingGps, 0);
}

void CGpsPage::AfterStore(const SettingBinding& binding, std::uint32_t value)
{
    // The newer dialogs redraw the ADAS speeds in the new unit.
    if (binding.offset == ConfigField::SpeedUnit && Family() != PageFamily::Older && Host())
        Host()->SendToDialog(WM_USER_SPEED_UNIT_CHANGED, value);
}

REGISTER_SETTINGS_PAGE(CAviGpsPage, CGpsPage, PageFamily::Older)
REGISTER_SETTINGS_PAGE(CMp4GpsPage, CGpsPage, PageFamily::Newer)
REGISTER_SETTINGS_PAGE(CMp4GpsPageV2, CGpsPage, PageFamily::NewerV2)
