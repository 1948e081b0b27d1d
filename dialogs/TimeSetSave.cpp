#include "dialogs/TimeSetSave.h"

#include "platform/AbandonableWorker.h"
#include "platform/CardState.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace {

std::string Encoded(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// Saves whose call has not come back from the card, by card.
struct HeldSaves {
    std::mutex mutex;
    std::map<std::uint64_t, int> byCard;
};

// Never destroyed: a held save's call may come back while the process ends.
HeldSaves& AllHeldSaves()
{
    static HeldSaves* saves = new HeldSaves;
    return *saves;
}

// Counts a save's call as held on its card for as long as it lives.
class HeldSave {
public:
    explicit HeldSave(CCardState::Card card) : m_card(card)
    {
        const std::lock_guard lock(AllHeldSaves().mutex);
        ++AllHeldSaves().byCard[m_card.device];
    }
    ~HeldSave()
    {
        const std::lock_guard lock(AllHeldSaves().mutex);
        if (--AllHeldSaves().byCard[m_card.device] == 0)
            AllHeldSaves().byCard.erase(m_card.device);
    }
    HeldSave(const HeldSave&) = delete;
    HeldSave& operator=(const HeldSave&) = delete;

private:
    const CCardState::Card m_card;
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

void LookAtFolder(const QString& folder)
{
    struct stat status {};
    ::stat(Encoded(folder).c_str(), &status);
}

} // namespace

TimeSetSave::Outcome TimeSetSave::Run(const QString& target, const std::optional<CardVolume>& card,
                                      const QByteArray& text, std::chrono::milliseconds within, const Write& write,
                                      const Look& askAgain)
{
    auto shared = std::make_shared<Shared>();
    const CCardState::Card onCard = CCardState::CardOf(Encoded(target));
    const auto again = [look = askAgain ? askAgain : Look(LookAtFolder), folder = QFileInfo(target).absolutePath()] {
        look(folder);
    };
    const bool answered = CAbandonableWorker::RunWithin(within, [shared, target, card, text, write, onCard] {
        const HeldSave held(onCard);
        // A card pulled since it was found can leave its mount-point folder behind on the
        // system disk, where the clock file must not land.
        shared->cardGone = card && !card->StillThere();
        if (!shared->cardGone)
            shared->written = write(target, text, [shared] { return Decide(shared->fate, Fate::Replacing); });
    }, {Encoded(target), again});
    if (!answered)
        return {Decide(shared->fate, Fate::GivenUp) ? Ending::NotAnswering : Ending::Renaming, {}};
    if (shared->cardGone)
        return {Ending::CardGone, {}};
    return {Ending::Written, shared->written};
}

bool TimeSetSave::Held(const QString& target)
{
    const CCardState::Card card = CCardState::CardOf(Encoded(target));
    {
        const std::lock_guard lock(AllHeldSaves().mutex);
        if (AllHeldSaves().byCard.count(card.device) == 0)
            return false;
    }
    return !CCardState::Answers(card);
}
