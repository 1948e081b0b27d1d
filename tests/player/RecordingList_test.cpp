// The recording list driven as the user drives it: open a folder, read the rows, double-click,
// move through the pairs, right-click for Copy.

#include "FolderListings.h"

#include "app/ResourceManager.h"
#include "platform/CardTimeLimits.h"
#include "player/RecordingList.h"

#include "tests/support/SilentCard.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Each test gets its own empty temporary folder to stand for the card; files are made in it with
// Touch before the list loads it.
class RecordingListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The titles and kind texts become "text" plus their id, so id 272 reads "text272", and
        // the checks below can name the exact string a header or kind cell must show.
        for (int id : {272, 273, 274, 275, 279, 280, 281, 282, 283, 284, 301})
            GetResourceManager()->SetText(id, QStringLiteral("text%1").arg(id));
    }
    void Touch(const QString& relative) const
    {
        // QFile does not create missing folders, so the parent path is made first; the file is
        // left empty because the list reads only names.
        QDir().mkpath(QFileInfo(m_dir.filePath(relative)).absolutePath());
        // A fatal assertion in a helper returns only from the helper, so the calling test goes on
        // after a failed open.
        QFile f(m_dir.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString Cell(const CRecordingList& list, int row, int column) const
    {
        // Reads the display text through the view's model, so hidden columns can be read as well.
        return list.model()->index(row, column).data().toString();
    }
    QStringList Names(const CRecordingList& list) const
    {
        // The file-name column in row order, which is the list's sort order after a load.
        QStringList names;
        for (int row = 0; row < list.RowCount(); ++row)
            names << Cell(list, row, COL_FILENAME);
        return names;
    }
    // Double-clicks a row as the user does.
    void DoubleClick(CRecordingList& list, int row) const
    {
        // The centre of the file-name cell, so the click lands on the row whatever the column
        // widths are.
        const QRect r = list.visualRect(list.model()->index(row, COL_FILENAME));
        // A single click comes first, as it does in a real double-click, so the row is pressed and
        // selected before the double-click arrives.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, r.center());
    }

    QTemporaryDir m_dir;
};

// The window's side of an open: every pair here has both files.
void OpenLikeTheWindow(CRecordingList* list)
{
    // Stands in for the window: each open request sets the playing pair, with the partner opened
    // too whenever PartnerRow finds one.
    QObject::connect(list, &CRecordingList::openRequested, list, [list](int row, const QString&, bool) {
        list->Rows().SetPlayingPair(row, list->Rows().PartnerRow(row) >= 0);
    });
}

TEST_F(RecordingListTest, ShowsTheRecordingsInTimeOrderWithTheirColumns)
{
    // The files are touched out of order and across folders, so the expected order below can only
    // come from the list's own sorting.
    Touch("DCIM/event_20200101_120100_R.avi");
    Touch("DCIM/alwa_20200101_120000_R.avi");
    Touch("DCIM/alwa_20200101_120000_F.avi");
    Touch("DCIM/EVENT/event_20200101_120100_F.avi");
    Touch("DCIM/clip.avi");
    Touch("DCIM/alwa_20201301_000000_F.avi");
    Touch("DCIM/alwa_20200101_120000_F.mp4"); // the other family's file
    CRecordingList list(ModelK210);
    list.resize(322, 298);
    list.show();
    ASSERT_EQ(list.LoadRecordingFolder(m_dir.path()), CardAnswer::Answered);
    // The unknown name clip.avi comes first and the month-13 name last; the .mp4 file is left out
    // because ModelK210 lists the other family.
    EXPECT_EQ(Names(list), (QStringList {"clip.avi", "alwa_20200101_120000_F.avi", "alwa_20200101_120000_R.avi",
                                         "event_20200101_120100_F.avi", "event_20200101_120100_R.avi",
                                         "alwa_20201301_000000_F.avi"}));
    // Titles and the four visible columns.
    EXPECT_EQ(list.model()->headerData(COL_TYPE, Qt::Horizontal).toString(), QStringLiteral("text272"));
    EXPECT_EQ(list.model()->headerData(COL_FILENAME, Qt::Horizontal).toString(), QStringLiteral("text275"));
    // Only the first four columns are visible, and these are their starting widths.
    const int widths[] = {98, 85, 65, 186};
    for (int column = 0; column < 4; ++column) {
        EXPECT_FALSE(list.isColumnHidden(column));
        EXPECT_EQ(list.columnWidth(column), widths[column]);
    }
    // The sort key, camera and path columns are hidden but still hold data, as the checks below
    // read them through the model.
    for (int column = 4; column < 7; ++column)
        EXPECT_TRUE(list.isColumnHidden(column));

    EXPECT_EQ(Cell(list, 1, COL_TYPE), QStringLiteral("text280"));
    // The date follows the system locale's short format, so the check holds on any machine.
    EXPECT_EQ(Cell(list, 1, COL_DATE), QLocale::system().toString(QDate(2020, 1, 1), QLocale::ShortFormat));
    EXPECT_EQ(Cell(list, 1, COL_TIME), QStringLiteral("12:00:00"));
    EXPECT_EQ(Cell(list, 1, COL_SORTKEY), QStringLiteral("20200101_120000_F"));
    EXPECT_EQ(Cell(list, 1, COL_CAMERA), QStringLiteral("F"));
    EXPECT_EQ(Cell(list, 1, COL_PATH), m_dir.filePath("DCIM/alwa_20200101_120000_F.avi"));
    EXPECT_EQ(Cell(list, 3, COL_PATH), m_dir.filePath("DCIM/EVENT/event_20200101_120100_F.avi"));
    // Unknown names and impossible dates: blank date and time, no camera.
    EXPECT_EQ(Cell(list, 0, COL_TYPE), QStringLiteral("text279"));
    // An unparsable name gets a single space rather than an empty string in its date and time
    // cells.
    EXPECT_EQ(Cell(list, 0, COL_DATE), QStringLiteral(" "));
    EXPECT_EQ(Cell(list, 0, COL_TIME), QStringLiteral(" "));
    EXPECT_EQ(Cell(list, 0, COL_CAMERA), QString());
    EXPECT_EQ(Cell(list, 5, COL_DATE), QStringLiteral(" "));
    // The impossible date blanks the date, yet the kind still comes from the name's prefix.
    EXPECT_EQ(Cell(list, 5, COL_TYPE), QStringLiteral("text280"));

    // Kind pictures are the frames of strip 161; unknown rows have none.
    const QImage strip(QStringLiteral(":/bitmap/161.bmp"));
    // 318 pixels wide is six frames of 53 pixels each; the kind picture is one 53-by-16 frame.
    ASSERT_EQ(strip.size(), QSize(318, 16));
    const auto picture = [&](int row) {
        return list.model()->index(row, COL_TYPE).data(Qt::DecorationRole).value<QPixmap>().toImage().convertToFormat(QImage::Format_RGB32);
    };
    EXPECT_EQ(picture(1), strip.copy(0, 0, 53, 16).convertToFormat(QImage::Format_RGB32));      // front Always
    EXPECT_EQ(picture(2), strip.copy(3 * 53, 0, 53, 16).convertToFormat(QImage::Format_RGB32)); // rear Always
    EXPECT_EQ(picture(4), strip.copy(4 * 53, 0, 53, 16).convertToFormat(QImage::Format_RGB32)); // rear Event
    EXPECT_TRUE(picture(0).isNull());
}

TEST_F(RecordingListTest, ModelFourteenUsesTheTenPictureStrip)
{
    Touch("evtL_20200101_120000_R.mp4");
    CRecordingList list(ModelK290);
    ASSERT_EQ(list.LoadRecordingFolder(m_dir.path()), CardAnswer::Answered);
    const QImage strip(QStringLiteral(":/bitmap/162.bmp"));
    // 530 pixels is ten frames of 53 pixels, and this rear event file shows frame 8, which starts
    // at x = 424.
    ASSERT_EQ(strip.size(), QSize(530, 16));
    EXPECT_EQ(Cell(list, 0, COL_TYPE), QStringLiteral("text282"));
    EXPECT_EQ(list.model()->index(0, COL_TYPE).data(Qt::DecorationRole).value<QPixmap>().toImage().convertToFormat(QImage::Format_RGB32),
              strip.copy(8 * 53, 0, 53, 16).convertToFormat(QImage::Format_RGB32));
}

TEST_F(RecordingListTest, FailedLoadKeepsTheRowsAndEmptyFolderEmptiesThem)
{
    Touch("card/alwa_20200101_120000_F.avi");
    QDir().mkpath(m_dir.filePath("empty"));
    CRecordingList list(ModelK210);
    // Loading the real folder first gives one row that the failed loads must leave alone.
    ASSERT_EQ(list.LoadRecordingFolder(m_dir.filePath("card")), CardAnswer::Answered);
    EXPECT_EQ(list.LoadRecordingFolder(m_dir.filePath("missing")), CardAnswer::Failed);
    EXPECT_EQ(list.LoadRecordingFolder(QString()), CardAnswer::Failed);
    // A file path is not a folder, so it fails in the same way as a missing path or an empty one.
    EXPECT_EQ(list.LoadRecordingFolder(m_dir.filePath("card/alwa_20200101_120000_F.avi")), CardAnswer::Failed);
    EXPECT_EQ(list.RowCount(), 1);
    // Only a readable folder replaces the rows, even when it holds nothing.
    ASSERT_EQ(list.LoadRecordingFolder(m_dir.filePath("empty")), CardAnswer::Answered);
    EXPECT_EQ(list.RowCount(), 0);
}

// Open's scan on a card that does not answer leaves the rows as they were, never half a list,
// and says why: a card already silent is asked nothing; a folder whose listing the card holds
// past the limit ends the scan, while the card still holds it. A slow card that answers each
// listing within the limit is listed whole, however long the whole scan takes.
TEST_F(RecordingListTest, ACardThatDoesNotAnswerTheScanLeavesTheRowsAsTheyWere)
{
    Touch("earlier/alwa_20200101_110000_F.avi");
    Touch("card/DCIM/alwa_20200101_120000_F.avi");
    Touch("card/DCIM/EVENT/event_20200101_120100_F.avi");
    Touch("card/DCIM/NORMAL/alwa_20200101_120200_F.avi");
    // The "earlier" rows are loaded first in each case, so a scan that gives up must show exactly
    // those rows.
    const QString card = m_dir.filePath("card");
    enum class Card { Silent, HoldsAFolder, Slow };
    struct Case {
        const char* name;
        Card card;
        CardAnswer loaded;
        QStringList rows;
    };
    const QStringList earlier {"alwa_20200101_110000_F.avi"};
    const Case cases[] = {
        {"silent", Card::Silent, CardAnswer::NotAnswering, earlier},
        {"holds a folder", Card::HoldsAFolder, CardAnswer::NotAnswering, earlier},
        {"slow", Card::Slow, CardAnswer::Answered,
         {"alwa_20200101_120000_F.avi", "event_20200101_120100_F.avi", "alwa_20200101_120200_F.avi"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingList list(ModelK210);
        ASSERT_EQ(list.LoadRecordingFolder(m_dir.filePath("earlier")), CardAnswer::Answered);
        FolderListings listings(card);
        // Constructed only in the silent case and destroyed at the end of the iteration, so the
        // later cases see an answering card.
        std::optional<SilentCard> silent;
        if (c.card == Card::Silent)
            silent.emplace(card);
        else if (c.card == Card::HoldsAFolder)
            listings.Hold(m_dir.filePath("card/DCIM/EVENT"));
        else // four listings, together longer than one listing's limit
            listings.AnswerEachAfter(CardTimeLimits::kCardFileRead / 3);

        // Slow case: the card, DCIM, EVENT and NORMAL listings each take a third of the limit,
        // four thirds in all, yet each one stays under it.
        EXPECT_EQ(list.LoadRecordingFolder(card), c.loaded);
        EXPECT_EQ(Names(list), c.rows);
        if (c.card == Card::Silent)
            EXPECT_EQ(listings.Asked(), 0);
        if (c.card == Card::HoldsAFolder)
            EXPECT_EQ(listings.HeldNow(), 1) << "the scan gave up while the card held the listing";
    }
}

// Next and previous move one recording at a time from whichever row of a pair was opened;
// loading a folder forgets the playing pair.
TEST_F(RecordingListTest, NextAndPreviousNeverSkipOrRepeat)
{
    // Rows: 0 A_F, 1 A_R, 2 B_F (alone), 3 C_F, 4 C_R.
    Touch("alwa_20200101_120000_F.avi");
    Touch("alwa_20200101_120000_R.avi");
    Touch("alwa_20200101_120100_F.avi");
    Touch("alwa_20200101_120200_F.avi");
    Touch("alwa_20200101_120200_R.avi");
    CRecordingList list(ModelK210);
    list.resize(322, 298);
    list.show();
    OpenLikeTheWindow(&list);
    QSignalSpy opened(&list, &CRecordingList::openRequested);
    ASSERT_EQ(list.LoadRecordingFolder(m_dir.path()), CardAnswer::Answered);
    // Nothing has been opened after a load, so there is no current row and OpenNext has nowhere to
    // go.
    EXPECT_EQ(list.CurrentRow(), -1);
    EXPECT_FALSE(list.OpenNext()) << "nothing plays yet";

    DoubleClick(list, 1); // the rear row of the first pair
    ASSERT_EQ(opened.count(), 1);
    // The request carries the row, its full path and a flag, and the flag is false for this open.
    EXPECT_EQ(opened[0][0].toInt(), 1);
    EXPECT_EQ(opened[0][1].toString(), m_dir.filePath("alwa_20200101_120000_R.avi"));
    EXPECT_FALSE(opened[0][2].toBool());
    EXPECT_EQ(list.CurrentRow(), 1);
    const QColor highlight(200, 200, 255);
    // Both rows of the opened pair are highlighted, while row 2, which plays alone, stays white.
    EXPECT_EQ(list.model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), highlight);
    EXPECT_EQ(list.model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), highlight);
    EXPECT_EQ(list.model()->index(2, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));

    std::vector<int> rows;
    // From the pair 0–1, next opens row 2, then row 3, whose partner 4 opens with it, so the
    // current row becomes 4 and there is no further next.
    while (list.OpenNext())
        rows.push_back(opened.last()[0].toInt());
    EXPECT_EQ(rows, (std::vector<int> {2, 3}));
    EXPECT_EQ(list.CurrentRow(), 4);
    rows.clear();
    // Going back from the pair 3–4 opens row 2, then the pair 0–1 whose current row is 1, and
    // there is nothing before that pair.
    while (list.OpenPrevious())
        rows.push_back(opened.last()[0].toInt());
    EXPECT_EQ(rows, (std::vector<int> {2, 1}));
    EXPECT_EQ(list.CurrentRow(), 1);
    // The selection follows the playing row and leaves exactly one row selected.
    EXPECT_EQ(list.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(list.selectionModel()->selectedRows().constFirst().row(), 1);

    // Reloading the same folder still clears the playing pair and its highlight.
    ASSERT_EQ(list.LoadRecordingFolder(m_dir.path()), CardAnswer::Answered);
    EXPECT_EQ(list.CurrentRow(), -1);
    EXPECT_EQ(list.model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
}

TEST_F(RecordingListTest, PairsStayTogetherWhenNamesRepeatInOtherFolders)
{
    for (const char* folder : {"a", "b"}) {
        Touch(QStringLiteral("%1/alwa_20200101_120000_F.avi").arg(folder));
        Touch(QStringLiteral("%1/alwa_20200101_120000_R.avi").arg(folder));
    }
    CRecordingList list(ModelK210);
    ASSERT_EQ(list.LoadRecordingFolder(m_dir.path()), CardAnswer::Answered);
    ASSERT_EQ(list.RowCount(), 4);
    // Pairs are found within each folder: row 3 in folder b pairs with row 2 beside it, not with
    // the same-named rear file in folder a.
    EXPECT_EQ(list.PartnerRow(0), 1);
    EXPECT_EQ(list.PartnerRow(3), 2);
    EXPECT_EQ(list.RowPath(0), m_dir.filePath("a/alwa_20200101_120000_F.avi"));
    EXPECT_EQ(list.RowPath(3), m_dir.filePath("b/alwa_20200101_120000_R.avi"));
}

TEST_F(RecordingListTest, RightClickOffersCopyOfTheSelectedRows)
{
    Touch("a/alwa_20200101_120000_F.avi");
    Touch("b/alwa_20200101_120000_F.avi");
    Touch("alwa_20200101_120100_F.avi");
    CRecordingList list(ModelK210);
    list.resize(322, 298);
    list.show();
    QSignalSpy copy(&list, &CRecordingList::copyRequested);
    const auto rightClick = [&](bool chooseCopy) {
        bool menuShown = false;
        // A zero timer queued before the event fires once the menu is open, inside its own loop or
        // at processEvents; it inspects the popup, may choose Copy, and closes the menu.
        QTimer::singleShot(0, &list, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            menuShown = true;
            EXPECT_EQ(menu->actions().size(), 1);
            EXPECT_EQ(menu->actions().constFirst()->text(), QStringLiteral("Copy"));
            if (chooseCopy)
                menu->actions().constFirst()->trigger();
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), list.viewport()->mapToGlobal(QPoint(10, 10)));
        // With no menu shown, the timer still runs at processEvents below, finds no popup and
        // leaves menuShown false.
        QApplication::sendEvent(list.viewport(), &event);
        QApplication::processEvents();
        return menuShown;
    };
    // An empty list shows no menu, so choosing Copy cannot emit a copy request.
    EXPECT_FALSE(rightClick(true)) << "an empty list shows no menu";

    ASSERT_EQ(list.LoadRecordingFolder(m_dir.path()), CardAnswer::Answered);
    // The two selected rows share a file name, so the request must carry full paths to keep them
    // apart.
    list.selectionModel()->select(QItemSelection(list.model()->index(0, 0), list.model()->index(1, 0)),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_TRUE(rightClick(true));
    ASSERT_EQ(copy.count(), 1);
    EXPECT_EQ(copy[0][0].toStringList(), (QStringList {m_dir.filePath("a/alwa_20200101_120000_F.avi"),
                                                       m_dir.filePath("b/alwa_20200101_120000_F.avi")}));
    // The menu is closed without a choice, so no second request may follow.
    EXPECT_TRUE(rightClick(false));
    EXPECT_EQ(copy.count(), 1) << "closing the menu copies nothing";
    // A copy request leaves the playing pair alone; nothing was opened, so the current row is
    // still -1.
    EXPECT_EQ(list.CurrentRow(), -1) << "copying does not move the playing pair";
}

} // namespace
