// The route and OBD log pages of the Information tab: finding the card's log, the list and
// every column's text, Open, the CSV export and the map popup of a double-clicked row.

#include "app/HeldSaveNotice.h"
#include "app/ResourceManager.h"
#include "card/ConfigFileWriter.h"
#include "card/ObdLogFile.h"
#include "card/RouteLogFile.h"
#include "platform/CardState.h"
#include "platform/WindowMessages.h"
#include "platform/ui/MessageBox.h"
#include "settings/pages/logs/LogPage.h"
#include "tests/card/log_fixture.h"
#include "tests/support/HeldWrites.h"
#include "tests/support/StandInCard.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <array>
#include <cerrno>

namespace {

// A route record of the recorder: 2024/03/09 07:05:00, a Saturday, at 3733.0512 N 12701.0045 E.
LogBytes RouteRecord(int size)
{
    LogBytes r(size);
    r.u16(0, 17).u8(2, 6).u8(3, 1).u8(4, 124).u8(5, 3).u8(6, 9).u8(7, 7).u8(8, 5).u8(9, 0);
    r.u16(10, 3733).u16(12, 512).u16(14, 12701).u16(16, 45).u16(18, 62).u32(20, 12345);
    r.u16(28, 98).ch(30, 'N').ch(31, 'E').s16(32, -256).s16(34, 0).s16(36, 128).s16(38, 125);
    if (size == 44)
        r.u16(40, 5).u16(42, 231);
    return r;
}

// An OBD record whose vehicle values use every kind of "no data" marker the list shows.
LogBytes ObdRecord(int size)
{
    LogBytes r(size);
    r.u32(0, 42).u8(5, 124).u8(6, 3).u8(7, 9).u8(8, 7).u8(9, 5).u8(10, 0).u8(11, 6);
    r.u16(12, 3733).u16(14, 512).u16(16, 12701).u16(18, 45).s16(20, 57).ch(22, 'N').ch(23, 'E');
    r.s16(24, -1).s16(26, -2).s32(28, 1500).s16(32, 12600).s16(34, -1);
    r.s16(36, 1).s16(38, 0).s16(40, 2).s16(42, -30).s16(44, 1).s16(46, 0).s16(48, 4).s16(50, 0);
    r.s16(52, 20).s16(54, -550).s16(60, 256).s16(62, -128).s16(64, 0);
    if (size == 72)
        r.u16(68, 125).u16(70, 5);
    return r;
}

// What the popup was asked to do.
struct PopupLog {
    int made = 0;
    int destroyed = 0;
    int mapLoads = 0;
    QWidget* parent = nullptr;
    std::array<int, 4> parts{};
    int language = -1;
    std::vector<std::pair<double, double>> shown; // longitude, latitude
    std::vector<QRect> placed;
};

class FakePopup : public IPositionPopup {
public:
    explicit FakePopup(PopupLog& log) : m_log(log) { ++m_log.made; }
    ~FakePopup() override { ++m_log.destroyed; }

    bool Create(QWidget* parent, quint16 latitudeDdmm, quint16 latitudeFraction, quint16 longitudeDddmm,
        quint16 longitudeFraction, int uiLanguage) override
    {
        m_log.parent = parent;
        m_log.parts = {latitudeDdmm, latitudeFraction, longitudeDddmm, longitudeFraction};
        m_log.language = uiLanguage;
        return true;
    }
    void LoadMapPage() override { ++m_log.mapLoads; }
    void ShowPosition(double longitude, double latitude) override { m_log.shown.emplace_back(longitude, latitude); }
    void Place(const QRect& screenRect) override { m_log.placed.push_back(screenRect); }

private:
    PopupLog& m_log;
};

// The English titles and button texts the pages show.
void LoadTexts()
{
    CResourceManager* store = GetResourceManager();
    const std::pair<int, const char*> texts[] = {{243, "Date"}, {244, "Day"}, {245, "Mileage"}, {246, "Top Speed"},
        {247, "No."}, {248, "Order"}, {249, "Time"}, {250, "Latitude"}, {251, "Longitude"}, {252, "Value"},
        {253, "Current Speed"}, {318, "X"}, {319, "Y"}, {320, "Z"}, {321, "BAT"}, {326, "GPS Speed"},
        {327, "No."}, {334, "Vehicle Speed"}, {335, "RPM"}, {378, "Ext. Power"}, {379, "Temp."},
        {12004, "Export"}, {12005, "Open"}, {12006, "Open log"}};
    for (const auto& [id, text] : texts)
        store->SetText(id, QString::fromLatin1(text));
}

class LogPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(card.isValid());
        LoadTexts();
        host.resize(700, 520);
        host.show();
    }
    void TearDown() override { GetResourceManager()->Clear(); }

    // Makes the page of that name over the test's card and host window, as the dialog creates it.
    std::unique_ptr<CLogPage> MakePage(const char* className, int model = 0, int language = 1, bool popups = true)
    {
        PageContext context;
        context.model = model;
        context.uiLanguage = language;
        const QString root = card.path() + QLatin1Char('/');
        context.drives = [root] { return QList<RemovableDrive>{{root, QStringLiteral("TAVO"), QString()}}; };
        if (popups)
            context.positionPopups = [this] { return std::make_unique<FakePopup>(popup); };
        const PageFactory factory = FindPageFactory(QString::fromLatin1(className));
        EXPECT_TRUE(factory) << className;
        std::unique_ptr<CLogPage> page(factory ? dynamic_cast<CLogPage*>(factory(context).release()) : nullptr);
        EXPECT_TRUE(page) << className;
        if (!page)
            return page;
        EXPECT_STREQ(page->Kind().className, className);
        page->chooseOpenFile = [this](QWidget*, const LogFileDialog& d) {
            openDialogs.push_back(d);
            return openAnswer;
        };
        page->chooseExportFile = [this](QWidget*, const LogFileDialog& d) {
            exportDialogs.push_back(d);
            return exportAnswer;
        };
        EXPECT_TRUE(page->Create(&host));
        return page;
    }

    void WriteRouteLog(const QByteArray& bytes) { ASSERT_TRUE(WriteFileAt(card.filePath("DrvInfo/tavo_000.drv"), bytes)); }
    void WriteObdLog(const QByteArray& bytes) { ASSERT_TRUE(WriteFileAt(card.filePath("obd/tavo_000.obd"), bytes)); }

    static QTreeView* List(const CLogPage& page, int id) { return page.Item<QTreeView>(id); }
    static int Rows(QTreeView* list) { return list->model()->rowCount(); }
    static int Columns(QTreeView* list) { return list->model()->columnCount(); }
    static QStringList Row(QTreeView* list, int row)
    {
        QStringList cells;
        for (int c = 0; row < Rows(list) && c < Columns(list); ++c)
            cells << list->model()->index(row, c).data().toString();
        return cells;
    }
    static QStringList Titles(QTreeView* list)
    {
        QStringList titles;
        for (int c = 0; c < Columns(list); ++c)
            titles << list->model()->headerData(c, Qt::Horizontal).toString();
        return titles;
    }
    static void DoubleClickRow(QTreeView* list, int row)
    {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        const QPoint point(rect.left() + 10, rect.center().y());
        // A double-click begins as a click, which selects the row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
    }

    QTemporaryDir card;
    QWidget host;
    PopupLog popup;
    MessageBoxRecorder boxes;
    QString openAnswer;
    QString exportAnswer;
    std::vector<LogFileDialog> openDialogs;
    std::vector<LogFileDialog> exportDialogs;
};

const QStringList kRouteRow{"1", "17", "2024/03/09", "07:05:00", "SAT", "3733.0512", "12701.0045", "1234.5", "62",
    "98", "A", "-1.00", "+0.00", "+0.50", "12.5"};
const QStringList kRouteTitles{"No.", "Order", "Date", "Time", "Day", "Latitude", "Longitude", "Mileage",
    "Current Speed", "Top Speed", "Value", "X", "Y", "Z", "BAT"};

} // namespace

// Both record sizes: the card's log is found when the page initialises, and listed when the
// dialog asks for it, column by column as the titles run.
TEST_F(LogPageTest, RouteLogOfBothRecordSizes)
{
    struct Case {
        bool mp4;
        QStringList extraCells;
    };
    const Case cases[] = {{false, {}}, {true, {" 0.5", "23.1"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mp4);
        WriteRouteLog(LogWithRecords(RouteRecord(c.mp4 ? 44 : 40).bytes(), 3, 3, 0, false));
        std::unique_ptr<CLogPage> page = c.mp4 ? MakePage("CMp4RouteLogPage", 13) : MakePage("CRouteLogPage", 0);
        QTreeView* list = List(*page, 3717);
        ASSERT_TRUE(list);
        EXPECT_EQ(page->LogPath(), card.filePath("DrvInfo/tavo_000.drv"));
        EXPECT_EQ(Rows(list), 0); // filled only when the tab is selected
        EXPECT_EQ(Titles(list), kRouteTitles + (c.mp4 ? QStringList{"Ext. Power", "Temp."} : QStringList{}));
        const int widths[] = {38, 38, 86, 72, 38, 64, 72, 60, 60, 60, 24, 48, 48, 48, 48, 48, 48};
        ASSERT_EQ(Columns(list), c.mp4 ? 17 : 15);
        for (int col = 0; col < Columns(list); ++col)
            EXPECT_EQ(list->columnWidth(col), widths[col]) << col;

        page->FillList();
        ASSERT_EQ(Rows(list), 3);
        for (int col = 0; col < Columns(list); ++col)
            EXPECT_EQ(list->columnWidth(col), widths[col]) << col; // kept by the fill
        QStringList second = kRouteRow + c.extraCells;
        second[0] = "2";
        second[1] = "1"; // the fixture numbers the records from 0
        EXPECT_EQ(Row(list, 1), second);
        page->FillList(); // shown again, not appended
        EXPECT_EQ(Rows(list), 3);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(Row(list, row), page->Log().RowTexts(row)) << row;
    }
}

TEST_F(LogPageTest, ControlsTextsAndPlaces)
{
    auto route = MakePage("CRouteLogPage");
    EXPECT_EQ(route->Item<QPushButton>(3716)->text(), "Export");
    EXPECT_EQ(route->Item<QPushButton>(3720)->text(), "Open");
    EXPECT_EQ(route->GetDlgItem(3717)->geometry(), QRect(0, 6, 626, 452));
    EXPECT_EQ(route->GetDlgItem(3716)->geometry(), QRect(530, 462, 86, 21));
    EXPECT_EQ(route->GetDlgItem(3720)->geometry(), QRect(430, 462, 86, 21));
    EXPECT_TRUE(route->LogPath().isEmpty()); // no card log: the dialog warns

    auto obd = MakePage("CMp4ObdLogPage", 13);
    EXPECT_EQ(obd->Template().id, 194);
    EXPECT_EQ(obd->Item<QPushButton>(3719)->text(), "Open log");
    EXPECT_EQ(obd->GetDlgItem(3718)->geometry(), QRect(0, 0, 626, 452));
    EXPECT_EQ(obd->GetDlgItem(3719)->geometry(), QRect(430, 462, 86, 21));
    EXPECT_EQ(MakePage("CMp4RouteLogPageV2", 16)->Template().id, 193);
    EXPECT_EQ(MakePage("CObdLogPage")->Template().id, 187);
}

// A log cut off in the middle of a record lists the whole records only; a weekday the
// recorder never writes leaves the Day cell empty.
TEST_F(LogPageTest, TruncatedLogAndUnknownWeekday)
{
    LogBytes odd = RouteRecord(40);
    odd.u8(2, 7);
    QByteArray bytes = LogWithRecords(odd.bytes(), 3, 9, 0, false);
    bytes.chop(15);
    WriteRouteLog(bytes);
    auto page = MakePage("CRouteLogPage");
    page->FillList();
    QTreeView* list = List(*page, 3717);
    ASSERT_EQ(Rows(list), 2);
    EXPECT_EQ(Row(list, 1).value(4), QString());
    EXPECT_EQ(Row(list, 1).value(2), "2024/03/09");
}

TEST_F(LogPageTest, CsvExportWritesWhatTheListShows)
{
    WriteRouteLog(LogWithRecords(RouteRecord(40).bytes(), 2, 2, 0, false));
    auto page = MakePage("CRouteLogPage");

    // Nothing to export before the list is filled: no dialog.
    QTest::mouseClick(page->Item<QPushButton>(3716), Qt::LeftButton);
    EXPECT_TRUE(exportDialogs.empty());

    page->FillList();
    exportAnswer = card.filePath("export/tavo_drv.csv");
    QDir().mkpath(card.filePath("export"));
    QTest::mouseClick(page->Item<QPushButton>(3716), Qt::LeftButton);
    ASSERT_EQ(exportDialogs.size(), 1u);
    EXPECT_EQ(exportDialogs[0].defaultFileName, "tavo_drv.csv");
    EXPECT_EQ(ReadAll(exportAnswer),
        QByteArray("No.,Order,Date,Time,Day,Latitude,Longitude,Mileage,Current Speed,Top Speed,Value,X,Y,Z,BAT\n"
                   "1,0,2024/03/09,07:05:00,SAT,3733.0512,12701.0045,1234.5,62,98,A,-1.00,+0.00,+0.50,12.5\n"
                   "2,1,2024/03/09,07:05:00,SAT,3733.0512,12701.0045,1234.5,62,98,A,-1.00,+0.00,+0.50,12.5\n"));
    EXPECT_TRUE(boxes.Shown().empty());

    // A cancelled dialog writes nothing.
    exportAnswer.clear();
    QTest::mouseClick(page->Item<QPushButton>(3716), Qt::LeftButton);
    EXPECT_EQ(exportDialogs.size(), 2u);
}

// An export that cannot be written says so and leaves the file that was there.
TEST_F(LogPageTest, FailedExportIsReportedAndKeepsTheOldFile)
{
    WriteRouteLog(LogWithRecords(RouteRecord(44).bytes(), 50, 50, 0, false));
    auto page = MakePage("CMp4RouteLogPage", 12);
    page->FillList();

    exportAnswer = card.filePath("no/such/folder/tavo_drv.csv");
    QTest::mouseClick(page->Item<QPushButton>(3716), Qt::LeftButton);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].type & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_TRUE(boxes.Shown()[0].text.contains(exportAnswer));

    exportAnswer = card.filePath("tavo_drv.csv");
    ASSERT_TRUE(WriteFileAt(exportAnswer, "old export"));
    {
        FileSizeLimit full(256); // the disk fills up part way
        QTest::mouseClick(page->Item<QPushButton>(3716), Qt::LeftButton);
    }
    EXPECT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(ReadAll(exportAnswer), QByteArray("old export"));
}

// An export while the card still holds an earlier save in its rename is kept back: the user is
// told it was not saved, and nothing is written.
TEST_F(LogPageTest, AnExportWhileTheCardFinishesAnEarlierSaveIsToldNotSaved)
{
    const QString keptBack = QStringLiteral("The SD card is still finishing an earlier save, so nothing was saved.");
    GetResourceManager()->SetText(kSaveKeptBackText, keptBack);
    WriteRouteLog(LogWithRecords(RouteRecord(40).bytes(), 2, 2, 0, false));
    auto page = MakePage("CRouteLogPage");
    page->FillList();
    const StandInCard standsForACard(card.path());
    HeldWrites heldCard(HeldWrites::HeldAt::Rename);
    ASSERT_EQ(heldCard.HoldASave(card.filePath("config.bin"), "settings").outcome, CardFileCall::SaveOutcome::StillHeld);

    exportAnswer = card.filePath("tavo_drv.csv");
    QTest::mouseClick(page->Item<QPushButton>(3716), Qt::LeftButton);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, keptBack);
    EXPECT_FALSE(QFile::exists(exportAnswer));

    heldCard.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return heldCard.Returned() && CCardState::Answers(QFile::encodeName(card.path()).toStdString());
    }, 10000));
}

// An export onto a locked card (mounted read-only) says why, as the system says it, and
// leaves the card's file as it was. Runs in a child with its own mount namespace; skipped
// without the privilege for it.
TEST_F(LogPageTest, ExportOntoALockedCardSaysWhy)
{
    WriteRouteLog(LogWithRecords(RouteRecord(40).bytes(), 2, 2, 0, false));
    QTemporaryDir locked;
    exportAnswer = locked.filePath("tavo_drv.csv");
    // The page reads its log in the child: the threads of its card calls stay out of the fork.
    const int rc = RunOnReadOnlyCard(locked.path(), [&] { return WriteFileAt(exportAnswer, "old export"); }, [&] {
        auto page = MakePage("CRouteLogPage");
        page->FillList();
        MessageBoxRecorder shown;
        QTest::mouseClick(page->Item<QPushButton>(3716), Qt::LeftButton);
        if (shown.Shown().size() != 1)
            return 3;
        const QString text = shown.Shown()[0].text;
        if (!text.contains(exportAnswer) || !text.contains(SystemErrorText(EROFS)))
            return 4;
        return ReadAll(exportAnswer) == "old export" ? 0 : 5;
    });
    if (rc == 77)
        GTEST_SKIP() << "no permission for a private read-only mount";
    EXPECT_EQ(rc, 0);
}

TEST_F(LogPageTest, OpenAnotherLog)
{
    WriteRouteLog(LogWithRecords(RouteRecord(40).bytes(), 2, 2, 0, false));
    const QString other = card.filePath("other.drv");
    ASSERT_TRUE(WriteFileAt(other, LogWithRecords(RouteRecord(40).bytes(), 5, 5, 0, false)));
    auto page = MakePage("CRouteLogPage");
    page->FillList();
    QTreeView* list = List(*page, 3717);
    QPushButton* open = page->Item<QPushButton>(3720);

    // Cancelled: the list and the path stay.
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_EQ(openDialogs.size(), 1u);
    EXPECT_EQ(openDialogs[0].filters, (QStringList{"drv Files (*.drv)", "All Files (*.*)"}));
    EXPECT_EQ(openDialogs[0].defaultFileName, "tavo_000.drv");
    EXPECT_EQ(Rows(list), 2);

    openAnswer = other;
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_EQ(page->LogPath(), other);
    EXPECT_EQ(Rows(list), 5);
    EXPECT_TRUE(boxes.Shown().empty());

    // A file that cannot be read empties the list and says why.
    openAnswer = card.filePath("missing.drv");
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_EQ(Rows(list), 0);
    EXPECT_EQ(page->Log().RecordCount(), 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.contains("missing.drv"));
}

// The OBD list: vehicle speed before GPS speed, and the markers of values the car did not give.
TEST_F(LogPageTest, ObdLogCells)
{
    struct Case {
        bool mp4;
        int columns;
    };
    for (const Case& c : {Case{false, 26}, Case{true, 28}}) {
        SCOPED_TRACE(c.mp4);
        WriteObdLog(LogWithRecords(ObdRecord(c.mp4 ? 72 : 68).bytes(), 1, 1, 7, true));
        std::unique_ptr<CLogPage> page = c.mp4 ? MakePage("CMp4ObdLogPage", 14) : MakePage("CObdLogPage", 10);
        EXPECT_EQ(page->LogPath(), card.filePath("obd/tavo_000.obd"));
        page->FillList();
        QTreeView* list = List(*page, 3718);
        ASSERT_EQ(Columns(list), c.columns);
        EXPECT_EQ(Titles(list).mid(7, 3), (QStringList{"Vehicle Speed", "GPS Speed", "RPM"}));
        const QStringList row = Row(list, 0);
        const QStringList expected{"1", "0", "2024/03/09", "07:05:00", "SAT", "3733.0512", "12701.0045",
            "-", "57", "EV", "    1.5", "12.6", "-", "ON", "OFF", "-", "-30", "ON", "-", "D", "OFF", "20",
            "-5.5", "+1.00", "-0.50", "+0.00"};
        EXPECT_EQ(row.mid(0, 26), expected);
        EXPECT_EQ(row.mid(26), c.mp4 ? (QStringList{"12.5", " 0.5"}) : QStringList());
    }
}

// A negative GPS speed shows "-" in the GPS column only.
TEST_F(LogPageTest, ObdGpsSpeedWithoutFix)
{
    LogBytes record = ObdRecord(68);
    record.s16(20, -1).s16(24, 48);
    WriteObdLog(LogWithRecords(record.bytes(), 1, 1, 0, true));
    auto page = MakePage("CObdLogPage");
    page->FillList();
    EXPECT_EQ(Row(List(*page, 3718), 0).mid(7, 2), (QStringList{"48", "-"}));
}

// One popup at a time: made by the first double-click with its map loaded once, reused by the
// next, ended by its closing message; the page owns it to the end.
TEST_F(LogPageTest, PositionPopupIsReusedWhileOpen)
{
    LogBytes south = RouteRecord(40);
    south.ch(30, 'S').ch(31, 'W').u16(10, 3345).u16(12, 1000);
    WriteRouteLog(LogHeader(2, 0) + RouteRecord(40).bytes() + south.bytes());
    auto page = MakePage("CRouteLogPage", 0, 2);
    page->FillList();
    QTreeView* list = List(*page, 3717);

    DoubleClickRow(list, 0);
    EXPECT_EQ(popup.made, 1);
    EXPECT_EQ(popup.mapLoads, 1);
    EXPECT_EQ(popup.parent, page.get());
    EXPECT_EQ(popup.parts, (std::array<int, 4>{3733, 512, 12701, 45}));
    EXPECT_EQ(popup.language, 2);
    ASSERT_EQ(popup.shown.size(), 1u);
    EXPECT_DOUBLE_EQ(popup.shown[0].first, 12701.0045);
    EXPECT_DOUBLE_EQ(popup.shown[0].second, 3733.0512);
    const QRect beside(page->mapToGlobal(QPoint(650, 0)), QSize(471, 729));
    ASSERT_FALSE(popup.placed.empty());
    EXPECT_EQ(popup.placed.back(), beside);
    EXPECT_TRUE(page->HasPositionPopup());

    DoubleClickRow(list, 1);
    EXPECT_EQ(popup.made, 1);
    EXPECT_EQ(popup.mapLoads, 1); // the marker moves, the map page is not loaded again
    ASSERT_EQ(popup.shown.size(), 2u);
    EXPECT_DOUBLE_EQ(popup.shown[1].first, -12701.0045);
    EXPECT_DOUBLE_EQ(popup.shown[1].second, -3345.1);
    EXPECT_EQ(popup.placed.back(), beside);

    // The user closes the popup: it reports to the page, which ends it.
    PostMessage(page.get(), WM_APP_POSITION_CLOSED);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->HasPositionPopup(); }));
    EXPECT_EQ(popup.destroyed, 1);

    DoubleClickRow(list, 0);
    EXPECT_EQ(popup.made, 2);
    EXPECT_EQ(popup.mapLoads, 2);

    // The dialog's Cancel lets records and popup go; so does the page's end.
    page->ReleaseLog();
    EXPECT_EQ(popup.destroyed, 2);
    EXPECT_EQ(page->Log().RecordCount(), 0);
    DoubleClickRow(list, 0); // the row's record is gone: nothing to show
    EXPECT_EQ(popup.made, 2);
    page.reset();
    EXPECT_EQ(popup.made, popup.destroyed);
}

TEST_F(LogPageTest, DoubleClickWithoutSelectedRowMakesNoPopup)
{
    WriteRouteLog(LogWithRecords(RouteRecord(40).bytes(), 1, 1, 0, false));
    auto page = MakePage("CRouteLogPage");
    page->FillList();
    QTreeView* list = List(*page, 3717);
    const QPoint empty(10, list->viewport()->height() - 5);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, empty);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, empty);
    EXPECT_EQ(popup.made, 0);

    // Without a popup factory a row is simply not shown on a map.
    auto plain = MakePage("CRouteLogPage", 0, 1, false);
    plain->FillList();
    DoubleClickRow(List(*plain, 3717), 0);
    EXPECT_FALSE(plain->HasPositionPopup());
}

// The page goes with its popup open: the popup goes with it.
TEST_F(LogPageTest, PageOwnsItsPopup)
{
    WriteObdLog(LogWithRecords(ObdRecord(72).bytes(), 2, 2, 0, true));
    auto page = MakePage("CMp4ObdLogPage", 13);
    page->FillList();
    DoubleClickRow(List(*page, 3718), 1);
    ASSERT_EQ(popup.made, 1);
    page.reset();
    EXPECT_EQ(popup.destroyed, 1);
}

// Every title and button text of the log pages (and the speed lists' "Not Use") is loaded
// from each language's catalog, for both recorder families.
TEST(LogPageTexts, EveryCatalogHoldsThem)
{
    QList<int> ids{353, 12004, 12005, 12006};
    for (bool mp4 : {false, true}) {
        ids += RouteLogFile(mp4).ColumnTitleIds();
        ids += ObdLogFile(mp4).ColumnTitleIds();
    }
    SkinLoadOptions load;
    load.catalogFolders = {QStringLiteral(TAVO_SOURCE_DIR "/res/lang")};
    load.pauseAfterText = [] {};
    for (int family : {SkinFamilyAvi, SkinFamilyMp4}) {
        for (int language : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "family " << family << " language " << language);
            GetResourceManager()->Clear();
            ASSERT_TRUE(LoadSkinResourcesForFamily(family, language, load));
            for (int id : ids)
                EXPECT_FALSE(GetText(id).trimmed().isEmpty()) << id;
        }
    }
    GetResourceManager()->Clear();
}
