/*
 * Exposes a LogFile as a flat table with one column per title. The row count is a snapshot taken
 * by ShowRecords, and every cell, header and CSV row is read from the log only when asked for.
 */
#include "settings/pages/logs/LogListModel.h"

namespace {

// Cells and headers return the same alignment, so the titles line up with their columns.
constexpr Qt::Alignment kCellAlignment = Qt::AlignRight | Qt::AlignVCenter;

} // namespace

LogListModel::LogListModel(const LogFile& log, QStringList titles, QObject* parent)
    : QAbstractTableModel(parent)
    , m_log(log)
    , m_titles(std::move(titles))
{
}

void LogListModel::ShowRecords()
{
    // A model reset makes each view drop its rows and query again against the new count.
    beginResetModel();
    m_rows = m_log.RecordCount();
    endResetModel();
}

int LogListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent has no children, which keeps the table flat.
    return parent.isValid() ? 0 : m_rows;
}

int LogListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant LogListModel::data(const QModelIndex& index, int role) const
{
    // Rows past the snapshot return nothing, even if the log has changed since ShowRecords.
    if (!index.isValid() || index.row() >= m_rows)
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_log.CellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(kCellAlignment);
    return QVariant();
}

QVariant LogListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal sections within the title list have header data.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_titles.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_titles[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(kCellAlignment);
    return QVariant();
}

QList<QStringList> LogListModel::Rows() const
{
    QList<QStringList> rows;
    // One row of texts is built per listed record, in row order.
    rows.reserve(m_rows);
    for (int row = 0; row < m_rows; ++row)
        rows.append(m_log.RowTexts(row));
    return rows;
}
