#pragma once
// What the tests of the file dialogs' start folder share: a home and a working folder of the
// test's own, the folder Open recorded, and a probe of the dialog that shows.

#include "app/DialogStartFolder.h"
#include "app/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

// While it lives, HOME is a new empty folder and the working folder another one (the folder
// the program was "started from"), both restored when it goes. They and the folders a test
// asks for lie in one folder made inside the working folder the test began in (the build
// tree), not in the shared temporary folder: a file dialog lists the ancestors of the folder it
// shows, and a slow mount another program leaves there would hold it up.
class HomeAndStartedFolders {
public:
    HomeAndStartedFolders() : m_savedHome(qgetenv("HOME")), m_savedCurrent(QDir::currentPath())
    {
        qputenv("HOME", NewFolder(QStringLiteral("home")).toLocal8Bit());
        QDir::setCurrent(NewFolder(QStringLiteral("started")));
    }
    ~HomeAndStartedFolders()
    {
        QDir::setCurrent(m_savedCurrent);
        qputenv("HOME", m_savedHome);
    }
    // A new empty folder of that name.
    QString NewFolder(const QString& name) const
    {
        QDir(m_base.path()).mkpath(name);
        return QDir(m_base.path()).filePath(name);
    }
    QString Home() const { return QDir(m_base.path()).filePath(QStringLiteral("home")); }
    QString Started() const { return QDir(m_base.path()).filePath(QStringLiteral("started")); }
    // Nothing was written where the program was started.
    bool StartedIsEmpty() const { return QDir(Started()).isEmpty(); }

private:
    QTemporaryDir m_base {QDir::current().filePath(QStringLiteral("start-folders-XXXXXX"))};
    QByteArray m_savedHome;
    QString m_savedCurrent;
};

// tavo.ini as Open leaves it after choosing folder (empty: no Open yet); false when it could
// not be written.
inline bool RecordOpenedFolder(const QString& folder)
{
    QFile::remove(GetSettingsFilePath(kIniFileName));
    return folder.isEmpty() || WriteIniString(kOpenFolderKey, folder) == 1;
}

// Watches for the file dialog a command shows (the program's own, non-native dialog on the
// offscreen platform), notes the folder it starts in and cancels it, as a user pressing
// Escape would, or, when choose is set, accepts that folder. A dialog that never shows leaves
// folder empty.

class FileDialogProbe {
public:
    FileDialogProbe()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(widget);
                if (!dialog || !dialog->isVisible())
                    continue;
                m_poll.stop(); // the first dialog only: a later one is another probe's
                ++shown;
                folder = dialog->directory().absolutePath();
                if (choose.isEmpty()) {
                    dialog->reject();
                } else {
                    dialog->setDirectory(choose);
                    QMetaObject::invokeMethod(dialog, "accept");
                }
                return;
            }
        });
        m_poll.start(5);
    }

    QString choose;  // the folder to accept; empty: cancel
    int shown = 0;  // 1 once the dialog showed
    QString folder; // where it started

private:
    QTimer m_poll;
};
