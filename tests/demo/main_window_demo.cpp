// Opens the main window of one family on a card folder, plays its first recording pair and
// shows the recording list or the map panel, for a look under Xvfb (docs/main-window-*.png):
//   main_window_demo older|newer <card folder> [seconds] [list|map]
// The window quits by itself after the given seconds (default 8).

#include "player/AviMainDlg.h"
#include "player/Mp4MainDlg.h"
#include "player/RecordingList.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: main_window_demo older|newer <card folder> [seconds] [list|map]\n");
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
    list->SetPlayingPair(0, window->PairState() == PAIR_BOTH);
    const int seconds = args.size() > 3 ? args[3].toInt() : 8;
    QTimer::singleShot(seconds * 1000, window.get(), [&] { window->OnClose(); });
    return app.exec();
}
