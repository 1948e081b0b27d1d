/*
 * Chooses the Device Settings dialog class from the model's config template and hands it the
 * default Wi-Fi password and a Position popup factory. It then runs the dialog modally and returns
 * its outcome. With no model chosen, it shows the choose-model notice and returns a default
 * outcome.
 */
#include "settings/dialog/RunDeviceSettingsDialog.h"

#include "app/WifiPassword.h"
#include "settings/dialog/DeviceSettingsDlg.h"
#include "settings/dialog/DeviceSettingsDlgV2.h"
#include "settings/dialog/ModelRequired.h"
#include "settings/pages/logs/PositionDlgPopup.h"

#include <memory>

DeviceSettingsOutcome RunDeviceSettingsDialog(QWidget* parent, const DeviceSettingsRequest& request)
{
    if (!SettingsHaveModel(request.model)) {
        TellChooseModelFirst(parent);
        return {};
    }
    const QByteArray password = GetDefaultWifiPassword().toLatin1();
    std::unique_ptr<CDeviceSettingsDlgBase> dialog;
    // Template-137 models get the V2 dialog; every other kind gets the template-130 dialog.
    if (ConfigDialogKindFor(static_cast<RecorderModel>(request.model)) == ConfigDialogKind::Template137)
        dialog = std::make_unique<CDeviceSettingsDlgV2>(request, password);
    else
        dialog = std::make_unique<CDeviceSettingsDlg>(request, password);
    // A log row's double-click shows its position in the main window's Position dialog.
    dialog->SetPositionPopupFactory(CPositionDlgPopup::Factory());
    dialog->DoModal(parent);
    return dialog->Outcome();
}
