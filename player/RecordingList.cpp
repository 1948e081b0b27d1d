/*
 * Shows the recordings of a scanned folder in a table backed by CRecordingListModel and turns user
 * actions into signals. A load first asks the card for the folder entry through CardFileCall, then
 * scans it with an extension filter chosen by recorder family, and only a fully successful scan
 * replaces the kept root and the model's rows. Double-click, OpenNext and OpenPrevious emit
 * openRequested with the row's path and camera, and the menu emits copyRequested with the selected
 * paths. Moving on works only if the window calls SetPlayingPair after each open, because NextRow
 * and PreviousRow count from the model's playing pair.
 */
#include "player/RecordingList.h"

#include "app/ResourceManager.h"
#include "card/CardFileCall.h"
#include "platform/CardTimeLimits.h"
#include "player/ExtensionFilter.h"
#include "player/KindCellDelegate.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

#include <optional>

CRecordingList::CRecordingList(RecorderModel model, QWidget* parent)
    : QTableView(parent), m_recorderModel(model), m_model(model)
{
    setObjectName(QStringLiteral("recordingList"));
    setModel(&m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setFrameShape(QFrame::StyledPanel);
    setIconSize(QSize(53, 16));
    setItemDelegateForColumn(COL_TYPE, new KindCellDelegate(iconSize(), this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(18);
    horizontalHeader()->setHighlightSections(false);
    for (int column = 0; column < RECORDING_LIST_COLUMNS; ++column) {
        setColumnWidth(column, CRecordingListModel::kColumnWidths[column]);
        // A width of 0 in kColumnWidths also hides the column, so sort key, camera and path stay
        // readable from the model without being shown.
        setColumnHidden(column, CRecordingListModel::kColumnWidths[column] == 0);
    }
    if (QFont* font = GetFont(SKINFONT_DEFAULT))
        setFont(*font);
    m_redraw.SubclassWindow(this);
}

CardAnswer CRecordingList::LoadRecordingFolder(const QString& folder)
{
    if (folder.isEmpty())
        return CardAnswer::Failed;
    // An empty optional means the card gave no answer in time, and that is the only case that
    // yields NotAnswering here. Open's own result is not checked; the root's IsFolder decides
    // below whether the folder was usable.
    std::optional<CFileEntry> opened = CardFileCall::Ask<CFileEntry>(folder, CardTimeLimits::kCardFileRead, [folder] {
        CFileEntry root;
        CFileEntry::Open(folder, &root);
        return root;
    });
    if (!opened)
        return CardAnswer::NotAnswering;
    if (!opened->IsFolder())
        return CardAnswer::Failed;
    CFileEntry root = std::move(*opened);
    const CExtensionFilter filter(IsMp4Family(m_recorderModel) ? QStringLiteral("mp4") : QStringLiteral("avi"));
    // The root is a folder: only a tree the card did not list whole fails.
    if (!root.Scan(false, &filter))
        return CardAnswer::NotAnswering;
    // This is reached only after a full scan, so every failed load returns earlier and leaves
    // m_rootEntry and the rows as they were.
    FillRecordingList(std::move(root));
    return CardAnswer::Answered;
}

void CRecordingList::FillRecordingList(CFileEntry root)
{
    m_rootEntry = std::move(root);
    // The list keeps the root so that RootEntry stays valid. The model copies what it needs into
    // its own rows and forgets the playing pair.
    m_model.FillRecordingList(m_rootEntry);
}

bool CRecordingList::OpenNext()
{
    return RequestOpen(NextRow());
}

bool CRecordingList::OpenPrevious()
{
    return RequestOpen(PreviousRow());
}

bool CRecordingList::RequestOpen(int row)
{
    // NextRow and PreviousRow return -1 at either end or with nothing playing, so this check makes
    // OpenNext and OpenPrevious return false and emit nothing there.
    if (row < 0 || row >= RowCount())
        return false;
    const QModelIndex index = m_model.index(row, 0);
    // ClearAndSelect with Rows replaces any multiple selection with the one whole row being
    // opened. The pair's highlight comes later, from SetPlayingPair.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
    emit openRequested(row, Row(row).path, Row(row).name.IsFront());
    return true;
}

QStringList CRecordingList::SelectedPaths() const
{
    QModelIndexList rows = selectionModel()->selectedRows();
    // selectedRows does not come sorted by row, so the rows are sorted to give the paths top to
    // bottom.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList paths;
    for (const QModelIndex& index : rows)
        paths << Row(index.row()).path;
    return paths;
}

void CRecordingList::contextMenuEvent(QContextMenuEvent* event)
{
    // The event is accepted before the empty check, so an empty list also consumes the right-click
    // and shows no menu.
    event->accept();
    if (RowCount() == 0)
        return;
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("Copy"));
    copy->setData(ID_RECORDING_COPY);
    // The selection is read when the item is triggered, while exec still runs, not when the menu
    // is built.
    connect(copy, &QAction::triggered, this, [this] { emit copyRequested(SelectedPaths()); });
    menu.exec(event->globalPos());
}

void CRecordingList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base handler runs first so the selection follows the click. A double-click on blank
    // space gives an invalid index and emits nothing.
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        emit openRequested(index.row(), Row(index.row()).path, Row(index.row()).name.IsFront());
}
