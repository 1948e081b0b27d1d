// Template 183 with its texts, per-model, OBD-mode and language layout, and bindings.

#include "settings/pages/basic/BasicPage.h"

#include "card/ConfigField.h"
#include "card/ConfigSaveChecks.h"
#include "platform/RecorderModels.h"
#include "settings/pages/PageControls.h"
#include "settings/pages/basic/BasicPageLists.h"

namespace {

using namespace PageControls;

// Threshold edits start read-only; the page clears this for a group at Customize.
constexpr std::uint32_t kCentered = DlgStyle::CenterText;
constexpr std::uint32_t kThreshold = DlgStyle::ReadOnly | DlgStyle::CenterText;

// One impact group: six level radios with their captions below, then the X/Y/Z edits.
void AddImpactGroup(std::vector<DialogControl>& controls, int groupId, int firstRadio, int firstCaption,
    int firstAxisLabel, int firstEdit, int top, const char* title)
{
    // Each group is 52 high: the driving group at 61 ends at 113, and the parking group starts at
    // 117.
    controls.push_back(Group(groupId, { 7, top, 218, 52 }, title));
    // The five preset radios are 28 apart; Customize stands apart at 189.
    const int radioX[] = { 32, 60, 88, 116, 145, 189 };
    for (int level = 0; level < 6; ++level)
        controls.push_back(Option(firstRadio + level, { radioX[level], top + 12, 10, 10 }));
    // Caption ids follow firstCaption from "1(Insensitive)" to "Customize": 3214-3219 driving and
    // 3233-3238 parking. The text table and the language layout move these ids.
    const int captionY = top + 24;
    controls.push_back(Label(firstCaption, { 13, captionY, 49, 9 }, "1(Insensitive)", kCentered));
    controls.push_back(Label(firstCaption + 1, { 62, captionY, 8, 8 }, "2"));
    controls.push_back(Label(firstCaption + 2, { 90, captionY, 8, 8 }, "3"));
    controls.push_back(Label(firstCaption + 3, { 118, captionY, 8, 8 }, "4"));
    controls.push_back(Label(firstCaption + 4, { 128, captionY, 44, 9 }, "5(Sensitive)", kCentered));
    controls.push_back(Label(firstCaption + 5, { 176, captionY, 37, 9 }, "Customize", kCentered));
    const char* axes[] = { "X:", "Y:", "Z:" };
    for (int axis = 0; axis < 3; ++axis) {
        // Axis columns are 63 apart, with labels at 17, 80 and 143 and each edit 11 to the right
        // of its label.
        const int x = 17 + 63 * axis;
        controls.push_back(Label(firstAxisLabel + axis, { x, top + 37, 10, 8 }, axes[axis]));
        controls.push_back(Field(firstEdit + axis, { x + 11, top + 35, 40, 12 }, kThreshold));
    }
}

DialogTemplate BasicTemplate()
{
    std::vector<DialogControl> controls {
        Group(3241, { 7, 4, 403, 38 }, "Standby Time till Parking Mode"),
    };
    const char* standby[] = { "Not Use", "10sec", "30sec", "1min", "2min", "3min", "5min", "7min", "10min" };
    for (int i = 0; i < 9; ++i) {
        const int x = 24 + 44 * i;
        // Standby radios 3244-3252 are 44 apart from x 24. Each 40-wide caption 3253 + i starts 15
        // to the left, so it centres on its 10-wide radio: 24 - 15 + 20 = 29 = 24 + 5.
        controls.push_back(Option(3244 + i, { x, 16, 10, 10 }));
        controls.push_back(Label(3253 + i, { x - 15, 28, 40, 9 }, standby[i], kCentered));
    }
    controls.push_back(Box(3242, { 12, 47, 150, 10 }, "Enable G-Sensor"));
    controls.push_back(Label(3239, { 229, 51, 84, 9 }, "License Plate Number :"));
    controls.push_back(Field(3240, { 320, 51, 50, 12 }, DlgStyle::CenterText));
    // Driving: group 3209, radios 3200, captions 3214, axis labels 3210, edits 3206, top 61.
    AddImpactGroup(controls, 3209, 3200, 3214, 3210, 3206, 61, "[Driving Mode] Impact Sensitivity");
    // Parking: group 3229, radios 3220, captions 3233, axis labels 3230, edits 3226, top 117.
    AddImpactGroup(controls, 3229, 3220, 3233, 3230, 3226, 117, "[Parking Mode] Impact Sensitivity");
    controls.insert(controls.end(), {
        Group(3213, { 229, 61, 181, 52 }, "Others"),
        Box(3243, { 241, 78, 160, 10 }, "Enable Front Security LED"),
        Box(3271, { 241, 94, 160, 10 }, "Enable Rear Security LED"),
        Group(3272, { 229, 117, 181, 52 }, "Pre-event Settings"),
        Option(3273, { 241, 137, 70, 10 }, "Use"), Option(3274, { 320, 137, 70, 10 }, "Not Use"),
        Group(3262, { 7, 174, 403, 88 }, "Cut-Off Voltage"),
        Label(3263, { 17, 188, 60, 9 }, "- Set Voltage"), DropList(3264, { 80, 186, 100, 120 }),
        Label(3265, { 200, 188, 55, 9 }, "- Set Timer"), DropList(3266, { 258, 186, 80, 120 }),
        Box(3267, { 17, 204, 385, 10 }, "Use External Power(only select when using a battery pack)"),
        Label(3268, { 17, 218, 385, 9 }, "※ Recommended cut-off voltage: summer - 12.1V / winter - 12.3V."),
        Label(3269, { 17, 229, 385, 18 },
            "※ When use external power, ACC and B+ wires should be tied up and connected to the B+ of the external power supplier."),
        Label(3270, { 17, 249, 385, 9 }, "※ Voltage set is used as black box input voltage."),
        Group(3189, { 7, 266, 200, 34 }, "Cable Voltage Loss Settings"),
        DropList(3281, { 17, 280, 100, 100 }),
    });
    return { 183, {}, 417, 304, std::move(controls) };
}

std::vector<PageText> BasicTexts(const PageContext& context)
{
    // The rear LED check takes text 14140 when it has its own field, and 14112 otherwise.
    std::vector<PageText> texts {
        { 3209, 14100 }, { 3213, 14101 }, { 3214, 14102 }, { 3218, 14103 }, { 3219, 14104 }, { 3229, 14105 },
        { 3233, 14106 }, { 3237, 14107 }, { 3238, 14108 }, { 3239, 14109 }, { 3242, 14110 }, { 3243, 14111 },
        { 3271, RearLedHasOwnField(context) ? 14140 : 14112 }, { 3241, 14113 },
    };
    // Standby captions 3253 to 3261 take texts 14114 to 14122.
    for (int i = 0; i < 9; ++i)
        texts.push_back({ 3253 + i, 14114 + i });
    texts.insert(texts.end(), {
        { 3262, 14123 }, { 3267, 14124 }, { 3268, 14125 }, { 3269, 14126 }, { 3270, 14127 }, { 3263, 14128 },
        { 3265, 14129 }, { 3189, 14130 },
    });
    // Pre-event texts are added only for an older model with the setting; elsewhere BasicLayout
    // hides the group.
    if (HasPreEvent(context))
        texts.insert(texts.end(), { { 3272, 14131 }, { 3273, 14132 }, { 3274, 14133 } });
    return texts;
}

std::vector<LayoutRule> BasicLayout(const PageContext& context)
{
    std::vector<LayoutRule> rules;
    // Without the pre-event group the plate takes its place.
    const std::uint32_t noPreEvent =
        context.family == PageFamily::Older ? AllModels & ~ModelsWhere(&RecorderModelInfo::hasPreEvent) : AllModels;
    AppendRule(rules, noPreEvent, AllVariants, LayoutAction::Hide, 3272, 3274);
    // The plate label and edit move into the hidden pre-event group's area, which spans 117 to
    // 169.
    AppendPlace(rules, noPreEvent, AllVariants, { { 3239, { 241, 144, 89, 9 } }, { 3240, { 332, 143, 56, 12 } } });
    // The OBD module reports the battery itself: no cut-off voltage settings.
    if (context.obdMode != 0)
        AppendRule(rules, AllModels, AllVariants, LayoutAction::Hide, 3262, 3270);
    // Korean and Chinese level captions are shorter: centred under their radios.
    if (context.uiLanguage == 0) {
        // Only captions +0, +4 and +5 of each group move: 3214, 3218, 3219 and 3233, 3237, 3238.
        // Captions 2 to 4 keep their place.
        AppendPlace(rules, AllModels, AllVariants, {
            { 3214, { 23, 85, 34, 9 } }, { 3218, { 137, 85, 31, 9 } }, { 3219, { 172, 85, 43, 9 } },
            { 3233, { 23, 141, 34, 9 } }, { 3237, { 137, 141, 31, 9 } }, { 3238, { 172, 141, 43, 9 } } });
    } else if (context.uiLanguage == 2) {
        AppendPlace(rules, AllModels, AllVariants, {
            { 3214, { 26, 84, 29, 9 } }, { 3218, { 139, 84, 29, 9 } }, { 3219, { 178, 84, 37, 9 } },
            { 3233, { 26, 140, 29, 9 } }, { 3237, { 139, 140, 29, 9 } }, { 3238, { 178, 140, 37, 9 } } });
    }
    return rules;
}

// A millivolt value missing from the list returns -1.
int CutOffVoltageShown(ConfigRecordView& records, int offset) { return CutOffVoltagePosition(records.Value(offset)); }
void StoreCutOffVoltage(ConfigRecordView& records, int offset, int position)
{
    records.SetValue(offset, CutOffVoltageValue(position));
}
// The loss list: entry i stands for i + 1; other values select none.
int CableLossShown(ConfigRecordView& records, int offset)
{
    const std::uint32_t value = records.Value(offset);
    // Values 1 to 7 map to positions 0 to 6: a stored 4 shows position 3 (0.3 V), while 0 or
    // anything above 7 gives -1.
    return value >= 1 && value <= static_cast<std::uint32_t>(CableVoltageLossTexts().size()) ? static_cast<int>(value) - 1 : -1;
}
void StoreCableLoss(ConfigRecordView& records, int offset, int position)
{
    // Position 0, the "none" entry, is stored as 1.
    records.SetValue(offset, static_cast<std::uint32_t>(position) + 1);
}

// Save takes the plate as the user sees it: a numeric plate shows as its four digits and is
// saved as text, instead of being lost because the image's text field was empty.
SettingBinding PlateField()
{
    // The shown text comes from PlateDisplayText on the image, not the raw text field; Save gets
    // the edit's text through input.plate.
    return ShownTextField(3240, ConfigField::PlateText, ConfigField::PlateTextSize,
        [](ConfigRecordView& records, int) { return PlateDisplayText(records.Image()); },
        [](ConfigSaveInput& input, const QString& text) { input.plate = text; });
}

// The thresholds of a group in hundredths of g, "0.45"; Save reads them for a group at Customize.
void AppendThresholdFields(std::vector<SettingBinding>& bindings, int firstEdit, int firstOffset,
    std::array<QString, 3> ConfigSaveInput::*thresholds)
{
    for (int axis = 0; axis < 3; ++axis) {
        // Each axis binds edit firstEdit + axis to offset firstOffset + 4 * axis with scale 100,
        // so a stored 45 shows "0.45". The typed text goes into element axis of the given
        // ConfigSaveInput array.
        const auto index = static_cast<std::size_t>(axis);
        bindings.push_back(ScaledNumberField(firstEdit + axis, firstOffset + 4 * axis, 100.0, "%.2f",
            [thresholds, index](ConfigSaveInput& input, const QString& text) { (input.*thresholds)[index] = text; }));
    }
}

std::vector<SettingBinding> BasicBindings(const PageContext& context)
{
    using namespace ConfigField;
    const auto& seconds = StandbySeconds();
    const auto& hours = CutOffTimerHours();
    // The nine radio values are the StandbySeconds entries in radio order.
    std::vector<SettingBinding> bindings {
        // A time the recorder does not offer shows as "10sec".
        Choice(3244, 3252, ParkingStandbyTime, std::vector<std::uint32_t>(seconds.begin(), seconds.end()), 3245),
        Check(3242, GSensor),
        InvertedCheck(3243, FrontSecurityLed),
        // The rear LED's own field and the external power count as on only for exactly 1.
        RearLedHasOwnField(context) ? StrictCheck(3271, Mp4RearSecurityLedK270X) : InvertedCheck(3271, RearSecurityLed),
        StrictCheck(3267, ExternalPower),
        MappedList(3264, CutOffVoltage, CutOffVoltageTexts, CutOffVoltageShown, StoreCutOffVoltage),
        // An unlisted timer shows the first entry.
        ListOfValues(3266, CutOffTimer, CutOffTimerTexts, { hours.begin(), hours.end() }, 0),
        MappedList(3281, CableVoltageLoss, CableVoltageLossTexts, CableLossShown, StoreCableLoss),
        PlateField(),
    };
    // These offsets match CBasicPage's FirstThreshold, so preset writes and these edits share one
    // set of fields.
    AppendThresholdFields(bindings, 3206, DrivingImpactX, &ConfigSaveInput::drivingThresholds);
    AppendThresholdFields(bindings, 3226, ParkingImpactX, &ConfigSaveInput::parkingThresholds);
    // The radio binding covers the whole older family, though BasicLayout hides the group on
    // models without pre-event.
    if (context.family == PageFamily::Older)
        bindings.push_back(Radio(3273, 3274, AviPreEvent));
    return bindings;
}

} // namespace

bool RearLedHasOwnField(const PageContext& context)
{
    // Only NewerV2 pages can have the rear LED's own field.
    return context.family == PageFamily::NewerV2 && ModelHas(context.model, &RecorderModelInfo::rearLedOwnField);
}

bool HasPreEvent(const PageContext& context)
{
    return context.family == PageFamily::Older && ModelHas(context.model, &RecorderModelInfo::hasPreEvent);
}

PageDescription BasicPageDescription(const PageContext& context)
{
    // The skin font covers ids 3200 to 3274; the cable loss group 3189 and list 3281 lie outside
    // that range.
    return { BasicTemplate(), BasicTexts(context), BasicLayout(context), BasicBindings(context), { { 3200, 3274 } } };
}
