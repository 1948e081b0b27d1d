#include "card/LogFile.h"

#include "card/RemovableDrives.h"

#include "card/LogText.h"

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

QString LogFile::FindLogPath(const QStringList& roots, const QStringList& fileNames)
{
    for (const QString& name : fileNames) {
        for (const QString& root : roots) {
            const QString candidate = QDir(root).filePath(name);
            if (QFileInfo(candidate).isFile())
                return candidate;
        }
    }
    return QString();
}

bool LogFile::FindLogFile(const QStringList& roots)
{
    const QString found = FindLogPath(roots, m_fileNames);
    if (found.isEmpty())
        return false;
    m_path = found;
    ReadLogFile();
    return true;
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
    LogRecordBlock block = LogFileReader::ReadFile(m_path, m_recordSize, m_rule);
    const bool opened = block.opened;
    Take(std::move(block));
    return opened;
}

void LogFile::ReadLogData(QByteArrayView data)
{
    Release();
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
