/*
 * Builds the template-130 dialog on the shared base; whether to warn of a missing log comes from
 * the model's table entry.
 */
#include "settings/dialog/DeviceSettingsDlg.h"

CDeviceSettingsDlg::CDeviceSettingsDlg(const DeviceSettingsRequest& request, const QByteArray& defaultWifiPassword)
    : CDeviceSettingsDlgBase(130, ConfigDialogKind::Template130, request, defaultWifiPassword)
{
}

bool CDeviceSettingsDlg::WarnsOfMissingLog() const
{
    return ModelHas(Store().Model(), &RecorderModelInfo::warnsOfMissingLog);
}
