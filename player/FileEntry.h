#pragma once
// One directory entry (its folder, what the listing said about it, and the entries a scan
// collected below it). Scanning the folder the user opens gathers the recordings of the
// whole tree below it into one flat child list, ordered by path.
//
// Paths use '/'. Children are ordered by path compared folder level by folder level, each
// name ordinally (UTF-16 code units, case-sensitive): the separator ranks below every other
// character, so a folder's own entries come before those of a sibling whose name merely
// begins with the folder's name ("DCIM/x" before "DCIM0/x" and "DCIM-old/x"). For the
// recorder's layout (upper-case folder names, file names made of lower-case prefixes,
// digits and '_') this is the same order as the recorder's own backslash paths give.
//
// A scan never follows a link to a folder: a link can point back up the tree, and the card
// holds no links of its own. Links to files are taken like files. Hidden entries are listed.
// Names that are not in the file-name encoding (UTF-8) are left out with all below them: no
// path the program builds from them could open them again.
// Only files and folders (and links to them) are listed: pipes, sockets and devices are not.

#include "player/FileFilter.h"

#include <QString>

#include <cstdint>
#include <vector>

#include <dirent.h>

constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr std::uint32_t FILE_ATTRIBUTE_REPARSE_POINT = 0x400; // a symbolic link

// What the directory listing reports about an entry.
struct FileFindData {
    std::uint32_t dwFileAttributes = 0;
    QString cFileName; // the entry's own name; empty for the root of the file system
};

class CFileEntry {
public:
    CFileEntry() = default;
    CFileEntry(const CFileEntry&) = default;
    CFileEntry& operator=(const CFileEntry&) = default;
    CFileEntry(CFileEntry&&) noexcept = default;
    CFileEntry& operator=(CFileEntry&&) noexcept = default;
    virtual ~CFileEntry() = default;

    // Fills entry from an existing path (made absolute and clean); false, with entry
    // cleared, for an empty or missing path. The root "/" is a folder without a name.
    static bool Open(const QString& path, CFileEntry* entry);

    void Clear();
    bool IsEmpty() const { return m_folder.isEmpty(); }
    bool IsFolder() const { return (m_findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    bool IsLink() const { return (m_findData.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
    QString GetPath() const;
    QString GetName() const;
    // The part of the name after its last '.' (a view into the entry's name, asked of every
    // listed entry without copying it); empty for folders and names without a dot.
    QStringView GetExtension() const;
    // Path order (see above); at equal paths a folder comes before a file.
    bool IsBefore(const CFileEntry& other) const;

    // Lists this folder's tree into m_children: what the filter takes, from every depth,
    // sorted by IsBefore. A taken folder is itself scanned into its own children when
    // recursive is true; folders the filter refuses are descended whatever recursive says.
    // Each folder's listing is one call on the card, on the scan's abandonable worker within
    // CardTimeLimits::kCardFileRead: a slow card's scan takes as long as its folders take, and
    // a card that stops answering holds the caller no longer than that. A folder the card
    // answers with an error gives no children. False, with no children, for an empty entry or
    // one that is not a folder, and for a folder whose tree the card did not list whole (a
    // listing not answered in time, or the card is silent): a half list would look like a
    // card holding fewer recordings.
    bool Scan(bool recursive, const CFileFilter* filter);

    // The call that opens a folder for its listing, ::opendir unless a test puts in one that
    // keeps its answer back (null restores ::opendir). Any thread.
    using OpenFolderCall = DIR* (*)(const char* path);
    static void SetOpenFolderCall(OpenFolderCall call);

    QString m_folder; // the folder holding the entry, without a trailing '/' ("/" for the top)
    FileFindData m_findData;
    std::vector<CFileEntry> m_children;

private:
    class FolderLister;
    bool ScanTree(bool recursive, const CFileFilter* filter, FolderLister& lister);
    // One descent step: appends what the filter takes below folder, unsorted; false when the
    // card did not answer a listing.
    bool ScanFolder(bool recursive, const CFileFilter* filter, const QString& folder, FolderLister& lister);
};

// Compares two '/' paths in the scan's order: negative, 0 or positive.
int CompareScanPaths(const QString& a, const QString& b);
