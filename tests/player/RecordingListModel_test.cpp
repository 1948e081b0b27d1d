// The recording list's rows without a view: which pair plays, its highlight, and moving on to
// the next or previous recording as the playback asks for it.

#include "player/RecordingListModel.h"

#include <QColor>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <set>

namespace {

// A scanned card made by hand: the model reads only names and paths.
CFileEntry CardOf(std::initializer_list<const char*> names)
{
    CFileEntry root;
    root.m_folder = QStringLiteral("/media");
    root.m_findData.cFileName = QStringLiteral("card");
    root.m_findData.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    for (const char* name : names) {
        CFileEntry child;
        child.m_folder = QStringLiteral("/media/card");
        child.m_findData.cFileName = QString::fromLatin1(name);
        root.m_children.push_back(child);
    }
    return root;
}

std::set<int> HighlightedRows(const CRecordingListModel& model)
{
    std::set<int> rows;
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.index(row, COL_FILENAME).data(Qt::BackgroundRole).value<QColor>() == QColor(200, 200, 255))
            rows.insert(row);
    return rows;
}

// Rows: 0 A_F, 1 A_R, 2 B_F (alone), 3 C_R (alone), 4 D_F, 5 D_R.
const std::initializer_list<const char*> kCard {
    "alwa_20200101_120300_R.avi", "alwa_20200101_120000_F.avi", "alwa_20200101_120100_F.avi",
    "alwa_20200101_120000_R.avi", "alwa_20200101_120200_R.avi", "alwa_20200101_120300_F.avi",
};

TEST(RecordingListModelTest, PartnersArePairedOnlyWithTheirOtherCamera)
{
    CRecordingListModel model(ModelK210);
    model.FillRecordingList(CardOf(kCard));
    ASSERT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.RowPath(0), QStringLiteral("/media/card/alwa_20200101_120000_F.avi"));
    EXPECT_TRUE(model.RowIsFront(0));
    EXPECT_FALSE(model.RowIsFront(1));
    const int partners[] = {1, 0, -1, -1, 5, 4};
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(model.PartnerRow(row), partners[row]) << row;
    for (int row : {-1, 6}) {
        EXPECT_TRUE(model.RowPath(row).isEmpty());
        EXPECT_FALSE(model.RowIsFront(row));
        EXPECT_EQ(model.PartnerRow(row), -1);
    }
}

// Whichever row of a pair was opened, and whether its partner opened too, next and previous
// go to the recordings around the pair.
TEST(RecordingListModelTest, NextAndPreviousCountFromThePlayingPair)
{
    struct Case {
        int opened;
        bool bothOpen;
        int current, next, previous;
        std::set<int> highlighted;
    } cases[] = {
        {0, true, 1, 2, -1, {0, 1}},
        {1, true, 1, 2, -1, {0, 1}},
        {1, false, 1, 2, 0, {1}},
        {2, true, 2, 3, 1, {2}}, // no partner: plays alone
        {3, false, 3, 4, 2, {3}},
        {4, true, 5, -1, 3, {4, 5}},
        {5, true, 5, -1, 3, {4, 5}},
        {-1, true, -1, -1, -1, {}},
        {6, true, -1, -1, -1, {}},
    };
    CRecordingListModel model(ModelK210);
    model.FillRecordingList(CardOf(kCard));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "opened " << c.opened << (c.bothOpen ? " with partner" : " alone"));
        model.SetPlayingPair(c.opened, c.bothOpen);
        EXPECT_EQ(model.CurrentRow(), c.current);
        EXPECT_EQ(model.NextRow(), c.next);
        EXPECT_EQ(model.PreviousRow(), c.previous);
        EXPECT_EQ(HighlightedRows(model), c.highlighted);
    }
}

TEST(RecordingListModelTest, MovingOnRedrawsTheOldAndTheNewPairAndANewFolderForgetsIt)
{
    CRecordingListModel model(ModelK210);
    model.FillRecordingList(CardOf(kCard));
    model.SetPlayingPair(0, true);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.SetPlayingPair(model.NextRow(), true);
    std::set<int> redrawn;
    for (const QList<QVariant>& signal : changed) {
        const QModelIndex from = signal[0].value<QModelIndex>(), to = signal[1].value<QModelIndex>();
        EXPECT_EQ(from.column(), 0);
        EXPECT_EQ(to.column(), RECORDING_LIST_COLUMNS - 1);
        redrawn.insert(from.row());
    }
    EXPECT_EQ(redrawn, (std::set<int> {0, 1, 2}));

    model.FillRecordingList(CardOf({"alwa_20200101_120000_F.avi", "alwa_20200101_120100_F.avi"}));
    EXPECT_EQ(model.CurrentRow(), -1);
    EXPECT_EQ(model.NextRow(), -1);
    EXPECT_TRUE(HighlightedRows(model).empty());
}

} // namespace
