#pragma once
// The Device Settings dialog of template 137: the newer models 15-18.

#include "settings/dialog/DeviceSettingsDlgBase.h"

class CDeviceSettingsDlgV2 : public CDeviceSettingsDlgBase {
    Q_OBJECT
public:
    explicit CDeviceSettingsDlgV2(const DeviceSettingsRequest& request, const QByteArray& defaultWifiPassword = {});

protected:
    bool WarnsOfMissingLog() const override { return true; }
};
