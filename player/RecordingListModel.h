#pragma once
// The rows of the recording list: one per scanned recording, in time order, with the four
// visible columns (kind, date, time, file name) and three the window reads back (sort key,
// camera letter, full path). Texts and pictures are made when a row is shown, so filling a
// list of thousands of recordings costs no formatting.
//
// The model also knows which pair plays, so that whoever plays the recordings can move on
// through the list without a view: it highlights both rows of the pair and counts next and
// previous from them, one recording at a time, never skipping or repeating one.

#include "player/FileEntry.h"
#include "player/RecordingName.h"

#include <QAbstractTableModel>
#include <QLocale>
#include <QPixmap>
#include <QSet>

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
    qsizetype cameraAt = -1; // where the path holds the camera letter of a recorder's name, or -1
};

class CRecordingListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CRecordingListModel(RecorderModel model, QObject* parent = nullptr);

    // Replaces every row by the children of root, in time order by the sort key; at the
    // same moment the two files of one pair stay next to each other (front before rear),
    // even when equal names lie in several folders. The old row numbers mean nothing in the
    // new list, so the playing pair is forgotten.
    void FillRecordingList(const CFileEntry& root);

    const RecordingRow& Row(int row) const { return m_rows[std::size_t(row)]; }
    // The row's full path and camera; empty and false for a row that does not exist.
    QString RowPath(int row) const;
    bool RowIsFront(int row) const;
    // The row holding the other camera's file of the row's recording (it sits right above
    // or below), or -1.
    int PartnerRow(int row) const;
    // A row holds the file at path: the folder's scan found it. Whoever opens a pair learns
    // here, without asking the card, whether the partner exists.
    bool IsListed(const QString& path) const { return m_listedPaths.contains(path); }

    // The recording of row has been opened (-1: nothing plays); bothOpen when its partner
    // plays too. Highlights the pair and makes its later row the current row.
    void SetPlayingPair(int row, bool bothOpen);
    // Row of the playing pair that next/previous count from (the later row of a pair), or -1.
    int CurrentRow() const { return m_pair.current; }
    // The row after the playing pair, or -1 at the end of the list (or with nothing playing).
    int NextRow() const;
    // The row before the playing pair, or -1 at the top (or with nothing playing).
    int PreviousRow() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static const int kColumnWidths[RECORDING_LIST_COLUMNS];
    static const int kColumnTitles[RECORDING_LIST_COLUMNS];

private:
    bool HasRow(int row) const { return row >= 0 && row < rowCount(); }
    bool IsPlaying(int row) const { return row >= 0 && (row == m_pair.first || row == m_pair.current); }
    void InvalidateRow(int row);

    RecorderModel m_model;
    std::vector<RecordingRow> m_rows;
    QSet<QString> m_listedPaths;
    std::vector<QPixmap> m_pictures;
    QLocale m_locale;
    struct PlayingPair {
        int first = -1;   // the earlier row (== current when the recording plays alone)
        int current = -1; // the later row
    } m_pair;
};
