#pragma once
// What the tests of the file dialogs' start folder share: a home and a working folder of the
// test's own, the folder Open recorded, and a probe of the dialog that shows.

#include "app/DialogStartFolder.h"
#include "app/FolderAnswers.h"
#include "app/MountPoints.h"
#include "app/Settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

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

// While it lives, the folder (and everything in it) is a card, mounted there, that has stopped
// answering: the dialogs' question about it is held until the object goes, 30 s at most, and it
// is the only mount point they know. (Only that question: the folder itself stays an ordinary
// one, which Qt's own calls find answering.)
class SilentFolder {
public:
    explicit SilentFolder(const QString& folder)
    {
        const std::lock_guard lock(State().mutex);
        State().prefix = QFile::encodeName(QDir::cleanPath(folder)).toStdString();
        State().released = false;
        SetFolderStatCall(&HeldStat);
        SetMountPointsCall(&CardMountPoint);
    }
    ~SilentFolder()
    {
        SetMountPointsCall(nullptr);
        SetFolderStatCall(nullptr);
        const std::lock_guard lock(State().mutex);
        State().released = true;
        State().changed.notify_all();
    }
    SilentFolder(const SilentFolder&) = delete;
    SilentFolder& operator=(const SilentFolder&) = delete;

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::string prefix;
        bool released = true;
    };
    static Shared& State()
    {
        static Shared shared;
        return shared;
    }
    static QStringList CardMountPoint()
    {
        const std::lock_guard lock(State().mutex);
        return {QFile::decodeName(QByteArray::fromStdString(State().prefix))};
    }
    static int HeldStat(const char* path, struct stat* attributes)
    {
        {
            std::unique_lock lock(State().mutex);
            const std::string& prefix = State().prefix;
            const std::string asked(path);
            if (asked.compare(0, prefix.size(), prefix) == 0
                && (asked.size() == prefix.size() || asked[prefix.size()] == '/'))
                State().changed.wait_for(lock, std::chrono::seconds(30), [] { return State().released; });
        }
        return ::stat(path, attributes);
    }
};

// Runs command and tells how long it took, in milliseconds.
template <class Command>
qint64 MillisecondsOf(Command command)
{
    QElapsedTimer timer;
    timer.start();
    command();
    return timer.elapsed();
}

// A hang, not a speed: the dialog shows within this while the card holds its answer for 30 s.
constexpr qint64 kDialogShowsWithinMs = 10000;

// Watches for the file dialog a command shows (the program's own, non-native dialog), notes
// the folder it starts in and when it showed, and cancels it, as a user pressing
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
                shownAfterMs = m_since.elapsed();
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
        m_since.start();
    }

    QString choose;  // the folder to accept; empty: cancel
    int shown = 0;  // 1 once the dialog showed
    QString folder; // where it started
    qint64 shownAfterMs = -1; // since the probe was made

private:
    QTimer m_poll;
    QElapsedTimer m_since;
};
