// The Device Settings dialog of a model with its Additional tab in front, for looking at
// under Xvfb: template 181 for models 0-4, 10, 11, 13, 14 and 19, the compact template 182
// for 12 and 15-18. No card is searched: the pages show the model's defaults.
//   additional_page_demo [--model N] [--language 0|1|2] [--save FILE.png] [--quit-after SECONDS]
// docs/settings-additional.png and docs/settings-additional-compact.png are taken with
//   xvfb-run -s "-screen 0 800x700x24" additional_page_demo --model 0 --save docs/settings-additional.png
//   xvfb-run -s "-screen 0 800x700x24" additional_page_demo --model 16 --save docs/settings-additional-compact.png

#include "app/ResourceManager.h"
#include "settings/dialog/DeviceSettingsDlg.h"
#include "settings/dialog/DeviceSettingsDlgV2.h"

#include <QApplication>
#include <QTabBar>
#include <QTimer>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const char* name) {
        const int at = int(args.indexOf(QLatin1String(name)));
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
    };
    const int language = option("--language").isEmpty() ? 1 : option("--language").toInt();
    const int model = option("--model").isEmpty() ? 0 : option("--model").toInt();

    SkinLoadOptions load;
    load.catalogFolders = {QStringLiteral(TAVO_SOURCE_DIR "/res/lang")};
    load.pauseAfterText = [] {};
    LoadSkinResourcesForFamily(IsMp4Family(static_cast<RecorderModel>(model)) ? SkinFamilyMp4 : SkinFamilyAvi,
        language, load);

    DeviceSettingsRequest request;
    request.model = model;
    request.uiLanguage = language;
    request.versionText = QStringLiteral("[Ver 0.8.2.0]");
    std::unique_ptr<CDeviceSettingsDlgBase> dialog;
    if (ConfigDialogKindFor(static_cast<RecorderModel>(model)) == ConfigDialogKind::Template137)
        dialog = std::make_unique<CDeviceSettingsDlgV2>(request, "12345678");
    else
        dialog = std::make_unique<CDeviceSettingsDlg>(request, "12345678");
    dialog->SetDriveSource([] { return QList<RemovableDrive>{}; });
    dialog->Create(nullptr);
    TemplatePage* page = dialog->Page(PageRole::Additional);
    for (int tab = 0; page && tab < dialog->Tabs()->count() && !page->isVisible(); ++tab)
        dialog->Tabs()->setCurrentIndex(tab);
    std::printf("model %d, Additional page %s\n", model, page && page->isVisible() ? "shown" : "missing");

    const QString save = option("--save");
    if (!save.isEmpty()) {
        QTimer::singleShot(800, dialog.get(), [&] {
            const bool saved = dialog->grab().save(save);
            std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(save));
            app.exit(saved ? 0 : 1);
        });
    }
    if (const QString after = option("--quit-after"); !after.isEmpty())
        QTimer::singleShot(after.toInt() * 1000, &app, &QApplication::quit);
    return app.exec();
}
