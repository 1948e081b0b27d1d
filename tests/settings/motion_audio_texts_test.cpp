// Every UI text the Motion/Parking and Audio pages set is in each shipped catalog.

#include "app/LanguageCatalog.h"
#include "settings/pages/audio/AudioPage.h"
#include "settings/pages/motion/MotionPage.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// Page descriptions for every Motion family and every audio kind are gathered first, so that each
// catalog is loaded once and checked against all of them.
TEST(MotionAudioTextsTest, ShippedCatalogsHoldEveryTextThePagesSet)
{
    std::vector<PageDescription> pages;
    for (PageFamily family : { PageFamily::Older, PageFamily::Newer, PageFamily::NewerV2 }) {
        PageContext context;
        context.family = family;
        pages.push_back(MotionPageDescription(context));
    }
    for (AudioPageKind kind : { AudioPageKind::Avi, AudioPageKind::Mp4, AudioPageKind::Mp4MultiLanguage,
             AudioPageKind::Mp4MultiLanguageV2 })
        pages.push_back(AudioPageDescription(kind, PageContext()));

    // Language indexes 0, 1 and 2 are the shipped catalogs; FileNameForLanguage gives each one's
    // file name under res/lang.
    for (int language : { 0, 1, 2 }) {
        const QString name = CLanguageCatalog::FileNameForLanguage(language);
        CLanguageCatalog catalog;
        // ASSERT ends the test if a catalog fails to load, so no text is checked against an empty
        // catalog.
        ASSERT_TRUE(catalog.Load(QDir(QStringLiteral(TAVO_SOURCE_DIR "/res/lang")).filePath(name)));
        for (const PageDescription& page : pages) {
            for (const PageText& text : page.texts) {
                SCOPED_TRACE(testing::Message() << name.toStdString() << " template " << page.dialogTemplate.id
                                                << " id " << text.textId);
                // Trimming makes a text of spaces alone count as missing.
                EXPECT_FALSE(catalog.Text(text.textId).trimmed().isEmpty());
            }
        }
    }
}

} // namespace
