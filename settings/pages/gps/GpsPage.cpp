#include "settings/pages/gps/GpsPage.h"

#include "card/ConfigField.h"
#include "platform/ui/WinUser.h"
#include "settings/dialog/DeviceSettingsMessages.h"
#include "settings/pages/gps/TimeZoneList.h"

#include <QComboBox>

namespace {
constexpr int kSummerTimeCheck = 3513;
constexpr int kTimeZoneList = 3515;
constexpr int kParkingGpsOn = 3533;
constexpr int kParkingGpsOff = 3534;
} // namespace

CGpsPage::CGpsPage(const PageContext& context)
    : CSettingsPage(GpsPageDescription(context), context)
{
}

void CGpsPage::FillExtraControls()
{
    using namespace ConfigField;
    // The older recorders read summer time as on only for exactly 1.
    if (Family() == PageFamily::Older)
        CheckDlgButton(kSummerTimeCheck, StoredValue(SummerTime) == 1);

    auto* list = Item<QComboBox>(kTimeZoneList);
    if (Family() == PageFamily::Older) {
        if (!m_timeZoneListed) {
            FillTimeZoneList(list);
            m_timeZoneListed = true;
            if (const auto index = StartUpTimeZoneToStore(StoredValue(TimeZone), Context().configPath))
                StoreValue(TimeZone, *index);
        }
    } else {
        FillTimeZoneList(list);
    }
    SelectTimeZone(list, StoredValue(TimeZone));

    // GPS in parking mode is on or off; anything else is taken as off, in both records.
    const std::uint32_t parkingGps = StoredValue(ParkingGps);
    if (parkingGps > 1)
        StoreValue(ParkingGps, 0);
    CheckRadioButton(kParkingGpsOn, kParkingGpsOff, parkingGps == 1 ? kParkingGpsOn : kParkingGpsOff);
}

bool CGpsPage::OnCommand(int id, int notifyCode)
{
    if (id == kTimeZoneList) {
        if (notifyCode == CBN_SELCHANGE) {
            const int index = Item<QComboBox>(kTimeZoneList)->currentIndex();
            if (index >= 0)
                StoreValue(ConfigField::TimeZone, static_cast<std::uint32_t>(index));
        }
        return true;
    }
    return CSettingsPage::OnCommand(id, notifyCode);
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
