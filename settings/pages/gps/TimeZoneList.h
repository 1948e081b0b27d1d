#pragma once
// The time-zone drop-down list of the GPS and OBD pages: 34 entries, "-12:00" to "+13:00",
// entry i spelling TimeZoneOffsets[i]; the setting (+168) stores the entry's index.

#include "settings/pages/SettingsPage.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

// "-04:30", " 00:00", "+05:45": sign (a blank for UTC), hours and minutes of an hhmm offset.
QString TimeZoneEntryText(int offset);

// The 34 entries in index order.
QStringList TimeZoneEntries();
// The list of the setting: the entry at the stored index, none for an index past the list.
SettingBinding TimeZoneList(int listId);

// The index a page shows and stores at start-up. A stored index outside 0-33, or no card (the
// page works on defaults), asks the computer's zone; a zone that is not in the table keeps the
// stored index rather than storing -1.
int PreselectedTimeZoneIndex(std::uint32_t storedIndex, bool noCard, const std::function<int()>& computerZoneIndex);

// The computer's zone as a list index, -1 when it is not listed or cannot be read.
int ComputerTimeZoneIndex();

// What a page that preselects writes at start-up: the preselected index with the computer's
// zone when it differs from the stored one, else nothing.
std::optional<std::uint32_t> StartUpTimeZoneToStore(std::uint32_t storedIndex, const QString& configPath);

