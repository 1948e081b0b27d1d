#include "settings_fixture.h"

#include "app/MainRoutine.h"
#include "app/SelectModelDlg.h"
#include "app/Settings.h"
#include "app/SingleInstanceGuard.h"
#include "app/Startup.h"

#include "platform/ui/WinUser.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include <csignal>

namespace {

// Stands in for the main window: closing it ends the program with 1, as Close does.
class ClosingMainWindow : public QWidget {
protected:
    void closeEvent(QCloseEvent*) override { QCoreApplication::exit(1); }
};

bool WaitFor(const std::function<bool()>& condition, int milliseconds = 20000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

QString TempPath(const QTemporaryDir& dir, const char* name)
{
    return dir.path() + QLatin1Char('/') + QLatin1String(name);
}

} // namespace

TEST(StartupSingleInstanceGuard, OnlyALiveHolderCountsAsAnotherInstance)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        CSingleInstanceGuard first(kInstanceLockName, dir.path());
        EXPECT_TRUE(first.IsHeld());
        EXPECT_FALSE(first.IsAlreadyRunning());
        EXPECT_EQ(first.LockPath(), TempPath(dir, "TAVO_INSTANCE"));
        EXPECT_TRUE(QFile::exists(first.LockPath()));

        CSingleInstanceGuard second(kInstanceLockName, dir.path());
        EXPECT_TRUE(second.IsAlreadyRunning());
        EXPECT_FALSE(second.IsHeld());
        EXPECT_TRUE(second.ErrorText().isEmpty());
    }
    // Released with its holder.
    CSingleInstanceGuard third(kInstanceLockName, dir.path());
    EXPECT_TRUE(third.IsHeld());
}

TEST(StartupSingleInstanceGuard, ALockThatCannotBeMadeIsNotAnotherInstance)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(TempPath(dir, "plain-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QDir(dir.path()).mkpath(QStringLiteral("blocked/TAVO_INSTANCE")); // a folder in the lock's place
    const QString folders[] = {QString(), TempPath(dir, "missing/folder"), file.fileName(), TempPath(dir, "blocked")};
    for (const QString& folder : folders) {
        CSingleInstanceGuard guard(kInstanceLockName, folder);
        EXPECT_FALSE(guard.IsAlreadyRunning()) << folder.toStdString();
        EXPECT_FALSE(guard.IsHeld()) << folder.toStdString();
        EXPECT_FALSE(guard.ErrorText().isEmpty()) << folder.toStdString();
    }
}

TEST(StartupSingleInstanceGuard, ALockLeftByACrashedInstanceOrGarbageIsTakenOver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A process that has ended leaves its lock file behind, as a crash would.
    QProcess gone;
    gone.start(QStringLiteral("/bin/true"));
    ASSERT_TRUE(gone.waitForFinished(10000));
    const qint64 deadPid = gone.processId() ? gone.processId() : 999999;
    const QByteArray leftovers[] = {
        QByteArray::number(deadPid) + "\ntavo\n" + QSysInfo::machineHostName().toUtf8() + "\n",
        QByteArray("not a lock at all"),
        QByteArray(),
    };
    for (const QByteArray& content : leftovers) {
        QFile lock(TempPath(dir, "TAVO_INSTANCE"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(content);
        lock.close();

        CSingleInstanceGuard guard(kInstanceLockName, dir.path());
        EXPECT_FALSE(guard.IsAlreadyRunning()) << content.constData();
        EXPECT_TRUE(guard.IsHeld()) << content.constData();
        // ... and it is a working lock again.
        CSingleInstanceGuard second(kInstanceLockName, dir.path());
        EXPECT_TRUE(second.IsAlreadyRunning()) << content.constData();
    }
}

// The real program, started twice with its own runtime and configuration folders.
class StartupProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        ASSERT_TRUE(m_config.isValid());
        QFile::setPermissions(m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QDir().mkpath(m_config.path() + QStringLiteral("/Tavo"));
    }
    void TearDown() override
    {
        for (QProcess* process : {&m_first, &m_second}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
        }
    }

    void Start(QProcess& process)
    {
        process.setProcessEnvironment(m_env);
        process.start(QStringLiteral(TAVO_EXE_PATH), {});
        ASSERT_TRUE(process.waitForStarted(10000));
    }
    QString IniPath() const { return m_config.path() + QStringLiteral("/Tavo/tavo.ini"); }
    void StoreModel(const QByteArray& model)
    {
        QFile ini(IniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[TAVOX]\r\nmodel=" + model + "\r\n");
    }

    QTemporaryDir m_runtime;
    QTemporaryDir m_config;
    QProcessEnvironment m_env;
    QProcess m_first;
    QProcess m_second;
};

TEST_F(StartupProgram, SecondStartReturnsZeroAtOnceWhileTheFirstRuns)
{
    StoreModel("K250");
    Start(m_first);
    const QString lock = m_runtime.path() + QStringLiteral("/TAVO_INSTANCE");
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(lock); }));

    Start(m_second);
    ASSERT_TRUE(m_second.waitForFinished(20000));
    EXPECT_EQ(m_second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_second.exitCode(), 0);
    EXPECT_TRUE(m_second.readAllStandardError().isEmpty()); // silently
    EXPECT_EQ(m_first.state(), QProcess::Running);
}

TEST_F(StartupProgram, TheSessionsEndEndsTheProgramAsCloseDoes)
{
    struct Case {
        const char* name;
        int signalNumber;
        const char* storedModel; // none: a first start, where the Select Model dialog asks
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM, "K250"},
        {"SIGHUP", SIGHUP, "K250"},
        {"SIGINT", SIGINT, "K250"},
        {"SIGTERM while Select Model asks", SIGTERM, nullptr},
    };
    // Under the leak checker a program that ends normally is checked as it ends, and GLib's
    // one-time allocations would change its exit code; the program's own objects are checked
    // by the suites that run them in-process.
    const QString sanitizerOptions = m_env.value(QStringLiteral("ASAN_OPTIONS"));
    m_env.insert(QStringLiteral("ASAN_OPTIONS"), sanitizerOptions + (sanitizerOptions.isEmpty() ? "" : ":") + "detect_leaks=0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(IniPath());
        if (c.storedModel)
            StoreModel(c.storedModel);
        Start(m_first);
        // The launch counter is written once the main routine runs, after the handlers.
        ASSERT_TRUE(WaitFor([&] {
            QFile ini(IniPath());
            return ini.open(QIODevice::ReadOnly) && ini.readAll().contains("ramdom=");
        }));
        ::kill(static_cast<pid_t>(m_first.processId()), c.signalNumber);
        ASSERT_TRUE(m_first.waitForFinished(20000));
        // Left through the event loop, not killed on the spot: what it removes as it ends
        // (its map folder among them) is gone.
        EXPECT_EQ(m_first.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_first.exitCode(), 128 + c.signalNumber);
        EXPECT_TRUE(QDir(m_runtime.path()).entryList({QStringLiteral("tavo-map-*")}, QDir::Dirs).isEmpty());
    }
}

TEST_F(StartupProgram, StartsWithoutTheCheckWhenNoLockCanBeMade)
{
    // A folder where the lock belongs: no lock can be made, and no instance holds one.
    ASSERT_TRUE(QDir(m_runtime.path()).mkdir(QStringLiteral("TAVO_INSTANCE")));

    Start(m_first);
    // The launch counter is written once the main routine runs: the program did start.
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(IniPath()); }));
    EXPECT_EQ(m_first.state(), QProcess::Running);
    m_first.kill();
    m_first.waitForFinished(10000);
    EXPECT_TRUE(m_first.readAllStandardError().contains("starting without the single-instance check"));
}

// The main routine in this process, with a recording factory in place of the main windows.
class StartupMainRoutine : public TempConfigHome {
protected:
    MainWindowFactory Factory(bool create = true)
    {
        return [this, create](const MainWindowStart& start) -> std::unique_ptr<QWidget> {
            m_starts.push_back(start);
            if (!create)
                return nullptr;
            auto window = std::make_unique<ClosingMainWindow>();
            QWidget* shown = window.get();
            // The user closes the main window: the program ends with the window's code.
            QTimer::singleShot(0, shown, [shown] { shown->close(); });
            return window;
        };
    }
    // Answers the Select Model dialog when it shows.
    void AnswerSelectModel(const std::function<void(CSelectModelDlg&)>& act)
    {
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [this, poll, act] {
            if (auto* dlg = qobject_cast<CSelectModelDlg*>(QApplication::activeModalWidget())) {
                ++m_dialogs;
                poll->deleteLater();
                act(*dlg);
            }
        });
        poll->start(10);
    }

    std::vector<MainWindowStart> m_starts;
    int m_dialogs = 0;
};

TEST_F(StartupMainRoutine, StoredModelChoosesTheWindowFamily)
{
    struct Case {
        const char* stored;
        RecorderModel model;
        int family;
    };
    const Case cases[] = {
        {"K250", ModelK250, 0}, {"K210", ModelK210, 0}, {"K220", ModelK220, 1},
        {"K270X", ModelK270X, 1}, {"K300", ModelK300, 1}, {"K310 Mark 2", ModelK310Mark2, 1},
    };
    for (const Case& c : cases) {
        WriteFile(kIniFileName, QByteArray("[TAVOX]\r\nmodel=") + c.stored + "\r\nobd=true\r\nlanguage=korean\r\nramdom=5\r\n");
        m_starts.clear();
        EXPECT_EQ(::Run(Factory()), 1) << c.stored; // the main window's Close quits with 1
        ASSERT_EQ(m_starts.size(), 1u);
        EXPECT_EQ(m_starts[0].model, c.model);
        EXPECT_EQ(m_starts[0].family, c.family);
        EXPECT_EQ(m_starts[0].obdMode, ObdModeObd);
        EXPECT_EQ(m_starts[0].language, LanguageKorean);
        QString counter;
        ReadIniString(QStringLiteral("ramdom"), &counter);
        EXPECT_EQ(counter, QStringLiteral("6")); // advanced once per start
    }
    EXPECT_EQ(m_dialogs, 0);
}

TEST_F(StartupMainRoutine, FirstStartAsksForTheModelAndUsesTheChoice)
{
    AnswerSelectModel([](CSelectModelDlg& dlg) {
        QTest::mouseClick(dlg.GetDlgItem(4113), Qt::LeftButton); // K220 PX
        QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(::Run(Factory()), 1);
    EXPECT_EQ(m_dialogs, 1);
    ASSERT_EQ(m_starts.size(), 1u);
    EXPECT_EQ(m_starts[0].model, ModelK220);
    EXPECT_EQ(m_starts[0].family, 1);
    EXPECT_EQ(m_starts[0].obdMode, ObdModeNormal);
    EXPECT_EQ(m_starts[0].language, LanguageEnglish);
    QString counter;
    ASSERT_EQ(ReadIniString(QStringLiteral("ramdom"), &counter), 0);
    EXPECT_GE(counter.toInt(), 2); // seeded with 1-100, then advanced
    EXPECT_LE(counter.toInt(), 101);
}

TEST_F(StartupMainRoutine, CancelStartsTheOlderFamilyWithoutModelAndAsksAgainNextTime)
{
    WriteFile(kIniFileName, "[TAVOX]\r\nmodel=k210\r\n"); // no rule matches: as no model
    for (int start = 1; start <= 2; ++start) {
        AnswerSelectModel([](CSelectModelDlg& dlg) { QTest::mouseClick(dlg.GetDlgItem(IDCANCEL), Qt::LeftButton); });
        EXPECT_EQ(::Run(Factory()), 1);
        EXPECT_EQ(m_dialogs, start);
        ASSERT_EQ(m_starts.size(), static_cast<std::size_t>(start));
        EXPECT_EQ(m_starts.back().model, ModelNone);
        EXPECT_EQ(m_starts.back().family, 0);
    }
    QString model;
    ReadIniString(QStringLiteral("model"), &model);
    EXPECT_EQ(model, QStringLiteral("k210"));
}

TEST_F(StartupMainRoutine, NoMainWindowMeansExitCodeZero)
{
    WriteFile(kIniFileName, "[TAVOX]\r\nmodel=K240\r\n");
    EXPECT_EQ(::Run(Factory(false)), 0);
    EXPECT_EQ(m_starts.size(), 1u);
}

TEST_F(StartupMainRoutine, QtsOwnTextsFollowTheStoredLanguage)
{
    struct Case {
        const char* stored;
        bool translated;
    };
    const Case cases[] = {{"korean", true}, {"chinese", true}, {"english", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteFile(kIniFileName, QByteArray("[TAVOX]\r\nmodel=K240\r\nlanguage=") + c.stored + "\r\n");
        QString cancelText;
        const MainWindowFactory standardButtons = [&](const MainWindowStart&) -> std::unique_ptr<QWidget> {
            QDialogButtonBox box(QDialogButtonBox::Cancel);
            cancelText = box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'));
            return nullptr;
        };
        ::Run(standardButtons);
        EXPECT_EQ(cancelText != QStringLiteral("Cancel"), c.translated) << cancelText.toStdString();
        // The next start of this process begins without the translation.
        qDeleteAll(qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
    }
}
