// Opens the main window of one family on a card folder, plays its first recording pair and
// shows the recording list or the map panel, for a look under Xvfb (docs/main-window-*.png):
//   main_window_demo older|newer <card folder> [seconds] [list|map] [options]
// The window quits by itself after the given seconds (default 8). Options:
//   --zoom N       N clicks on ZoomIn (older family) once the pair plays
//   --pan DX,DY    then a drag of the large picture by DX, DY pixels
//   --fullscreen   the Full Screen button once the pair plays
//   --grab FILE    saves the screen into FILE just before quitting
// (docs/main-window-list.png: list; docs/main-window-older.png, docs/main-window-newer.png:
// map; docs/main-window-zoomed.png: map --zoom 34 --pan -520,-330; docs/main-window-fullscreen.png on
// a 1920x1080 screen: --fullscreen)

#include "platform/WindowMessages.h"
#include "player/AviMainDlg.h"
#include "player/Mp4MainDlg.h"
#include "player/RecordingList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    const auto option = [&args](const QString& name, bool takesValue) -> QString {
        const qsizetype at = args.indexOf(name);
        if (at < 0)
            return {};
        const QString value = takesValue && at + 1 < args.size() ? args[at + 1] : QStringLiteral("on");
        args.remove(at, takesValue ? 2 : 1);
        return value;
    };
    const int zoomClicks = option(QStringLiteral("--zoom"), true).toInt();
    const QStringList pan = option(QStringLiteral("--pan"), true).split(QLatin1Char(','));
    const bool fullScreen = !option(QStringLiteral("--fullscreen"), false).isEmpty();
    const QString grabFile = option(QStringLiteral("--grab"), true);
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: main_window_demo older|newer <card folder> [seconds] [list|map] [--zoom N] "
                             "[--pan DX,DY] [--fullscreen] [--grab FILE]\n");
        return 2;
    }
    const bool newer = args[1] == QLatin1String("newer");
    MainWindowStart start;
    start.model = newer ? ModelK260 : ModelK240;
    start.obdMode = ObdModeNormal;
    start.language = LanguageEnglish;
    start.family = newer ? 1 : 0;
    std::unique_ptr<CMainDlgBase> window;
    if (newer)
        window = std::make_unique<CMp4MainDlg>(start);
    else
        window = std::make_unique<CAviMainDlg>(start);
    if (!window->Create())
        return 1;
    window->move(40, 40);
    window->show();
    if (args.size() > 4 && args[4] == QLatin1String("map"))
        window->OnInformation();
    CRecordingList* list = window->RecordingList();
    if (!window->LoadRecordingFolder(args[2]) || list->RowCount() == 0) {
        std::fprintf(stderr, "no recordings in %s\n", qPrintable(args[2]));
        return 1;
    }
    list->selectRow(0);
    window->OpenRecording(list->RowPath(0), list->RowIsFront(0));
    list->SetPlayingPair(0, window->GetPairState() == PAIR_BOTH);

    // What the user would click once the pictures are there.
    QTimer::singleShot(1500, window.get(), [&] {
        for (int i = 0; i < zoomClicks; ++i)
            qobject_cast<QAbstractButton*>(window->GetDlgItem(IDC_ZOOM_IN))->click();
        if (pan.size() == 2)
            PostMessage(window.get(), WM_USER_PAN_VIDEO, static_cast<WPARAM>(LPARAM(pan[0].toInt())), pan[1].toInt());
        if (fullScreen)
            qobject_cast<QAbstractButton*>(window->GetDlgItem(IDC_FULLSCREEN))->click();
    });
    const int seconds = args.size() > 3 ? args[3].toInt() : 8;
    QTimer::singleShot(seconds * 1000, window.get(), [&] {
        if (!grabFile.isEmpty() && !window->screen()->grabWindow(0).save(grabFile))
            std::fprintf(stderr, "the screen could not be saved\n");
        window->OnClose();
    });
    return app.exec();
}
