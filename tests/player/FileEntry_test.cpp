// The recording folder scanner on real temporary trees: what it takes, how deep it goes, the
// order of the flat result, links (never followed into folders), hidden entries, empty folders.

#include "player/ExtensionFilter.h"
#include "player/FileEntry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileEntryTest : public ::testing::Test {
protected:
    QString Path(const QString& relative) const { return m_dir.filePath(relative); }
    void Touch(const QString& relative) const
    {
        QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
        QFile f(Path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << relative.toStdString();
    }
    void MakeFolder(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(Path(relative))); }
    // The scanned paths relative to the temporary folder.
    QStringList ScanRelative(const QString& folder, const QString& extension = QStringLiteral("avi")) const
    {
        CFileEntry root;
        EXPECT_TRUE(CFileEntry::Open(Path(folder), &root));
        const CExtensionFilter filter(extension);
        EXPECT_TRUE(root.Scan(false, &filter));
        QStringList out;
        for (const CFileEntry& child : root.m_children)
            out << QDir(m_dir.path()).relativeFilePath(child.GetPath());
        return out;
    }

    QTemporaryDir m_dir;
};

TEST(ExtensionFilterTest, TakesTheExtensionInAnyCaseAndNothingElse)
{
    const CExtensionFilter filter(QStringLiteral("avi"));
    struct Case {
        const char* name;
        bool folder;
        bool taken;
    } cases[] = {
        {"CLIP.AVI", false, true}, {"clip.Avi", false, true}, {"clip.avi", false, true}, {".avi", false, true},
        {"clip.avi.bak", false, false}, {"clip", false, false}, {"clipavi", false, false}, {"clip.mp4", false, false},
        {"old.avi", true, false},
    };
    for (const Case& c : cases) {
        CFileEntry entry;
        entry.m_folder = QStringLiteral("/card");
        entry.m_findData.cFileName = QString::fromLatin1(c.name);
        entry.m_findData.dwFileAttributes = c.folder ? FILE_ATTRIBUTE_DIRECTORY : 0;
        EXPECT_EQ(filter.Matches(&entry), c.taken) << c.name;
    }
}

TEST_F(FileEntryTest, OpenRefusesEmptyAndMissingPathsAndNamesTheTop)
{
    CFileEntry entry;
    EXPECT_FALSE(CFileEntry::Open(QString(), &entry));
    EXPECT_FALSE(CFileEntry::Open(Path("missing"), &entry));
    EXPECT_TRUE(entry.IsEmpty());

    ASSERT_TRUE(CFileEntry::Open(QStringLiteral("/"), &entry));
    EXPECT_EQ(entry.GetPath(), QStringLiteral("/"));
    EXPECT_TRUE(entry.IsFolder());
    ASSERT_TRUE(CFileEntry::Open(QStringLiteral("/tmp/"), &entry));
    EXPECT_EQ(entry.m_folder, QStringLiteral("/"));
    EXPECT_EQ(entry.GetPath(), QStringLiteral("/tmp"));

    Touch("a.avi");
    ASSERT_TRUE(CFileEntry::Open(Path("a.avi"), &entry));
    EXPECT_FALSE(entry.Scan(false, nullptr)) << "a file cannot be scanned";
}

TEST_F(FileEntryTest, CollectsEveryDepthIntoOneListOrderedByPath)
{
    Touch("card/z.avi");
    Touch("card/DCIM/alwa_20200101_120000_F.avi");
    Touch("card/DCIM/alwa_20200101_120000_R.AVI");
    Touch("card/DCIM/notes.txt");
    Touch("card/a/b/c/deep.avi");
    Touch("card/old.avi/inside.avi"); // a folder named like a recording is descended
    Touch("card/.hidden.avi");
    Touch("card/.trash/x.avi");
    Touch("card/B/a.avi");
    MakeFolder("card/empty");
    EXPECT_EQ(ScanRelative("card"), (QStringList {
        "card/.hidden.avi", "card/.trash/x.avi", "card/B/a.avi",
        "card/DCIM/alwa_20200101_120000_F.avi", "card/DCIM/alwa_20200101_120000_R.AVI",
        "card/a/b/c/deep.avi", "card/old.avi/inside.avi", "card/z.avi",
    }));
}

TEST_F(FileEntryTest, EmptyFolderGivesNoChildren)
{
    MakeFolder("empty/sub");
    Touch("empty/sub/readme.txt");
    EXPECT_TRUE(ScanRelative("empty").isEmpty());
}

TEST_F(FileEntryTest, LinksToFoldersAreNotFollowedSoACycleEnds)
{
    Touch("card/DCIM/a.avi");
    Touch("outside/b.avi");
    ASSERT_TRUE(QFile::link(Path("card"), Path("card/DCIM/loop")));      // back up the tree
    ASSERT_TRUE(QFile::link(Path("outside"), Path("card/elsewhere")));   // to another tree
    ASSERT_TRUE(QFile::link(Path("outside/b.avi"), Path("card/link.avi"))); // a file
    ASSERT_TRUE(QFile::link(Path("gone.avi"), Path("card/dangling.avi")));
    EXPECT_EQ(ScanRelative("card"), (QStringList {"card/DCIM/a.avi", "card/link.avi"}));
}

// Names are bytes on Linux: a card written by another system can hold names that are not
// UTF-8. Such a name cannot be spelt as a path the program could open again, so the scan
// leaves it out (with what lies below it) rather than list a recording that never plays.
TEST_F(FileEntryTest, NamesThatAreNotUtf8AreLeftOutNotListedUnreachable)
{
    Touch("card/DCIM/a.avi");
    const QByteArray card = QFile::encodeName(Path("card"));
    const QByteArray folders[] = {card + "/caf\xe9", card + "/ok"};
    const QByteArray files[] = {card + "/DCIM/b\xe9.avi", card + "/caf\xe9/c.avi", card + "/ok/d\xff\xfe.avi", card + "/ok/e.avi"};
    // QTemporaryDir cannot spell these names either, so they go by their bytes.
    struct RemoveByBytes {
        const QByteArray (&folders)[2];
        const QByteArray (&files)[4];
        ~RemoveByBytes()
        {
            for (const QByteArray& file : files)
                ::unlink(file.constData());
            for (const QByteArray& folder : folders)
                ::rmdir(folder.constData());
        }
    } cleanup {folders, files};
    for (const QByteArray& folder : folders)
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    for (const QByteArray& file : files) {
        const int fd = ::open(file.constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0) << file.constData();
        ::close(fd);
    }
    const QStringList listed = ScanRelative("card");
    EXPECT_EQ(listed, (QStringList {"card/DCIM/a.avi", "card/ok/e.avi"}));
    for (const QString& path : listed)
        EXPECT_TRUE(QFile::exists(Path(path))) << path.toStdString();
}

// Only files and folders are listed: a pipe named like a recording would make the first read
// of it wait for a writer forever, and the window with it.
TEST_F(FileEntryTest, PipesAndLinksToThemAreNotListed)
{
    Touch("card/a.avi");
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("card/pipe.avi")).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(Path("card/pipe.avi"), Path("card/to-pipe.avi")));
    ASSERT_TRUE(QFile::link(Path("card/a.avi"), Path("card/to-file.avi")));
    EXPECT_EQ(ScanRelative("card"), (QStringList {"card/a.avi", "card/to-file.avi"}));
}

TEST_F(FileEntryTest, SecondScanStartsAfresh)
{
    Touch("card/a.avi");
    CFileEntry root;
    ASSERT_TRUE(CFileEntry::Open(Path("card"), &root));
    const CExtensionFilter filter(QStringLiteral("avi"));
    ASSERT_TRUE(root.Scan(false, &filter));
    ASSERT_TRUE(root.Scan(false, &filter));
    EXPECT_EQ(root.m_children.size(), 1u);
}

// The scan orders its result exactly as CompareScanPaths orders the paths, also for names
// that hold characters below the separator, other scripts and characters outside the basic
// plane (ordered by UTF-16 code unit, so U+1F600 comes before U+FF01).
TEST_F(FileEntryTest, ScanOrderIsThePathOrderForAnyName)
{
    const QStringList names {
        "A/x.avi", "A/B/x.avi", "A/B!.avi", "A/B/C/x.avi", "A!.avi", "A!/x.avi", "A x.avi", "A-/x.avi", "A.avi",
        "A.b/x.avi", "AB/x.avi", "a/x.avi", "a.avi", "B/x.avi", QString::fromUtf8("\xC3\xA9/x.avi"),
        QString::fromUtf8("\xED\x95\x9C.avi"), QString::fromUtf8("\xF0\x9F\x98\x80/x.avi"),
        QString::fromUtf8("\xEF\xBC\x81.avi"), QString::fromUtf8("\xEF\xBC\x81/x.avi"), "~.avi",
    };
    for (const QString& name : names)
        Touch("card/" + name);
    QStringList expected;
    for (const QString& name : names)
        expected << "card/" + name;
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) { return CompareScanPaths(a, b) < 0; });
    EXPECT_EQ(ScanRelative("card"), expected);
    EXPECT_LT(expected.indexOf(QString::fromUtf8("card/\xF0\x9F\x98\x80/x.avi")), expected.indexOf(QString::fromUtf8("card/\xEF\xBC\x81.avi")));
    EXPECT_EQ(expected.mid(0, 5), (QStringList {"card/A/B/C/x.avi", "card/A/B/x.avi", "card/A/B!.avi", "card/A/x.avi", "card/A x.avi"}));
}

// The recorder's folders and names sort the same with '/' as with the recorder's '\'; where
// the two differ (a folder name that another begins with), the folder's own entries come first.
TEST(ScanOrderTest, RecorderLayoutSortsAsWithBackslashes)
{
    const QStringList recorder {
        "/card/DCIM/alwa_20200101_120000_F.avi", "/card/DCIM/alwa_20200101_120000_R.avi",
        "/card/DCIM/alwa_20200101_120100_F.avi", "/card/DCIM/event_20191231_235959_F.avi",
        "/card/DCIM/EVENT/event_20200101_120000_F.avi", "/card/DCIM/NORMAL/alwa_20200101_115900_F.avi",
        "/card/DCIM/motion_20200101_000000_R.avi", "/card/DCIM/user_20200102_000000_F.avi",
        "/card/alwa_20200101_120000_F.avi", "/card/A/x.avi", "/card/B/a.avi", "/card/a/a.avi",
    };
    QStringList withSlash = recorder, withBackslash = recorder;
    std::sort(withSlash.begin(), withSlash.end(), [](const QString& a, const QString& b) { return CompareScanPaths(a, b) < 0; });
    std::sort(withBackslash.begin(), withBackslash.end(), [](QString a, QString b) {
        return a.replace('/', '\\') < b.replace('/', '\\');
    });
    EXPECT_EQ(withSlash, withBackslash);

    EXPECT_LT(CompareScanPaths("/card/DCIM/x.avi", "/card/DCIM0/x.avi"), 0);
    EXPECT_LT(CompareScanPaths("/card/DCIM/x.avi", "/card/DCIM-old/x.avi"), 0);
    EXPECT_LT(CompareScanPaths("/card/A/x.avi", "/card/AB/x.avi"), 0);
    EXPECT_LT(CompareScanPaths("/card/A", "/card/A/x.avi"), 0);
    EXPECT_EQ(CompareScanPaths("/card/A", "/card/A"), 0);

    // At equal paths a folder comes first.
    CFileEntry folder, file;
    folder.m_folder = file.m_folder = QStringLiteral("/card");
    folder.m_findData.cFileName = file.m_findData.cFileName = QStringLiteral("x.avi");
    folder.m_findData.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    EXPECT_TRUE(folder.IsBefore(file));
    EXPECT_FALSE(file.IsBefore(folder));
    EXPECT_FALSE(file.IsBefore(file));
}

} // namespace
