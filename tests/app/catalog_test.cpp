// Language catalogs: the file format, the lookup (beside the program, then the data folder,
// never the working directory) and the three shipped catalogs.

#include "app/LanguageCatalog.h"
#include "app/ResourceManager.h"
#include "app/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// On a failed open, ASSERT_TRUE returns only from this helper. The calling test keeps running and
// fails later on the missing file.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(data);
}

// Runs a test body in another working directory and comes back.
class WorkingDirectory {
public:
    // The constructor records the current directory before switching, and the destructor restores
    // it, so a failing test does not leave later tests running in a temporary folder.
    explicit WorkingDirectory(const QString& path) : m_previous(QDir::currentPath()) { QDir::setCurrent(path); }
    ~WorkingDirectory() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

TEST(CatalogTest, ParsesLinesEscapesAndSkipsJunk)
{
    CLanguageCatalog catalog;
    // The input starts with a UTF-8 byte-order mark; each entry is an id, a tab and the text.
    catalog.Parse("\xEF\xBB\xBF"
                  "# comment\n"
                  "12000\tOK\r\n"
                  "371\tfirst\\nsecond\\r\\nthird\n"
                  "372\tback\\\\slash \\q kept\n"
                  "373\t  spaced  \n"
                  "374\t\n"
                  "not a line\n"
                  "x12\tbad id\n"
                  "70000\tout of range\n"
                  "\tno id\n"
                  "375\tfirst\n"
                  "375\tsecond");
    EXPECT_EQ(catalog.Text(12000), QStringLiteral("OK"));
    EXPECT_EQ(catalog.Text(371), QStringLiteral("first\nsecond\r\nthird"));
    // Only backslash-n, backslash-r and a doubled backslash are translated; an unknown pair such
    // as backslash-q is kept as written.
    EXPECT_EQ(catalog.Text(372), QStringLiteral("back\\slash \\q kept"));
    EXPECT_EQ(catalog.Text(373), QStringLiteral("  spaced  "));
    // An id with an empty text still counts as present.
    EXPECT_TRUE(catalog.Contains(374));
    EXPECT_TRUE(catalog.Text(374).isEmpty());
    // A repeated id keeps its last text.
    EXPECT_EQ(catalog.Text(375), QStringLiteral("second"));
    // 70000 is out of range and is dropped, not wrapped to 70000 - 65536 = 4464.
    EXPECT_FALSE(catalog.Contains(70000 - 65536));
    // The six are 12000 and 371 to 375. The comment, the lines without a tab or a numeric id and
    // the out-of-range id add nothing.
    EXPECT_EQ(catalog.Count(), 6);
}

TEST(CatalogTest, LanguagesMapToTheirFiles)
{
    // Indices 0, 1 and 2 name the three shipped files; any other index, negative ones too, gives
    // an empty name.
    EXPECT_EQ(CLanguageCatalog::FileNameForLanguage(0), QStringLiteral("korLang.lang"));
    EXPECT_EQ(CLanguageCatalog::FileNameForLanguage(1), QStringLiteral("engLang.lang"));
    EXPECT_EQ(CLanguageCatalog::FileNameForLanguage(2), QStringLiteral("chnLang.lang"));
    EXPECT_TRUE(CLanguageCatalog::FileNameForLanguage(3).isEmpty());
    EXPECT_TRUE(CLanguageCatalog::FileNameForLanguage(-1).isEmpty());
}

TEST(CatalogTest, FindTakesTheFirstFolderThatHoldsTheFile)
{
    QTemporaryDir first;
    QTemporaryDir second;
    WriteFile(second.filePath(QStringLiteral("engLang.lang")), "12000\tsecond\n");
    // Folders are searched in list order. At first only the second folder holds the file; once the
    // first holds it too, the first wins.
    EXPECT_EQ(CLanguageCatalog::Find(QStringLiteral("engLang.lang"), {first.path(), second.path()}),
        QDir(second.path()).filePath(QStringLiteral("engLang.lang")));
    WriteFile(first.filePath(QStringLiteral("engLang.lang")), "12000\tfirst\n");
    EXPECT_EQ(CLanguageCatalog::Find(QStringLiteral("engLang.lang"), {first.path(), second.path()}),
        QDir(first.path()).filePath(QStringLiteral("engLang.lang")));
    // A folder part in the name could leave the folders: refused.
    EXPECT_TRUE(CLanguageCatalog::Find(QStringLiteral("../engLang.lang"), {first.path()}).isEmpty());
    // An empty name finds nothing, even though the folder exists.
    EXPECT_TRUE(CLanguageCatalog::Find(QString(), {first.path()}).isEmpty());
}

TEST(CatalogTest, DefaultFoldersAreTheProgramsFolderThenTheDataFolder)
{
    const QStringList folders = CLanguageCatalog::DefaultFolders();
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders[0], QCoreApplication::applicationDirPath());
    // Both folders must be absolute, so neither is resolved against the working directory.
    EXPECT_TRUE(folders[1].endsWith(QStringLiteral("/tavo/lang")));
    for (const QString& folder : folders)
        EXPECT_FALSE(QDir::isRelativePath(folder)) << folder.toStdString();
}

TEST(CatalogTest, WorkingDirectoryIsNeverSearched)
{
    // A catalog planted in the working directory must not be picked up, whatever the
    // folder list says.
    QTemporaryDir planted;
    for (const char* name : {"korLang.lang", "engLang.lang", "chnLang.lang"})
        WriteFile(planted.filePath(QString::fromLatin1(name)), "12000\tPLANTED\n299\tPLANTED\n");
    // This is declared after the temporary folder, so it is destroyed first and the working
    // directory is restored before that folder is removed.
    WorkingDirectory cwd(planted.path());

    // Each list reaches the working directory only through a relative or empty path: a dot, an
    // empty string, or a bare name plus dot-slash.
    for (const QStringList& folders : {QStringList{QStringLiteral(".")}, QStringList{QString()}, QStringList{QStringLiteral("lang"), QStringLiteral("./")}}) {
        EXPECT_TRUE(CLanguageCatalog::Find(QStringLiteral("engLang.lang"), folders).isEmpty());
        // Clearing before each load keeps a text from an earlier pass from passing the check.
        GetResourceManager()->Clear();
        SkinLoadOptions options;
        options.catalogFolders = folders;
        EXPECT_FALSE(LoadSkinResourcesForFamily(SkinFamilyAvi, 1, options));
        EXPECT_NE(GetText(12000), QStringLiteral("PLANTED"));
    }
    CLanguageCatalog relative;
    // A bare file name is not looked up in the working directory, even though the planted file is
    // there.
    EXPECT_FALSE(relative.Load(QStringLiteral("engLang.lang")));
    EXPECT_EQ(relative.Count(), 0);

    // The default search reaches the catalog beside the program, not the planted one.
    GetResourceManager()->Clear();
    SkinLoadOptions defaults;
    defaults.pauseAfterText = [] {};
    // With the default folders, the English catalog beside the test program is loaded, and its
    // text for 12000 is OK.
    EXPECT_TRUE(LoadSkinResourcesForFamily(SkinFamilyAvi, 1, defaults));
    EXPECT_EQ(GetText(12000), QStringLiteral("OK"));
    // Cleared so that later tests start without these texts.
    GetResourceManager()->Clear();
}

TEST(CatalogTest, MissingFileLoadsNothing)
{
    CLanguageCatalog catalog;
    // The catalog is parsed first, so the zero count shows that a failed Load also drops the
    // entries already there.
    catalog.Parse("1\tone\n");
    EXPECT_FALSE(catalog.Load(QStringLiteral("/nonexistent-tavo/engLang.lang")));
    EXPECT_EQ(catalog.Count(), 0);
    EXPECT_TRUE(catalog.Path().isEmpty());
}

// The catalogs shipped with the program.

QStringList FormatFields(const QString& text)
{
    // Matches printf-style fields: flags, width, an optional precision, then one of d, f, s, x, u
    // or %. For example, 'Saved %-3d of %s, 50%%' gives %-3d, %s and %%.
    static const QRegularExpression field(QStringLiteral("%[-+ #0]*[0-9]*(?:\\.[0-9]+)?[dfsxu%]"));
    QStringList fields;
    for (auto it = field.globalMatch(text); it.hasNext();)
        fields << it.next().captured();
    return fields;
}

TEST(CatalogTest, ShippedCatalogsHoldEveryTextOfTheFrameAndMainWindow)
{
    std::vector<int> required;
    // 239 to 380 without 300 is 141 ids; adding 12000 to 12006 and the three 155xx ids makes 151
    // required ids.
    for (int id = 239; id <= 380; ++id) {
        if (id != 300)
            required.push_back(id);
    }
    for (int id = 12000; id <= 12006; ++id)
        required.push_back(id);
    for (int id : {15512, 15513, 15517})
        required.push_back(id);

    for (int language : {0, 1, 2}) {
        const QString name = CLanguageCatalog::FileNameForLanguage(language);
        CLanguageCatalog catalog;
        // TAVO_SOURCE_DIR points at the source tree, so this reads the catalogs as kept with the
        // sources, not the copies beside the program.
        ASSERT_TRUE(catalog.Load(QDir(QStringLiteral(TAVO_SOURCE_DIR "/res/lang")).filePath(name))) << name.toStdString();
        for (int id : required) {
            SCOPED_TRACE(testing::Message() << name.toStdString() << " id " << id);
            ASSERT_TRUE(catalog.Contains(id));
            const QString text = catalog.Text(id);
            EXPECT_FALSE(text.trimmed().isEmpty());
            EXPECT_LE(text.size(), 255);
            // The callers format these texts with the own table's fields.
            if (OwnStringExists(id)) {
                // The field lists must match in order and count, so a translation cannot reorder
                // or drop a %d.
                EXPECT_EQ(FormatFields(text), FormatFields(LoadOwnString(id, StringCopy::Neutral)));
            }
        }
        // Id 300, left out of the required list, must be missing from every catalog.
        EXPECT_FALSE(catalog.Contains(300)) << name.toStdString();
    }
}

TEST(CatalogTest, ShippedCatalogsAreCopiedBesideTheProgram)
{
    for (int language : {0, 1, 2}) {
        const QString name = CLanguageCatalog::FileNameForLanguage(language);
        QFile source(QDir(QStringLiteral(TAVO_SOURCE_DIR "/res/lang")).filePath(name));
        QFile beside(QDir(QCoreApplication::applicationDirPath()).filePath(name));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        ASSERT_TRUE(beside.open(QIODevice::ReadOnly)) << name.toStdString();
        // The copies must match the sources byte for byte; applicationDirPath here is the folder
        // of the test program.
        EXPECT_EQ(source.readAll(), beside.readAll()) << name.toStdString();
    }
}

} // namespace
