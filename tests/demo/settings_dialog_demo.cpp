// The Device Settings dialog of one model on its defaults, with one tab selected, for looking
// at under Xvfb.
//   settings_dialog_demo [--model N] [--obd 0|1] [--tab INDEX] [--language 0|1|2] [--save FILE.png]
// With --save it writes what the dialog shows to FILE.png once it is on screen, then quits;
// docs/settings-basic-older.png is taken with
//   xvfb-run -a -s "-screen 0 1280x1024x24" settings_dialog_demo --model 2 --tab 1 --save docs/settings-basic-older.png

#include "app/ResourceManager.h"
#include "settings/dialog/DeviceSettingsDlg.h"
#include "settings/dialog/DeviceSettingsDlgV2.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTabBar>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true); // keep external.bin out of the user's folder
    const QStringList args = app.arguments();
    auto option = [&](const char* name, int fallback) {
        const int at = int(args.indexOf(QLatin1String(name)));
        return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
    };
    DeviceSettingsRequest request;
    request.model = option("--model", 2);
    request.obdMode = option("--obd", 0);
    request.uiLanguage = option("--language", 1);
    request.versionText = QStringLiteral("[Ver 0.8.2.0]");

    SkinLoadOptions load;
    load.catalogFolders = { QStringLiteral(TAVO_SOURCE_DIR "/res/lang") };
    load.pauseAfterText = [] {};
    LoadSkinResourcesForFamily(request.model >= 10 ? SkinFamilyMp4 : SkinFamilyAvi, request.uiLanguage, load);

    std::unique_ptr<CDeviceSettingsDlgBase> dialog;
    if (ConfigDialogKindFor(static_cast<RecorderModel>(request.model)) == ConfigDialogKind::Template137)
        dialog = std::make_unique<CDeviceSettingsDlgV2>(request, "12345678");
    else
        dialog = std::make_unique<CDeviceSettingsDlg>(request, "12345678");
    dialog->SetDriveSource([] { return QList<RemovableDrive> {}; });
    dialog->Create(nullptr);
    dialog->Tabs()->setCurrentIndex(option("--tab", 0));
    dialog->show();

    const int saveAt = int(args.indexOf(QLatin1String("--save")));
    if (saveAt >= 0 && saveAt + 1 < args.size()) {
        const QString file = args[saveAt + 1];
        QTimer::singleShot(800, dialog.get(), [&, file] {
            const bool saved = dialog->grab().save(file);
            std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(file));
            app.exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
