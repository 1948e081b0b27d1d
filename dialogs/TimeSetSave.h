#pragma once
// One Save of the clock file, on an abandonable worker within a time limit. The recorder stamps
// every recording with the clock it sets from this file, so a save that was given up (the user
// was told the card does not answer) must never land later: its call asks, just before the
// rename, whether it was given up, and then drops its new file instead. Until the card has
// let go of a save, no other starts (Held): a save whose rename had begun when the limit passed
// cannot be called back, and a newer time must not be overwritten by it.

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

    enum class Ending {
        Written,      // the write returned: see written
        CardGone,     // the card found before is not where it was: nothing written
        NotAnswering, // the card did not answer within the limit: nothing will be written
    };
    struct Outcome {
        Ending ending = Ending::NotAnswering;
        CardWriteResult written;
    };

    // Writes text to target with write, first checking that card (when given) is still there.
    static Outcome Run(const QString& target, const std::optional<CardVolume>& card, const QByteArray& text,
                       std::chrono::milliseconds within, const Write& write);
    // Whether the card still holds a save started earlier (by any dialog).
    static bool Held();
};
