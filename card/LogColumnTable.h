#pragma once
// A log list's columns as one table: each line holds a column's title, its width and how its
// cell is written from a record, so the titles, the cells and the CSV can never fall out of
// step. The running number ("No.") is the first column of every log and is not in the table.

#include "card/LogFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <span>

template <class Record>
struct LogColumnCell {
    LogColumn column;
    QString (*text)(const Record& record);
};

namespace LogColumnTable {

// The running-number column, then the table's columns.
template <class Record>
QList<LogColumn> Columns(LogColumn rowNumber, std::span<const LogColumnCell<Record>> table)
{
    QList<LogColumn> columns{rowNumber};
    for (const LogColumnCell<Record>& line : table)
        columns.append(line.column);
    return columns;
}

// One cell of a row: the row's position from 1 in column 0, then the record's cells in table
// order; empty for a column the table does not have.
template <class Record>
QString CellText(int row, const Record& record, std::span<const LogColumnCell<Record>> table, int column)
{
    if (column == 0)
        return QString::number(row + 1);
    if (column < 0 || std::size_t(column) > table.size())
        return QString();
    return table[std::size_t(column) - 1].text(record);
}

// The table's columns a log of the family has: the newer (MP4) family's logs alone have the
// last two.
template <class Record>
std::span<const LogColumnCell<Record>> ForFamily(std::span<const LogColumnCell<Record>> table, bool mp4)
{
    constexpr std::size_t kMp4OnlyColumns = 2;
    return mp4 ? table : table.first(table.size() - kMp4OnlyColumns);
}

// Every cell of a row, in column order.
template <class Record>
QStringList RowTexts(int row, const Record& record, std::span<const LogColumnCell<Record>> table)
{
    QStringList cells;
    cells.reserve(qsizetype(table.size()) + 1);
    for (int column = 0; std::size_t(column) <= table.size(); ++column)
        cells.append(CellText(row, record, table, column));
    return cells;
}

} // namespace LogColumnTable
