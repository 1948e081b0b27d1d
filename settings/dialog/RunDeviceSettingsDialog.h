#pragma once
// The main window's Configuration command: runs the Device Settings dialog of the model's
// template modally, or, with no model chosen, tells the user to choose it first. Install it with
// SetDeviceSettingsRunner(RunDeviceSettingsDialog).

#include "player/DeviceSettingsCommand.h"

DeviceSettingsOutcome RunDeviceSettingsDialog(QWidget* parent, const DeviceSettingsRequest& request);
