// The real route and OBD log pages on the dialog's Information tab: each dialog and OBD mode
// gets its page class, the page finds a generated log on the card, the list is filled when
// the tab is shown, the missing-log warning, the map popup from the dialog's factory, and the
// release when the dialog ends.

#include "SettingsTestCard.h"

#include "app/ResourceManager.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "player/PositionDlg.h"
#include "settings/pages/logs/LogPage.h"
#include "settings/pages/logs/PositionDlgPopup.h"
#include "tests/card/log_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QTabBar>
#include <QTest>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTreeView>

#include <algorithm>

namespace {

// A route record of 2024/03/09 07:05:00 at 3733.0512 N 12701.0045 E, battery 12.5 V.
QByteArray RouteRecordBytes(int size)
{
    LogBytes r(size);
    r.u8(2, 6).u8(3, 1).u8(4, 124).u8(5, 3).u8(6, 9).u8(7, 7).u8(8, 5).u8(9, 0);
    r.u16(10, 3733).u16(12, 512).u16(14, 12701).u16(16, 45).u16(18, 62).u32(20, 12345);
    r.u16(28, 98).ch(30, 'N').ch(31, 'E').s16(38, 125);
    return r.bytes();
}

QByteArray ObdRecordBytes(int size)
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
    static QTreeView* List(CDeviceSettingsDlgBase& dialog)
    {
        return LogPage(dialog)->findChild<QTreeView*>();
    }
    static int Rows(QTreeView* list) { return list->model()->rowCount(); }
    static QString Cell(QTreeView* list, int row, int column)
    {
        return list->model()->index(row, column).data().toString();
    }
    // Where a row is drawn, for clicking it.
    static QPoint RowPoint(QTreeView* list, int row)
    {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        return QPoint(rect.left() + 10, rect.center().y());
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
        const char* pageClass;
    } cases[] = {
        { 2, 0, "DrvInfo/tavo_000.drv", 40, 15, "2024/03/09", "CRouteLogPage" },
        { 19, 0, "DrvInfo/vesko_000.drv", 40, 15, "2024/03/09", "CRouteLogPage" },
        { 13, 0, "DrvInfo/tavo_000.drv", 44, 17, "2024/03/09", "CMp4RouteLogPage" },
        { 16, 0, "DrvInfo/tavo_000.drv", 44, 17, "2024/03/09", "CMp4RouteLogPageV2" },
        { 11, 1, "obd/tavo_000.obd", 68, 26, "2024/03/09", "CObdLogPage" },
        { 14, 1, "obd/tavo_000.obd", 72, 28, "2024/03/09", "CMp4ObdLogPage" },
        { 17, 1, "obd/tavo_000.obd", 72, 28, "2024/03/09", "CMp4ObdLogPage" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " obd " << c.obdMode);
        SettingsTestCard logCard; // a card with its log and no config.bin
        const bool obd = c.obdMode == 1;
        const QByteArray record = obd ? ObdRecordBytes(c.recordSize) : RouteRecordBytes(c.recordSize);
        ASSERT_TRUE(WriteFileAt(logCard.Root() + QString::fromLatin1(c.file), LogWithRecords(record, 3, 3, 0, obd)));
        auto dialog = Open(c.model, c.obdMode, logCard.Drives());
        CLogPage* page = LogPage(*dialog);
        ASSERT_NE(page, nullptr);
        EXPECT_STREQ(page->Kind().className, c.pageClass);
        EXPECT_EQ(page->LogPath(), logCard.Root() + QString::fromLatin1(c.file));
        QTreeView* list = List(*dialog);
        EXPECT_EQ(Rows(list), 0); // filled when the tab is shown
        EXPECT_EQ(list->model()->columnCount(), c.columns);

        ShowInformation(*dialog);
        ASSERT_EQ(Rows(list), 3);
        EXPECT_EQ(Cell(list, 2, 0), "3");
        EXPECT_EQ(Cell(list, 0, 2), QString::fromLatin1(c.dateCell));
        EXPECT_EQ(Warnings(), 0);

        QTest::mouseClick(dialog->GetDlgItem(IDCANCEL), Qt::LeftButton);
        EXPECT_FALSE(page->Log().IsLoaded());
        EXPECT_EQ(page->Log().RecordCount(), 0);
    }
}

// Every dialog that has an Information tab places its log page over the whole page area, and
// what the page holds is where the user can see and reach it: the list with its scroll bar,
// Open and Export, each of which answers a click.
TEST_F(InformationLogPageTest, LogPageFillsThePageAreaOnEveryModelWithItsButtonsInReach)
{
    SettingsTestCard logCard; // both logs, long enough to scroll
    ASSERT_TRUE(WriteFileAt(logCard.Root() + QStringLiteral("DrvInfo/tavo_000.drv"), LogWithRecords(RouteRecordBytes(44), 60, 60, 0, false)));
    ASSERT_TRUE(WriteFileAt(logCard.Root() + QStringLiteral("obd/tavo_000.obd"), LogWithRecords(ObdRecordBytes(72), 60, 60, 0, true)));
    for (int model : { 0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19 }) {
        for (int obdMode : { 0, 1 }) {
            SCOPED_TRACE(testing::Message() << "model " << model << " obd " << obdMode);
            auto dialog = Open(model, obdMode, logCard.Drives());
            dialog->show();
            ShowInformation(*dialog);
            CLogPage* page = LogPage(*dialog);
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(page->isVisible());
            EXPECT_EQ(page->geometry(), QRect(4, 24, 626, 494));
            const LogPageControls& ids = *page->Kind().controls;
            QTreeView* list = page->Item<QTreeView>(ids.listId);
            QWidget* open = page->GetDlgItem(ids.openButtonId);
            QWidget* exportButton = page->GetDlgItem(CLogPage::IDC_EXPORT);
            ASSERT_TRUE(list && open && exportButton);
            EXPECT_EQ(list->geometry(), QRect(0, ids.listTop, 626, 452));
            EXPECT_EQ(open->geometry(), QRect(430, 462, 86, 21));
            EXPECT_EQ(exportButton->geometry(), QRect(530, 462, 86, 21));

            // Nothing is cut off: the far corner of the list and the middle of its scroll bar and
            // of both buttons are what the dialog has at those points.
            auto shownAt = [&](QWidget* control, QPoint point) {
                return dialog->childAt(control->mapTo(dialog.get(), point));
            };
            QWidget* bar = list->verticalScrollBar();
            EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->isVisible(); }));
            EXPECT_EQ(shownAt(bar, bar->rect().center()), bar);
            const QWidget* corner = shownAt(list, list->rect().bottomRight() - QPoint(1, 1));
            EXPECT_TRUE(corner && list->isAncestorOf(corner));
            EXPECT_EQ(shownAt(open, open->rect().center()), open);
            EXPECT_EQ(shownAt(exportButton, exportButton->rect().center()), exportButton);

            int openDialogs = 0;
            int exportDialogs = 0;
            page->chooseOpenFile = [&](QWidget*, const LogFileDialog&) { return ++openDialogs, QString(); };
            page->chooseExportFile = [&](QWidget*, const LogFileDialog&) { return ++exportDialogs, QString(); };
            QTest::mouseClick(shownAt(open, open->rect().center()), Qt::LeftButton);
            QTest::mouseClick(shownAt(exportButton, exportButton->rect().center()), Qt::LeftButton);
            EXPECT_EQ(openDialogs, 1);
            EXPECT_EQ(exportDialogs, 1);
        }
    }
}

// The list is built when the log is read, not each time the tab is shown: coming back to the
// tab keeps the list as the user left it, the selected row included.
TEST_F(InformationLogPageTest, ListIsBuiltOncePerLog)
{
    SettingsTestCard logCard;
    ASSERT_TRUE(WriteFileAt(logCard.Root() + QStringLiteral("DrvInfo/tavo_000.drv"), LogWithRecords(RouteRecordBytes(44), 5, 5, 0, false)));
    auto dialog = Open(13, 0, logCard.Drives());
    dialog->show();
    ShowInformation(*dialog);
    QTreeView* list = List(*dialog);
    ASSERT_EQ(Rows(list), 5);
    QSignalSpy rebuilds(list->model(), &QAbstractItemModel::modelReset);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowPoint(list, 3));
    dialog->Tabs()->setCurrentIndex(0);
    ShowInformation(*dialog);
    EXPECT_EQ(rebuilds.count(), 0);
    ASSERT_EQ(list->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(list->selectionModel()->selectedRows().first().row(), 3);

    // Clicking a title does not reorder the rows: they stay in the log's order.
    QHeaderView* header = list->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionPosition(2) + 5, header->height() / 2));
    EXPECT_EQ(Cell(list, 0, 0), "1");
    EXPECT_EQ(Cell(list, 4, 1), "4");
}

TEST_F(InformationLogPageTest, MissingLogWarnsOnceAndLeavesTheListEmpty)
{
    auto dialog = Open(2, 0, NoDrives());
    EXPECT_TRUE(LogPage(*dialog)->LogPath().isEmpty());
    ShowInformation(*dialog);
    dialog->Tabs()->setCurrentIndex(0);
    ShowInformation(*dialog);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_EQ(Rows(List(*dialog)), 0);
}

TEST_F(InformationLogPageTest, DialogsPopupFactoryShowsRowsAndEndsWithTheDialog)
{
    SettingsTestCard logCard;
    ASSERT_TRUE(WriteFileAt(logCard.Root() + QStringLiteral("DrvInfo/tavo_000.drv"), LogWithRecords(RouteRecordBytes(44), 2, 2, 0, false)));
    PopupCalls calls;
    auto dialog = Open(15, 0, logCard.Drives(), [&calls] { return std::make_unique<CountingPopup>(calls); });
    dialog->show();
    ShowInformation(*dialog);
    QTreeView* list = List(*dialog);
    ASSERT_EQ(Rows(list), 2);
    for (int row : { 0, 1 }) {
        const QPoint point = RowPoint(list, row);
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
    ASSERT_TRUE(WriteFileAt(logCard.Root() + QStringLiteral("DrvInfo/tavo_000.drv"), LogWithRecords(RouteRecordBytes(44), 2, 2, 0, false)));
    auto dialog = Open(15, 0, logCard.Drives(), CPositionDlgPopup::Factory());
    dialog->show();
    ShowInformation(*dialog);
    QTreeView* list = List(*dialog);
    ASSERT_EQ(Rows(list), 2);
    const QPoint point = RowPoint(list, 0);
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return !LogPage(*dialog)->HasPositionPopup(); }));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
    EXPECT_TRUE(LogPage(*dialog)->HasPositionPopup());
    QTest::mouseClick(dialog->GetDlgItem(IDCANCEL), Qt::LeftButton);
    EXPECT_FALSE(LogPage(*dialog)->HasPositionPopup());
}

} // namespace
