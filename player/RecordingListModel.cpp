/*
 * Builds and serves the rows of the recording list. FillRecordingList turns each scanned child
 * into a RecordingRow, orders the rows by IsEarlier through a stable sort of positions, and
 * rebuilds the set of listed paths. data formats texts and picks pictures from each row's parsed
 * name only when asked. SetPlayingPair records the first and later row of the pair, and NextRow
 * and PreviousRow count outward from those two. Highlight changes are signalled through
 * dataChanged on the background role only.
 */
#include "player/RecordingListModel.h"

#include "app/ResourceManager.h"

#include <QColor>
#include <QDate>
#include <QImage>
#include <QTime>

#include <algorithm>
#include <numeric>

// The three zero widths are the columns the view hides. Every title entry is a text id passed to
// GetText.
const int CRecordingListModel::kColumnWidths[RECORDING_LIST_COLUMNS] = {98, 85, 65, 186, 0, 0, 0};
const int CRecordingListModel::kColumnTitles[RECORDING_LIST_COLUMNS] = {272, 273, 274, 275, 275, 275, 275};

namespace {

// These must match the icon size set in CRecordingList's constructor, because each picture is cut
// from the strip at this size.
constexpr int kPictureWidth = 53;
constexpr int kPictureHeight = 16;
const QColor kHighlightBackground(200, 200, 255);

// Date and time fields of a sort key, without the camera letter.
constexpr qsizetype kKeyTimeLength = 16;

// The paths of two rows in QString's order, each read as if it named the front camera, so
// that the two files of one pair compare equal.
int ComparePairPaths(const RecordingRow& a, const RecordingRow& b)
{
    // At cameraAt the letter reads as 'F', whatever it is. With cameraAt 1, the paths "aXb" and
    // "aYb" both read as "aFb" and compare equal. A row with cameraAt -1 is read unchanged.
    const auto unit = [](const RecordingRow& row, qsizetype i) {
        return i == row.cameraAt ? u'F' : row.path[i].unicode();
    };
    const qsizetype common = std::min(a.path.size(), b.path.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = unit(a, i), y = unit(b, i);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one path is a prefix of the other, the shorter one sorts first. For lengths 5 and 7
    // with equal first 5 units, this gives 0 - 1 = -1.
    return int(a.path.size() > common) - int(b.path.size() > common);
}

// Time order; at the same moment the two files of one pair stay next to each other.
bool IsEarlier(const RecordingRow& a, const RecordingRow& b)
{
    // left() on a key shorter than 16 characters takes the whole key.
    const QStringView ta = QStringView(a.name.sortKey).left(kKeyTimeLength);
    const QStringView tb = QStringView(b.name.sortKey).left(kKeyTimeLength);
    if (const int c = ta.compare(tb); c != 0)
        return c < 0;
    // At the same moment, comparing paths with the camera letter masked keeps the two files of a
    // pair together. It also keeps equal names in different folders apart.
    if (const int c = ComparePairPaths(a, b); c != 0)
        return c < 0;
    // Only the full key, camera letter included, orders the two files of one pair.
    return a.name.sortKey < b.name.sortKey;
}

} // namespace

CRecordingListModel::CRecordingListModel(RecorderModel model, QObject* parent)
    : QAbstractTableModel(parent), m_model(model), m_locale(QLocale::system())
{
    // The strip is sliced from left to right. Picture i starts at x = i * 53.
    const QImage strip(QStringLiteral(":/bitmap/%1.bmp").arg(RecordingPictureStrip(model)));
    for (int i = 0; i < RecordingPictureCount(model); ++i)
        m_pictures.push_back(QPixmap::fromImage(strip.copy(i * kPictureWidth, 0, kPictureWidth, kPictureHeight)));
}

void CRecordingListModel::FillRecordingList(const CFileEntry& root)
{
    beginResetModel();
    std::vector<RecordingRow> rows;
    rows.reserve(root.m_children.size());
    // The pair is cleared inside the reset because old row numbers mean nothing in the new order.
    m_pair = PlayingPair();
    int index = 0;
    for (const CFileEntry& child : root.m_children) {
        RecordingRow row;
        // entryIndex keeps the child's position before sorting, which no longer matches the row
        // number afterwards.
        row.entryIndex = index++;
        row.fileName = child.GetName();
        row.name = ParseRecordingName(row.fileName, m_model);
        row.path = child.GetPath();
        // The letter's position is found once per row, so the many comparisons during the sort do
        // not search the path again.
        row.cameraAt = CameraLetterIndex(row.path);
        rows.push_back(std::move(row));
    }
    // Sorting positions moves less than sorting the rows themselves.
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // The stable sort keeps scan order for rows that IsEarlier finds equal, such as equal keys
    // with equal masked paths.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return IsEarlier(rows[a], rows[b]); });
    m_rows.clear();
    m_rows.reserve(rows.size());
    m_listedPaths.clear();
    m_listedPaths.reserve(qsizetype(rows.size()));
    for (std::size_t i : order) {
        // The set drops duplicates, so equal paths give only one entry.
        m_listedPaths.insert(rows[i].path);
        m_rows.push_back(std::move(rows[i]));
    }
    endResetModel();
}

QString CRecordingListModel::RowPath(int row) const
{
    return HasRow(row) ? Row(row).path : QString();
}

bool CRecordingListModel::RowIsFront(int row) const
{
    return HasRow(row) && Row(row).name.IsFront();
}

int CRecordingListModel::PartnerRow(int row) const
{
    const QString partner = PartnerRecordingPath(RowPath(row), RowIsFront(row));
    if (partner.isEmpty())
        return -1;
    // Only the rows directly above and below are checked, because the sort keeps a pair adjacent.
    // A partner found elsewhere gives -1.
    for (int candidate : {row + 1, row - 1})
        if (HasRow(candidate) && Row(candidate).path == partner)
            return candidate;
    return -1;
}

void CRecordingListModel::SetPlayingPair(int row, bool bothOpen)
{
    const PlayingPair old = m_pair;
    m_pair = PlayingPair();
    if (HasRow(row)) {
        const int partner = bothOpen ? PartnerRow(row) : -1;
        // For row 5 with partner 4, first is 4 and current is 5. Without a partner, both are the
        // row itself.
        m_pair.first = partner >= 0 ? std::min(row, partner) : row;
        m_pair.current = partner >= 0 ? std::max(row, partner) : row;
    }
    // Both the old and the new rows are repainted so the highlight moves. InvalidateRow ignores
    // -1.
    for (int changed : {old.first, old.current, m_pair.first, m_pair.current})
        InvalidateRow(changed);
}

int CRecordingListModel::NextRow() const
{
    // With the pair at rows 4 and 5, next is 6 and previous is 3. Without a pair, current is -1
    // and this gives -1.
    return m_pair.current >= 0 && HasRow(m_pair.current + 1) ? m_pair.current + 1 : -1;
}

int CRecordingListModel::PreviousRow() const
{
    // The test first > 0 gives -1 both at the top row and when nothing plays.
    return m_pair.first > 0 ? m_pair.first - 1 : -1;
}

void CRecordingListModel::InvalidateRow(int row)
{
    if (HasRow(row))
        emit dataChanged(index(row, 0), index(row, RECORDING_LIST_COLUMNS - 1), {Qt::BackgroundRole});
}

int CRecordingListModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CRecordingListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RECORDING_LIST_COLUMNS;
}

QVariant CRecordingListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const RecordingRow& row = Row(index.row());
    const SYSTEMTIME& t = row.name.time;
    // A name without a real date shows a blank date and time.
    const bool dateValid = RecordingDateValid(t);
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case COL_TYPE: return GetText(RecordingKindTextId(row.name.kind, m_model));
        case COL_DATE:
            // An invalid date shows a single space, not an empty string.
            return dateValid ? m_locale.toString(QDate(t.wYear, t.wMonth, t.wDay), QLocale::ShortFormat) : QStringLiteral(" ");
        case COL_TIME:
            return dateValid && RecordingTimeValid(t)
                ? QTime(t.wHour, t.wMinute, t.wSecond).toString(QStringLiteral("HH:mm:ss")) : QStringLiteral(" ");
        case COL_FILENAME: return row.fileName;
        case COL_SORTKEY: return row.name.sortKey;
        case COL_CAMERA: return row.name.camera.isNull() ? QString() : QString(row.name.camera);
        case COL_PATH: return row.path;
        }
        break;
    case Qt::DecorationRole:
        if (index.column() == COL_TYPE) {
            const int picture = RecordingPictureIndex(row.name.kind, row.name.IsFront(), m_model);
            // An index past the strip shows no picture.
            if (picture < int(m_pictures.size()))
                return m_pictures[std::size_t(picture)];
        }
        break;
    case Qt::TextAlignmentRole:
        if (index.column() == COL_DATE || index.column() == COL_TIME)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // Both rows of the playing pair share the highlight.
        return IsPlaying(index.row()) ? kHighlightBackground : QColor(Qt::white);
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    }
    return QVariant();
}

QVariant CRecordingListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The vertical header gets nothing, and neither does a section outside the seven columns.
    if (orientation != Qt::Horizontal || section < 0 || section >= RECORDING_LIST_COLUMNS)
        return QVariant();
    if (role == Qt::DisplayRole)
        return GetText(kColumnTitles[section]);
    if (role == Qt::TextAlignmentRole)
        return QVariant((section == COL_DATE || section == COL_TIME ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return QVariant();
}
