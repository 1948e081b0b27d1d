// Every UI text the driver-assistance pages and the log pages show is in each shipped catalog:
// the fixed captions, the unit captions the pages set themselves and the list's "Not Use".

#include "app/LanguageCatalog.h"
#include "settings/pages/adas/DriverAssistPage.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

TEST(AdasTextsTest, ShippedCatalogsHoldEveryTextThePagesShow)
{
    std::vector<int> ids;
    for (AdasPageKind kind : { AdasPageKind::Radios, AdasPageKind::Vibrator, AdasPageKind::Geometry })
        for (const PageText& text : AdasPageDescription(kind).texts)
            ids.push_back(text.textId);
    // FCWS speed captions in km/h and mph, "High Speed" in both units, "Not Use", the log
    // pages' extra columns and buttons, the ADAS tab.
    for (int id : { 353, 374, 378, 379, 12004, 12005, 12006, 15414, 15418, 15431, 15432, 15433, 15434, 15435,
             15440, 15441 })
        ids.push_back(id);

    for (int language : { 0, 1, 2 }) {
        const QString name = CLanguageCatalog::FileNameForLanguage(language);
        CLanguageCatalog catalog;
        ASSERT_TRUE(catalog.Load(QDir(QStringLiteral(TAVO_SOURCE_DIR "/res/lang")).filePath(name)));
        for (int id : ids) {
            SCOPED_TRACE(testing::Message() << name.toStdString() << " id " << id);
            EXPECT_FALSE(catalog.Text(id).trimmed().isEmpty());
        }
    }
}

} // namespace
