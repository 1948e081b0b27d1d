#pragma once
// One Save of the clock file, on an abandonable worker within a time limit, as a call on the
// card of its target (CCardState). The recorder stamps every recording with the clock it sets
// from this file, so a save that was given up (the user was told the card does not answer) must
// never land later: its call asks, just before the rename, whether it was given up, and then
// drops its new file instead. A save whose rename had begun when the limit passed cannot be
// called back: it is the save that lands, and the user is told it was saved. While the card
// holds a save and counts as silent, no other save to that card starts (Held), so a newer time
// cannot be overwritten by it; saves to other cards go on.

#include "card/CardVolume.h"
#include "card/TimeSetFile.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class TimeSetSave {
public:
    // Writes the text to the file on the card; mayReplace is asked just before the rename.
    using Write = std::function<CardWriteResult(const QString& path, const QByteArray& text, const ReplaceCheck& mayReplace)>;
    // Asks the card holding folder anything, for the card's check after a save it held (a look
    // at the folder unless a test puts in another); it may come back long after the save.
    using Look = std::function<void(const QString& folder)>;

    enum class Ending {
        Written,      // the write returned: see written
        Renaming,     // the new file was written and its rename had begun when the limit passed:
                      // it lands once the card answers, and nothing can stop it now
        CardGone,     // the card found before is not where it was: nothing written
        NotAnswering, // the card did not answer within the limit, or is silent: nothing will be written
    };
    struct Outcome {
        Ending ending = Ending::NotAnswering;
        CardWriteResult written;
    };

    // Writes text to target with write, first checking that card (when given) is still there.
    static Outcome Run(const QString& target, const std::optional<CardVolume>& card, const QByteArray& text,
                       std::chrono::milliseconds within, const Write& write, const Look& askAgain = {});
    // Whether a save to target's card that the card still holds keeps a new one back: while
    // that card is silent.
    static bool Held(const QString& target);
};
