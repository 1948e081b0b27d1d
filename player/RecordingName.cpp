/*
 * Reads recorder file names into kind, time, camera letter and sort key, and maps kinds to the
 * model's text ids and picture indices. It also finds the camera letter in a path to name the
 * other camera's file. RowOf resolves a model to its list row, and HasExtendedKinds uses that
 * row's picture strip to decide whether the lane and collision kinds get their own text and
 * pictures. ParseRecordingName reads fields the way scanf does through FieldReader, and KeyOf
 * prints them back the way printf does, so unread fields stay zero in the key too.
 */
#include "player/RecordingName.h"

#include <QDate>

namespace {

// A model with no row in the list takes the list's first row.
const RecorderModelInfo& RowOf(RecorderModel model)
{
    const RecorderModelInfo* info = FindRecorderModel(model);
    return info ? *info : RecorderModels().front();
}

constexpr int kExtendedKindStrip = 162;

// Models whose list knows the lane and collision event kinds draw them in the ten-picture strip.
bool HasExtendedKinds(RecorderModel model)
{
    return RowOf(model).kindPictureStrip == kExtendedKindStrip;
}

bool StartsWithAscii(const QString& name, const char* prefix)
{
    // Compares one character at a time up to the prefix's terminator, and fails as soon as the
    // name runs out; an empty prefix matches every name.
    qsizetype i = 0;
    for (; prefix[i]; ++i)
        if (i >= name.size() || name[i] != QLatin1Char(prefix[i]))
            return false;
    return true;
}

// scanf's reading of the fields after the prefix.
class FieldReader {
public:
    FieldReader(const QString& text, qsizetype pos) : m_text(text), m_pos(pos) {}

    // %<width>d: blanks skipped, then an optional sign and digits, at most width characters.
    bool Int(int width, std::uint16_t* out)
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
        qsizetype p = m_pos;
        // The width counts from the first non-blank character and includes the sign, so "-12345"
        // read with width 4 gives -123.
        const qsizetype end = std::min(m_text.size(), m_pos + width);
        bool negative = false;
        if (p < end && (m_text[p] == QLatin1Char('+') || m_text[p] == QLatin1Char('-')))
            negative = m_text[p++] == QLatin1Char('-');
        int value = 0, digits = 0;
        for (; p < end && m_text[p] >= QLatin1Char('0') && m_text[p] <= QLatin1Char('9'); ++p, ++digits)
            value = value * 10 + (m_text[p].unicode() - u'0');
        // With no digits the position stays after the skipped blanks, and *out keeps its old
        // value.
        if (digits == 0)
            return false;
        m_pos = p;
        *out = static_cast<std::uint16_t>(negative ? -value : value);
        return true;
    }
    bool Literal(char c)
    {
        if (m_pos >= m_text.size() || m_text[m_pos] != QLatin1Char(c))
            return false;
        ++m_pos;
        return true;
    }
    bool Char(QChar* out)
    {
        if (m_pos >= m_text.size())
            return false;
        *out = m_text[m_pos++];
        return true;
    }

private:
    const QString& m_text;
    qsizetype m_pos;
};

// Appends value as printf's "%0<width>d" prints it: the sign counts towards the width.
char16_t* AppendKeyField(char16_t* out, int value, int width)
{
    char16_t digits[8];
    int count = 0;
    // Computed unsigned so the most negative int needs no negation; the fields come from shorts,
    // so they have at most five digits, which fit in digits.
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        digits[count++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    // Example: -5 with width 4 gives "-005", and with width 2 gives "-5".
    if (value < 0) {
        *out++ = u'-';
        --width;
    }
    for (; width > count; --width)
        *out++ = u'0';
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

// The sort key, as the recorder's list prints it with "%04d%02d%02d_%02d%02d%02d_%c" (the
// stored words signed there); without a camera letter it ends after the second '_'.
QString KeyOf(const SYSTEMTIME& t, QChar camera)
{
    const auto field = [](std::uint16_t value) { return int(static_cast<short>(value)); };
    // The longest key is six signed five-digit fields, two '_' and a letter: 39 characters.
    char16_t key[64];
    char16_t* out = key;
    out = AppendKeyField(out, field(t.wYear), 4);
    out = AppendKeyField(out, field(t.wMonth), 2);
    out = AppendKeyField(out, field(t.wDay), 2);
    *out++ = u'_';
    out = AppendKeyField(out, field(t.wHour), 2);
    out = AppendKeyField(out, field(t.wMinute), 2);
    out = AppendKeyField(out, field(t.wSecond), 2);
    *out++ = u'_';
    if (!camera.isNull())
        *out++ = camera.unicode();
    // A name whose fields were never read gives "00000000_000000_".
    return QString(reinterpret_cast<const QChar*>(key), out - key);
}

} // namespace

RecordingName ParseRecordingName(const QString& name, RecorderModel model)
{
    RecordingName result;
    // Shorter names skip the prefix scan and keep KIND_UNKNOWN and a zero time.
    if (name.size() > 5) {
        // The first matching prefix wins, so a prefix that begins another must come after it in
        // the row.
        for (const RecordingPrefix& prefix : RowOf(model).recordingPrefixes) {
            if (!StartsWithAscii(name, prefix.text))
                continue;
            // The kind stands even when the fields after the prefix fail to read.
            result.kind = prefix.kind;
            FieldReader in(name, qsizetype(qstrlen(prefix.text)));
            // The && chain stops at the first field that fails, leaving that field and all later
            // ones at zero.
            SYSTEMTIME& t = result.time;
            (void)(in.Int(4, &t.wYear) && in.Int(2, &t.wMonth) && in.Int(2, &t.wDay) && in.Literal('_')
                && in.Int(2, &t.wHour) && in.Int(2, &t.wMinute) && in.Int(2, &t.wSecond) && in.Literal('_')
                && in.Char(&result.camera));
            break;
        }
    }
    result.sortKey = KeyOf(result.time, result.camera);
    return result;
}

int RecordingKindTextId(RecordingKind kind, RecorderModel model)
{
    switch (kind) {
    // Kinds the model's list does not know fall through to 279, the same text as an unknown name.
    case KIND_ALWAYS: return 280;
    case KIND_EVENT: return 281;
    case KIND_EVENT_L: return HasExtendedKinds(model) ? 282 : 279;
    case KIND_EVENT_C: return HasExtendedKinds(model) ? 283 : 279;
    case KIND_USER: return 284;
    case KIND_MOTION: return 301;
    case KIND_UNKNOWN: break;
    }
    return 279;
}

int RecordingPictureIndex(RecordingKind kind, bool front, RecorderModel model)
{
    // none equals the picture count, one past the last picture index.
    const int none = RecordingPictureCount(model);
    // Front pictures first, then the same kinds for the rear camera.
    const int rear = HasExtendedKinds(model) ? 5 : 3;
    int index = none;
    switch (kind) {
    case KIND_ALWAYS: index = 0; break;
    case KIND_EVENT: index = 1; break;
    case KIND_MOTION: index = 2; break;
    case KIND_EVENT_L: index = HasExtendedKinds(model) ? 3 : none; break;
    case KIND_EVENT_C: index = HasExtendedKinds(model) ? 4 : none; break;
    case KIND_USER: break;
    case KIND_UNKNOWN:
        // The ten-picture strip shows its rear Event picture for a name it cannot read, as
        // the recorder's own viewer always has.
        return HasExtendedKinds(model) ? 6 : none;
    }
    // Example: EVENT on a rear camera gives 1 + 5 = 6 on the ten-picture strip and 1 + 3 = 4 on
    // the six-picture strip; none stays none for either camera.
    return index == none || front ? index : index + rear;
}

int RecordingPictureStrip(RecorderModel model)
{
    return RowOf(model).kindPictureStrip;
}

int RecordingPictureCount(RecorderModel model)
{
    return HasExtendedKinds(model) ? 10 : 6;
}

// wYear is unsigned, so a year read as negative wraps high and fails the upper bound.
bool RecordingDateValid(const SYSTEMTIME& time)
{
    // The calendar the date formatting accepts starts in 1601.
    return time.wYear >= 1601 && time.wYear <= 30827 && QDate(time.wYear, time.wMonth, time.wDay).isValid();
}

bool RecordingTimeValid(const SYSTEMTIME& time)
{
    // The fields are unsigned, so negative readings fail these bounds without a lower check.
    return time.wHour < 24 && time.wMinute < 60 && time.wSecond < 60;
}

qsizetype CameraLetterIndex(QStringView path)
{
    // With no '/', lastIndexOf gives -1, so the name starts at 0.
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    // In "A_F.mp4" (size 7), the letter is at 2, '_' at 1 and '.' at 3.
    const qsizetype letter = path.size() - 5;
    // The bound check runs first, so a path shorter than the pattern, or a name that is too short,
    // returns -1 before any character is read.
    if (letter - 1 < nameStart || path[letter - 1] != QLatin1Char('_') || path[letter + 1] != QLatin1Char('.'))
        return -1;
    return letter;
}

QString PartnerRecordingPath(const QString& path, bool isFront)
{
    const qsizetype letter = CameraLetterIndex(path);
    if (letter < 0)
        return QString();
    // A front recording's partner carries 'R', and a rear one's carries 'F'.
    const QChar other = isFront ? QLatin1Char('R') : QLatin1Char('F');
    if (path[letter] == other)
        return QString();
    QString partner = path;
    partner[letter] = other;
    return partner;
}

bool NamesFrontCamera(QStringView path)
{
    const qsizetype letter = CameraLetterIndex(path);
    return letter >= 0 && path[letter] == QLatin1Char('F');
}
