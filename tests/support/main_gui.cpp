#include <QApplication>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace {
// The offscreen platform's screen as a common desktop monitor (1920 x 1080, 96 dpi) rather
// than its own 800 x 600, so full-screen layouts are tested at the size they are made for,
// and a second, smaller monitor to its right for what must happen on a window's own monitor.
QByteArray OffscreenPlatformWithDesktopScreen(QTemporaryFile& config)
{
    if (!config.open())
        return "offscreen";
    config.write(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 1920, "height": 1080,
                                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
                                 {"name": "Side", "x": 1920, "y": 0, "width": 1280, "height": 1024,
                                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.close();
    return "offscreen:configfile=" + config.fileName().toLocal8Bit();
}
} // namespace

int main(int argc, char** argv)
{
    // Widget tests never need a display; a caller may still choose another platform.
    QTemporaryFile screenConfig;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() || platform == "offscreen" ? OffscreenPlatformWithDesktopScreen(screenConfig) : platform);
    // Media tests play silently; the map's web engine runs without its sandbox (tests run as
    // root, which the sandbox refuses).
    if (qEnvironmentVariableIsEmpty("GST_AUDIOSINK"))
        qputenv("GST_AUDIOSINK", "fakesink");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
