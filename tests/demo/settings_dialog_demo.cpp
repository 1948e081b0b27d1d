// The Device Settings dialog of one model on its defaults (no card is searched), with one tab
// in front, for looking at under Xvfb.
//   settings_dialog_demo [--model N] [--obd 0|1] [--language 0|1|2] [--tab NAME]
//                        [--front-mask M] [--rear-mask M] [--unit 0|1] [--save FILE.png]
// NAME is video, basic, gps (also the OBD tab), additional, motion, adas, audio or
// information. --front-mask/--rear-mask light motion areas; --unit 1 switches the speed unit as
// the GPS page does, after choosing speeds a driver might (LDWS 50, FCWS 30), so the ADAS lists
// show the conversion. With --save it writes what the dialog shows to FILE.png once it is on
// screen, then quits. The docs/settings-*.png pictures are taken with, for example,
//   xvfb-run -a -s "-screen 0 1280x1024x24" settings_dialog_demo --model 2 --tab basic
//       --save docs/settings-basic-older.png        (one line)
//   ... --model 13 --tab motion --front-mask 1632 --rear-mask 102 --save docs/settings-motion.png
//   ... --model 12 --tab audio --save docs/settings-audio.png
//   ... --model 0 --tab additional --save docs/settings-additional.png
//   ... --model 16 --tab additional --save docs/settings-additional-compact.png
//   ... --model 16 --tab adas --unit 1 --save docs/settings-adas-mph.png

#include "SettingsDemoStart.h"

#include "app/ResourceManager.h"
#include "card/ConfigField.h"
#include "settings/dialog/DeviceSettingsMessages.h"
#include "settings/pages/motion/MotionPage.h"
#include "tests/settings/SettingsTestCard.h"

#include <QApplication>
#include <QTabBar>
#include <QTimer>

#include <cstdio>
#include <map>

namespace {

PageRole RoleNamed(const QString& name)
{
    static const std::map<QString, PageRole> roles {
        { QStringLiteral("video"), PageRole::Video }, { QStringLiteral("basic"), PageRole::Basic },
        { QStringLiteral("gps"), PageRole::GpsOrObd }, { QStringLiteral("additional"), PageRole::Additional },
        { QStringLiteral("motion"), PageRole::MotionOrParking }, { QStringLiteral("adas"), PageRole::Adas },
        { QStringLiteral("audio"), PageRole::Audio }, { QStringLiteral("information"), PageRole::Information },
    };
    const auto found = roles.find(name);
    return found != roles.end() ? found->second : PageRole::Video;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const SettingsDemoStart start = StartSettingsDemo(2);
    const int model = start.model;
    const int obdMode = start.obdMode;
    const int language = start.language;

    // Also keeps external.bin out of the user's settings folder.
    auto dialog = MakeSettingsDialog(model, obdMode, [] { return QList<RemovableDrive> {}; }, language);
    dialog->Create(nullptr);

    if (!start.Option("--front-mask").isEmpty() || !start.Option("--rear-mask").isEmpty()) {
        dialog->Records().SetValue(ConfigField::FrontMotionArea, start.Option("--front-mask", QStringLiteral("96")).toUInt());
        dialog->Records().SetValue(ConfigField::RearMotionArea, start.Option("--rear-mask", QStringLiteral("96")).toUInt());
        if (auto* motion = dynamic_cast<CMotionPage*>(dialog->Page(PageRole::MotionOrParking)))
            motion->LoadMotionAreas();
    }
    if (start.Option("--unit") == QLatin1String("1")) {
        dialog->Records().SetValue(ConfigField::Mp4LdwsSpeed, 50);
        dialog->Records().SetValue(ConfigField::Mp4FcwsSpeed, 30);
        if (auto* adas = dynamic_cast<CSettingsPage*>(dialog->Page(PageRole::Adas)))
            adas->RefreshFromRecord();
        dialog->Records().SetValue(ConfigField::SpeedUnit, 1);
        dialog->SendToDialog(WM_USER_SPEED_UNIT_CHANGED, 1);
    }
    const PageRole role = RoleNamed(start.Option("--tab", QStringLiteral("video")));
    const std::vector<PageSlot>& pages = dialog->Pages().pages;
    for (int tab = 0; tab < int(pages.size()) && tab < dialog->Tabs()->count(); ++tab)
        if (pages[tab].role == role)
            dialog->Tabs()->setCurrentIndex(tab);
    dialog->show();

    const QString save = start.Option("--save");
    if (!save.isEmpty()) {
        QTimer::singleShot(800, dialog.get(), [&] {
            const bool saved = dialog->grab().save(save);
            std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(save));
            app.exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
