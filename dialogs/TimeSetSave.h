#pragma once
// One Save of the clock file: CardFileCall::Replace writes it on the card's worker within a
// time limit and settles whether a save the card held past the limit lands (never once the
// user was told the card does not answer, as the recorder stamps every recording with the clock
// it sets from this file; only once the card answers when its rename had begun, and a save to
// that card is kept back until then, so that a late save cannot land over a newer time). What
// each outcome tells the user (Ending).

#include "card/CardFileCall.h"
#include "card/CardVolume.h"
#include "platform/AbandonableWorker.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class TimeSetSave {
public:
    enum class Ending {
        Saved,          // the new time is in the file
        CardGone,       // the card found before is not where it was: nothing written
        WriteProtected, // the card is locked: nothing written
        Failed,         // the card answered with an error (see error): nothing written
        NotAnswering,   // the card did not answer within the limit, or is silent: nothing will be written
        StillHeld,      // the card holds the save (see held): it ends when the card answers
        KeptBack,       // the card still holds an earlier save: nothing written
    };
    struct Outcome {
        Ending ending = Ending::NotAnswering;
        QString error; // what failed, when Failed
        std::shared_ptr<CardFileCall::HeldSave> held; // when StillHeld
    };

    // Writes text to target with write (on the worker), first checking that card (when given)
    // is still there; askAgain, when given, is the card's check should the card hold the save.
    static Outcome Run(const QString& target, const std::optional<CardVolume>& card, const QByteArray& text,
                       std::chrono::milliseconds within, const CardFileCall::ReplaceWrite& write,
                       const CAbandonableWorker::Call& askAgain = {});
};
