/*
 * Formats the hhmm offsets of TimeZoneOffsets as drop-down entries, binds the list to the TimeZone
 * field by index, and picks the zone a page writes at start-up. StartUpTimeZoneToStore passes
 * PreselectedTimeZoneIndex the stored index, whether a card is present, and ComputerTimeZoneIndex
 * as the fallback. It returns a value only when the result differs from what is stored.
 */
#include "settings/pages/gps/TimeZoneList.h"

#include "app/TimeZone.h"
#include "card/ConfigField.h"

#include <cstdlib>

QString TimeZoneEntryText(int offset)
{
    // A zero offset gets a blank instead of a sign, so all entries keep the same width.
    const QChar sign = offset < 0 ? QLatin1Char('-') : offset > 0 ? QLatin1Char('+') : QLatin1Char(' ');
    const int magnitude = std::abs(offset);
    // For example, -430 gives magnitude 430, hours 04 and minutes 30, producing "-04:30"; 545
    // gives "+05:45".
    return QStringLiteral("%1%2:%3").arg(sign).arg(magnitude / 100, 2, 10, QLatin1Char('0')).arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QStringList TimeZoneEntries()
{
    QStringList entries;
    for (int offset : TimeZoneOffsets)
        entries << TimeZoneEntryText(offset);
    return entries;
}

SettingBinding TimeZoneList(int listId)
{
    return IndexList(listId, ConfigField::TimeZone, TimeZoneEntries);
}

int PreselectedTimeZoneIndex(std::uint32_t storedIndex, bool noCard, const std::function<int()>& computerZoneIndex)
{
    const bool listed = storedIndex < TimeZoneOffsets.size();
    if (listed && !noCard)
        return static_cast<int>(storedIndex);
    // The computer's zone is asked for only when the stored index is unlisted or there is no card.
    const int computer = computerZoneIndex ? computerZoneIndex() : -1;
    if (computer >= 0)
        return computer;
    // For example, stored 40 with the computer's zone unknown gives -1, while stored 8 with no
    // card and no computer zone keeps 8.
    return listed ? static_cast<int>(storedIndex) : -1;
}

int ComputerTimeZoneIndex()
{
    int index = -1;
    bool daylight = false;
    return GetTimeZoneIndex(&index, &daylight);
}

std::optional<std::uint32_t> StartUpTimeZoneToStore(std::uint32_t storedIndex, const QString& configPath)
{
    // An empty config path counts as having no card.
    const int index = PreselectedTimeZoneIndex(storedIndex, configPath.isEmpty(), ComputerTimeZoneIndex);
    // Stored 8 and preselected 8 return nothing, so the page stores only on a change.
    if (index < 0 || static_cast<std::uint32_t>(index) == storedIndex)
        return std::nullopt;
    return static_cast<std::uint32_t>(index);
}
