#pragma once
// What the tests of the file dialogs' start folder share: a home and a working folder of the
// test's own, the folder Open recorded, and a probe of the dialog that shows.

#include "app/DialogStartFolder.h"
#include "app/FolderAnswers.h"
#include "app/MountPoints.h"
#include "app/ResourceManager.h"
#include "app/Settings.h"
#include "platform/CardState.h"
#include "platform/CardTimeLimits.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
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

// While it lives, the folder is a card's mount point, the only one the dialogs know, and a card
// of its own (CCardState::AddCardFolder): what they ask on it, by its path or through a link,
// goes through the card's checks. (The folder stays an ordinary one.)
class CardMountPoint {
public:
    explicit CardMountPoint(const QString& mountPoint) : m_card(QFile::encodeName(QDir::cleanPath(mountPoint)).toStdString())
    {
        Point() = QDir::cleanPath(mountPoint);
        SetMountPointsCall(&Points);
        CCardState::AddCardFolder(m_card);
    }
    ~CardMountPoint()
    {
        CCardState::RemoveCardFolder(m_card);
        SetMountPointsCall(nullptr);
    }
    CardMountPoint(const CardMountPoint&) = delete;
    CardMountPoint& operator=(const CardMountPoint&) = delete;

private:
    static QString& Point()
    {
        static QString point;
        return point;
    }
    static QStringList Points() { return {Point()}; }

    const std::string m_card;
};

// While it lives, the folder (and everything in it) lies on a card, mounted at card (the folder
// itself unless given), that has stopped answering about it: the dialogs' question about it, by
// its path or through a link that leads there, is held until the object goes, 30 s at most,
// while the rest of the card answers, as a card's root does from the system's cache. (Only that
// question: the folder itself stays an ordinary one, which Qt's own calls find answering.)
class SilentFolder {
public:
    explicit SilentFolder(const QString& folder, const QString& card = QString())
        : m_card(card.isEmpty() ? folder : card)
    {
        const std::lock_guard lock(State().mutex);
        State().prefix = QFile::encodeName(QDir::cleanPath(folder)).toStdString();
        State().released = false;
        State().held = 0;
        SetFolderStatCall(&HeldStat);
    }
    ~SilentFolder()
    {
        SetFolderStatCall(nullptr);
        const std::lock_guard lock(State().mutex);
        State().released = true;
        State().changed.notify_all();
    }
    SilentFolder(const SilentFolder&) = delete;
    SilentFolder& operator=(const SilentFolder&) = delete;

    // How many questions the card held so far.
    int Held() const
    {
        const std::lock_guard lock(State().mutex);
        return State().held;
    }

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::string prefix;
        bool released = true;
        int held = 0;
    };
    static Shared& State()
    {
        static Shared shared;
        return shared;
    }
    static int HeldStat(const char* path, struct stat* attributes)
    {
        {
            std::unique_lock lock(State().mutex);
            const std::string& prefix = State().prefix;
            if (Under(path, prefix) || Under(Physical(path), prefix)) {
                ++State().held;
                State().changed.wait_for(lock, std::chrono::seconds(30), [] { return State().released; });
            }
        }
        return ::stat(path, attributes);
    }

    static bool Under(const std::string& path, const std::string& folder)
    {
        return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
    }
    // Where path leads, its links followed; the path itself when it leads nowhere.
    static std::string Physical(const char* path)
    {
        char* real = ::realpath(path, nullptr);
        const std::string physical = real ? real : path;
        std::free(real);
        return physical;
    }

    CardMountPoint m_card;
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
// Showing within a bound is what the folder check promises; the bound is far beyond the check's
// limit, so a loaded machine cannot miss it, and far short of the hold.
constexpr qint64 kDialogShowsWithinMs = 10000;
static_assert(kDialogShowsWithinMs >= 10 * CardTimeLimits::kFolderCheck.count());

// The program's text for a card that does not answer, put in the resources as the program loads
// it: a test that looks for the dialogs' notice calls this first.
inline const QString kCardNotAnsweringNotice = QStringLiteral("The SD card does not answer.");
inline void LoadCardNotAnsweringText()
{
    GetResourceManager()->SetText(12023, kCardNotAnsweringNotice);
}

// Whether a file dialog shows (or, not shown yet, will show) that the card does not answer.
inline bool SaysCardDoesNotAnswer(const QFileDialog& dialog)
{
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    return std::any_of(labels.begin(), labels.end(), [&](const QLabel* label) {
        return label->isVisibleTo(&dialog) && label->text() == kCardNotAnsweringNotice;
    });
}

// Watches for the file dialog a command shows (the program's own, non-native dialog), notes
// the folder it starts in, when it showed and whether it said the card does not answer, and
// cancels it, as a user pressing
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
                saidCardDoesNotAnswer = SaysCardDoesNotAnswer(*dialog);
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
    bool saidCardDoesNotAnswer = false;

private:
    QTimer m_poll;
    QElapsedTimer m_since;
};
