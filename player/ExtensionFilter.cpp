/*
 * Matches non-null entries whose extension equals the stored one, ignoring case.
 */
#include "player/ExtensionFilter.h"

#include "player/FileEntry.h"

bool CExtensionFilter::Matches(const CFileEntry* entry) const
{
    return entry && entry->GetExtension().compare(m_extension, Qt::CaseInsensitive) == 0;
}
