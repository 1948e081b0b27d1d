#include "platform/CardState.h"

#include "platform/CardThread.h"
#include "platform/CardTimeLimits.h"
#include "platform/MountTable.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Device = std::uint64_t;

constexpr char kMountTable[] = "/proc/self/mountinfo";

struct HeldCall {
    Clock::time_point start;
    bool abandoned = false;
};

struct CardRecord {
    bool silent = false;
    bool checking = false;
    // When its check last found it answering: calls held from before do not count.
    Clock::time_point answeredAgain {};
    std::map<CCardState::CallId, HeldCall> held; // calls under way, in the order they started
};

// A device learned for a folder, and where the folder's text led when it was learned.
struct LearnedDevice {
    Device device = 0;
    Device mountOfText = 0; // the device of the mount point holding the folder by its text
    bool mounted = false;   // the device was in the mount table
};

// The mount table, read again only when the kernel says it changed (a poll of the table's file
// reports POLLPRI after every mount and unmount).
class MountCache {
public:
    // True when the table was read again since the last call.
    bool Refresh()
    {
        if (m_fd < 0)
            m_fd = ::open(kMountTable, O_RDONLY | O_CLOEXEC);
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
        for (const MountTableEntry& mount : ReadMountTable(QString::fromLatin1(kMountTable)).value_or(QList<MountTableEntry>())) {
            const Device device = makedev(mount.major, mount.minor);
            m_points[mount.mountPoint.toStdString()] = device;
            m_devices.insert(device);
        }
        return true;
    }
    // The device of the longest mount point holding the clean path.
    Device DeviceOf(const std::string& clean) const
    {
        for (std::string folder = clean;; folder = Parent(folder)) {
            if (const auto found = m_points.find(folder); found != m_points.end())
                return found->second;
            if (folder == "/")
                return 0;
        }
    }
    bool Mounted(Device device) const { return m_devices.count(device) != 0; }

    static std::string Parent(const std::string& clean)
    {
        const std::size_t slash = clean.rfind('/');
        return slash == 0 || slash == std::string::npos ? "/" : clean.substr(0, slash);
    }

private:
    int m_fd = -1;
    bool m_read = false;
    std::map<std::string, Device> m_points;
    std::set<Device> m_devices;
};

struct States {
    std::mutex mutex;
    std::map<Device, CardRecord> cards;
    MountCache mounts;
    std::map<std::string, LearnedDevice> learned;
    std::map<std::string, Device> cardFolders;
    Device nextFolderDevice = Device(1) << 63; // above every device number the system gives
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
            return mounts.DeviceOf(folder.first) != was.mountOfText || (was.mounted && !mounts.Mounted(was.device));
        });
    }

    // The entry of the nearest folder holding the clean path, in one of the maps.
    template <class Map>
    static const typename Map::mapped_type* Nearest(const Map& map, const std::string& clean)
    {
        for (std::string folder = clean;; folder = MountCache::Parent(folder)) {
            if (const auto found = map.find(folder); found != map.end())
                return &found->second;
            if (folder == "/")
                return nullptr;
        }
    }

    CCardState::Card CardOf(const std::string& clean)
    {
        if (const Device* folder = Nearest(cardFolders, clean))
            return {*folder};
        RefreshMounts();
        if (const LearnedDevice* known = Nearest(learned, clean))
            return {known->device};
        return {mounts.DeviceOf(clean)};
    }
};

// Never destroyed: a check thread may come back while the process ends.
States& All()
{
    static States* states = new States;
    return *states;
}

// The path absolute and without ".", ".." or doubled slashes, by its text alone.
std::string Clean(const std::string& path)
{
    std::string absolute = path;
    if (absolute.empty() || absolute.front() != '/') {
        char here[4096];
        absolute = std::string(::getcwd(here, sizeof here) ? here : "/") + "/" + path;
    }
    std::vector<std::string> parts;
    std::istringstream names(absolute);
    for (std::string name; std::getline(names, name, '/');) {
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else {
            parts.push_back(name);
        }
    }
    std::string clean;
    for (const std::string& name : parts)
        clean += "/" + name;
    return clean.empty() ? "/" : clean;
}

// The oldest call under way on the card that began after its check last found it answering
// (and was abandoned, when only those count).
const HeldCall* OldestHeld(const CardRecord& card, bool abandonedOnly)
{
    for (const auto& [id, call] : card.held)
        if (call.start >= card.answeredAgain && (call.abandoned || !abandonedOnly))
            return &call;
    return nullptr;
}

} // namespace

CCardState::Card CCardState::CardOf(const std::string& path)
{
    const std::string clean = Clean(path);
    const std::lock_guard lock(All().mutex);
    return All().CardOf(clean);
}

void CCardState::Learned(const std::string& folder, dev_t device)
{
    const std::string clean = Clean(folder);
    States& all = All();
    const std::lock_guard lock(all.mutex);
    all.RefreshMounts();
    all.learned[clean] = {Device(device), all.mounts.DeviceOf(clean), all.mounts.Mounted(Device(device))};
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
    const std::string clean = Clean(path);
    States& all = All();
    const std::lock_guard lock(all.mutex);
    const auto found = all.cards.find(all.CardOf(clean).device);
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
    const std::lock_guard lock(All().mutex);
    All().cards[card.device].held.erase(call);
}

void CCardState::CallAbandoned(const Card& card, CallId call, Check check)
{
    States& all = All();
    const std::lock_guard lock(all.mutex);
    CardRecord& state = all.cards[card.device];
    const auto abandoned = state.held.find(call);
    if (abandoned == state.held.end())
        return; // it came back meanwhile: the card answered it
    abandoned->second.abandoned = true;
    const HeldCall* oldest = OldestHeld(state, true);
    if (state.checking || !oldest || Clock::now() - oldest->start < CardTimeLimits::kHeldBySilentCard)
        return; // silent already, or the card may still be answering
    const Device device = card.device;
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
    });
    if (!started)
        return; // no check: the card stays answering rather than silent for good
    state.silent = true;
    state.checking = true;
    ++all.checksRunning;
}

void CCardState::AddCardFolder(const std::string& folder)
{
    States& all = All();
    const std::lock_guard lock(all.mutex);
    all.cardFolders.emplace(Clean(folder), all.nextFolderDevice++);
}

void CCardState::RemoveCardFolder(const std::string& folder)
{
    States& all = All();
    const std::lock_guard lock(all.mutex);
    const auto removed = all.cardFolders.find(Clean(folder));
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
