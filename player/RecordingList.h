#pragma once
// The recording list of the main window (control 1011): the recordings of the last opened
// folder in time order. A double-click asks the window to open that recording's pair; a
// right-click offers "Copy" for the selected rows. The window tells the list which pair
// plays (SetPlayingPair); the list then highlights both rows and keeps the current row on
// the later row of the pair, so that OpenNext and OpenPrevious move one recording at a time
// and never skip or repeat one.
//
// Wiring in the main window:
//   connect(list, &CRecordingList::openRequested, [&](int row, const QString& path, bool isFront) {
//       OpenRecording(path, isFront);
//       list->SetPlayingPair(row, m_pairState == PAIR_BOTH);
//   });
//   connect(list, &CRecordingList::copyRequested, [&](const QStringList& paths) { ...copy... });
//   PageDown / end of playback: list->OpenNext();  PageUp: list->OpenPrevious();

#include "app/RedrawListView.h"
#include "player/FileEntry.h"
#include "player/RecordingListModel.h"

#include <QStringList>
#include <QTableView>

constexpr int ID_RECORDING_COPY = 32777; // the "Copy" item of the list's menu 177

class CRecordingList : public QTableView {
    Q_OBJECT
public:
    explicit CRecordingList(RecorderModel model, QWidget* parent = nullptr);

    // Scans folder (and every folder below it, links not followed) for the family's
    // recordings ("avi" for models 0-4, "mp4" from 10 on) and shows them. False, with the
    // rows unchanged, when the folder does not exist; an empty folder gives an empty list.
    // A successful load forgets the current row and the highlight.
    bool LoadRecordingFolder(const QString& folder);
    // Shows the children of an already scanned root.
    void FillRecordingList(const CFileEntry& root);
    const CFileEntry& RootEntry() const { return m_rootEntry; }

    int RowCount() const;
    const RecordingRow& Row(int row) const { return m_model.Row(row); }
    QString RowPath(int row) const;
    bool RowIsFront(int row) const;
    // The row holding the other camera's file of the row's recording (it sits right above
    // or below), or -1.
    int PartnerRow(int row) const;

    // Row of the playing pair that next/previous count from (the later row of a pair), or -1.
    int CurrentRow() const { return m_currentRow; }
    // The recording of row has been opened; bothOpen when its partner plays too. Highlights
    // the pair and makes its later row the current row.
    void SetPlayingPair(int row, bool bothOpen);
    // The row after the playing pair, or -1 at the end of the list (or with nothing playing).
    int NextRow() const;
    // The row before the playing pair, or -1 at the top (or with nothing playing).
    int PreviousRow() const;
    // Select that row and ask for it to be opened; false when there is no such row.
    bool OpenNext();
    bool OpenPrevious();

    // Paths of the selected rows, top to bottom: each row's own file.
    QStringList SelectedPaths() const;

signals:
    void openRequested(int row, const QString& path, bool isFront);
    void copyRequested(const QStringList& paths);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool RequestOpen(int row);

    RecorderModel m_recorderModel;
    CRecordingListModel m_model;
    CRedrawListView m_redraw;
    CFileEntry m_rootEntry;
    int m_currentRow = -1;
    int m_pairFirstRow = -1; // the earlier row of the playing pair (== m_currentRow alone)
};
