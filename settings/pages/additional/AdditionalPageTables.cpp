// Template 181 with its texts, per-model layout and bindings.

#include "settings/pages/additional/AdditionalPage.h"
#include "settings/pages/additional/AdditionalTemplateControls.h"

#include "card/ConfigField.h"
#include "platform/RecorderModels.h"

namespace {

using namespace AdditionalTemplateControls;

// The controls form one brace-initialized list with ids from 3400 to 3463. Some controls are
// created hidden and disabled here: the Event label, the additional-info group and box, and the
// night IR filter. AdditionalLayout never shows them, because all its rules only hide.
DialogTemplate AdditionalTemplate()
{
    // Every group of every model at its own place; the layout rules hide what a model lacks.
    return { 181, {}, 417, 304, {
        Group(3400, { 7, 9, 378, 39 }, "SD Card Capacity"),
        Group(3401, { 7, 202, 181, 34 }, "AE Settings(Night)"),
        Option(3402, { 27, 212, 10, 10 }), Option(3403, { 85, 212, 9, 10 }), Option(3404, { 142, 212, 9, 10 }),
        Label(3405, { 24, 222, 17, 11 }, "Low"), Label(3406, { 65, 222, 59, 11 }, "Medium(Sedan)"),
        Label(3407, { 134, 222, 44, 11 }, "High(SUV)"),
        Group(3408, { 7, 51, 181, 26 }, "AC Power Frequency Settings"),
        Option(3409, { 27, 61, 64, 11 }, "60Hz(30fps)"), Option(3410, { 111, 61, 60, 11 }, "50Hz(25fps)"),
        Label(3411, { 53, 35, 69, 10 }, "Always : "), Label(3412, { 233, 35, 64, 10 }, "Motion : "),
        Label(3413, { 309, 36, 56, 8 }, "Event : ", DlgStyle::Hidden | DlgStyle::Disabled),
        Group(3414, { 193, 80, 192, 34 }, "LCD Auto Off"),
        Group(3415, { 193, 51, 192, 26 }, "LCD Brightness"),
        Group(3416, { 194, 146, 192, 26 }, "LCD Screen Saver"),
        Option(3417, { 207, 90, 9, 10 }), Option(3418, { 254, 90, 9, 10 }), Option(3419, { 292, 90, 9, 10 }),
        Option(3420, { 332, 90, 9, 10 }),
        Label(3421, { 204, 101, 37, 8 }, "None"), Label(3422, { 249, 101, 22, 8 }, "15Sec"),
        Label(3423, { 289, 101, 22, 8 }, "30Sec"), Label(3424, { 329, 101, 22, 8 }, "60Sec"),
        Option(3425, { 207, 61, 22, 10 }, "1"), Option(3426, { 253, 61, 22, 10 }, "2"),
        Option(3427, { 292, 61, 22, 10 }, "3"),
        Option(3428, { 207, 157, 51, 10 }, "Not Use"), Option(3429, { 265, 157, 51, 10 }, "Default"),
        Option(3430, { 323, 157, 60, 10 }, "Customize"),
        Group(3431, { 7, 245, 181, 26 }, "Use Rear Cam in Parking Mode"),
        Option(3432, { 21, 255, 41, 10 }, "Use"), Option(3433, { 106, 255, 55, 10 }, "Not Use"),
        Group(3434, { 7, 342, 182, 26 }, "Additional Info Settings(GPS, G-sensor)", DlgStyle::Hidden | DlgStyle::Disabled),
        { 3435, ControlKind::CheckBox, { 27, 353, 136, 10 }, DlgStyle::Hidden | DlgStyle::Disabled,
            QStringLiteral("Use Addintional Information"), {} },
        { 3436, ControlKind::TrackBar, { 45, 19, 246, 15 }, DlgStyle::None, {}, {} },
        Group(3437, { 7, 80, 181, 34 }, "Parking Surveillance Notice"),
        Option(3438, { 27, 94, 42, 10 }, "Use"), Option(3439, { 111, 94, 55, 10 }, "Not Use"),
        Group(3440, { 7, 117, 181, 55 }, "PIP Position"),
        Box(3441, { 111, 147, 12, 10 }), Box(3442, { 111, 131, 12, 10 }), Box(3443, { 78, 131, 12, 10 }),
        Box(3444, { 78, 147, 12, 10 }),
        Group(3445, { 193, 117, 192, 26 }, "LCD Night Brightness"),
        Option(3446, { 207, 128, 47, 10 }, "Not Use"), Option(3447, { 292, 128, 32, 10 }, "Use"),
        Group(3448, { 193, 202, 192, 69 }, "Wi-Fi Settings"),
        Label(3449, { 213, 216, 41, 8 }, "SSID :", DlgStyle::RightText),
        Label(3450, { 213, 234, 41, 8 }, "Password :", DlgStyle::RightText),
        WifiEdit(3451, { 263, 214, 86, 14 }), WifiEdit(3452, { 263, 232, 86, 14 }),
        Group(3453, { 7, 174, 378, 26 }, "Automatic Formatting Settings"),
        Option(3454, { 27, 185, 58, 10 }, "Not Use"), Option(3455, { 88, 185, 58, 10 }, "4 Weeks"),
        Option(3456, { 149, 185, 58, 10 }, "8 Weeks"), Option(3457, { 210, 185, 58, 10 }, "16 Weeks"),
        Option(3458, { 271, 185, 58, 10 }, "32 Weeks"),
        Label(3459, { 195, 254, 59, 8 }, "Wi-Fi Channel :", DlgStyle::RightText),
        ChannelList(3460, { 263, 251, 56, 30 }),
        Group(3461, { 7, 273, 181, 26 }, "Night IR Filter Settings", DlgStyle::Hidden | DlgStyle::Disabled),
        Option(3463, { 111, 284, 42, 10 }, "Use", DlgStyle::Hidden | DlgStyle::Disabled),
        Option(3462, { 27, 284, 55, 10 }, "Not Use", DlgStyle::Hidden | DlgStyle::Disabled),
    } };
}

// The models whose Wi-Fi is on this page (the compact pages hold the others').
std::uint32_t WifiModelsOfThisPage()
{
    // Returns one bit per model, which AdditionalBindings tests with ModelBit; a model with Wi-Fi
    // whose settings use the compact pages is left out, so its Wi-Fi rows are hidden here.
    return ModelsWhere(&RecorderModelInfo::hasWifi) & ~ModelsWhere(&RecorderModelInfo::compactSettingsPages);
}

// The only model-dependent entry is the Customize option 3430, which takes text 15224 for models
// with their own screen-saver wording and 15223 otherwise.
std::vector<PageText> AdditionalTexts(int model)
{
    // The entries pair a control id with a UI text id; controls not listed, such as the unlabelled
    // options, the PIP boxes, the edits and the track bar, get no text from this table.
    return {
        { 3400, 15200 }, { 3401, 15201 }, { 3405, 15202 }, { 3406, 15203 }, { 3407, 15204 }, { 3408, 15205 },
        { 3409, 15206 }, { 3410, 15207 }, { 3411, 15208 }, { 3412, 15209 }, { 3413, 15210 }, { 3414, 15211 },
        { 3415, 15212 }, { 3416, 15213 }, { 3421, 15214 }, { 3422, 15215 }, { 3423, 15216 }, { 3424, 15217 },
        { 3425, 15218 }, { 3426, 15219 }, { 3427, 15220 }, { 3428, 15221 }, { 3429, 15222 },
        { 3430, ModelHas(model, &RecorderModelInfo::ownScreenSaverWording) ? 15224 : 15223 },
        { 3431, 15225 }, { 3432, 15226 }, { 3433, 15227 }, { 3434, 15228 }, { 3435, 15229 }, { 3437, 15230 },
        { 3438, 15231 }, { 3439, 15232 }, { 3440, 15233 }, { 3445, 15234 }, { 3446, 15235 }, { 3447, 15236 },
        { 3448, 15237 }, { 3449, 15238 }, { 3450, 15239 }, { 3453, 15240 }, { 3454, 15241 }, { 3455, 15242 },
        { 3456, 15243 }, { 3457, 15244 }, { 3458, 15245 }, { 3459, 15246 }, { 3461, 15247 }, { 3463, 15248 },
        { 3462, 15249 },
    };
}

// Each rule takes a model mask, a family mask, an action and a first and last control id; the rule
// list is the same for every page and is narrowed at run time by those masks.
std::vector<LayoutRule> AdditionalLayout()
{
    using A = LayoutAction;
    // Or-ing both family bits lets one rule cover both pages.
    const std::uint32_t older = FamilyBit(PageFamily::Older);
    const std::uint32_t newer = FamilyBit(PageFamily::Newer);
    std::vector<LayoutRule> rules;
    // Wi-Fi, of the models whose Wi-Fi is on this page.
    const std::uint32_t noWifi = ~WifiModelsOfThisPage();
    // The Wi-Fi group, its labels and its edits are 3448 to 3452; the channel label and list need
    // a second rule because the automatic-formatting ids 3453 to 3458 lie between them.
    AppendRule(rules, noWifi, older | newer, A::Hide, 3448, 3452);
    AppendRule(rules, noWifi, older | newer, A::Hide, 3459, 3460);
    // The newer recorders have no night IR filter, no AE-at-night choice and no rear camera
    // setting for parking.
    AppendRule(rules, AllModels, newer, A::Hide, 3461, 3463);
    // The range 3401 to 3407 spans the AE group, its three options and their three labels.
    AppendRule(rules, AllModels, newer, A::Hide, 3401, 3407);
    // The range 3431 to 3433 covers the parking rear-camera group and its two options.
    AppendRule(rules, AllModels, newer, A::Hide, 3431, 3433);
    return rules;
}

// Radio binds a run of consecutive option ids to a field. Choice gives the stored value of each id
// where the ids are out of value order, so Default, 3429, stores 0.
std::vector<SettingBinding> AdditionalBindings(PageFamily family, int model)
{
    using namespace ConfigField;
    std::vector<SettingBinding> bindings {
        Radio(3402, 3404, NightExposure),
        Radio(3409, 3410, AcFrequency),
        Radio(3417, 3420, LcdAutoOff),
        Radio(3425, 3427, LcdBrightness),
        Radio(3446, 3447, LcdNightBrightness),
        // Not Use, Default, Customize: not in value order.
        Choice(3428, 3430, LcdScreenSaver, { 1, 0, 2 }),
        Radio(3432, 3433, ParkingRearCamera),
        // Use, Not Use.
        Choice(3438, 3439, ParkingNotice, { 1, 0 }),
        Radio(3454, 3458, AutoFormat),
    };
    // Only the older record has the night IR filter field, so the newer page binds none of 3461 to
    // 3463 and hides them.
    if (family == PageFamily::Older)
        bindings.push_back(Radio(3462, 3463, AviNightIrFilter));
    // Wi-Fi: every older page (Save checks the models' Wi-Fi) and the newer ones with Wi-Fi.
    if (family == PageFamily::Older || (ModelBit(model) & WifiModelsOfThisPage()))
        AppendWifiBindings(bindings, family);
    return bindings;
}

} // namespace

// The description is built anew on each call. The model picks the texts and the Wi-Fi rows; the
// family picks the IR filter, the Wi-Fi rows and the font ranges. The template and the layout
// rules are the same for all pages.
PageDescription AdditionalPageDescription(PageFamily family, int model)
{
    // The newer page keeps the template font on the Wi-Fi channel label and list.
    std::vector<FontRange> fonts { { 3400, 3462, AllModels, FamilyBit(PageFamily::Older) },
        { 3400, 3458, AllModels, FamilyBit(PageFamily::Newer) } };
    return { AdditionalTemplate(), AdditionalTexts(model), AdditionalLayout(), AdditionalBindings(family, model),
        std::move(fonts) };
}
