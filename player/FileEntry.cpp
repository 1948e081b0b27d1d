#include "player/FileEntry.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <numeric>

namespace {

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

QString JoinPath(const QString& folder, const QString& name)
{
    if (name.isEmpty())
        return folder;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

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

QString CFileEntry::GetExtension() const
{
    if (IsFolder())
        return QString();
    const QString name = GetName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

bool CFileEntry::IsBefore(const CFileEntry& other) const
{
    return IsBefore(GetPath(), other, other.GetPath());
}

bool CFileEntry::IsBefore(const QString& path, const CFileEntry& other, const QString& otherPath) const
{
    const int order = CompareScanPaths(path, otherPath);
    if (order != 0)
        return order < 0;
    return IsFolder() && !other.IsFolder();
}

bool CFileEntry::Scan(bool recursive, const CFileFilter* filter)
{
    if (IsEmpty() || !IsFolder())
        return false;
    m_children.clear();
    ScanFolder(recursive, filter, GetPath());

    // Each path is built once, not in every comparison.
    std::vector<QString> paths;
    paths.reserve(m_children.size());
    for (const CFileEntry& child : m_children)
        paths.push_back(child.GetPath());
    std::vector<std::size_t> order(m_children.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return m_children[a].IsBefore(paths[a], m_children[b], paths[b]);
    });
    std::vector<CFileEntry> sorted;
    sorted.reserve(m_children.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(m_children[i]));
    m_children = std::move(sorted);
    return true;
}

bool CFileEntry::ScanFolder(bool recursive, const CFileFilter* filter, const QString& folder)
{
    if (IsEmpty() || !IsFolder())
        return false;
    CFileEntry scratch;
    scratch.m_folder = folder;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() && !info.exists())
            continue; // a dangling link names nothing that could be played or copied
        scratch.m_findData.dwFileAttributes = AttributesOf(info);
        scratch.m_findData.cFileName = info.fileName();
        const bool descend = scratch.IsFolder() && !scratch.IsLink();
        if (filter && filter->Matches(&scratch)) {
            if (recursive && descend)
                scratch.Scan(recursive, filter);
            m_children.push_back(scratch);
            scratch.m_children.clear();
        } else if (descend) {
            ScanFolder(true, filter, scratch.GetPath());
        }
    }
    return true;
}
