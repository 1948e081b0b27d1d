#include "Startup.h"

#include "ExitDeadline.h"
#include "MemoryAllocator.h"
#include "QtSettingsFolder.h"
#include "SingleInstanceGuard.h"
#include "TerminationSignals.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

const QString kInstanceLockName = QStringLiteral("TAVO_INSTANCE");

int TavoMain(int argc, char** argv, const MainWindowFactory& createMainWindow)
{
    TuneMemoryAllocator();

    // The lock records the program's name, by which a lock left by a crashed copy is told
    // from one held by a live process that merely reuses its id.
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (!executable.isEmpty())
        QCoreApplication::setApplicationName(QFileInfo(executable).fileName());

    // Taken before the application object, so a second start needs no display at all.
    CSingleInstanceGuard guard(kInstanceLockName);
    if (guard.IsAlreadyRunning())
        return 0;
    if (!guard.IsHeld())
        std::fprintf(stderr, "tavo: %s; starting without the single-instance check\n", qPrintable(guard.ErrorText()));
    ExitDeadline::Enable();
    if (guard.IsHeld())
        ExitDeadline::RemoveLockAtFastEnd(guard.LockPath());

    QApplication app(argc, argv);
    EndEventLoopOnTerminationSignals(&app);
    KeepQtSettingsInOwnFolder();
    // The command line carries no options.
    return Run(createMainWindow);
}
