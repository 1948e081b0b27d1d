// A folder served read-only through FUSE the way an SD card in a reader answers: one request at a
// time, and every read request waits a set time before it is answered. The page cache is kept
// out (each open is direct I/O), so every read call of a program is one request, as a program's
// reads of a card cost one command each.
//
//   slow_card_fs [--delay-us 500] SOURCE MOUNTPOINT     (runs until fusermount3 -u MOUNTPOINT)
//
// The file ".slowcard" at the root of the mount tells the requests served so far:
// "reads <n> bytes <n> opens <n>" (it is not counted itself).

#define FUSE_USE_VERSION 35
#include <fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kStatsPath = "/.slowcard";
constexpr std::size_t kStatsSize = 96; // the counters, padded with spaces to a fixed size

struct Card {
    std::string source;
    long delayNs = 500'000;
    unsigned long long reads = 0, bytes = 0, opens = 0;
};

Card& TheCard()
{
    static Card card;
    return card;
}

std::string SourcePath(const char* path)
{
    return TheCard().source + path;
}

std::string StatsText()
{
    const Card& card = TheCard();
    char text[kStatsSize + 1];
    std::snprintf(text, sizeof text, "reads %llu bytes %llu opens %llu", card.reads, card.bytes, card.opens);
    std::string padded(text);
    padded.resize(kStatsSize - 1, ' ');
    return padded + '\n';
}

// The card's answer time: the single request loop waits it out, so requests never overlap.
void WaitLikeACard()
{
    timespec wait {TheCard().delayNs / 1'000'000'000, TheCard().delayNs % 1'000'000'000};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &wait, &wait) == EINTR) {
    }
}

int GetAttr(const char* path, struct stat* st, fuse_file_info*)
{
    if (std::strcmp(path, kStatsPath) == 0) {
        *st = {};
        st->st_mode = S_IFREG | 0444;
        st->st_nlink = 1;
        st->st_size = kStatsSize;
        return 0;
    }
    return lstat(SourcePath(path).c_str(), st) == 0 ? 0 : -errno;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    DIR* dir = opendir(SourcePath(path).c_str());
    if (!dir)
        return -errno;
    while (const dirent* entry = readdir(dir)) {
        struct stat st {};
        st.st_ino = entry->d_ino;
        st.st_mode = DTTOIF(entry->d_type);
        if (fill(buffer, entry->d_name, &st, 0, fuse_fill_dir_flags(0)))
            break;
    }
    closedir(dir);
    if (std::strcmp(path, "/") == 0)
        fill(buffer, kStatsPath + 1, nullptr, 0, fuse_fill_dir_flags(0));
    return 0;
}

int Open(const char* path, fuse_file_info* fi)
{
    if ((fi->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    fi->direct_io = 1;
    if (std::strcmp(path, kStatsPath) == 0) {
        fi->fh = ~0ull;
        return 0;
    }
    const int fd = open(SourcePath(path).c_str(), O_RDONLY);
    if (fd < 0)
        return -errno;
    fi->fh = std::uint64_t(fd);
    ++TheCard().opens;
    return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* fi)
{
    if (fi->fh == ~0ull) {
        const std::string text = StatsText();
        if (offset >= off_t(text.size()))
            return 0;
        const std::size_t n = std::min(size, text.size() - std::size_t(offset));
        std::memcpy(buffer, text.data() + offset, n);
        return int(n);
    }
    WaitLikeACard();
    const ssize_t n = pread(int(fi->fh), buffer, size, offset);
    if (n < 0)
        return -errno;
    ++TheCard().reads;
    TheCard().bytes += std::uint64_t(n);
    return int(n);
}

int Release(const char*, fuse_file_info* fi)
{
    if (fi->fh != ~0ull)
        close(int(fi->fh));
    return 0;
}

int StatFs(const char* path, struct statvfs* st)
{
    return statvfs(SourcePath(path).c_str(), st) == 0 ? 0 : -errno;
}

int Usage(const char* program)
{
    std::fprintf(stderr, "usage: %s [--delay-us MICROSECONDS] SOURCE MOUNTPOINT\n", program);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--delay-us") == 0 && i + 1 < argc)
            TheCard().delayNs = std::atol(argv[++i]) * 1000;
        else if (argv[i][0] == '-')
            return Usage(argv[0]);
        else
            folders.emplace_back(argv[i]);
    }
    if (folders.size() != 2 || TheCard().delayNs < 0)
        return Usage(argv[0]);
    char* source = realpath(folders[0].c_str(), nullptr);
    if (!source) {
        std::perror(folders[0].c_str());
        return 1;
    }
    TheCard().source = source;
    std::free(source);

    fuse_operations operations {};
    operations.getattr = GetAttr;
    operations.readdir = ReadDir;
    operations.open = Open;
    operations.read = Read;
    operations.release = Release;
    operations.statfs = StatFs;
    // In the foreground, one request at a time, read-only.
    std::vector<char*> fuseArgs {argv[0], const_cast<char*>("-f"), const_cast<char*>("-s"), const_cast<char*>("-o"),
                                 const_cast<char*>("ro,fsname=slowcard,subtype=slowcard"),
                                 const_cast<char*>(folders[1].c_str())};
    return fuse_main(int(fuseArgs.size()), fuseArgs.data(), &operations, nullptr);
}
