#pragma once
// What a log Information page keeps of its log: the path, the record block, the record
// count and the loaded flag, with the search on the card and the read. The route and OBD
// logs differ in their file names, record layouts and header count rule (RouteLogFile,
// ObdLogFile); the page's list shows Columns and asks for each CellText it draws.

#include "card/LogFileReader.h"
#include "platform/CardAnswer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct LogMapPosition {
    double latitude = 0;  // ddmm.mmmm, negative in the southern hemisphere
    double longitude = 0; // dddmm.mmmm, negative in the western hemisphere
    // The record's parts as stored: degrees x 100 + minutes, and the minute's fraction in
    // 1/10000, without the hemisphere.
    quint16 latitudeDdmm = 0;
    quint16 latitudeFraction = 0;
    quint16 longitudeDddmm = 0;
    quint16 longitudeFraction = 0;

    // The position of a record's parts and hemisphere letters ('N'/'E' or 0 count as north/east).
    static LogMapPosition FromParts(quint16 latitudeDdmm, quint16 latitudeFraction, char latitudeHemisphere,
        quint16 longitudeDddmm, quint16 longitudeFraction, char longitudeHemisphere);
};

// One column of a log list: the UI text id of its title and its width in pixels.
struct LogColumn {
    int titleId = 0;
    int width = 0;

    friend bool operator==(const LogColumn&, const LogColumn&) = default;
};

// A file dialog of a log page (opening another log, exporting the list as CSV): its filters
// (description and pattern, as Qt writes them), default suffix and default file name.
struct LogFileDialog {
    QStringList filters;
    QString defaultSuffix;
    QString defaultFileName;
};

class LogFile {
public:
    virtual ~LogFile() = default;

    // Searches the drive roots (in the system's order) for the log's file names, each name
    // over all roots before the next; when found, stores the path and reads it. Returns
    // whether a file was found. Each root is asked within CardTimeLimits::kCardFileRead
    // (CardFileCall): when none holds the log and one did not answer, LastAnswer is
    // NotAnswering.
    bool FindLogFile(const QStringList& roots);
    // The same over the removable drives (GetRemovableDriveRoots), as the pages search.
    bool FindLogFile();
    // Reads the file named by the stored path. Whatever was loaded before is released first,
    // so a failed read leaves an empty, unloaded log (never the previous file's records under
    // the new path). Returns false when the file could not be opened (ErrorText says why).
    bool ReadLogFile();
    // Same as ReadLogFile for log bytes in memory.
    void ReadLogData(QByteArrayView data);
    // Releases the record block and clears the loaded flag (the path stays).
    void Release();

    const QString& Path() const { return m_path; }
    void SetPath(const QString& path) { m_path = path; }
    bool IsLoaded() const { return m_loaded; }
    int RecordCount() const { return m_count; }
    // The count the header announced (after the count rule), for telling the user that the
    // file holds fewer records than it claims.
    quint32 HeaderRecordCount() const { return m_headerCount; }
    const QString& ErrorText() const { return m_error; }
    // How the card answered the last search or read.
    CardAnswer LastAnswer() const { return m_answer; }

    // The list's columns in list (and CSV) order, the running number first.
    virtual QList<LogColumn> Columns() const = 0;
    // The UI text ids of the column titles, in the same order.
    QList<int> ColumnTitleIds() const;
    // The cells of one list row (row 0 = first record), the running number from 1 first;
    // empty for a row that does not exist.
    virtual QStringList RowTexts(int row) const = 0;
    // One cell of that row (column 0 the running number); empty for a cell that does not exist.
    virtual QString CellText(int row, int column) const = 0;
    virtual LogMapPosition MapPosition(int row) const = 0;
    // The open dialog for another log of this kind, and the CSV export's save dialog.
    virtual LogFileDialog OpenDialog() const = 0;
    virtual LogFileDialog ExportDialog() const = 0;
    // Every row, in order.
    QList<QStringList> AllRowTexts() const;

    // The names searched on each drive root, in order.
    const QStringList& FileNames() const { return m_fileNames; }

protected:
    LogFile(int recordSize, LogCountRule rule, QStringList fileNames);
    // Start of record `row`; null when there is no such record.
    const uchar* RecordBytes(int row) const;
    int RecordSize() const { return m_recordSize; }

private:
    void Take(LogRecordBlock block);

    int m_recordSize;
    LogCountRule m_rule;
    QStringList m_fileNames;
    QString m_path;
    QByteArray m_records;
    int m_count = 0;
    bool m_loaded = false;
    quint32 m_headerCount = 0;
    QString m_error;
    CardAnswer m_answer = CardAnswer::Answered;
};
