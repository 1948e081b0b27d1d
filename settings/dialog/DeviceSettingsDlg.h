#pragma once
// The Device Settings dialog of template 130: the older family (models 0-4) and the newer
// models 10-14 and 19.

#include "settings/dialog/DeviceSettingsDlgBase.h"

class CDeviceSettingsDlg : public CDeviceSettingsDlgBase {
    Q_OBJECT
public:
    explicit CDeviceSettingsDlg(const DeviceSettingsRequest& request, const QByteArray& defaultWifiPassword = {});

protected:
    bool WarnsOfMissingLog() const override;
};
