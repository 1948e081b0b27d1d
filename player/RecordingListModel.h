#pragma once
// The rows of the recording list: one per scanned recording, in time order, with the four
// visible columns (kind, date, time, file name) and three the window reads back (sort key,
// camera letter, full path). Texts and pictures are made when a row is shown, so filling a
// list of thousands of recordings costs no formatting.

#include "player/FileEntry.h"
#include "player/RecordingName.h"

#include <QAbstractTableModel>
#include <QLocale>
#include <QPixmap>

#include <vector>

enum RecordingListColumn : int {
    COL_TYPE = 0,
    COL_DATE = 1,
    COL_TIME = 2,
    COL_FILENAME = 3,
    COL_SORTKEY = 4,
    COL_CAMERA = 5,
    COL_PATH = 6,
    RECORDING_LIST_COLUMNS = 7,
};

struct RecordingRow {
    int entryIndex = 0;  // position of the recording in the scanned child list
    RecordingName name;
    QString fileName;
    QString path;
    QString pairKey;     // the path with the camera letter of a recorder's name made 'F'
};

class CRecordingListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CRecordingListModel(RecorderModel model, QObject* parent = nullptr);

    // Replaces every row by the children of root, in time order by the sort key; at the
    // same moment the two files of one pair stay next to each other (front before rear),
    // even when equal names lie in several folders.
    void FillRecordingList(const CFileEntry& root);

    const RecordingRow& Row(int row) const { return m_rows[std::size_t(row)]; }
    // Rows drawn with the highlight (the playing pair); -1 for none.
    void SetHighlightedRows(int first, int second);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static const int kColumnWidths[RECORDING_LIST_COLUMNS];
    static const int kColumnTitles[RECORDING_LIST_COLUMNS];

private:
    void InvalidateRow(int row);

    RecorderModel m_model;
    std::vector<RecordingRow> m_rows;
    std::vector<QPixmap> m_pictures;
    QLocale m_locale;
    int m_highlight[2] = {-1, -1};
};
