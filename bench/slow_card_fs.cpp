// A folder served read-only (unless --writable) through FUSE the way an SD card in a reader
// answers: its reads go one at a time over one bus, each waiting the card's answer time and then its bytes at the
// card's transfer rate. The page cache is kept out (each open is direct I/O), so every read call
// of a program is one request, as a program's reads of a card cost one command each. File names
// and attributes cost no time by default (a system keeps a card's folders in memory once read),
// but the ones not seen before wait while the card does not answer (below).
//
//   slow_card_fs [--delay-us 500] [--mb-per-s 25] [--request-delay-us 0] [--attr-timeout-s S]
//                [--stop-mode reads|folders|all|renames] [--writable] [--log FILE] SOURCE MOUNTPOINT
//                                          (runs until fusermount3 -u MOUNTPOINT; --mb-per-s 0: no limit)
//
// --request-delay-us makes every other request cost the card's answer time too, on the same bus
// in turn with the reads: looking a name up, its attributes, opening a file or folder, listing
// it, the file system's sizes, and with --writable making, renaming and removing a file, a
// file's mode and the syncs. A card whose folders a system does not keep, or a network mount.
// --attr-timeout-s tells how long the kernel keeps the names and attributes it was told before
// it asks again (an hour by default, 1 s in the all mode): 1 s is a network or FUSE mount's,
// an hour a card reader's. With --writable the kernel asks a file's or folder's attributes
// again after each read or listing of it whatever the time (FUSE keeps access times so).
//
// --writable lets files be written as well, and made, renamed over another and removed, what a
// program's save of a whole file does (a new file made beside the old one, written, its mode
// set, synced, renamed over the old one, the folder synced): writes go over the bus as reads
// do, and every such request waits while the card does not answer. A volume image served so,
// through a loop device, is a card whose own file system the kernel keeps, as a card reader's is.
//
// --log writes a line per read request served, "<ms since the start> <file> <open file> <offset> <bytes>",
// to see which reads of a program cost the card what.
//
// Signals make it fail as a card does: SIGUSR1 stops answering (requests hang, as with a card
// that has gone silent), SIGRTMIN pulls the card (every request fails with EIO, hanging ones
// too), SIGUSR2 answers again. --stop-mode tells which requests a stopped card holds:
//
//  reads (the default): a card in a reader. A read of a file's data that hangs lets go of a
//    program that ends or is killed meanwhile (it fails with EINTR once the kernel passes the
//    kill on), as the page cache's wait for a block device's read is a killable one. Opening a
//    file does not wait for the card (FAT reads nothing to open a file whose name was looked up
//    before; a pulled card still fails it), and the kernel keeps the names and attributes it was
//    told for an hour. Looking up a name not seen before, and listing a folder, hang until the
//    card answers, as FAT's reads of its own folders do.
//  folders: a card in a reader whose root folder the kernel's FAT driver answers from its cache:
//    the root folder's attributes, its listing and its entries' attributes answer; looking up,
//    listing or opening anything below it hangs until the card answers, and so do reads (as in
//    the reads mode). A file dialog shows the card's root and then waits in a folder under it.
//  all: a frozen FUSE or network mount. Every request hangs (looking up a name, its attributes,
//    opening a file or folder, listing it, reading, the file system's sizes), and the kernel
//    keeps names and attributes 1 s only (FUSE's default), so a stat made a second after the
//    card stopped hangs too. Each request lets go of a program that is killed, as a network
//    mount's waits do.
//  renames: a card still finishing its writes, which holds a save's rename (--writable): only
//    renames hang (killable), everything else answers. The kernel keeps the folders of a rename
//    locked while it waits, so a look-up of a name it does not keep, and a listing, in such a
//    folder wait behind it; other folders answer.
// In the other modes a stopped card holds whatever --writable changes too (killable).
//
// The file ".slowcard" at the root of the mount tells the read requests served so far and the
// card's state, "reads <n> bytes <n> opens <n> state answering|stopped|pulled"; it is always
// answered at once and is not counted itself. While the card hangs, read it through a file kept
// open from before: looking its name up again may wait behind the card's own look-ups.

#define FUSE_USE_VERSION 312
#include <fuse.h>

#include "CardBus.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr const char* kStatsPath = "/.slowcard";
constexpr std::size_t kStatsSize = 96; // the counters, padded with spaces to a fixed size

enum CardState : int { Answering, Stopped, Pulled };

// What a stopped card holds (--stop-mode).
enum class StopMode { Reads, Folders, All, Renames };
constexpr const char* kStateNames[] = {"answering", "stopped", "pulled"};

struct Card {
    std::string source;
    long delayUs = 500;
    long requestDelayUs = 0; // --request-delay-us: what each request other than a read costs
    double attrTimeoutSeconds = -1; // --attr-timeout-s; below 0: the stop mode's
    double megabytesPerSecond = 25;
    StopMode stopMode = StopMode::Reads;
    bool writable = false; // --writable: its files may be written
    std::mutex busLock;
    CCardBus* bus = nullptr;
    std::atomic<unsigned long long> reads {0}, bytes {0}, opens {0};
    std::mutex logLock;
    std::FILE* log = nullptr;
    std::int64_t startNs = 0;
};

Card& TheCard()
{
    static Card card;
    return card;
}

// Set from the signal handlers, read by every request.
std::atomic<int> g_state {Answering};
static_assert(std::atomic<int>::is_always_lock_free);

void OnStateSignal(int signal)
{
    g_state = signal == SIGUSR1 ? Stopped : signal == SIGUSR2 ? Answering : Pulled;
}

std::int64_t Now()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void SleepUntil(std::int64_t time)
{
    const timespec until {time_t(time / 1'000'000'000), long(time % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

// A request the stop mode does not hold: 0, or -EIO when the card is pulled.
int Unheld()
{
    return g_state == Pulled ? -EIO : 0;
}

// Holds a request while the card is stopped; false when the card is pulled.
bool CardAnswers()
{
    while (g_state == Stopped)
        SleepUntil(Now() + 5'000'000);
    return g_state != Pulled;
}

// The same for a read of a file's data: 0 once the card answers, -EIO when it is pulled, and
// -EINTR when the program that asked for the read gives up on it while the card hangs.
int CardAnswersRead()
{
    while (g_state == Stopped) {
        if (fuse_interrupted())
            return -EINTR;
        SleepUntil(Now() + 5'000'000);
    }
    return g_state == Pulled ? -EIO : 0;
}

// The root folder, or a name in it ("/DCIM", not "/DCIM/100MEDIA").
bool IsRootOrRootEntry(const char* path)
{
    return std::strchr(path + 1, '/') == nullptr;
}

// A look-up of a name not seen before, a listing or the file system's sizes: they hang while the
// card is stopped in every mode; 0, or -EIO when the card is pulled (-EINTR as a read's in the all mode).
// rootCached: what the folders mode answers from the kernel's cache of the root folder.
int CardAnswersListing(bool rootCached)
{
    switch (TheCard().stopMode) {
    case StopMode::All:
        return CardAnswersRead();
    case StopMode::Folders:
        if (rootCached)
            return Unheld();
        break;
    case StopMode::Renames:
        return Unheld();
    case StopMode::Reads:
        break;
    }
    return CardAnswers() ? 0 : -EIO;
}

// Opening a file or folder: the all mode holds it, and the folders mode anything below the root;
// a pulled card fails it in every mode.
int CardAnswersOpen(const char* path)
{
    const StopMode mode = TheCard().stopMode;
    if (mode == StopMode::All || (mode == StopMode::Folders && std::strcmp(path, "/") != 0))
        return CardAnswersRead();
    return Unheld();
}

// A read or write of a file's data, or a change --writable allows other than a rename: held as a
// read (CardAnswersRead) in every mode but renames.
int CardAnswersData()
{
    return TheCard().stopMode == StopMode::Renames ? Unheld() : CardAnswersRead();
}

// Any other request, once the card answers it (hung: what its wait came to), waits its turn on
// the bus and --request-delay-us there: 0, or hung.
int Request(int hung)
{
    Card& card = TheCard();
    if (hung || card.requestDelayUs == 0)
        return hung;
    std::int64_t answered = 0;
    {
        const std::lock_guard<std::mutex> lock(card.busLock);
        answered = card.bus->Take(Now(), 0, std::int64_t(card.requestDelayUs) * 1000);
    }
    SleepUntil(answered);
    return Unheld();
}

std::string SourcePath(const char* path)
{
    return TheCard().source + path;
}

std::string StatsText()
{
    const Card& card = TheCard();
    char text[kStatsSize + 1];
    std::snprintf(text, sizeof text, "reads %llu bytes %llu opens %llu state %s", card.reads.load(),
                  card.bytes.load(), card.opens.load(), kStateNames[g_state.load()]);
    std::string padded(text);
    padded.resize(kStatsSize - 1, ' ');
    return padded + '\n';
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
    if (const int hung = Request(CardAnswersListing(IsRootOrRootEntry(path))))
        return hung;
    return lstat(SourcePath(path).c_str(), st) == 0 ? 0 : -errno;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    if (const int hung = Request(CardAnswersListing(std::strcmp(path, "/") == 0)))
        return hung;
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
    const int access = fi->flags & O_ACCMODE;
    if (access != O_RDONLY && !TheCard().writable)
        return -EROFS;
    fi->direct_io = 1;
    if (std::strcmp(path, kStatsPath) == 0) {
        fi->fh = ~0ull;
        return 0;
    }
    if (const int hung = Request(CardAnswersOpen(path)))
        return hung;
    const int fd = open(SourcePath(path).c_str(), access);
    if (fd < 0)
        return -errno;
    fi->fh = std::uint64_t(fd);
    ++TheCard().opens;
    return 0;
}

int OpenDir(const char* path, fuse_file_info*)
{
    return Request(CardAnswersOpen(path));
}

int ReadStats(char* buffer, size_t size, off_t offset)
{
    const std::string text = StatsText();
    if (offset >= off_t(text.size()))
        return 0;
    const std::size_t n = std::min(size, text.size() - std::size_t(offset));
    std::memcpy(buffer, text.data() + offset, n);
    return int(n);
}

void LogRequest(const char* path, std::uint64_t file, off_t offset, ssize_t bytes)
{
    Card& card = TheCard();
    if (!card.log)
        return;
    const std::lock_guard<std::mutex> lock(card.logLock);
    std::fprintf(card.log, "%.3f %s %llu %lld %lld\n", double(Now() - card.startNs) / 1e6, path ? path : "?",
                 static_cast<unsigned long long>(file), static_cast<long long>(offset), static_cast<long long>(bytes));
    std::fflush(card.log);
}

// A request of size bytes waits while the card does not answer, then for its turn on the bus
// and its time there: 0, or the error of a card that went away meanwhile.
int TakeTheBus(std::size_t size)
{
    if (const int hung = CardAnswersData())
        return hung;
    std::int64_t answered = 0;
    {
        const std::lock_guard<std::mutex> lock(TheCard().busLock);
        answered = TheCard().bus->Take(Now(), size);
    }
    SleepUntil(answered);
    return CardAnswersData();
}

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* fi)
{
    if (fi->fh == ~0ull)
        return ReadStats(buffer, size, offset);
    if (const int hung = TakeTheBus(size))
        return hung;
    const ssize_t n = pread(int(fi->fh), buffer, size, offset);
    if (n < 0)
        return -errno;
    ++TheCard().reads;
    TheCard().bytes += std::uint64_t(n);
    LogRequest(path, fi->fh, offset, n);
    return int(n);
}

// A write (--writable) waits as a read does: while the card does not answer, then on the bus.
int Write(const char* path, const char* buffer, size_t size, off_t offset, fuse_file_info* fi)
{
    if (fi->fh == ~0ull)
        return -EROFS;
    if (const int hung = TakeTheBus(size))
        return hung;
    const ssize_t n = pwrite(int(fi->fh), buffer, size, offset);
    if (n < 0)
        return -errno;
    LogRequest(path, fi->fh, offset, n);
    return int(n);
}

int Flush(const char*, int, fuse_file_info* fi)
{
    if (fi->fh == ~0ull)
        return 0;
    if (const int hung = Request(CardAnswersData()))
        return hung;
    return fsync(int(fi->fh)) == 0 ? 0 : -errno;
}

// What --writable adds: a new file made beside the others, its mode, a rename over another, a
// file removed, a folder's sync. Each is a request of the card's; only the rename is held in the
// renames mode.
int Create(const char* path, mode_t mode, fuse_file_info* fi)
{
    if (!TheCard().writable || std::strcmp(path, kStatsPath) == 0)
        return -EROFS;
    if (const int hung = Request(CardAnswersData()))
        return hung;
    const int fd = open(SourcePath(path).c_str(), fi->flags | O_CREAT, mode);
    if (fd < 0)
        return -errno;
    fi->direct_io = 1;
    fi->fh = std::uint64_t(fd);
    ++TheCard().opens;
    return 0;
}

int Chmod(const char* path, mode_t mode, fuse_file_info* fi)
{
    if (!TheCard().writable || std::strcmp(path, kStatsPath) == 0)
        return -EROFS;
    if (const int hung = Request(CardAnswersData()))
        return hung;
    const int changed = fi && fi->fh != ~0ull ? fchmod(int(fi->fh), mode) : chmod(SourcePath(path).c_str(), mode);
    return changed == 0 ? 0 : -errno;
}

int Rename(const char* from, const char* to, unsigned int flags)
{
    if (!TheCard().writable || std::strcmp(from, kStatsPath) == 0 || std::strcmp(to, kStatsPath) == 0)
        return -EROFS;
    if (flags != 0)
        return -EINVAL; // a plain rename is what a save does
    if (const int hung = Request(CardAnswersRead()))
        return hung;
    return rename(SourcePath(from).c_str(), SourcePath(to).c_str()) == 0 ? 0 : -errno;
}

int Unlink(const char* path)
{
    if (!TheCard().writable || std::strcmp(path, kStatsPath) == 0)
        return -EROFS;
    if (const int hung = Request(CardAnswersData()))
        return hung;
    return unlink(SourcePath(path).c_str()) == 0 ? 0 : -errno;
}

int SyncFolder(const char* path, int, fuse_file_info*)
{
    if (const int hung = Request(CardAnswersData()))
        return hung;
    const int folder = open(SourcePath(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (folder < 0)
        return -errno;
    const int synced = fsync(folder) == 0 ? 0 : -errno;
    close(folder);
    return synced;
}

int Release(const char*, fuse_file_info* fi)
{
    if (fi->fh != ~0ull)
        close(int(fi->fh));
    return 0;
}

// Interrupted requests are told to the thread serving them by a signal of their own (the
// default one stops the card here); it only has to cut the thread's wait short.
int InterruptSignal()
{
    return SIGRTMIN + 1;
}

void OnInterrupt(int) {}

void* Init(fuse_conn_info*, fuse_config* config)
{
    config->intr = 1;
    config->intr_signal = InterruptSignal();
    // The kernel keeps the names and attributes it has seen, as it keeps a FAT card's: only the
    // kernel itself changes them. A network or FUSE mount has them asked again after a second
    // (FUSE's default), so that a frozen one soon holds every stat too.
    const Card& card = TheCard();
    const double seconds = card.attrTimeoutSeconds >= 0 ? card.attrTimeoutSeconds
        : card.stopMode == StopMode::All                ? 1
                                                        : 3600;
    config->entry_timeout = seconds;
    config->attr_timeout = seconds;
    return nullptr;
}

int StatFs(const char* path, struct statvfs* st)
{
    if (const int hung = Request(CardAnswersListing(true)))
        return hung;
    return statvfs(SourcePath(path).c_str(), st) == 0 ? 0 : -errno;
}

// Serves the mount until it is unmounted. Requests are taken on many threads, so that the
// counters answer while the card hangs on many requests; the bus puts the card's reads one
// after another.
int Serve(const fuse_operations& operations, const std::string& mountPoint)
{
    std::string mountOptions = TheCard().writable ? "rw" : "ro";
    mountOptions += ",fsname=slowcard,subtype=slowcard";
    std::vector<char*> options {const_cast<char*>("slow_card_fs"), const_cast<char*>("-o"), mountOptions.data()};
    fuse_args args = FUSE_ARGS_INIT(int(options.size()), options.data());
    fuse* fs = fuse_new(&args, &operations, sizeof operations, nullptr);
    if (!fs)
        return 1;
    int result = 1;
    if (fuse_mount(fs, mountPoint.c_str()) == 0) {
        if (fuse_set_signal_handlers(fuse_get_session(fs)) == 0) {
            fuse_loop_config* loop = fuse_loop_cfg_create();
            fuse_loop_cfg_set_max_threads(loop, 200);
            result = fuse_loop_mt(fs, loop) == 0 ? 0 : 1;
            fuse_loop_cfg_destroy(loop);
            fuse_remove_signal_handlers(fuse_get_session(fs));
        }
        fuse_unmount(fs);
    }
    fuse_destroy(fs);
    return result;
}

void PrintUsage(std::FILE* to, const char* program)
{
    std::fprintf(to, "usage: %s [--delay-us MICROSECONDS] [--mb-per-s MEGABYTES] [--request-delay-us MICROSECONDS]\n"
                     "       [--attr-timeout-s SECONDS] [--stop-mode reads|folders|all|renames] [--writable] [--log FILE]\n"
                     "       SOURCE MOUNTPOINT\n", program);
}

int Usage(const char* program)
{
    PrintUsage(stderr, program);
    return 2;
}

int Help(const char* program)
{
    PrintUsage(stdout, program);
    std::fputs("Serves SOURCE (read-only unless --writable) at MOUNTPOINT as an SD card answers, until fusermount3 -u\n"
               "MOUNTPOINT.\n"
               "  --delay-us N      each read request waits N microseconds for the card's answer (500)\n"
               "  --mb-per-s N      then its bytes at N MB/s, one request at a time (25; 0: no limit)\n"
               "  --request-delay-us N  every other request (look-up, attributes, open, listing, statfs, and what\n"
               "                    --writable allows) waits N microseconds on the same bus (0)\n"
               "  --attr-timeout-s N  the kernel keeps names and attributes N seconds (3600; 1 in the all mode)\n"
               "  --stop-mode MODE  what a stopped card holds (SIGUSR1):\n"
               "                    reads  a card in a reader (default): reads of data wait, killable; names and\n"
               "                           attributes seen before answer at once (kept an hour), new look-ups and\n"
               "                           listings wait; opening a file answers\n"
               "                    folders  as reads, but the root folder's listing and its entries' attributes\n"
               "                           answer; look-ups, listings and opens below the root wait\n"
               "                    all    a frozen FUSE or network mount: every request waits (look-up, stat,\n"
               "                           open, listing, read, statfs), killable; names and attributes kept 1 s\n"
               "                    renames  a card finishing its writes: only renames wait, killable (the kernel\n"
               "                           keeps the rename's folders locked meanwhile)\n"
               "  --writable        files may be written, made, renamed and removed (each waits while the card is\n"
               "                    stopped, writes as reads do)\n"
               "  --log FILE        a line per read served: ms since the start, file, open file, offset, bytes\n"
               "Signals: SIGUSR1 stops the card, SIGRTMIN pulls it (every request fails with EIO), SIGUSR2 lets it\n"
               "answer again. MOUNTPOINT/.slowcard tells \"reads N bytes N opens N state answering|stopped|pulled\"\n"
               "at once in every state (read it through a file kept open from before the stop).\n",
               stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Card& card = TheCard();
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--delay-us") == 0 && i + 1 < argc)
            card.delayUs = std::atol(argv[++i]);
        else if (std::strcmp(argv[i], "--mb-per-s") == 0 && i + 1 < argc)
            card.megabytesPerSecond = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--stop-mode") == 0 && i + 1 < argc) {
            const std::string mode = argv[++i];
            if (mode == "reads")
                card.stopMode = StopMode::Reads;
            else if (mode == "folders")
                card.stopMode = StopMode::Folders;
            else if (mode == "all")
                card.stopMode = StopMode::All;
            else if (mode == "renames")
                card.stopMode = StopMode::Renames;
            else
                return Usage(argv[0]);
        } else if (std::strcmp(argv[i], "--request-delay-us") == 0 && i + 1 < argc)
            card.requestDelayUs = std::atol(argv[++i]);
        else if (std::strcmp(argv[i], "--attr-timeout-s") == 0 && i + 1 < argc)
            card.attrTimeoutSeconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--writable") == 0)
            card.writable = true;
        else if (std::strcmp(argv[i], "--help") == 0)
            return Help(argv[0]);
        else if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc) {
            card.log = std::fopen(argv[++i], "w");
            if (!card.log) {
                std::perror(argv[i]);
                return 1;
            }
        } else if (argv[i][0] == '-')
            return Usage(argv[0]);
        else
            folders.emplace_back(argv[i]);
    }
    if (folders.size() != 2 || card.delayUs < 0 || card.megabytesPerSecond < 0 || card.requestDelayUs < 0)
        return Usage(argv[0]);
    char* source = realpath(folders[0].c_str(), nullptr);
    if (!source) {
        std::perror(folders[0].c_str());
        return 1;
    }
    card.source = source;
    std::free(source);
    card.startNs = Now();
    CCardBus bus(std::int64_t(card.delayUs) * 1000, card.megabytesPerSecond * 1e6);
    card.bus = &bus;
    for (const int signal : {SIGUSR1, SIGUSR2, int(SIGRTMIN)})
        std::signal(signal, OnStateSignal);
    std::signal(InterruptSignal(), OnInterrupt);

    fuse_operations operations {};
    operations.init = Init;
    operations.getattr = GetAttr;
    operations.readdir = ReadDir;
    operations.open = Open;
    operations.opendir = OpenDir;
    operations.read = Read;
    operations.release = Release;
    operations.write = Write;
    operations.fsync = Flush;
    operations.create = Create;
    operations.chmod = Chmod;
    operations.rename = Rename;
    operations.unlink = Unlink;
    operations.fsyncdir = SyncFolder;
    operations.statfs = StatFs;
    return Serve(operations, folders[1]);
}
