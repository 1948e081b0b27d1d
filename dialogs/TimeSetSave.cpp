#include "dialogs/TimeSetSave.h"

#include "platform/CardState.h"

#include <QFile>

#include <map>
#include <mutex>

namespace {

CCardState::Card CardOf(const QString& path)
{
    return CCardState::CardOf(QFile::encodeName(path).toStdString());
}

// Saves whose write has not come back from the card, by card.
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

// Counts a save's write as held on its card for as long as it lives.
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

} // namespace

TimeSetSave::Outcome TimeSetSave::Run(const QString& target, const std::optional<CardVolume>& card,
                                      const QByteArray& text, std::chrono::milliseconds within,
                                      const CardFileCall::ReplaceWrite& write, const CAbandonableWorker::Call& askAgain)
{
    const auto countedHeld = [write, onCard = CardOf(target)](const QString& path, const QByteArray& bytes,
                                                              const auto& syncFolder, const auto& mayReplace) {
        const HeldSave held(onCard);
        return write(path, bytes, syncFolder, mayReplace);
    };
    const CardFileCall::Replaced replaced = CardFileCall::Replace(target, text, within, card, countedHeld, askAgain);
    switch (replaced.answer) {
    case CardAnswer::Answered:
        return {Ending::Saved, {}};
    case CardAnswer::NotAnswering:
        return {Ending::NotAnswering, {}};
    case CardAnswer::Failed:
        break;
    }
    if (replaced.written.cardGone)
        return {Ending::CardGone, {}};
    if (replaced.written.writeProtected)
        return {Ending::WriteProtected, {}};
    return {Ending::Failed, replaced.written.errorText};
}

bool TimeSetSave::Held(const QString& target)
{
    const CCardState::Card card = CardOf(target);
    {
        const std::lock_guard lock(AllHeldSaves().mutex);
        if (AllHeldSaves().byCard.count(card.device) == 0)
            return false;
    }
    return !CCardState::Answers(card);
}
