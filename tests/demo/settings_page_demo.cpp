// The Device Settings dialog of a model with one tab chosen, for looking at under Xvfb. No card
// is searched: the pages show the model's defaults, with the motion areas of --front-mask and
// --rear-mask when given.
//   settings_page_demo --model N [--language 0|1|2] [--tab motion|audio|video]
//                      [--front-mask M] [--rear-mask M] [--save FILE.png]
// docs/settings-motion.png and docs/settings-audio.png are taken with
//   xvfb-run -a -s "-screen 0 1280x1024x24" settings_page_demo --model 13 --tab motion
//       --front-mask 1632 --rear-mask 102 --save docs/settings-motion.png
//   xvfb-run -a -s "-screen 0 1280x1024x24" settings_page_demo --model 12 --tab audio
//       --save docs/settings-audio.png
// (each on one line).

#include "app/ResourceManager.h"
#include "card/ConfigField.h"
#include "settings/dialog/DeviceSettingsDlg.h"
#include "settings/dialog/DeviceSettingsDlgV2.h"
#include "settings/pages/motion/MotionPage.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTabBar>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Keeps the demo out of the user's settings folder.
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = app.arguments();
    auto option = [&](const char* name, const QString& fallback = QString()) {
        const int at = int(args.indexOf(QLatin1String(name)));
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
    };
    DeviceSettingsRequest request;
    request.model = option("--model", QStringLiteral("13")).toInt();
    request.uiLanguage = option("--language", QStringLiteral("1")).toInt();
    request.obdMode = 0;
    request.versionText = QStringLiteral("[Ver 0.8.2.0]");

    const bool older = request.model < 10;
    SkinLoadOptions load;
    load.catalogFolders = {QStringLiteral(TAVO_SOURCE_DIR "/res/lang")};
    load.pauseAfterText = [] {};
    LoadSkinResourcesForFamily(older ? SkinFamilyAvi : SkinFamilyMp4, request.uiLanguage, load);

    std::unique_ptr<CDeviceSettingsDlgBase> dialog;
    if (ConfigDialogKindFor(static_cast<RecorderModel>(request.model)) == ConfigDialogKind::Template137)
        dialog = std::make_unique<CDeviceSettingsDlgV2>(request, "12345678");
    else
        dialog = std::make_unique<CDeviceSettingsDlg>(request, "12345678");
    dialog->SetDriveSource([] { return QList<RemovableDrive>{}; });
    dialog->Create(nullptr);

    const QString tab = option("--tab", QStringLiteral("motion"));
    const PageRole role = tab == QLatin1String("audio") ? PageRole::Audio
        : tab == QLatin1String("video")                 ? PageRole::Video
                                                        : PageRole::MotionOrParking;
    if (!option("--front-mask").isEmpty() || !option("--rear-mask").isEmpty()) {
        dialog->Records().SetValue(ConfigField::FrontMotionArea, option("--front-mask", QStringLiteral("96")).toUInt());
        dialog->Records().SetValue(ConfigField::RearMotionArea, option("--rear-mask", QStringLiteral("96")).toUInt());
        if (auto* motion = dynamic_cast<CMotionPage*>(dialog->Page(PageRole::MotionOrParking)))
            motion->LoadMotionAreas();
    }
    // Only the pages whose classes exist have tabs: find the chosen one by its title.
    for (const PageSlot& slot : dialog->Pages().pages) {
        if (slot.role != role)
            continue;
        for (int i = 0; i < dialog->Tabs()->count(); ++i)
            if (dialog->Tabs()->tabText(i) == GetText(slot.tabTextId))
                dialog->Tabs()->setCurrentIndex(i);
    }
    dialog->show();

    const QString save = option("--save");
    if (!save.isEmpty()) {
        QTimer::singleShot(800, dialog.get(), [&] {
            const bool saved = dialog->grab().save(save);
            std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(save));
            app.exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
