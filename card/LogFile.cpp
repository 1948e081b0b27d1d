/*
 * Implements the shared part of a log page's file: finding the log on the drive roots, reading it
 * through a time-limited card call, and handing each record's raw bytes to the subclasses that
 * turn them into cells. FindLogFile stores the path and calls ReadLogFile. Both read routes
 * release the old block first and then Take the new one. Take records the error text and, only
 * when the file opened, the records, counts and loaded flag. LastAnswer reflects whichever search
 * or read ran last, and ReadLogData always sets it to Answered.
 */
#include "card/LogFile.h"

#include "card/CardFileCall.h"
#include "card/LogText.h"
#include "card/RemovableDrives.h"
#include "platform/CardTimeLimits.h"

#include <QDir>
#include <QFileInfo>

LogMapPosition LogMapPosition::FromParts(quint16 latitudeDdmm, quint16 latitudeFraction, char latitudeHemisphere,
    quint16 longitudeDddmm, quint16 longitudeFraction, char longitudeHemisphere)
{
    return {LogText::MapCoordinate(latitudeDdmm, latitudeFraction, latitudeHemisphere, 'N'),
        LogText::MapCoordinate(longitudeDddmm, longitudeFraction, longitudeHemisphere, 'E'), latitudeDdmm,
        latitudeFraction, longitudeDddmm, longitudeFraction};
}

LogFile::LogFile(int recordSize, LogCountRule rule, QStringList fileNames)
    : m_recordSize(recordSize)
    , m_rule(rule)
    , m_fileNames(std::move(fileNames))
{
}

bool LogFile::FindLogFile(const QStringList& roots)
{
    // Which of the names each root holds, asked of each root's card on its own.
    QList<QList<bool>> held;
    // A root whose card did not answer in time counts as holding none of the names, so the search
    // still goes on over the other roots.
    bool rootsAnswered = true;
    for (const QString& root : roots) {
        const std::optional<QList<bool>> found = CardFileCall::Ask<QList<bool>>(root, CardTimeLimits::kCardFileRead,
            [root, names = m_fileNames] {
                QList<bool> there;
                for (const QString& name : names)
                    there.append(QFileInfo(QDir(root).filePath(name)).isFile());
                return there;
            });
        rootsAnswered = rootsAnswered && found.has_value();
        held.append(found.value_or(QList<bool>(m_fileNames.size(), false)));
    }
    // Names form the outer loop, so an earlier name on any root beats a later name on an earlier
    // root. For example, with names A, B and roots r1 holding B and r2 holding A, the result is
    // r2/A.
    for (qsizetype name = 0; name < m_fileNames.size(); ++name) {
        for (qsizetype root = 0; root < roots.size(); ++root) {
            if (held[root][name]) {
                m_path = QDir(roots[root]).filePath(m_fileNames[name]);
                // The read's result is not used here, so a file that is found but unreadable still
                // returns true, with LastAnswer and ErrorText telling what happened.
                ReadLogFile();
                return true;
            }
        }
    }
    // Reached only when no root holds any of the names.
    m_answer = rootsAnswered ? CardAnswer::Answered : CardAnswer::NotAnswering;
    return false;
}

bool LogFile::FindLogFile()
{
    QStringList roots;
    GetRemovableDriveRoots(roots);
    return FindLogFile(roots);
}

bool LogFile::ReadLogFile()
{
    Release();
    // The lambda captures copies of the path, the record size and the rule rather than this, so it
    // does not touch the object's members while it runs.
    const std::optional<LogRecordBlock> block = CardFileCall::Ask<LogRecordBlock>(m_path, CardTimeLimits::kCardFileRead,
        [path = m_path, size = m_recordSize, rule = m_rule] { return LogFileReader::ReadFile(path, size, rule); });
    if (!block) {
        m_answer = CardAnswer::NotAnswering;
        return false;
    }
    // A card that answered but whose file would not open is reported as Failed, not NotAnswering.
    m_answer = block->opened ? CardAnswer::Answered : CardAnswer::Failed;
    Take(*block);
    return block->opened;
}

void LogFile::ReadLogData(QByteArrayView data)
{
    Release();
    m_answer = CardAnswer::Answered;
    Take(LogFileReader::ReadData(data, m_recordSize, m_rule));
}

void LogFile::Take(LogRecordBlock block)
{
    m_error = block.error;
    if (!block.opened)
        return;
    m_records = std::move(block.records);
    m_count = block.count;
    m_headerCount = block.headerCount;
    m_loaded = true;
}

void LogFile::Release()
{
    m_records.clear();
    m_count = 0;
    m_headerCount = 0;
    m_loaded = false;
    m_error.clear();
}

const uchar* LogFile::RecordBytes(int row) const
{
    // Take keeps exactly m_count * record size bytes, so a row below m_count stays inside the
    // block. For example, with 72-byte records, row 2 starts at byte 144.
    if (row < 0 || row >= m_count)
        return nullptr;
    return reinterpret_cast<const uchar*>(m_records.constData()) + qsizetype(row) * m_recordSize;
}

QList<QStringList> LogFile::AllRowTexts() const
{
    QList<QStringList> rows;
    rows.reserve(m_count);
    for (int row = 0; row < m_count; ++row)
        rows.append(RowTexts(row));
    return rows;
}

QList<int> LogFile::ColumnTitleIds() const
{
    QList<int> ids;
    for (const LogColumn& column : Columns())
        ids.append(column.titleId);
    return ids;
}
