#pragma once
// A log list's columns as one table: each line holds a column's title, its width and how its
// cell is written from a record, so the titles, the cells and the CSV can never fall out of
// step. The running number ("No.") is the first column of every log and is not in the table.

#include "card/LogFile.h"

#include <QList>
#include <QString>
#include <QStringList>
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

// The row's position from 1, then the record's cells in table order.
template <class Record>
QStringList RowTexts(int row, const Record& record, std::span<const LogColumnCell<Record>> table)
{
    QStringList cells{QString::number(row + 1)};
    for (const LogColumnCell<Record>& line : table)
        cells.append(line.text(record));
    return cells;
}

} // namespace LogColumnTable
