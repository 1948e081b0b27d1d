/*
 * Builds the template-137 dialog; the shared base class does the work.
 */
#include "settings/dialog/DeviceSettingsDlgV2.h"

CDeviceSettingsDlgV2::CDeviceSettingsDlgV2(const DeviceSettingsRequest& request, const QByteArray& defaultWifiPassword)
    : CDeviceSettingsDlgBase(137, ConfigDialogKind::Template137, request, defaultWifiPassword)
{
}
