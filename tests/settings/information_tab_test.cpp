// The Information tab as the dialog drives it, with a stand-in log page: the once-per-run
// missing-log warning and when the log is released.

#include "SettingsTestCard.h"

#include "app/ResourceManager.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "settings/pages/InformationPage.h"

#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>

#include <algorithm>

namespace {

struct LogPageCalls {
    int fills = 0;
    int releases = 0;
    QString logPath;
};

// Records each fill and release instead of reading a log, and reports every card call as answered;
// its path comes from the shared counts, so a test can set it before opening a dialog.
class FakeLogPage : public TemplatePage, public InformationPage {
public:
    explicit FakeLogPage(LogPageCalls& calls) : TemplatePage({ 179, {}, 417, 304, {} }), m_calls(calls) {}
    QString LogPath() const override { return m_calls.logPath; }
    CardAnswer LogAnswer() const override { return CardAnswer::Answered; }
    void FillList() override { ++m_calls.fills; }
    void ReleaseLog() override { ++m_calls.releases; }

private:
    LogPageCalls& m_calls;
};

class InformationTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CDeviceSettingsDlgBase::ResetLogWarningsForTests();
        GetResourceManager()->SetText(371, QStringLiteral("t371"));
        // All three route page classes are swapped for the fake, so whichever of them a model
        // gets, its calls land on the one counter set.
        for (const char* name : { "CRouteLogPage", "CMp4RouteLogPage", "CMp4RouteLogPageV2" })
            replaced.push_back({ QString::fromLatin1(name), ReplacePageFactory(QString::fromLatin1(name), [this](const PageContext&) {
                return std::unique_ptr<TemplatePage>(new FakeLogPage(calls));
            }) });
    }
    void TearDown() override
    {
        // Puts back each original factory so later tests in the run get the real pages.
        for (auto& [name, factory] : replaced)
            ReplacePageFactory(name, factory);
    }

    // Selects the Information tab (the last one).
    static void ShowInformation(CDeviceSettingsDlgBase& dialog)
    {
        dialog.Tabs()->setCurrentIndex(dialog.Tabs()->count() - 1);
    }
    int Warnings() const
    {
        return static_cast<int>(std::count_if(boxes.Shown().begin(), boxes.Shown().end(),
            [](const MessageBoxRequest& box) { return box.text == QStringLiteral("t371"); }));
    }

    LogPageCalls calls;
    // Each class name with the factory ReplacePageFactory returned when the fake took its place.
    std::vector<std::pair<QString, PageFactory>> replaced;
    MessageBoxRecorder boxes;
};

TEST_F(InformationTabTest, MissingLogWarnsOncePerRunAndDialogClass)
{
    {
        auto dialog = OpenSettingsDialog(2, 0, NoDrives());
        ShowInformation(*dialog);
        EXPECT_EQ(Warnings(), 1);
        EXPECT_EQ(calls.fills, 1);
        // Leaving and reselecting the tab fills the list again but does not warn again.
        dialog->Tabs()->setCurrentIndex(0);
        ShowInformation(*dialog);
        EXPECT_EQ(Warnings(), 1);
        EXPECT_EQ(calls.fills, 2);
    }
    auto again = OpenSettingsDialog(13, 0, NoDrives());
    ShowInformation(*again);
    EXPECT_EQ(Warnings(), 1); // the same dialog class: no second warning in this run
    // Model 16 counts as another dialog class, so its missing log warns once more.
    auto v2 = OpenSettingsDialog(16, 0, NoDrives());
    ShowInformation(*v2);
    EXPECT_EQ(Warnings(), 2);
}

TEST_F(InformationTabTest, Model12AndAFoundLogGiveNoWarning)
{
    auto model12 = OpenSettingsDialog(12, 0, NoDrives());
    ShowInformation(*model12);
    EXPECT_EQ(Warnings(), 0);
    // Clears the memory of warnings so this case could warn again; it does not, because the fake
    // now reports a found path.
    CDeviceSettingsDlgBase::ResetLogWarningsForTests();
    calls.logPath = QStringLiteral("/card/DrvInfo/tavo_000.drv");
    auto found = OpenSettingsDialog(17, 0, NoDrives());
    ShowInformation(*found);
    EXPECT_EQ(Warnings(), 0);
    // One fill per dialog: model 12 fills its list even though it never warns.
    EXPECT_EQ(calls.fills, 2);
}

TEST_F(InformationTabTest, LogIsReleasedOnlyWhenTheDialogEnds)
{
    SettingsTestCard card;
    card.Write(SettingsTestCard::DefaultBytes(13));
    auto dialog = OpenSettingsDialog(13, 0, card.Drives());
    // Removing the card's folder makes the OK save fail, so the dialog stays open.
    ASSERT_TRUE(card.dir.remove()); // the save fails
    QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
    EXPECT_FALSE(dialog->Saved());
    EXPECT_EQ(calls.releases, 0); // the list still shows the records
    QTest::mouseClick(dialog->GetDlgItem(IDCANCEL), Qt::LeftButton);
    // Only Cancel, which ends the dialog, releases the log.
    EXPECT_EQ(calls.releases, 1);
}

} // namespace
