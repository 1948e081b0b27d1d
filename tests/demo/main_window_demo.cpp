// Opens the main window of one family with a recording pair playing and the map panel shown,
// for a look under Xvfb (docs/main-window-older.png, docs/main-window-newer.png):
//   main_window_demo older|newer <front recording> <rear recording> [seconds]
// The window quits by itself after the given seconds (default 8).

#include "player/AviMainDlg.h"
#include "player/Mp4MainDlg.h"
#include "playback/telemetry/TelemetryReaderBase.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: main_window_demo older|newer <front> <rear> [seconds]\n");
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
    window->OnInformation();
    if (!window->OpenRecordingPair(args[2], args[3]))
        std::fprintf(stderr, "the recordings did not open\n");

    // The marker follows the first fix of the recording (the live readout is not wired here).
    QTimer follow;
    QObject::connect(&follow, &QTimer::timeout, [&] {
        for (const GpsSample& fix : window->Reader().m_gpsSamples)
            if (fix.latitude != 0.0 && fix.longitude != 0.0) {
                const double latitude = fix.latHemisphere == 'S' ? -fix.latitude : fix.latitude;
                const double longitude = fix.lonHemisphere == 'W' ? -fix.longitude : fix.longitude;
                window->UpdateMapPosition(longitude, latitude);
                break;
            }
    });
    follow.start(1000);
    const int seconds = args.size() > 4 ? args[4].toInt() : 8;
    QTimer::singleShot(seconds * 1000, window.get(), [&] { window->OnClose(); });
    return app.exec();
}
