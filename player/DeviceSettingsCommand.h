#pragma once
// The main window's Configuration command opens the Device Settings editor through this one
// entry point. The editor lives in a library that builds on this one, so the program's main
// routine hands it in with SetDeviceSettingsRunner; until then Configuration only says that the
// editor is not available.

#include "card/CardFileCall.h"
#include "card/SpeedUnit.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

struct DeviceSettingsRequest {
    int model = -1;        // RecorderModel index
    int obdMode = 0;       // ObdMode
    int uiLanguage = 0;    // UiLanguage
    QString versionText;   // "[Ver 0.8.2.0]"
};

// A Save the card still held in its rename when the editor closed (CardFileCall's StillHeld):
// once it lands it counts as saved, with the unit of the image it wrote.
struct HeldSettingsSave {
    std::shared_ptr<CardFileCall::HeldSave> save;
    SpeedUnit speedUnit = SpeedUnit::Unknown;
};

struct DeviceSettingsOutcome {
    bool saved = false;        // a Save's config.bin landed on the card
    bool cardImageRead = false; // a config.bin was really read from the card
    SpeedUnit speedUnit = SpeedUnit::Unknown; // image +164 of the save that landed last
    HeldSettingsSave stillHeld; // its save empty when none was held
};

using DeviceSettingsRunner = std::function<DeviceSettingsOutcome(QWidget* parent, const DeviceSettingsRequest& request)>;

// Installs the editor; returns the runner it replaces.
DeviceSettingsRunner SetDeviceSettingsRunner(DeviceSettingsRunner runner);

// Runs the editor modally over parent, or shows that it is not available.
DeviceSettingsOutcome RunDeviceSettings(QWidget* parent, const DeviceSettingsRequest& request);
