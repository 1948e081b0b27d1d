/*
 * Turns the outcome of one CardFileCall::Replace into the Ending that the dialog reports. Only
 * StillHeld passes the held save on, and only Failed carries error text.
 */
#include "dialogs/TimeSetSave.h"

TimeSetSave::Outcome TimeSetSave::Run(const QString& target, const std::optional<CardVolume>& card,
                                      const QByteArray& text, std::chrono::milliseconds within,
                                      const CardFileCall::ReplaceWrite& write, const CAbandonableWorker::Call& askAgain)
{
    const CardFileCall::Replaced replaced = CardFileCall::Replace(target, text, within, card, write, askAgain);
    switch (replaced.outcome) {
    case CardFileCall::SaveOutcome::Saved:
        return {Ending::Saved, {}, nullptr};
    case CardFileCall::SaveOutcome::NotAnswering:
        return {Ending::NotAnswering, {}, nullptr};
    case CardFileCall::SaveOutcome::StillHeld:
        return {Ending::StillHeld, {}, replaced.held};
    case CardFileCall::SaveOutcome::KeptBack:
        return {Ending::KeptBack, {}, nullptr};
    case CardFileCall::SaveOutcome::Failed:
        break;
    }
    // A Failed replace is split further: a missing card is checked before write protection, and
    // only the remaining case keeps the error text.
    if (replaced.written.cardGone)
        return {Ending::CardGone, {}, nullptr};
    if (replaced.written.writeProtected)
        return {Ending::WriteProtected, {}, nullptr};
    return {Ending::Failed, replaced.written.errorText, nullptr};
}
