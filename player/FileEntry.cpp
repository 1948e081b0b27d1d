#include "player/FileEntry.h"

#include "card/CardFileCall.h"
#include "platform/AbandonableWorker.h"
#include "platform/CardState.h"
#include "platform/CardTimeLimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>

namespace {

std::atomic<CFileEntry::OpenFolderCall> g_openFolderCall {&::opendir};

std::uint32_t AttributesOf(const QFileInfo& info)
{
    std::uint32_t attributes = 0;
    if (info.isSymLink())
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    // For a link this asks about its target (a link to a folder is a folder, not followed).
    if (info.isDir())
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    return attributes;
}

// The attributes of one listed entry. The listing's own entry type is enough for files and
// folders; the file system is asked only when the listing gives no type and for links, whose
// target decides. False for a link whose target is gone (it names nothing that could be
// played or copied), for an entry that vanished meanwhile, and for whatever is neither a file
// nor a folder: opening a pipe, for one, waits for a writer that never comes.
bool AttributesOf(int folder, const dirent& entry, std::uint32_t* attributes)
{
    unsigned char type = entry.d_type;
    if (type == DT_UNKNOWN) {
        struct stat status;
        if (fstatat(folder, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        type = S_ISLNK(status.st_mode) ? DT_LNK : S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    if (type == DT_REG || type == DT_DIR) {
        *attributes = type == DT_DIR ? FILE_ATTRIBUTE_DIRECTORY : 0;
        return true;
    }
    struct stat target;
    if (type != DT_LNK || fstatat(folder, entry.d_name, &target, 0) != 0
        || !(S_ISDIR(target.st_mode) || S_ISREG(target.st_mode)))
        return false;
    *attributes = FILE_ATTRIBUTE_REPARSE_POINT | (S_ISDIR(target.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0);
    return true;
}

// One folder's entries as the card lists them: files, folders and links to them, with their
// attributes. A folder that cannot be listed has none. Runs on the scan's worker, so it touches
// only what it owns.
std::vector<FileFindData> ListFolder(const QByteArray& folder)
{
    std::vector<FileFindData> entries;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(g_openFolderCall.load()(folder.constData()), closedir);
    if (!listing)
        return entries;
    // The card answered: the device holding the folder is its card, wherever the path's text
    // leads (a link to the card's mount point, say).
    if (struct stat status; fstat(dirfd(listing.get()), &status) == 0)
        CCardState::Learned(folder.toStdString(), status.st_dev);
    FileFindData found;
    while (const dirent* entry = readdir(listing.get())) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        if (!AttributesOf(dirfd(listing.get()), *entry, &found.dwFileAttributes))
            continue;
        found.cFileName = QFile::decodeName(entry->d_name);
        // A name that is not in the file-name encoding decodes with stand-in characters and
        // its path would name nothing: neither a row that never plays nor a descent into it.
        if (found.cFileName.contains(QChar::ReplacementCharacter)
            && QFile::encodeName(found.cFileName) != entry->d_name)
            continue;
        entries.push_back(found);
    }
    return entries;
}

QString JoinPath(const QString& folder, const QString& name)
{
    if (name.isEmpty())
        return folder;
    QString path;
    path.reserve(folder.size() + 1 + name.size()); // built in one allocation
    path += folder;
    if (!folder.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += name;
    return path;
}

// Sort keys of many paths in one buffer: each path as big-endian UTF-16 with the separator
// made 0, so that a plain byte comparison orders two keys exactly as CompareScanPaths orders
// their paths (code unit by code unit, the separator below every character, a prefix first).
class ScanPathKeys {
public:
    explicit ScanPathKeys(std::size_t count) { m_ends.reserve(count); }

    // The key of a child's path (its folder, the separator and its name), made without
    // building the path.
    void Add(const CFileEntry& child)
    {
        Append(child.m_folder);
        if (!child.m_folder.endsWith(QLatin1Char('/')))
            Append(u"/");
        Append(child.m_findData.cFileName);
        m_ends.push_back(m_bytes.size());
    }
    int Compare(std::size_t a, std::size_t b) const
    {
        const std::size_t aStart = a ? m_ends[a - 1] : 0, bStart = b ? m_ends[b - 1] : 0;
        const std::size_t aSize = m_ends[a] - aStart, bSize = m_ends[b] - bStart;
        if (const int order = std::memcmp(m_bytes.data() + aStart, m_bytes.data() + bStart, std::min(aSize, bSize)))
            return order;
        return int(aSize > bSize) - int(aSize < bSize);
    }

private:
    void Append(QStringView text)
    {
        const std::size_t start = m_bytes.size();
        m_bytes.resize(start + 2 * std::size_t(text.size()));
        char* out = m_bytes.data() + start;
        for (const QChar c : text) {
            const char16_t unit = c == QLatin1Char('/') ? 0 : c.unicode();
            *out++ = char(unit >> 8);
            *out++ = char(unit & 0xFF);
        }
    }

    std::vector<char> m_bytes;
    std::vector<std::size_t> m_ends; // where each key ends in m_bytes
};

} // namespace

int CompareScanPaths(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y)
            continue;
        // The separator ranks below every character.
        const int rx = x == u'/' ? -1 : int(x);
        const int ry = y == u'/' ? -1 : int(y);
        return rx - ry;
    }
    return int(a.size() > n) - int(b.size() > n);
}

bool CFileEntry::Open(const QString& path, CFileEntry* entry)
{
    if (!entry)
        return false;
    entry->Clear();
    if (path.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    const QFileInfo info(clean);
    if (!info.exists())
        return false;
    entry->m_findData.dwFileAttributes = AttributesOf(info);
    if (clean == QLatin1String("/")) {
        entry->m_folder = clean;
        return true;
    }
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    entry->m_folder = slash > 0 ? clean.left(slash) : QStringLiteral("/");
    entry->m_findData.cFileName = clean.mid(slash + 1);
    return true;
}

void CFileEntry::Clear()
{
    m_folder.clear();
    m_findData = FileFindData();
    m_children.clear();
}

QString CFileEntry::GetPath() const
{
    return IsEmpty() ? QString() : JoinPath(m_folder, m_findData.cFileName);
}

QString CFileEntry::GetName() const
{
    return IsEmpty() ? QString() : m_findData.cFileName;
}

QStringView CFileEntry::GetExtension() const
{
    if (IsEmpty() || IsFolder())
        return QStringView();
    const QStringView name(m_findData.cFileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QStringView() : name.mid(dot + 1);
}

bool CFileEntry::IsBefore(const CFileEntry& other) const
{
    if (const int order = CompareScanPaths(GetPath(), other.GetPath()))
        return order < 0;
    return IsFolder() && !other.IsFolder();
}

// Lists the folders of one scan on one worker: once the card left a listing unanswered, every
// later one fails at once.
class CFileEntry::FolderLister {
public:
    // The entries of folder; nothing when the card did not answer in time or is silent.
    std::optional<std::vector<FileFindData>> List(const QString& folder)
    {
        auto listed = std::make_shared<std::vector<FileFindData>>();
        const auto list = [listed, encoded = QFile::encodeName(folder)] { *listed = ListFolder(encoded); };
        if (!m_worker.Run(list, CardFileCall::QuestionAbout(folder), CardTimeLimits::kCardFileRead))
            return std::nullopt;
        return std::move(*listed);
    }

private:
    CAbandonableWorker m_worker;
};

void CFileEntry::SetOpenFolderCall(OpenFolderCall call)
{
    g_openFolderCall = call ? call : &::opendir;
}

bool CFileEntry::Scan(bool recursive, const CFileFilter* filter)
{
    FolderLister lister;
    return ScanTree(recursive, filter, lister);
}

bool CFileEntry::ScanTree(bool recursive, const CFileFilter* filter, FolderLister& lister)
{
    if (IsEmpty() || !IsFolder())
        return false;
    m_children.clear();
    if (!ScanFolder(recursive, filter, GetPath(), lister)) {
        m_children.clear();
        return false;
    }

    // Each key is built once, not in every comparison.
    ScanPathKeys keys(m_children.size());
    for (const CFileEntry& child : m_children)
        keys.Add(child);
    std::vector<std::size_t> order(m_children.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (const int byPath = keys.Compare(a, b))
            return byPath < 0;
        return m_children[a].IsFolder() && !m_children[b].IsFolder();
    });
    std::vector<CFileEntry> sorted;
    sorted.reserve(m_children.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(m_children[i]));
    m_children = std::move(sorted);
    return true;
}

bool CFileEntry::ScanFolder(bool recursive, const CFileFilter* filter, const QString& folder, FolderLister& lister)
{
    const std::optional<std::vector<FileFindData>> listed = lister.List(folder);
    if (!listed)
        return false;
    CFileEntry scratch;
    scratch.m_folder = folder;
    for (const FileFindData& found : *listed) {
        scratch.m_findData = found;
        const bool descend = scratch.IsFolder() && !scratch.IsLink();
        if (filter && filter->Matches(&scratch)) {
            if (recursive && descend && !scratch.ScanTree(recursive, filter, lister))
                return false;
            m_children.push_back(scratch);
            scratch.m_children.clear();
        } else if (descend && !ScanFolder(true, filter, scratch.GetPath(), lister)) {
            return false;
        }
    }
    return true;
}
