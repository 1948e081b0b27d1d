#pragma once
// The recording list of the main window (control 1011): the recordings of the last opened
// folder in time order. A double-click asks the window to open that recording's pair; a
// right-click offers "Copy" for the selected rows. The window tells the list which pair
// plays (SetPlayingPair); the list's model then highlights both rows and keeps the current
// row on the later row of the pair, so that OpenNext and OpenPrevious move one recording at
// a time and never skip or repeat one. The row and pair questions are the model's; the list
// answers them for the window's convenience.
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
#include "platform/CardAnswer.h"

#include <QStringList>
#include <QTableView>

constexpr int ID_RECORDING_COPY = 32777; // the "Copy" item of the list's menu 177

class CRecordingList : public QTableView {
    Q_OBJECT
public:
    explicit CRecordingList(RecorderModel model, QWidget* parent = nullptr);

    // Scans folder (and every folder below it, links not followed) for the family's
    // recordings ("avi" for models 0-4, "mp4" from 10 on) and shows them: Answered then. Each
    // call on the card runs on an abandonable worker within CardTimeLimits::kCardFileRead
    // (CFileEntry::Scan), so a card that stops answering holds the window no longer than that.
    // Failed when the folder does not exist (or is no folder); NotAnswering when the card did
    // not answer a look at the folder or at a folder below it, or is silent. Either leaves the
    // rows unchanged. An empty folder gives an empty list. A successful load forgets the
    // current row and the highlight.
    CardAnswer LoadRecordingFolder(const QString& folder);
    // Shows the children of an already scanned root, which the list keeps.
    void FillRecordingList(CFileEntry root);
    const CFileEntry& RootEntry() const { return m_rootEntry; }

    // The rows and the playing pair, for whoever plays the recordings and moves on.
    CRecordingListModel& Rows() { return m_model; }

    // The model's answers (see CRecordingListModel).
    int RowCount() const { return m_model.rowCount(); }
    const RecordingRow& Row(int row) const { return m_model.Row(row); }
    QString RowPath(int row) const { return m_model.RowPath(row); }
    bool RowIsFront(int row) const { return m_model.RowIsFront(row); }
    int PartnerRow(int row) const { return m_model.PartnerRow(row); }
    int CurrentRow() const { return m_model.CurrentRow(); }
    void SetPlayingPair(int row, bool bothOpen) { m_model.SetPlayingPair(row, bothOpen); }
    int NextRow() const { return m_model.NextRow(); }
    int PreviousRow() const { return m_model.PreviousRow(); }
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
};
