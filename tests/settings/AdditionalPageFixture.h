#pragma once
// What the Additional page tests share: marked texts for the ids the pages show, and the
// Additional tab brought to the front so that its controls take clicks and drags.

#include "SettingsTestCard.h"

#include "app/ResourceManager.h"

#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>

class AdditionalPageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        CResourceManager* texts = GetResourceManager();
        texts->SetText(254, QStringLiteral("t254"));
        texts->SetText(317, QStringLiteral("min %d%%"));
        texts->SetText(314, QStringLiteral("A:"));
        texts->SetText(315, QStringLiteral("E:"));
        texts->SetText(316, QStringLiteral("M:"));
    }

    // The page of the Additional tab, shown.
    static TemplatePage* ShowAdditional(CDeviceSettingsDlgBase& dialog)
    {
        TemplatePage* page = dialog.Page(PageRole::Additional);
        for (int tab = 0; page && tab < dialog.Tabs()->count() && !page->isVisible(); ++tab)
            dialog.Tabs()->setCurrentIndex(tab);
        EXPECT_TRUE(page && page->isVisible());
        return page;
    }

    static void Click(TemplatePage* page, int id)
    {
        ASSERT_NE(page->GetDlgItem(id), nullptr) << id;
        QTest::mouseClick(page->GetDlgItem(id), Qt::LeftButton);
    }
};
