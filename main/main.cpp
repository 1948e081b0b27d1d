#include "app/Startup.h"
#include "player/DeviceSettingsCommand.h"
#include "player/MainDlgBase.h"
#include "settings/dialog/RunDeviceSettingsDialog.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    // The map panel's web engine shares its graphics context with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    SetDeviceSettingsRunner(RunDeviceSettingsDialog);
    return TavoMain(argc, argv, &CMainDlgBase::CreateForStart);
}
