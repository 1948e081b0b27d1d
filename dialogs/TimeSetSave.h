#pragma once
// One Save of the clock file: CardFileCall::Replace writes it on the card's worker within a
// time limit, and settles whether a save the card held past the limit lands (never once the
// user was told the card does not answer, as the recorder stamps every recording with the clock
// it sets from this file; always once its rename had begun, and the user is told it was saved).
// What is the clock file's own: while the card holds a save and counts as silent, no other save
// to that card starts (Held), so a save that lands late cannot overwrite a newer time; saves to
// other cards go on. And what each outcome tells the user (Ending).

#include "card/CardFileCall.h"
#include "card/CardVolume.h"
#include "platform/AbandonableWorker.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

class TimeSetSave {
public:
    enum class Ending {
        Saved,          // the new time is in the file, or lands once the card answers
        CardGone,       // the card found before is not where it was: nothing written
        WriteProtected, // the card is locked: nothing written
        Failed,         // the card answered with an error (see error): nothing written
        NotAnswering,   // the card did not answer within the limit, or is silent: nothing will be written
    };
    struct Outcome {
        Ending ending = Ending::NotAnswering;
        QString error; // what failed, when Failed
    };

    // Writes text to target with write (on the worker), first checking that card (when given)
    // is still there; askAgain, when given, is the card's check should the card hold the save.
    static Outcome Run(const QString& target, const std::optional<CardVolume>& card, const QByteArray& text,
                       std::chrono::milliseconds within, const CardFileCall::ReplaceWrite& write,
                       const CAbandonableWorker::Call& askAgain = {});
    // Whether a save to target's card that the card still holds keeps a new one back: while
    // that card is silent.
    static bool Held(const QString& target);
};
