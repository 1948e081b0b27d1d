#include "app/Startup.h"
#include "app/WebEngineLog.h"
#include "app/WebEngineSandbox.h"
#include "player/DeviceSettingsCommand.h"
#include "player/MainDlgBase.h"
#include "settings/dialog/RunDeviceSettingsDialog.h"

#include <QCoreApplication>

#include <unistd.h>

int main(int argc, char** argv)
{
    // The map panel's web engine shares its graphics context with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    AllowWebEngineAsRoot(geteuid());
    QuietWebEngineLog();
    SetDeviceSettingsRunner(RunDeviceSettingsDialog);
    return TavoMain(argc, argv, &CMainDlgBase::CreateForStart);
}
