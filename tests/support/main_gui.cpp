#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Widget tests never need a display; a caller may still choose another platform.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Media tests play silently; the map's web engine runs without its sandbox (tests run as
    // root, which the sandbox refuses).
    if (qEnvironmentVariableIsEmpty("GST_AUDIOSINK"))
        qputenv("GST_AUDIOSINK", "fakesink");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
