// The real route and OBD log pages on the dialog's Information tab: each dialog and OBD mode
// gets its page class, the page finds a generated log on the card, the list is filled when
// the tab is shown, the missing-log warning, the map popup from the dialog's factory, and the
// release when the dialog ends.

#include "SettingsTestCard.h"

#include "app/ResourceManager.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "settings/pages/logs/Mp4ObdLogPage.h"
#include "settings/pages/logs/Mp4RouteLogPageV2.h"
#include "settings/pages/logs/PositionDlgPopup.h"
#include "player/PositionDlg.h"
#include "settings/pages/logs/ObdLogPage.h"
#include "settings/pages/logs/RouteLogPage.h"
#include "tests/card/log_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

namespace {

// A route record of 2024/03/09 07:05:00 at 3733.0512 N 12701.0045 E, battery 12.5 V.
QByteArray RouteRecord(int size)
{
    LogBytes r(size);
    r.u8(2, 6).u8(3, 1).u8(4, 124).u8(5, 3).u8(6, 9).u8(7, 7).u8(8, 5).u8(9, 0);
    r.u16(10, 3733).u16(12, 512).u16(14, 12701).u16(16, 45).u16(18, 62).u32(20, 12345);
    r.u16(28, 98).ch(30, 'N').ch(31, 'E').s16(38, 125);
    return r.bytes();
}

QByteArray ObdRecord(int size)
{
    LogBytes r(size);
    r.u8(5, 124).u8(6, 3).u8(7, 9).u8(8, 7).u8(9, 5).u8(11, 6);
    r.u16(12, 3733).u16(14, 512).u16(16, 12701).u16(18, 45).s16(20, 57).ch(22, 'N').ch(23, 'E');
    r.s16(24, -1).s16(26, -2).s16(54, -550);
    return r.bytes();
}

struct PopupCalls {
    int made = 0;
    int destroyed = 0;
    int shown = 0;
};

class CountingPopup : public IPositionPopup {
public:
    explicit CountingPopup(PopupCalls& calls) : m_calls(calls) { ++m_calls.made; }
    ~CountingPopup() override { ++m_calls.destroyed; }
    bool Create(QWidget*, quint16, quint16, quint16, quint16, int) override { return true; }
    void LoadMapPage() override {}
    void ShowPosition(double, double) override { ++m_calls.shown; }
    void Place(const QRect&) override {}

private:
    PopupCalls& m_calls;
};

class InformationLogPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CDeviceSettingsDlgBase::ResetLogWarningsForTests();
        GetResourceManager()->SetText(371, QStringLiteral("t371"));
    }

    // The dialog over the drives, with the popups of `popups`.
    static std::unique_ptr<CDeviceSettingsDlgBase> Open(int model, int obdMode, ConfigCardStore::DriveSource drives,
        PositionPopupFactory popups = {})
    {
        std::unique_ptr<CDeviceSettingsDlgBase> dialog = MakeSettingsDialog(model, obdMode, std::move(drives));
        dialog->SetPositionPopupFactory(std::move(popups));
        dialog->Create(nullptr);
        return dialog;
    }

    static CLogPage* LogPage(CDeviceSettingsDlgBase& dialog)
    {
        return dynamic_cast<CLogPage*>(dialog.Page(PageRole::Information));
    }
    static QTreeWidget* List(CDeviceSettingsDlgBase& dialog)
    {
        return LogPage(dialog)->findChild<QTreeWidget*>();
    }
    static void ShowInformation(CDeviceSettingsDlgBase& dialog)
    {
        dialog.Tabs()->setCurrentIndex(dialog.Tabs()->count() - 1);
    }
    int Warnings() const
    {
        return int(std::count_if(boxes.Shown().begin(), boxes.Shown().end(),
            [](const MessageBoxRequest& box) { return box.text == QStringLiteral("t371"); }));
    }

    MessageBoxRecorder boxes;
};

TEST_F(InformationLogPageTest, EachDialogGetsItsLogPageAndListsTheCardsLog)
{
    const struct {
        int model;
        int obdMode;
        const char* file;
        int recordSize;
        int columns;
        const char* dateCell;
        bool (*isClass)(CLogPage*);
    } cases[] = {
        { 2, 0, "DrvInfo/tavo_000.drv", 40, 15, "2024/03/09", [](CLogPage* p) { return dynamic_cast<CRouteLogPage*>(p) != nullptr; } },
        { 19, 0, "DrvInfo/vesko_000.drv", 40, 15, "2024/03/09", [](CLogPage* p) { return dynamic_cast<CRouteLogPage*>(p) != nullptr; } },
        { 13, 0, "DrvInfo/tavo_000.drv", 44, 17, "2024/03/09", [](CLogPage* p) { return dynamic_cast<CMp4RouteLogPage*>(p) != nullptr; } },
        { 16, 0, "DrvInfo/tavo_000.drv", 44, 17, "2024/03/09", [](CLogPage* p) { return dynamic_cast<CMp4RouteLogPageV2*>(p) != nullptr; } },
        { 11, 1, "obd/tavo_000.obd", 68, 26, "2024/03/09", [](CLogPage* p) { return dynamic_cast<CObdLogPage*>(p) != nullptr; } },
        { 14, 1, "obd/tavo_000.obd", 72, 28, "2024/03/09", [](CLogPage* p) { return dynamic_cast<CMp4ObdLogPage*>(p) != nullptr; } },
        { 17, 1, "obd/tavo_000.obd", 72, 28, "2024/03/09", [](CLogPage* p) { return dynamic_cast<CMp4ObdLogPage*>(p) != nullptr; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " obd " << c.obdMode);
        SettingsTestCard logCard; // a card with its log and no config.bin
        const bool obd = c.obdMode == 1;
        const QByteArray record = obd ? ObdRecord(c.recordSize) : RouteRecord(c.recordSize);
        ASSERT_TRUE(WriteFileAt(logCard.Root() + QString::fromLatin1(c.file), LogWithRecords(record, 3, 3, 0, obd)));
        auto dialog = Open(c.model, c.obdMode, logCard.Drives());
        CLogPage* page = LogPage(*dialog);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(c.isClass(page));
        EXPECT_EQ(page->LogPath(), logCard.Root() + QString::fromLatin1(c.file));
        QTreeWidget* list = List(*dialog);
        EXPECT_EQ(list->topLevelItemCount(), 0); // filled when the tab is shown
        EXPECT_EQ(list->columnCount(), c.columns);

        ShowInformation(*dialog);
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->topLevelItem(2)->text(0), "3");
        EXPECT_EQ(list->topLevelItem(0)->text(2), QString::fromLatin1(c.dateCell));
        EXPECT_EQ(Warnings(), 0);

        QTest::mouseClick(dialog->GetDlgItem(IDCANCEL), Qt::LeftButton);
        EXPECT_FALSE(page->Log().IsLoaded());
        EXPECT_EQ(page->Log().RecordCount(), 0);
    }
}

TEST_F(InformationLogPageTest, MissingLogWarnsOnceAndLeavesTheListEmpty)
{
    auto dialog = Open(2, 0, NoDrives());
    EXPECT_TRUE(LogPage(*dialog)->LogPath().isEmpty());
    ShowInformation(*dialog);
    dialog->Tabs()->setCurrentIndex(0);
    ShowInformation(*dialog);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_EQ(List(*dialog)->topLevelItemCount(), 0);
}

TEST_F(InformationLogPageTest, DialogsPopupFactoryShowsRowsAndEndsWithTheDialog)
{
    SettingsTestCard logCard;
    ASSERT_TRUE(WriteFileAt(logCard.Root() + QStringLiteral("DrvInfo/tavo_000.drv"), LogWithRecords(RouteRecord(44), 2, 2, 0, false)));
    PopupCalls calls;
    auto dialog = Open(15, 0, logCard.Drives(), [&calls] { return std::make_unique<CountingPopup>(calls); });
    dialog->show();
    ShowInformation(*dialog);
    QTreeWidget* list = List(*dialog);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    for (int row : { 0, 1 }) {
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        const QPoint point(rect.left() + 10, rect.center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
    }
    EXPECT_EQ(calls.made, 1); // one popup, reused
    EXPECT_EQ(calls.shown, 2);
    EXPECT_TRUE(LogPage(*dialog)->HasPositionPopup());
    QTest::mouseClick(dialog->GetDlgItem(IDCANCEL), Qt::LeftButton);
    EXPECT_EQ(calls.destroyed, 1);
    EXPECT_FALSE(LogPage(*dialog)->HasPositionPopup());
}

TEST_F(InformationLogPageTest, RowsShowInTheMainWindowsPositionDialogUntilItIsClosed)
{
    SettingsTestCard logCard;
    ASSERT_TRUE(WriteFileAt(logCard.Root() + QStringLiteral("DrvInfo/tavo_000.drv"), LogWithRecords(RouteRecord(44), 2, 2, 0, false)));
    auto dialog = Open(15, 0, logCard.Drives(), CPositionDlgPopup::Factory());
    dialog->show();
    ShowInformation(*dialog);
    QTreeWidget* list = List(*dialog);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const QRect rect = list->visualItemRect(list->topLevelItem(0));
    const QPoint point(rect.left() + 10, rect.center().y());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
    ASSERT_TRUE(LogPage(*dialog)->HasPositionPopup());

    CPositionDlg* popup = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* position = qobject_cast<CPositionDlg*>(window); position && position->isVisible())
            popup = position;
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(QFileInfo::exists(popup->PagePath()));
    EXPECT_DOUBLE_EQ(popup->CurrentLatitude(), 3733.0512);
    EXPECT_DOUBLE_EQ(popup->CurrentLongitude(), 12701.0045);

    // Closing the popup tells the page, which lets it go; the next double-click makes a new one.
    QTest::keyClick(popup, Qt::Key_Escape);
    QTRY_VERIFY(!LogPage(*dialog)->HasPositionPopup());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
    EXPECT_TRUE(LogPage(*dialog)->HasPositionPopup());
    QTest::mouseClick(dialog->GetDlgItem(IDCANCEL), Qt::LeftButton);
    EXPECT_FALSE(LogPage(*dialog)->HasPositionPopup());
}

} // namespace
