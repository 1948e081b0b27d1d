#pragma once
// The rows of a log list as a table over the log's records: a cell's text is written only when
// the view asks for it (the rows on screen), so the list holds nothing per record beyond the
// record block itself, and a day's log is shown at once. Titles, cells and the CSV rows come
// from the same column table (card/LogColumnTable.h) through the log.
//
// The model shows the records the log held at the last ShowRecords; the page calls it after
// every read or release, so the view never asks for a record that is gone.

#include "card/LogFile.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class LogListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // titles: one per column of the log, in the UI language.
    LogListModel(const LogFile& log, QStringList titles, QObject* parent = nullptr);

    // Lists the records the log holds now (none after a release).
    void ShowRecords();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // What the list shows, for the CSV export: the titles, then every row's cells.
    const QStringList& Titles() const { return m_titles; }
    QList<QStringList> Rows() const;

private:
    const LogFile& m_log;
    QStringList m_titles;
    int m_rows = 0;
};
