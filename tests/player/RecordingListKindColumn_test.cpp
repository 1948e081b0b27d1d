// The kind column of the recording list at its own width (98 pixels, 53 of them the kind
// picture) shows the kind texts whole in every language of the program, with the program's
// fonts, as a Windows list view's narrow margins show them.

#include "app/ResourceManager.h"
#include "player/RecordingList.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class RecordingListKindColumnTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        SkinLoadOptions options;
        options.catalogFolders = {QStringLiteral(TAVO_SOURCE_DIR "/res/lang")};
        options.pauseAfterText = [] {};
        ASSERT_TRUE(LoadSkinResourcesForFamily(SkinFamilyAvi, GetParam(), options));
        for (const char* name : {"alwa_20200101_120000_F.avi", "alwa_20200101_120000_R.avi",
                                 "event_20200101_120100_F.avi", "event_20200101_120100_R.avi"}) {
            QFile file(m_dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    void TearDown() override { GetResourceManager()->Clear(); }

    // The kind cell of row as it is drawn on the screen.
    static QImage KindCell(CRecordingList& list, int row)
    {
        const QRect cell = list.visualRect(list.model()->index(row, COL_TYPE));
        return list.viewport()->grab(cell).toImage();
    }

    QTemporaryDir m_dir;
};

// Where the picture lies in the cell (its left edge), or -1 when the cell does not show it.
int PictureLeft(const QImage& cell, const QImage& picture)
{
    const QImage shown = cell.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y + picture.height() <= shown.height(); ++y)
        for (int x = 0; x + picture.width() <= shown.width(); ++x)
            if (shown.copy(x, y, picture.width(), picture.height()) == picture)
                return x;
    return -1;
}

bool HasDarkPixels(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

// Drawn at its own width, a cell holding its whole text looks as it does in a column wide
// enough for any text; a cut text ends in an ellipsis instead.
TEST_P(RecordingListKindColumnTest, KindTextsShowWholeAtTheColumnWidth)
{
    CRecordingList list(ModelK210);
    list.resize(322, 298);
    list.show();
    ASSERT_EQ(list.LoadRecordingFolder(m_dir.path()), CardAnswer::Answered);
    ASSERT_EQ(list.RowCount(), 4);
    ASSERT_EQ(list.columnWidth(COL_TYPE), 98);
    ASSERT_EQ(QFontInfo(list.font()).family(), QStringLiteral("Tahoma")); // the metrics the widths were made for
    list.selectionModel()->clear(); // no focus frame, which would end at the column's edge

    std::vector<QImage> narrow;
    for (int row = 0; row < list.RowCount(); ++row)
        narrow.push_back(KindCell(list, row));
    list.setColumnWidth(COL_TYPE, 400);
    for (int row = 0; row < list.RowCount(); ++row) {
        const QString text = list.model()->index(row, COL_TYPE).data().toString();
        SCOPED_TRACE(testing::Message() << "language " << GetParam() << " row " << row << " " << text.toStdString());
        ASSERT_FALSE(text.isEmpty());
        const QImage& cell = narrow[std::size_t(row)];
        const QImage wide = KindCell(list, row);
        EXPECT_EQ(cell, wide.copy(QRect(QPoint(0, 0), cell.size())));
        // The picture, and the text after it.
        const QImage picture = list.model()->index(row, COL_TYPE).data(Qt::DecorationRole).value<QPixmap>().toImage().convertToFormat(QImage::Format_RGB32);
        const int left = PictureLeft(cell, picture);
        ASSERT_GE(left, 0);
        const int textLeft = left + picture.width();
        EXPECT_TRUE(HasDarkPixels(cell.copy(textLeft, 0, cell.width() - textLeft, cell.height())));
    }
}

std::string LanguageName(const ::testing::TestParamInfo<int>& info)
{
    const char* names[] = {"korean", "english", "chinese"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Languages, RecordingListKindColumnTest, ::testing::Values(0, 1, 2), LanguageName);

} // namespace
