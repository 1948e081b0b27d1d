#pragma once
// Per-model (and per-variant) changes to a built dialog as data: "for these models, in this
// variant, when this holds, hide / show / enable / disable / move / retitle / check these
// controls". A dialog keeps one table of rules instead of hand-written branches per model and
// runs it with DialogItems::ApplyLayoutRules after building its controls.

#include "DialogTemplate.h"

#include "platform/RecorderModels.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>

// Variants are whatever a dialog distinguishes besides the model (e.g. 0 GPS, 1 OBD); one bit
// per variant 0-31.
constexpr std::uint32_t VariantBit(int variant)
{
    return (variant >= 0 && variant <= 31) ? (1u << variant) : 0u;
}
constexpr std::uint32_t AllVariants = 0xFFFFFFFFu;

enum class LayoutAction {
    Hide,
    Show,
    Enable,
    Disable,
    Move,       // to rect, in dialog units
    MovePixels, // to rect, in pixels
    SetText,    // to text
    Check,
    Uncheck,
};

struct LayoutRule {
    std::uint32_t models = AllModels;     // ModelMask({...}) of the models it applies to
    std::uint32_t variants = AllVariants; // VariantBit(...) mask
    std::function<bool()> condition;      // optional further test, evaluated when the rule runs
    LayoutAction action = LayoutAction::Hide;
    int id = 0;                           // first control id
    int lastId = 0;                       // last id of a range (0: just id)
    DlgRect rect;                         // Move / MovePixels
    QString text;                         // SetText

    bool Matches(int model, int variant) const
    {
        return (models & ModelBit(model)) && (variants & VariantBit(variant)) && (!condition || condition());
    }
};
