#include "dialogs/TimeSetSave.h"

#include "platform/AbandonableWorker.h"

#include <atomic>
#include <memory>

namespace {

// Saves whose call has not come back from the card.
std::atomic<int> g_heldSaves {0};

// Counts a save's call as held for as long as it lives.
class HeldSave {
public:
    HeldSave() { ++g_heldSaves; }
    ~HeldSave() { --g_heldSaves; }
    HeldSave(const HeldSave&) = delete;
    HeldSave& operator=(const HeldSave&) = delete;
};

// Who decides a save's fate first: its call, about to rename, or the caller, giving up on it.
enum class Fate { Open, Replacing, GivenUp };

bool Decide(std::atomic<Fate>& fate, Fate decision)
{
    Fate open = Fate::Open;
    return fate.compare_exchange_strong(open, decision);
}

// What the call hands back; it owns it, as it may outlive the caller.
struct Shared {
    std::atomic<Fate> fate {Fate::Open};
    bool cardGone = false;
    CardWriteResult written;
};

} // namespace

TimeSetSave::Outcome TimeSetSave::Run(const QString& target, const std::optional<CardVolume>& card,
                                      const QByteArray& text, std::chrono::milliseconds within, const Write& write)
{
    auto shared = std::make_shared<Shared>();
    const bool answered = CAbandonableWorker::RunWithin(within, [shared, target, card, text, write] {
        const HeldSave held;
        // A card pulled since it was found can leave its mount-point folder behind on the
        // system disk, where the clock file must not land.
        shared->cardGone = card && !card->StillThere();
        if (!shared->cardGone)
            shared->written = write(target, text, [shared] { return Decide(shared->fate, Fate::Replacing); });
    });
    if (!answered) {
        // When the call is renaming already, it can no longer be stopped; Held keeps later
        // saves back until it is done.
        Decide(shared->fate, Fate::GivenUp);
        return {Ending::NotAnswering, {}};
    }
    if (shared->cardGone)
        return {Ending::CardGone, {}};
    return {Ending::Written, shared->written};
}

bool TimeSetSave::Held()
{
    return g_heldSaves.load() > 0;
}
