// The Device Settings dialog with its Information tab in front, listing a generated log of a
// short drive found on a card, for looking at under Xvfb.
//   route_log_page_demo [--model N] [--obd 0|1] [--language 0|1|2] [--save FILE.png]
//                       [--quit-after SECONDS]
// The log is the route log (OBD mode 0) or the OBD log (1) in the record size of the model's
// log page. With --save it writes what the dialog shows to FILE.png once it is on screen, then
// quits. The pictures in docs/ are taken with
//   xvfb-run -a -s "-screen 0 1280x1024x24" route_log_page_demo --model 13 --save docs/settings-route-log.png
//   ... --model 2 --save docs/settings-route-log-older.png
//   ... --model 14 --obd 1 --save docs/settings-obd-log.png

#include "SettingsDemoStart.h"

#include "app/ResourceManager.h"
#include "settings/pages/logs/LogPage.h"
#include "tests/card/log_fixture.h"
#include "tests/settings/SettingsTestCard.h"

#include <QApplication>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>
#include <cstdio>

namespace {

// A route log of `count` records, one every ten seconds, north-east through Seoul.
QByteArray RouteDrive(int count, bool mp4Layout)
{
    QByteArray log = LogHeader(count, 0);
    for (int i = 0; i < count; ++i) {
        const int second = 25 * 60 + i * 10;
        LogBytes r(mp4Layout ? 44 : 40);
        r.u16(0, i + 1).u8(2, 6).u8(3, i < 3 ? 2 : 1).u8(4, 124).u8(5, 3).u8(6, 9);
        r.u8(7, 7 + second / 3600).u8(8, second / 60 % 60).u8(9, second % 60);
        r.u16(10, 3733).u16(12, 512 + i * 37).u16(14, 12701).u16(16, 45 + i * 53);
        r.u16(18, 40 + (i * 7) % 45).u32(20, 12345 + i * 2).u16(28, 84);
        r.ch(30, 'N').ch(31, 'E').s16(32, (i % 5 - 2) * 13).s16(34, (i % 3 - 1) * 21).s16(36, 256 - i % 4);
        r.s16(38, 125 - i % 3);
        if (mp4Layout)
            r.u16(40, 138).u16(42, 215 + i % 7);
        log += r.bytes();
    }
    return log;
}

// The same drive as the car reported it: speeds, engine, pedals and signals.
QByteArray ObdDrive(int count, bool mp4Layout)
{
    QByteArray log = LogHeader(count, 0);
    for (int i = 0; i < count; ++i) {
        const int second = 25 * 60 + i * 10;
        const int speed = 40 + (i * 7) % 45;
        LogBytes r(mp4Layout ? 72 : 68);
        r.u32(0, i + 1).u8(5, 124).u8(6, 3).u8(7, 9);
        r.u8(8, 7 + second / 3600).u8(9, second / 60 % 60).u8(10, second % 60).u8(11, 6);
        r.u16(12, 3733).u16(14, 512 + i * 37).u16(16, 12701).u16(18, 45 + i * 53);
        r.s16(20, i < 2 ? -1 : speed).ch(22, 'N').ch(23, 'E').s16(24, speed).s16(26, i == 5 ? -2 : 1400 + i * 23);
        r.s32(28, 123456 + i * 220).s16(32, 12600 + i % 4 * 50).s16(34, 10 + i % 30).s16(36, i % 9 == 0 ? 1 : 0);
        r.s16(38, i % 17 == 3 ? 1 : 0).s16(40, 0).s16(42, (i % 11 - 5) * 6).s16(44, 1).s16(46, 3 + i % 4);
        r.s16(48, 4).s16(50, 0).s16(52, 18 + i % 20).s16(54, i < 4 ? 9999 : 1250 + i);
        r.s16(60, (i % 5 - 2) * 13).s16(62, (i % 3 - 1) * 21).s16(64, 256 - i % 4);
        if (mp4Layout)
            r.u16(68, 138).u16(70, 215 + i % 7);
        log += r.bytes();
    }
    return log;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const SettingsDemoStart start = StartSettingsDemo(13);
    const int model = start.model;
    const int obdMode = start.obdMode;
    const int language = start.language;

    // The record size is the one of the page the model's dialog makes: ask a dialog without a
    // card (its tab is never shown, so it warns of nothing), then put the log on the card.
    SettingsTestCard card;
    bool mp4Layout = false;
    {
        auto probe = OpenSettingsDialog(model, obdMode, NoDrives(), language);
        const auto* page = dynamic_cast<const CLogPage*>(probe->Page(PageRole::Information));
        if (!page) {
            std::fprintf(stderr, "model %d in OBD mode %d has no Information tab\n", model, obdMode);
            return 1;
        }
        mp4Layout = page->Kind().mp4Layout;
    }
    const bool obd = obdMode == 1;
    const QString logPath = card.Root() + (obd ? QStringLiteral("obd/tavo_000.obd") : QStringLiteral("DrvInfo/tavo_000.drv"));
    if (!WriteFileAt(logPath, obd ? ObdDrive(40, mp4Layout) : RouteDrive(40, mp4Layout)))
        return 1;

    auto dialog = OpenSettingsDialog(model, obdMode, card.Drives(), language);
    dialog->show();
    dialog->Tabs()->setCurrentIndex(dialog->Tabs()->count() - 1);
    auto* page = dynamic_cast<CLogPage*>(dialog->Page(PageRole::Information));
    if (auto* list = page ? page->Item<QTreeView>(page->Kind().controls->listId) : nullptr)
        list->setCurrentIndex(list->model()->index(4, 0));
    std::printf("dialog %dx%d, page at %d,%d %dx%d\n", dialog->width(), dialog->height(), page->x(), page->y(),
        page->width(), page->height());

    const QString save = start.Option("--save");
    if (!save.isEmpty()) {
        QTimer::singleShot(800, dialog.get(), [&] {
            const bool saved = dialog->grab().save(save);
            std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(save));
            app.exit(saved ? 0 : 1);
        });
    }
    if (const QString after = start.Option("--quit-after"); !after.isEmpty())
        QTimer::singleShot(after.toInt() * 1000, &app, &QApplication::quit);
    return app.exec();
}
