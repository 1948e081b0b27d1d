/*
 * Holds one process-wide editor runner that can be swapped at any time and sends every
 * Configuration request through it.
 */
#include "DeviceSettingsCommand.h"

#include "platform/ui/MessageBox.h"

#include <utility>

namespace {
DeviceSettingsRunner& InstalledRunner()
{
    static DeviceSettingsRunner runner;
    return runner;
}
} // namespace

DeviceSettingsRunner SetDeviceSettingsRunner(DeviceSettingsRunner runner)
{
    return std::exchange(InstalledRunner(), std::move(runner));
}

DeviceSettingsOutcome RunDeviceSettings(QWidget* parent, const DeviceSettingsRequest& request)
{
    // An empty std::function tests false: then a notice shows and the default outcome reports
    // nothing saved.
    if (const DeviceSettingsRunner& runner = InstalledRunner())
        return runner(parent, request);
    ShowMessageBox(parent, QStringLiteral("The Device Settings editor is not available in this build."),
                   MB_OK | MB_ICONINFORMATION);
    return {};
}
