#pragma once
// Runs the sample-card maker (tools/samplecard) for the tests that play a card: writes a card
// with the given options into folder. Tests built without the maker skip.

#include <QProcess>
#include <QString>
#include <QStringList>

// True when the maker wrote the card; false when it failed or is not built with the tests.
inline bool MakeSampleCard(const QString& folder, const QStringList& options)
{
#ifdef TAVO_SAMPLECARD_EXE
    QProcess tool;
    tool.start(QStringLiteral(TAVO_SAMPLECARD_EXE), QStringList(options) << folder);
    tool.waitForFinished(180000);
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
#else
    (void)folder;
    (void)options;
    return false;
#endif
}

inline constexpr bool kSampleCardToolBuilt =
#ifdef TAVO_SAMPLECARD_EXE
    true;
#else
    false;
#endif
