// The UI resource store: reads of keys never stored, the fill of each main-window family,
// texts from a language catalog or from the own string table, the 255-character cut and the
// fonts.

#include "app/ResourceManager.h"
#include "app/SkinImage.h"
#include "app/StringTable.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

namespace {

// Each test starts and ends with an emptied store. Loads search only a private temporary folder
// for catalogs, so a catalog exists only when the test itself wrote one.
class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // GetResourceManager returns the same object on every call, so without this the entries of
        // an earlier test would show through.
        GetResourceManager()->Clear();
        // With catalogFolders set to the temporary folder, a load finds a catalog only after
        // WriteCatalog has put one there.
        m_options.catalogFolders = {m_dir.path()};
        // Counts each call of the pause hook, so a test can compare the total with the number of
        // texts a family lists.
        m_options.pauseAfterText = [this] { ++m_pauses; };
    }
    void TearDown() override { GetResourceManager()->Clear(); }

    // The file name picks the language (korLang for 0, engLang for 1, chnLang for 2, as the tests
    // below use them). Each line is an id, a tab and the text, and a literal backslash-n in the
    // text is read back as a line break.
    void WriteCatalog(const QString& name, const QByteArray& text)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir m_dir;
    SkinLoadOptions m_options;
    int m_pauses = 0;
};

// A read of an unknown key returns empty or null but still inserts one entry of its kind, so every
// count goes from 0 to 1.
TEST_F(ResourceManagerTest, KeysNeverStoredReadEmptyAndLeaveAnEntry)
{
    CResourceManager* store = GetResourceManager();
    EXPECT_TRUE(store->GetText(4321).isEmpty());
    EXPECT_EQ(store->GetFont(77), nullptr);
    EXPECT_EQ(store->GetImage(88), nullptr);
    EXPECT_EQ(store->TextCount(), 1u);
    EXPECT_EQ(store->FontCount(), 1u);
    EXPECT_EQ(store->ImageCount(), 1u);
    EXPECT_EQ(GetResourceManager(), store);
}

TEST_F(ResourceManagerTest, SecondStoreReplacesTheEntry)
{
    CResourceManager* store = GetResourceManager();
    store->SetText(5, QStringLiteral("one"));
    store->SetText(5, QStringLiteral("two"));
    EXPECT_EQ(store->GetText(5), QStringLiteral("two"));
    // The second image is made before anything is stored, so its pointer can be compared once it
    // has replaced the first under key 9.
    CSkinImage* second = CreateSkinImage(QStringLiteral("b.bmp"), 0, CLR_NONE);
    store->SetImage(9, CreateSkinImage(QStringLiteral("a.bmp"), 0, CLR_NONE));
    store->SetImage(9, second);
    EXPECT_EQ(store->GetImage(9), second);
    store->SetImage(9, second); // storing the same image again keeps it
    EXPECT_EQ(store->GetImage(9)->Name(), QStringLiteral("b.bmp"));
}

TEST_F(ResourceManagerTest, WithoutCatalogTextsComeFromTheOwnTable)
{
    // No catalog exists for language 1 here, so the load reports false, texts fall back to the own
    // string table and the pause hook is never called.
    EXPECT_FALSE(LoadSkinResourcesForFamily(SkinFamilyAvi, 1, m_options));
    EXPECT_EQ(m_pauses, 0); // no pause without a catalog
    const StringCopy copy = SystemStringCopy();
    // Each id must equal what LoadOwnString returns for it from the same SystemStringCopy.
    for (int id : {239, 288, 296, 311, 353, 373})
        EXPECT_EQ(GetText(id), LoadOwnString(id, copy)) << id;
    // Ids that only the catalogs hold, and 300, which is never loaded.
    for (int id : {241, 256, 258, 282, 283, 298, 299, 300, 374, 375, 380, 12000, 12006, 15512})
        EXPECT_TRUE(GetText(id).isEmpty()) << id;
}

TEST_F(ResourceManagerTest, CatalogTextsReplaceTheOwnTableAndAreCut)
{
    // A 300-character text checks the cut: the store keeps only the first 255 characters, so id
    // 12003 reads back as 255 x's.
    const QString longText(300, QLatin1Char('x'));
    WriteCatalog(QStringLiteral("engLang.lang"),
        "12000\tOK\n"
        "299\tSelect Model\n"
        "300\tnever loaded\n"
        "12003\t" + longText.toUtf8() + "\n"
        "375\tLine one\\nline two\n");
    // Language 1 finds engLang.lang and returns true; from then on the catalog, not the own table,
    // supplies every text.
    EXPECT_TRUE(LoadSkinResourcesForFamily(SkinFamilyAvi, 1, m_options));
    EXPECT_EQ(GetText(12000), QStringLiteral("OK"));
    EXPECT_EQ(GetText(299), QStringLiteral("Select Model"));
    EXPECT_EQ(GetText(12003), QString(255, QLatin1Char('x')));
    EXPECT_EQ(GetText(375), QStringLiteral("Line one\nline two"));
    // 300 is in the catalog, but the older family's id list lacks it (see
    // TextIdListsOfTheTwoFamilies), so the load never stores it.
    EXPECT_TRUE(GetText(300).isEmpty());
    // With a catalog, an id it lacks is empty even when the own table has it.
    EXPECT_TRUE(GetText(288).isEmpty());
}

TEST_F(ResourceManagerTest, EachCatalogTextIsFollowedByAPause)
{
    // The catalog holds only one line, yet the pause count still equals the full length of the
    // family's id list, repeats included (491 and 507 entries against 450 and 465 distinct ids).
    WriteCatalog(QStringLiteral("korLang.lang"), "12000\t\xED\x99\x95\xEC\x9D\xB8\n");
    // A pause after each text the family lists (TextIdListsOfTheTwoFamilies counts them).
    EXPECT_TRUE(LoadSkinResourcesForFamily(SkinFamilyAvi, 0, m_options));
    EXPECT_EQ(std::size_t(m_pauses), SkinTextIds(SkinFamilyAvi).size());
    EXPECT_EQ(GetText(12000), QString::fromUtf8("\xED\x99\x95\xEC\x9D\xB8"));
    // Both the store and the counter are reset, so the second family's load starts empty and its
    // pauses are not added to the first count.
    GetResourceManager()->Clear();
    m_pauses = 0;
    EXPECT_TRUE(LoadSkinResourcesForFamily(SkinFamilyMp4, 0, m_options));
    EXPECT_EQ(std::size_t(m_pauses), SkinTextIds(SkinFamilyMp4).size());
}

TEST_F(ResourceManagerTest, LanguagePicksItsCatalog)
{
    // Three catalogs lie side by side with different texts for id 12000, so each language number
    // must be shown to pick its own file: 0 gives "ko", 1 "en" and 2 "zh".
    WriteCatalog(QStringLiteral("korLang.lang"), "12000\tko\n");
    WriteCatalog(QStringLiteral("engLang.lang"), "12000\ten\n");
    WriteCatalog(QStringLiteral("chnLang.lang"), "12000\tzh\n");
    const std::pair<int, const char*> cases[] = {{0, "ko"}, {1, "en"}, {2, "zh"}};
    for (const auto& [language, text] : cases) {
        GetResourceManager()->Clear();
        EXPECT_TRUE(LoadSkinResourcesForFamily(SkinFamilyMp4, language, m_options));
        EXPECT_EQ(GetText(12000), QString::fromLatin1(text)) << language;
    }
    // Any other language loads no catalog.
    for (int language : {-1, 3}) {
        // Languages -1 and 3 load none of the three files present and return false.
        GetResourceManager()->Clear();
        EXPECT_FALSE(LoadSkinResourcesForFamily(SkinFamilyMp4, language, m_options)) << language;
        EXPECT_TRUE(GetText(12000).isEmpty());
    }
}

TEST_F(ResourceManagerTest, TextIdListsOfTheTwoFamilies)
{
    // The lists may repeat ids, 491 entries holding 450 distinct ids and 507 holding 465, so
    // membership is checked through sets.
    const std::vector<int> older = SkinTextIds(SkinFamilyAvi);
    const std::vector<int> newer = SkinTextIds(SkinFamilyMp4);
    EXPECT_EQ(older.size(), 491u);
    EXPECT_EQ(newer.size(), 507u);
    const std::set<int> olderIds(older.begin(), older.end());
    const std::set<int> newerIds(newer.begin(), newer.end());
    EXPECT_EQ(olderIds.size(), 450u);
    EXPECT_EQ(newerIds.size(), 465u);
    // The older list lacks 300, 15418 and 15435, while the newer list has 15418 and 15448.
    EXPECT_FALSE(olderIds.count(300));
    EXPECT_FALSE(olderIds.count(15418));
    EXPECT_FALSE(olderIds.count(15435));
    EXPECT_TRUE(newerIds.count(15418));
    EXPECT_TRUE(newerIds.count(15448));
    // Ids both families list, the dialog and button texts among them.
    for (int id : {239, 299, 301, 380, 12000, 12006, 12007, 12014, 12015, 12016, 12020, 12021, 12022, 12023, 12024, 12025, 12026, 12027, 12028, 12029, 12030, 12031, 12032, 13100, 14140, 15133, 15252, 15317, 15532, 15635}) {
        EXPECT_TRUE(olderIds.count(id)) << id;
        EXPECT_TRUE(newerIds.count(id)) << id;
    }
}

TEST_F(ResourceManagerTest, ImagesOfTheTwoFamilies)
{
    // One row per image key gives the bitmap name in each family, and a nullptr means that family
    // stores no image under the key.
    struct Case {
        int id;
        const char* older;
        const char* newer;
    };
    const Case cases[] = {
        {SKINIMG_BACKGROUND, "background.bmp", "backgroundA7.bmp"},
        {SKINIMG_CONTROLPANEL, "controlpanel.bmp", "controlpanelA7.bmp"},
        {SKINIMG_DEFAULT_MODEL, "k210.bmp", "k210.bmp"},
        {16, "K240Max.bmp", "K240Max.bmp"},
        {24, "k270M2.bmp", "k270M2.bmp"},
        {SKINIMG_PRINT, "print.bmp", nullptr},
        {SKINIMG_ZOOMIN, "zoomin.bmp", "magnify.bmp"},
        {SKINIMG_ZOOMOUT, "zoomout.bmp", "model.bmp"},
        {SKINIMG_MODEL, "model.bmp", nullptr},
    };
    for (int family : {SkinFamilyAvi, SkinFamilyMp4}) {
        GetResourceManager()->Clear();
        LoadSkinResourcesForFamily(family, 1, m_options);
        // The older family stores 45 images and the newer 43.
        EXPECT_EQ(GetResourceManager()->ImageCount(), family == SkinFamilyAvi ? 45u : 43u);
        for (const Case& c : cases) {
            const char* expected = family == SkinFamilyAvi ? c.older : c.newer;
            CSkinImage* image = GetImage(c.id);
            if (!expected) {
                EXPECT_EQ(image, nullptr) << c.id;
                continue;
            }
            ASSERT_NE(image, nullptr) << c.id;
            EXPECT_EQ(image->Name(), QString::fromLatin1(expected)) << c.id;
            // SkinBitmapName must give the same name as the stored image, so the name lookup and
            // the load agree for each family.
            EXPECT_EQ(SkinBitmapName(family, c.id), QString::fromLatin1(expected));
        }
        // The thumb image keeps 0xFF00FF as its transparent colour, while the progress image has
        // none (CLR_NONE); this holds in both families.
        EXPECT_EQ(GetImage(SKINIMG_THUMB)->TransparentColor(), 0xFF00FFu);
        EXPECT_EQ(GetImage(SKINIMG_PROGRESS)->TransparentColor(), CLR_NONE);
        // Images are created unloaded.
        EXPECT_TRUE(GetImage(SKINIMG_BACKGROUND)->IsNull());
    }
}

TEST_F(ResourceManagerTest, FontsAreTahomaAtTheirSizes)
{
    // Tahoma must resolve before the fonts are built; QFontInfo confirms the resolved family is
    // Tahoma and not a substitute.
    EXPECT_TRUE(EnsureSkinFontFace());
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Tahoma"))).family(), QStringLiteral("Tahoma"));
    LoadSkinResourcesForFamily(SkinFamilyAvi, 1, m_options);
    for (int key : {SKINFONT_PT10, SKINFONT_PT15, SKINFONT_PT16, SKINFONT_DEFAULT, SKINFONT_LARGE}) {
        QFont* font = GetFont(key);
        ASSERT_NE(font, nullptr) << key;
        EXPECT_EQ(QFontInfo(*font).family(), QStringLiteral("Tahoma")) << key;
        EXPECT_FALSE(font->bold()) << key;
    }
    // Point sizes on a 96-dpi screen: MulDiv(96, tenths, 720).
    EXPECT_EQ(GetFont(SKINFONT_PT10)->pixelSize(), 13);
    EXPECT_EQ(GetFont(SKINFONT_PT15)->pixelSize(), 20);
    EXPECT_EQ(GetFont(SKINFONT_PT16)->pixelSize(), 21);
    // Keys 100 and 101 give the cell height, Tahoma's Windows ascent + descent (2472 units of
    // 2048 per em): 14 pixels are a 12-pixel em, 17 pixels a 14-pixel em, as Windows sizes them.
    EXPECT_EQ(GetFont(SKINFONT_DEFAULT)->pixelSize(), 12);
    EXPECT_EQ(GetFont(SKINFONT_LARGE)->pixelSize(), 14);
}

TEST_F(ResourceManagerTest, FontAttributes)
{
    // The caller owns the returned font, hence the unique_ptr; both flags set must give a font
    // that is bold and italic.
    std::unique_ptr<QFont> bold(CreateSkinPointFont(QStringLiteral("Tahoma"), 100, true, true));
    EXPECT_TRUE(bold->bold());
    EXPECT_TRUE(bold->italic());
    // A negative height asks for the character height, so -12 gives a pixel size of 12; FW_BOLD
    // and the two 1 flags must come out as bold, underline and strike-out.
    std::unique_ptr<QFont> character(CreateSkinFont(QStringLiteral("Tahoma"), -12, 0, CLEARTYPE_QUALITY, FW_BOLD, 0, 1, 1, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(character->pixelSize(), 12);
    EXPECT_TRUE(character->bold());
    EXPECT_TRUE(character->underline());
    EXPECT_TRUE(character->strikeOut());
}

TEST_F(ResourceManagerTest, ShippedCatalogsBesideTheProgramAreUsed)
{
    // The build copies the catalogs beside every program; the default search finds them.
    SkinLoadOptions beside;
    // Only the pause hook is set; catalogFolders keeps its default, so the search looks beside the
    // test program.
    beside.pauseAfterText = [this] { ++m_pauses; };
    const std::pair<int, const char*> cases[] = {
        {0, "\xED\x99\x95\xEC\x9D\xB8"}, {1, "OK"}, {2, "\xE7\xA1\xAE\xE5\xAE\x9A"}};
    for (const auto& [language, ok] : cases) {
        GetResourceManager()->Clear();
        ASSERT_TRUE(LoadSkinResourcesForFamily(SkinFamilyAvi, language, beside)) << language;
        EXPECT_EQ(GetText(12000), QString::fromUtf8(ok)) << language;
        // 288 is non-empty here because the shipped catalogs hold it, while the small test catalog
        // lacked it and so left it empty.
        EXPECT_FALSE(GetText(299).isEmpty()) << language;
        EXPECT_FALSE(GetText(288).isEmpty()) << language;
    }
}

} // namespace
