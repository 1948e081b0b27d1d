#include <QApplication>
#include <QLabel>

// Stand-in until the application frame's main routine exists.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Tavo Viewer " TAVO_VERSION));
    window.setWindowTitle(QStringLiteral("Tavo Viewer"));
    window.setMinimumSize(480, 120);
    window.setAlignment(Qt::AlignCenter);
    window.show();
    return app.exec();
}
