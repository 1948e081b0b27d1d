// The safe writer: the new bytes replace the old file whole, and a save is reported done only
// when the card holds the new name.

#include "card/ConfigFileWriter.h"
#include "log_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

TEST(ConfigFileWriter, FailedFolderSyncIsReported)
{
    struct Case {
        const char* what;
        int syncError;
        bool ok;
    };
    const Case cases[] = {
        {"folder synced", 0, true},
        {"the card is gone", EIO, false},
        {"the folder cannot be opened", EACCES, false},
        {"the file system cannot sync folders", EINVAL, true},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("config.bin");
        QByteArray syncedFolder;
        const ConfigWriteResult r = WriteConfigFile(path, QByteArray(64, 'n'), [&](const QByteArray& folder) {
            syncedFolder = folder;
            return c.syncError;
        });
        EXPECT_EQ(r.ok, c.ok) << c.what;
        EXPECT_EQ(r.errorCode, c.ok ? 0 : c.syncError) << c.what;
        EXPECT_EQ(r.errorText.isEmpty(), c.ok) << c.what;
        EXPECT_EQ(syncedFolder, QFile::encodeName(dir.path())) << c.what;
        EXPECT_EQ(ReadAll(path), QByteArray(64, 'n')) << c.what; // the bytes went out either way
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << c.what;
    }
}

TEST(ConfigFileWriter, RealFolderSyncSucceeds)
{
    QTemporaryDir dir;
    EXPECT_EQ(SyncFolder(QFile::encodeName(dir.path())), 0);
    EXPECT_EQ(SyncFolder(QFile::encodeName(dir.filePath("missing"))), ENOENT);
    EXPECT_TRUE(WriteConfigFile(dir.filePath("config.bin"), "abc").ok);
}

// The last word before the rename: the new file is whole beside the old one; a refusal keeps
// the old file and drops the new one.
TEST(ConfigFileWriter, ReplaceCheckDecidesTheRename)
{
    for (const bool agree : {true, false}) {
        SCOPED_TRACE(agree ? "agreed" : "refused");
        QTemporaryDir dir;
        const QString path = dir.filePath("timeset.cfg");
        ASSERT_TRUE(WriteFileAt(path, "old"));
        QStringList beside;
        const ConfigWriteResult r = WriteConfigFile(path, "new", SyncFolder, [&] {
            for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
                beside << QString::fromLatin1(ReadAll(dir.filePath(name)));
            return agree;
        });
        EXPECT_EQ(beside, (QStringList {"new", "old"})) << "asked once, with the new file whole";
        EXPECT_EQ(r.ok, agree);
        EXPECT_EQ(r.errorCode, agree ? 0 : ECANCELED);
        EXPECT_EQ(ReadAll(path), agree ? QByteArray("new") : QByteArray("old"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"timeset.cfg"});
    }
}
