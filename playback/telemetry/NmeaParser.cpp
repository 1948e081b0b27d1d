/*
 * Parses NMEA sentences into m_currentSample, one sentence per Parse call. Parse keeps only text
 * with exactly one '*', splits what precedes it on commas, and hands the fields to the RMC, GGA,
 * GSA or GNS handler by sentence name. Each handler overwrites only the fields it carries, so a
 * sample builds up across calls. The gnsSeen and gsaSeen flags make later GGA and GSA sentences
 * leave the satellite count and HDOP alone, and they stay set until the sample is reset.
 */
#include "NmeaParser.h"

#include "SplitString.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>

namespace {

// The empty text stands in for fields beyond the end of a short sentence.
const std::string& Field(const std::vector<std::string>& fields, std::size_t i)
{
    // Static, so the returned reference outlives the call.
    static const std::string kEmpty;
    return i < fields.size() ? fields[i] : kEmpty;
}

const char* SkipSpace(const char* p, const char* end)
{
    while (p < end && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

// As atoi: optional blanks and sign, then leading digits; anything else reads as 0. Values
// beyond the int range saturate instead of overflowing.
int ToInt(const std::string& text)
{
    const char* p = SkipSpace(text.data(), text.data() + text.size());
    const char* end = text.data() + text.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    long long value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        value = std::min<long long>(value * 10 + (*p - '0'), 1LL + INT_MAX);
    value = negative ? -value : value;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// As atof, but always with '.' as the decimal point whatever the process locale says.
double ToDouble(const std::string& text)
{
    const char* end = text.data() + text.size();
    const char* p = SkipSpace(text.data(), end);
    // std::from_chars accepts '-' but not '+', so a '+' is skipped here; text it cannot parse
    // gives 0.0, as atof does.
    if (p < end && *p == '+')
        ++p;
    double value = 0.0;
    const auto result = std::from_chars(p, end, value, std::chars_format::general);
    return result.ec == std::errc() ? value : 0.0;
}

// The caller must make sure the text holds from + count characters, as ParseRmc does by checking
// the lengths first.
bool AllDigits(const std::string& text, std::size_t from, std::size_t count)
{
    for (std::size_t i = from; i < from + count; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

int Digits(const std::string& text, std::size_t from, std::size_t count)
{
    int v = 0;
    for (std::size_t i = from; i < from + count; ++i)
        v = v * 10 + (text[i] - '0');
    return v;
}

} // namespace

bool CNmeaParser::Parse(const std::string& sentence)
{
    const std::vector<std::string> parts = SplitString(sentence, "*");
    // Text with no '*', or with more than one, does not split into two parts and is rejected.
    if (parts.size() != 2)
        return false;
    const std::vector<std::string> fields = SplitString(parts[0], ",");
    const std::string& name = Field(fields, 0);
    if (name == "$GPRMC" || name == "$GNRMC")
        return ParseRmc(fields);
    if (name == "$GPGGA" || name == "$GNGGA")
        return ParseGga(fields);
    if (name == "$GNGSA")
        return ParseGsa(fields);
    if (name == "$GNGNS")
        return ParseGns(fields);
    return false;
}

bool CNmeaParser::ParseRmc(const std::vector<std::string>& fields)
{
    // Needs fields up to index 9, the date.
    if (fields.size() < 10)
        return false;
    GpsSample& s = m_currentSample;
    s.speed = ToDouble(fields[7]);
    s.course = ToDouble(fields[8]);
    s.valid = fields[2] == "A" ? 1 : 0;

    // hhmmss.sss and ddmmyy. A field of the right length that is not made of digits leaves the
    // time as it was rather than storing a half-converted one.
    const std::string& time = fields[1];
    const std::string& date = fields[9];
    // For example, "123519.250" with "230324" gives 2024-03-23 12:35:19.250; the two-digit year is
    // always placed in the 2000s.
    if (time.size() == 10 && date.size() == 6 && AllDigits(time, 0, 6) && time[6] == '.' && AllDigits(time, 7, 3)
        && AllDigits(date, 0, 6)) {
        s.utc.wYear = std::uint16_t(Digits(date, 4, 2) + 2000);
        s.utc.wMonth = std::uint16_t(Digits(date, 2, 2));
        s.utc.wDayOfWeek = 0;
        s.utc.wDay = std::uint16_t(Digits(date, 0, 2));
        s.utc.wHour = std::uint16_t(Digits(time, 0, 2));
        s.utc.wMinute = std::uint16_t(Digits(time, 2, 2));
        s.utc.wSecond = std::uint16_t(Digits(time, 4, 2));
        s.utc.wMilliseconds = std::uint16_t(Digits(time, 7, 3));
    }
    return true;
}

bool CNmeaParser::ParseGga(const std::vector<std::string>& fields)
{
    GpsSample& s = m_currentSample;
    if (!Field(fields, 2).empty())
        s.latitude = ToDouble(fields[2]);
    if (!Field(fields, 3).empty())
        s.latHemisphere = fields[3][0];
    if (!Field(fields, 4).empty())
        s.longitude = ToDouble(fields[4]);
    if (!Field(fields, 5).empty())
        s.lonHemisphere = fields[5][0];
    // GGA sets the count only until a GNS or GSA sentence has been parsed into this sample.
    if (!s.gnsSeen && !s.gsaSeen)
        s.satellitesUsed = ToInt(Field(fields, 7));
    if (!s.gnsSeen && !Field(fields, 8).empty())
        s.hdop = ToDouble(fields[8]);
    return true;
}

bool CNmeaParser::ParseGsa(const std::vector<std::string>& fields)
{
    GpsSample& s = m_currentSample;
    s.gsaSeen = 1;
    if (s.gnsSeen)
        return true;
    int count = 0;
    for (std::size_t i = 0; i < s.usedPrns.size(); ++i) {
        const std::string& prn = Field(fields, i + 3);
        // Only the low byte of the PRN is kept; an empty field leaves the slot at 0 and is not
        // counted.
        s.usedPrns[i] = prn.empty() ? 0 : std::uint8_t(ToInt(prn) & 0xFF);
        count += s.usedPrns[i] != 0;
    }
    const int first = s.usedPrns[0];
    // A first PRN of 1 to 64 counts as GPS, and 65 or more as GLONASS, added to the last GPS
    // count. For example, 8 GPS PRNs followed by a GSA starting at 70 with 5 PRNs give 13.
    if (first >= 1 && first <= 64) {
        s.gpsSatellitesUsed = count;
        s.satellitesUsed = count;
    } else if (first >= 65) {
        s.glonassSatellitesUsed = count;
        s.satellitesUsed = s.gpsSatellitesUsed + count;
    } else if (!s.valid) {
        s.satellitesUsed = 0;
    }
    return true;
}

bool CNmeaParser::ParseGns(const std::vector<std::string>& fields)
{
    GpsSample& s = m_currentSample;
    s.gnsSeen = 1;
    // GNS sets the count whatever was seen before, including GSA.
    s.satellitesUsed = ToInt(Field(fields, 7));
    if (!Field(fields, 8).empty())
        s.hdop = ToDouble(fields[8]);
    return true;
}
