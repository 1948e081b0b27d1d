#include "platform/CachedPath.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <deque>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The links followed for one path before it counts as a loop, as the kernel counts them.
constexpr int kMostLinksFollowed = 40;

// A descriptor that closes itself.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

std::deque<std::string> NamesOf(const std::string& path)
{
    std::deque<std::string> names;
    std::istringstream parts(path);
    for (std::string name; std::getline(parts, name, '/');)
        if (!name.empty() && name != ".")
            names.push_back(name);
    return names;
}

int SystemOpenCached(int folder, const char* name)
{
    open_how how {};
    how.flags = O_PATH | O_NOFOLLOW | O_CLOEXEC;
    how.resolve = RESOLVE_CACHED | RESOLVE_NO_MAGICLINKS;
    return int(::syscall(SYS_openat2, folder, name, &how, sizeof how));
}

std::atomic<OpenCachedCall> g_openCached {&SystemOpenCached};

// The name in folder, not following it when it is a link, from the cache alone (EAGAIN when
// the cache does not know it).
Descriptor CachedName(const Descriptor& folder, const std::string& name)
{
    return Descriptor(g_openCached.load()(folder.Get(), name.c_str()));
}

// The name in folder, not following it when it is a link, asked of its file system.
Descriptor AskedName(const Descriptor& folder, const std::string& name)
{
    return Descriptor(::openat(folder.Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
}

// Whether the system refuses the call itself, whatever the name: a kernel without openat2
// (ENOSYS) or without RESOLVE_CACHED (EINVAL, before 5.12), or a seccomp filter that refuses
// it (EPERM or ENOSYS, as containers' filters answer calls they do not know).
bool CallRefused(int error)
{
    return error == ENOSYS || error == EINVAL || error == EPERM;
}

Descriptor Root()
{
    return Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// Whether the name open is a link, by what the system holds of it (no file system is asked).
bool IsLink(const Descriptor& name)
{
    struct statx kind {};
    return ::statx(name.Get(), "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, STATX_TYPE, &kind) == 0
        && S_ISLNK(kind.stx_mode);
}

// The physical path of what is open, as the kernel names it.
std::string PhysicalPath(const Descriptor& open)
{
    char name[PATH_MAX];
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(open.Get())).c_str(), name, sizeof name);
    if (length <= 0 || std::size_t(length) >= sizeof name || name[0] != '/')
        return "/";
    return std::string(name, std::size_t(length));
}

std::string Joined(const std::string& folder, const std::deque<std::string>& names)
{
    std::string path = folder;
    for (const std::string& name : names)
        path += "/" + name;
    return CleanPath(path);
}

} // namespace

CachedPath ResolveCached(const std::string& path, const FolderFacts& facts)
{
    std::deque<std::string> names = NamesOf(path.empty() || path.front() != '/' ? CleanPath(".") + "/" + path : path);
    Descriptor folder = Root();
    int linksFollowed = 0;
    bool refused = false; // the system refused the walk from the cache: names are asked
    while (!names.empty()) {
        const std::string name = names.front();
        names.pop_front();
        if (refused) {
            // Without the cache, a name is looked up by asking its file system, and only one
            // known to answer is asked (a name may be a link to a card: its text alone would
            // take the card for the disk that holds the link). Below a folder whose file system
            // holds no links (the cards'), the text leads on without asking; elsewhere a name
            // that may not be asked is a card of its own.
            const std::string holding = PhysicalPath(folder);
            if (!facts.HoldsLinks(holding)) {
                names.push_front(name);
                return {Joined(holding, names)};
            }
            if (!facts.Answers(holding))
                return {Joined(holding, {name}), false};
        }
        Descriptor next = refused ? AskedName(folder, name) : CachedName(folder, name);
        if (next.Get() < 0) {
            // A name its file system said is not there: nothing below it is a link or a mount.
            // Nor is anything in a file system that holds no links (whose names the cache may
            // never answer for: FAT checks each name outside the cache's fast walk).
            const int error = errno;
            if (!refused && CallRefused(error)) {
                refused = true;
                names.push_front(name);
                continue;
            }
            const bool textLeadsOn = error == ENOENT || error == ENOTDIR;
            const std::string holding = PhysicalPath(folder);
            names.push_front(name);
            if (textLeadsOn || !facts.HoldsLinks(holding))
                return {Joined(holding, names)};
            return {Joined(holding, {name}), false};
        }
        if (!IsLink(next)) {
            folder = std::move(next);
            continue;
        }
        const std::string holding = PhysicalPath(folder);
        if (++linksFollowed > kMostLinksFollowed || !facts.Answers(holding))
            return {Joined(holding, {name}), false};
        char text[PATH_MAX];
        const ssize_t length = ::readlinkat(next.Get(), "", text, sizeof text);
        if (length <= 0 || std::size_t(length) >= sizeof text)
            return {Joined(holding, {name}), false};
        const std::string target(text, std::size_t(length));
        if (target.front() == '/')
            folder = Root();
        std::deque<std::string> targetNames = NamesOf(target);
        names.insert(names.begin(), targetNames.begin(), targetNames.end());
    }
    return {PhysicalPath(folder)};
}

OpenCachedCall SetOpenCachedForTesting(OpenCachedCall call)
{
    return g_openCached.exchange(call ? call : &SystemOpenCached);
}

std::string CleanPath(const std::string& path)
{
    std::string absolute = path;
    if (absolute.empty() || absolute.front() != '/') {
        char here[PATH_MAX];
        absolute = std::string(::getcwd(here, sizeof here) ? here : "/") + "/" + path;
    }
    std::vector<std::string> parts;
    for (const std::string& name : NamesOf(absolute)) {
        if (name != "..")
            parts.push_back(name);
        else if (!parts.empty())
            parts.pop_back();
    }
    std::string clean;
    for (const std::string& name : parts)
        clean += "/" + name;
    return clean.empty() ? "/" : clean;
}
