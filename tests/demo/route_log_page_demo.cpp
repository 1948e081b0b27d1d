// The route log page of the Information tab, filled from a generated 44-byte log of a short
// drive, in the dialog's page area, for looking at under Xvfb.
//   route_log_page_demo [--language 0|1|2] [--save FILE.png] [--quit-after SECONDS]
// With --save it writes what the window shows to FILE.png once it is on screen, then quits;
// docs/settings-route-log.png is taken with
//   xvfb-run -s "-screen 0 800x600x24" route_log_page_demo --save docs/settings-route-log.png

#include "app/ResourceManager.h"
#include "settings/pages/logs/Mp4RouteLogPage.h"
#include "tests/card/log_fixture.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

// A drive of `count` records, one every ten seconds, north-east through Seoul.
QByteArray DriveLog(int count)
{
    QByteArray log = LogHeader(count, 0);
    for (int i = 0; i < count; ++i) {
        const int second = 25 * 60 + i * 10;
        const int speed = 40 + (i * 7) % 45;
        LogBytes r(44);
        r.u16(0, i + 1).u8(2, 6).u8(3, i < 3 ? 2 : 1).u8(4, 124).u8(5, 3).u8(6, 9);
        r.u8(7, 7 + second / 3600).u8(8, second / 60 % 60).u8(9, second % 60);
        r.u16(10, 3733).u16(12, 512 + i * 37).u16(14, 12701).u16(16, 45 + i * 53);
        r.u16(18, speed).u32(20, 12345 + i * 2).u16(28, 84);
        r.ch(30, 'N').ch(31, 'E').s16(32, (i % 5 - 2) * 13).s16(34, (i % 3 - 1) * 21).s16(36, 256 - i % 4);
        r.s16(38, 125 - i % 3).u16(40, 138).u16(42, 215 + i % 7);
        log += r.bytes();
    }
    return log;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const char* name) {
        const int at = int(args.indexOf(QLatin1String(name)));
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
    };
    const int language = option("--language").isEmpty() ? 1 : option("--language").toInt();

    SkinLoadOptions load;
    load.catalogFolders = {QStringLiteral(TAVO_SOURCE_DIR "/res/lang")};
    load.pauseAfterText = [] {};
    LoadSkinResourcesForFamily(SkinFamilyMp4, language, load);

    QTemporaryDir card;
    if (!WriteFileAt(card.filePath(QStringLiteral("DrvInfo/tavo_000.drv")), DriveLog(40)))
        return 1;

    // The dialog's page area: 626 x 494 pixels at (4, 24).
    QWidget window;
    window.setWindowTitle(QStringLiteral("Device Settings - ") + GetText(308));
    window.setFixedSize(634, 522);
    CMp4RouteLogPage page(13, language);
    page.driveRoots = [root = card.path()] { return QStringList{root}; };
    page.Create(&window);
    page.setFixedSize(626, 494);
    page.move(4, 24);
    page.FillList();
    window.show();
    std::printf("window %dx%d\n", window.width(), window.height());

    const QString save = option("--save");
    if (!save.isEmpty()) {
        QTimer::singleShot(800, &window, [&] {
            const bool saved = window.grab().save(save);
            std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(save));
            app.exit(saved ? 0 : 1);
        });
    }
    if (const QString after = option("--quit-after"); !after.isEmpty())
        QTimer::singleShot(after.toInt() * 1000, &app, &QApplication::quit);
    return app.exec();
}
