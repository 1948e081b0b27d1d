#include "platform/CardState.h"

#include "platform/CachedPath.h"
#include "platform/CardThread.h"
#include "platform/CardTimeLimits.h"
#include "platform/MountTable.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;
using Device = std::uint64_t;

constexpr char kSystemMountTable[] = "/proc/self/mountinfo";
// Numbers of cards that are no device, above every device number the system gives (32 bits):
// folders standing for cards (AddCardFolder) count up from kFolderCards; a path the cache of
// names could not resolve is the card numbered by its name under kUnknownCards.
constexpr Device kFolderCards = Device(1) << 63;
constexpr Device kUnknownCards = Device(1) << 62;
// File systems that cannot hold symbolic links: those of the recorders' cards.
constexpr std::string_view kWithoutLinks[] = {"vfat", "msdos", "exfat"};

struct HeldCall {
    // What became of a call under way: its caller still waits for it, gave up on it, or let it
    // go as a save the card is finishing (its rename had begun: only the card's answer ends it).
    enum class Wait { Waited, Abandoned, FinishingSave };
    Clock::time_point start;
    Wait wait = Wait::Waited;
    // For a call abandoned: the question asked again by the card's check, should the card fall
    // silent while a call waits for its turn behind this one (CCardState::WaitForTurn).
    CCardState::Check again {};
    // For a save let go so: the device holding the folder it saves in, whatever card its path
    // counted as (a name the cache no longer knew is a card of its own).
    Device savedOn = 0;
};

struct CardRecord {
    bool silent = false;
    bool checking = false;
    // When its check last found it answering: calls held from before do not count.
    Clock::time_point answeredAgain {};
    std::map<CCardState::CallId, HeldCall> held; // calls under way, in the order they started
};

// A device learned for a folder, and where the folder led when it was learned.
struct LearnedDevice {
    Device device = 0;
    Device mountOfFolder = 0; // the device of the mount point holding the folder
    bool mounted = false;     // the device was in the mount table
};

// The folder holding a clean absolute path ("/" for "/").
std::string Parent(const std::string& clean)
{
    const std::size_t slash = clean.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : clean.substr(0, slash);
}

// The entry of the nearest folder holding the clean path (or the path itself) in a map by
// folder; null when none does.
template <class Map>
const typename Map::value_type* Nearest(const Map& map, const std::string& clean)
{
    for (std::string folder = clean;; folder = Parent(folder)) {
        if (const auto found = map.find(folder); found != map.end())
            return &*found;
        if (folder == "/")
            return nullptr;
    }
}

// The mount table, read again only when the kernel says it changed (a poll of the table's file
// reports POLLPRI after every mount and unmount).
class MountCache {
public:
    // True when the table was read again since the last call.
    bool Refresh()
    {
        if (m_fd < 0)
            m_fd = ::open(Table().c_str(), O_RDONLY | O_CLOEXEC);
        bool changed = !m_read;
        if (m_fd >= 0 && m_read) {
            pollfd table {m_fd, POLLPRI, 0};
            changed = ::poll(&table, 1, 0) > 0 && (table.revents & (POLLPRI | POLLERR)) != 0;
        }
        if (!changed)
            return false;
        m_read = true;
        m_points.clear();
        m_devices.clear();
        // In the table's order: a later mount on the same point covers an earlier one.
        const QString table = QString::fromStdString(Table());
        for (const MountTableEntry& mount : ReadMountTable(table).value_or(QList<MountTableEntry>())) {
            const Device device = makedev(mount.major, mount.minor);
            const std::string_view fsType(mount.fsType.constData(), std::size_t(mount.fsType.size()));
            m_points[mount.mountPoint.toStdString()] = {device, std::ranges::find(kWithoutLinks, fsType) == std::end(kWithoutLinks)};
            m_devices.insert(device);
        }
        return true;
    }
    // Reads the table at path from now on (the system's when empty), at the next Refresh.
    void ReadFrom(const std::string& path)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_read = false;
        m_table = path;
    }
    struct Mount {
        Device device = 0;
        bool holdsLinks = true; // its file system can hold symbolic links
    };
    // The longest mount point holding the clean path, with its mount; null when none does.
    const std::pair<const std::string, Mount>* Holding(const std::string& clean) const
    {
        return Nearest(m_points, clean);
    }
    Device DeviceOf(const std::string& clean) const
    {
        const auto* mount = Holding(clean);
        return mount ? mount->second.device : 0;
    }
    bool Mounted(Device device) const { return m_devices.count(device) != 0; }

private:
    std::string Table() const { return m_table.empty() ? kSystemMountTable : m_table; }

    int m_fd = -1;
    bool m_read = false;
    std::string m_table; // empty: the system's
    std::map<std::string, Mount> m_points;
    std::set<Device> m_devices;
};

struct States {
    std::mutex mutex;
    // Told whenever a card's held calls or its silence change: the callers waiting for their
    // turn (WaitForTurn) look again.
    std::condition_variable_any turns;
    std::map<Device, CardRecord> cards;
    MountCache mounts;
    std::map<std::string, LearnedDevice> learned;
    std::map<std::string, Device> cardFolders;
    Device nextFolderDevice = kFolderCards;
    CCardState::CallId nextCall = 1;
    int checksRunning = 0;

    // Brings the mount table up to date, forgetting what was learned of folders whose device is
    // gone or where another device is mounted now.
    void RefreshMounts()
    {
        if (!mounts.Refresh())
            return;
        std::erase_if(learned, [this](const auto& folder) {
            const LearnedDevice& was = folder.second;
            return mounts.DeviceOf(folder.first) != was.mountOfFolder || (was.mounted && !mounts.Mounted(was.device));
        });
    }

    // The device of a physical path: the deeper of the nearest folder learned and the longest
    // mount point holding it (a card mounted later below a folder learned is its own device).
    Device DeviceOf(const std::string& physical) const
    {
        const auto* mount = mounts.Holding(physical);
        const auto* known = Nearest(learned, physical);
        if (known && (!mount || known->first.size() >= mount->first.size()))
            return known->second.device;
        return mount ? mount->second.device : 0;
    }

    // The card holding what the cache resolved: its path, or where a name on the way was not
    // known, the folder resolved that holds that name.
    Device DeviceHolding(const CachedPath& resolved)
    {
        return CardHolding(resolved.known ? resolved.path : Parent(resolved.path));
    }

    // The card holding a physical path: a folder standing for a card, else its device.
    Device CardHolding(const std::string& physical)
    {
        if (const auto* folder = Nearest(cardFolders, physical))
            return folder->second;
        RefreshMounts();
        return DeviceOf(physical);
    }

    // Whether the card holding the physical folder is known to answer: it is not silent and
    // holds no call now.
    bool Answering(const std::string& folder)
    {
        const auto found = cards.find(CardHolding(folder));
        return found == cards.end() || (!found->second.silent && found->second.held.empty());
    }

    CCardState::Card CardOf(const std::string& clean, const CachedPath& resolved)
    {
        if (const auto* folder = Nearest(cardFolders, clean))
            return {folder->second};
        if (resolved.known)
            return {CardHolding(resolved.path)};
        // A call on the path waits first on the folder resolved: on a silent card, that card.
        const auto holding = cards.find(CardHolding(Parent(resolved.path)));
        if (holding != cards.end() && holding->second.silent)
            return {holding->first};
        return {kUnknownCards | (std::hash<std::string>()(resolved.path) & (kUnknownCards - 1))};
    }

    // The card of a path that the cache could not resolve keeps no record while it is idle:
    // such paths may be many, and an idle record tells nothing.
    void ForgetIfIdle(Device device)
    {
        if (device < kUnknownCards || device >= kFolderCards)
            return;
        const auto found = cards.find(device);
        if (found != cards.end() && !found->second.checking && found->second.held.empty())
            cards.erase(found);
    }
};

// Never destroyed: a check thread may come back while the process ends.
States& All()
{
    static States* states = new States;
    return *states;
}

// What the card's state knows of the file systems a path resolves through.
class StateFacts : public FolderFacts {
public:
    bool Answers(const std::string& folder) const override
    {
        const std::lock_guard lock(All().mutex);
        return All().Answering(folder);
    }
    bool HoldsLinks(const std::string& folder) const override
    {
        States& all = All();
        const std::lock_guard lock(all.mutex);
        all.RefreshMounts();
        const auto* mount = all.mounts.Holding(folder);
        return !mount || mount->second.holdsLinks;
    }
};

// Where path leads, reading a link's text only from a file system known to answer.
CachedPath Resolve(const std::string& path)
{
    return ResolveCached(path, StateFacts());
}

// The oldest call under way on the card that began after its check last found it answering
// (and was abandoned, when only those count). A save the card is finishing never counts: the
// card holds it in its rename, which tells nothing of whether it answers what is asked now.
const HeldCall* OldestHeld(const CardRecord& card, bool abandonedOnly)
{
    for (const auto& [id, call] : card.held)
        if (call.start >= card.answeredAgain && call.wait != HeldCall::Wait::FinishingSave
            && (call.wait == HeldCall::Wait::Abandoned || !abandonedOnly))
            return &call;
    return nullptr;
}

// The card has held an abandoned call kHeldBySilentCard: it is silent from now on, and its check
// asks check on a thread of its own; once the check returns, however it ends, the card answers
// again. False when no check could start: the card stays answering rather than silent for good.
// With the states' lock held.
bool FallSilent(States& all, Device device, CardRecord& state, CCardState::Check check)
{
    const bool started = CardThread::Start(CardThread::kCheckName, [device, check = std::move(check)] {
        try {
            if (check)
                check();
        } catch (const std::exception&) {
            // However the check ends, the card gave an answer.
        }
        States& all = All();
        const std::lock_guard lock(all.mutex);
        CardRecord& state = all.cards[device];
        state.silent = false;
        state.checking = false;
        state.answeredAgain = Clock::now();
        --all.checksRunning;
        all.ForgetIfIdle(device);
        all.turns.notify_all(); // the calls held from before no longer count
    });
    if (!started)
        return false;
    state.silent = true;
    state.checking = true;
    ++all.checksRunning;
    all.turns.notify_all(); // those waiting for their turn fail at once
    return true;
}

} // namespace

CCardState::Card CCardState::CardOf(const std::string& path)
{
    const std::string clean = CleanPath(path);
    const CachedPath resolved = Resolve(path);
    const std::lock_guard lock(All().mutex);
    return All().CardOf(clean, resolved);
}

void CCardState::Learned(const std::string& folder, dev_t device)
{
    const CachedPath resolved = Resolve(folder);
    if (!resolved.known)
        return;
    States& all = All();
    const std::lock_guard lock(all.mutex);
    all.RefreshMounts();
    all.learned[resolved.path] = {Device(device), all.mounts.DeviceOf(resolved.path), all.mounts.Mounted(Device(device))};
}

bool CCardState::Answers(const Card& card)
{
    States& all = All();
    const std::lock_guard lock(all.mutex);
    const auto found = all.cards.find(card.device);
    return found == all.cards.end() || !found->second.silent;
}

bool CCardState::Answers(const std::string& path)
{
    return Answers(CardOf(path));
}

std::chrono::milliseconds CCardState::HeldFor(const std::string& path)
{
    const std::string clean = CleanPath(path);
    const CachedPath resolved = Resolve(path);
    States& all = All();
    const std::lock_guard lock(all.mutex);
    const auto found = all.cards.find(all.CardOf(clean, resolved).device);
    const HeldCall* oldest = found == all.cards.end() ? nullptr : OldestHeld(found->second, false);
    if (!oldest)
        return std::chrono::milliseconds(0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - oldest->start);
}

CCardState::CallId CCardState::CallStarted(const Card& card)
{
    States& all = All();
    const std::lock_guard lock(all.mutex);
    const CallId call = all.nextCall++;
    all.cards[card.device].held[call] = {Clock::now()};
    return call;
}

void CCardState::CallReturned(const Card& card, CallId call)
{
    States& all = All();
    const std::lock_guard lock(all.mutex);
    all.cards[card.device].held.erase(call);
    all.ForgetIfIdle(card.device);
    all.turns.notify_all();
}

bool CCardState::WaitForTurn(const Card& card, std::stop_token stop, std::optional<Clock::time_point> deadline)
{
    States& all = All();
    std::unique_lock lock(all.mutex);
    const auto turn = [&all, &card] {
        const auto found = all.cards.find(card.device);
        return found == all.cards.end() || found->second.silent || !OldestHeld(found->second, true);
    };
    bool checkStarts = true; // false once the card's check could not start
    for (;;) {
        if (stop.stop_requested())
            return false;
        if (turn())
            return true;
        CardRecord& state = all.cards[card.device];
        const Clock::time_point now = Clock::now();
        if (deadline && now >= *deadline)
            return false;
        // Held that long, the call counts as it would were it let go now: the check asks it again.
        const HeldCall& oldest = *OldestHeld(state, true);
        const Clock::time_point silentAt = oldest.start + CardTimeLimits::kHeldBySilentCard;
        if (checkStarts && now >= silentAt) {
            checkStarts = FallSilent(all, card.device, state, oldest.again);
            continue;
        }
        std::optional<Clock::time_point> until = deadline;
        if (checkStarts)
            until = deadline ? std::min(*deadline, silentAt) : silentAt;
        if (until)
            all.turns.wait_until(lock, stop, *until, turn);
        else
            all.turns.wait(lock, stop, turn);
    }
}

bool CCardState::WaitUntilAnswers(const Card& card, std::stop_token stop)
{
    States& all = All();
    std::unique_lock lock(all.mutex);
    return all.turns.wait(lock, stop, [&all, &card] {
        const auto found = all.cards.find(card.device);
        return found == all.cards.end() || !found->second.silent;
    });
}

void CCardState::CallAbandoned(const Card& card, CallId call, Check check)
{
    States& all = All();
    const std::lock_guard lock(all.mutex);
    const auto record = all.cards.find(card.device);
    if (record == all.cards.end())
        return; // it came back meanwhile, and its card was forgotten idle
    CardRecord& state = record->second;
    const auto abandoned = state.held.find(call);
    if (abandoned == state.held.end())
        return; // it came back meanwhile: the card answered it
    abandoned->second.wait = HeldCall::Wait::Abandoned;
    abandoned->second.again = check;
    const HeldCall* oldest = OldestHeld(state, true);
    if (state.checking || !oldest || Clock::now() - oldest->start < CardTimeLimits::kHeldBySilentCard)
        return; // silent already, or the card may still be answering
    FallSilent(all, card.device, state, std::move(check));
}

void CCardState::CallFinishingSave(const Card& card, CallId call, const std::string& path)
{
    const CachedPath resolved = Resolve(path);
    States& all = All();
    const std::lock_guard lock(all.mutex);
    const auto record = all.cards.find(card.device);
    if (record == all.cards.end())
        return;
    if (const auto held = record->second.held.find(call); held != record->second.held.end()) {
        held->second.wait = HeldCall::Wait::FinishingSave;
        held->second.savedOn = all.DeviceHolding(resolved);
    }
}

bool CCardState::FinishingSave(const std::string& path)
{
    const std::string clean = CleanPath(path);
    const CachedPath resolved = Resolve(path);
    States& all = All();
    const std::lock_guard lock(all.mutex);
    // A path through a name the cache no longer knows is a card of its own, and so may be the
    // save's, yet a question on it waits first on the folder resolved: the save is why where it
    // lies on the same device as the save's folder.
    const Device card = all.CardOf(clean, resolved).device;
    const Device device = all.DeviceHolding(resolved);
    return std::ranges::any_of(all.cards, [&](const auto& record) {
        return std::ranges::any_of(record.second.held, [&](const auto& held) {
            return held.second.wait == HeldCall::Wait::FinishingSave
                && (record.first == card || held.second.savedOn == device);
        });
    });
}

void CCardState::AddCardFolder(const std::string& folder)
{
    States& all = All();
    const std::lock_guard lock(all.mutex);
    all.cardFolders.emplace(CleanPath(folder), all.nextFolderDevice++);
}

void CCardState::RemoveCardFolder(const std::string& folder)
{
    States& all = All();
    const std::lock_guard lock(all.mutex);
    const auto removed = all.cardFolders.find(CleanPath(folder));
    if (removed == all.cardFolders.end())
        return;
    const auto found = all.cards.find(removed->second);
    if (found != all.cards.end() && !found->second.checking && found->second.held.empty())
        all.cards.erase(found);
    all.cardFolders.erase(removed);
}

int CCardState::ChecksRunning()
{
    const std::lock_guard lock(All().mutex);
    return All().checksRunning;
}

void CCardState::SetMountTableForTesting(const std::string& table)
{
    const std::lock_guard lock(All().mutex);
    All().mounts.ReadFrom(table);
}
