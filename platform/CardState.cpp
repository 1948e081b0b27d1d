#include "platform/CardState.h"

#include "platform/CardTimeLimits.h"
#include "platform/MountTable.h"

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <map>
#include <set>
#include <mutex>
#include <new>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Card {
    bool silent = false;
    bool checking = false;
    std::multiset<Clock::time_point> held; // when each call under way on the card started
};

struct States {
    std::mutex mutex;
    std::map<std::string, Card> cards;
    std::vector<std::string> cardFolders;
    int checksRunning = 0;
};

// Never destroyed: a check thread may come back while the process ends.
States& All()
{
    static States* states = new States;
    return *states;
}

std::vector<std::string> MountPoints()
{
    std::vector<std::string> points;
    for (const MountTableEntry& mount : ReadMountTable().value_or(QList<MountTableEntry>()))
        points.push_back(mount.mountPoint.toStdString());
    return points;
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

bool Holds(const std::string& point, const std::string& path)
{
    if (point == "/")
        return true;
    return path.compare(0, point.size(), point) == 0 && (path.size() == point.size() || path[point.size()] == '/');
}

} // namespace

CCardState::Card CCardState::CardOf(const std::string& path)
{
    const std::string clean = Clean(path);
    std::vector<std::string> points = MountPoints();
    {
        const std::lock_guard lock(All().mutex);
        points.insert(points.end(), All().cardFolders.begin(), All().cardFolders.end());
    }
    std::string card = "/";
    for (const std::string& point : points)
        if (point.size() > card.size() && Holds(point, clean))
            card = point;
    return card;
}

bool CCardState::Answers(const Card& card)
{
    States& all = All();
    const std::lock_guard lock(all.mutex);
    const auto found = all.cards.find(card);
    return found == all.cards.end() || !found->second.silent;
}

std::chrono::milliseconds CCardState::HeldFor(const std::string& path)
{
    const Card card = CardOf(path);
    const std::lock_guard lock(All().mutex);
    const auto found = All().cards.find(card);
    if (found == All().cards.end() || found->second.held.empty())
        return std::chrono::milliseconds(0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *found->second.held.begin());
}

CCardState::CallStart CCardState::CallStarted(const std::string& card)
{
    const CallStart now = std::chrono::steady_clock::now();
    const std::lock_guard lock(All().mutex);
    All().cards[card].held.insert(now);
    return now;
}

void CCardState::CallReturned(const std::string& card, CallStart started)
{
    const std::lock_guard lock(All().mutex);
    auto& held = All().cards[card].held;
    if (const auto found = held.find(started); found != held.end())
        held.erase(found);
}

void CCardState::CallAbandoned(const std::string& card, Check check)
{
    States& all = All();
    const std::lock_guard lock(all.mutex);
    auto& state = all.cards[card];
    if (state.checking || state.held.empty() || Clock::now() - *state.held.begin() < CardTimeLimits::kHeldBySilentCard)
        return; // silent already, or the card may still be answering
    try {
        std::thread([card, check = std::move(check)] {
            try {
                if (check)
                    check();
            } catch (const std::exception&) {
                // However the check ends, the card gave an answer.
            }
            States& all = All();
            const std::lock_guard lock(all.mutex);
            auto& state = all.cards[card];
            state.silent = false;
            state.checking = false;
            --all.checksRunning;
        }).detach();
    } catch (const std::system_error&) {
        return; // no check: the card stays answering rather than silent for good
    } catch (const std::bad_alloc&) {
        return;
    }
    state.silent = true;
    state.checking = true;
    ++all.checksRunning;
}

void CCardState::AddCardFolder(const std::string& folder)
{
    const std::lock_guard lock(All().mutex);
    All().cardFolders.push_back(Clean(folder));
}

void CCardState::RemoveCardFolder(const std::string& folder)
{
    States& all = All();
    const std::lock_guard lock(all.mutex);
    const std::string clean = Clean(folder);
    std::erase(all.cardFolders, clean);
    const auto found = all.cards.find(clean);
    if (found != all.cards.end() && !found->second.checking && found->second.held.empty())
        all.cards.erase(found);
}

int CCardState::ChecksRunning()
{
    const std::lock_guard lock(All().mutex);
    return All().checksRunning;
}
