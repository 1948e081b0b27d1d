// The Device Settings dialog of a newer model with its ADAS tab selected, in km/h or in mph,
// for looking at under Xvfb.
//   adas_page_demo [--model 12-19] [--unit 0|1] [--language 0|1|2] [FILE.png] [--quit-after SECONDS]
// --unit 1 switches the unit as the GPS page does (the stored speeds are converted). With a
// FILE.png it saves what the window shows once it is on screen, then quits. The
// screenshots docs/settings-adas-kmh.png and docs/settings-adas-mph.png are taken with
//   xvfb-run -s "-screen 0 800x700x24" adas_page_demo --unit 0 docs/settings-adas-kmh.png
//   xvfb-run -s "-screen 0 800x700x24" adas_page_demo --unit 1 docs/settings-adas-mph.png

#include "app/ResourceManager.h"
#include "card/ConfigField.h"
#include "settings/dialog/DeviceSettingsMessages.h"
#include "tests/settings/SettingsTestCard.h"

#include <QApplication>
#include <QTabBar>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const char* name, int fallback) {
        const int at = int(args.indexOf(QLatin1String(name)));
        return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
    };
    const int language = option("--language", 1);
    const int model = option("--model", 16);
    const int unit = option("--unit", 0);

    SkinLoadOptions load;
    load.catalogFolders = {QStringLiteral(TAVO_SOURCE_DIR "/res/lang")};
    load.pauseAfterText = [] {};
    LoadSkinResourcesForFamily(SkinFamilyMp4, language, load);

    auto dialog = MakeSettingsDialog(model, 0, [] { return QList<RemovableDrive>{}; }, language);
    dialog->Create(nullptr);

    // Speeds a driver might choose, so that both lists show one.
    dialog->Records().SetValue(ConfigField::Mp4LdwsSpeed, 50);
    dialog->Records().SetValue(ConfigField::Mp4FcwsSpeed, 30);
    if (auto* adas = dynamic_cast<CSettingsPage*>(dialog->Page(PageRole::Adas)))
        adas->RefreshFromRecord();
    if (unit == 1) {
        dialog->Records().SetValue(ConfigField::SpeedUnit, 1);
        dialog->SendToDialog(WM_USER_SPEED_UNIT_CHANGED, 1);
    }
    for (int tab = 0; tab < dialog->Tabs()->count(); ++tab)
        if (dialog->Tabs()->tabText(tab) == GetText(374))
            dialog->Tabs()->setCurrentIndex(tab);
    dialog->show();
    std::printf("window %dx%d\n", dialog->width(), dialog->height());

    const QStringList saveArgs = args.filter(QStringLiteral(".png"));
    if (!saveArgs.isEmpty()) {
        const QString save = saveArgs.first();
        QTimer::singleShot(800, dialog.get(), [&] {
            const bool saved = dialog->grab().save(save);
            std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(save));
            app.exit(saved ? 0 : 1);
        });
    }
    if (const int after = option("--quit-after", 0); after > 0)
        QTimer::singleShot(after * 1000, &app, &QApplication::quit);
    return app.exec();
}
