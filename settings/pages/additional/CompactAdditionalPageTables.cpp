// Template 182 with its texts, per-model layout and bindings. The range slider of the shares
// is not in the template: the page makes it over the "SD Card Capacity" group.

#include "settings/pages/additional/CompactAdditionalPage.h"
#include "settings/pages/additional/AdditionalTemplateControls.h"

#include "card/ConfigField.h"
#include "platform/RecorderModels.h"

namespace {

using namespace AdditionalTemplateControls;

DialogTemplate CompactAdditionalTemplate()
{
    return { 182, {}, 417, 304, {
        Group(3400, { 7, 7, 377, 43 }, "SD Card Capacity"),
        Group(3408, { 7, 53, 183, 27 }, "AC Power Frequency Settings"),
        Option(3409, { 16, 63, 88, 11 }, "60Hz"), Option(3410, { 111, 63, 74, 11 }, "50Hz"),
        Label(3411, { 28, 37, 69, 8 }, "Always : "), Label(3412, { 134, 37, 64, 8 }, "Motion : "),
        Label(3413, { 235, 37, 64, 8 }, "Event : "),
        Group(3453, { 7, 84, 183, 48 }, "Automatic Formatting Settings"),
        Option(3454, { 16, 94, 46, 10 }, "Not Use"), Option(3455, { 75, 94, 50, 10 }, "4 Weeks"),
        Option(3456, { 138, 94, 49, 10 }, "8 Weeks"),
        Option(3457, { 75, 113, 54, 10 }, "16 Weeks"), Option(3458, { 138, 113, 49, 10 }, "32 Weeks"),
        Group(3448, { 193, 53, 192, 80 }, "Wi-Fi Settings"),
        Label(3449, { 213, 69, 41, 8 }, "SSID :", DlgStyle::RightText),
        Label(3450, { 213, 89, 41, 8 }, "Password :", DlgStyle::RightText),
        WifiEdit(3451, { 263, 67, 86, 14 }), WifiEdit(3452, { 263, 89, 86, 14 }),
        Label(3459, { 195, 111, 59, 8 }, "Wi-Fi Channel :", DlgStyle::RightText),
        ChannelList(3460, { 263, 109, 56, 30 }),
        Group(3464, { 193, 135, 192, 27 }, "Wi-Fi Start Mode Setting"),
        Option(3465, { 204, 147, 88, 11 }, "Off"), Option(3466, { 299, 147, 74, 11 }, "On"),
    } };
}

// The AC radios keep their template captions "60Hz" and "50Hz".
const std::vector<PageText> kCompactAdditionalTexts {
    { 3400, 15200 }, { 3408, 15205 }, { 3411, 15208 }, { 3412, 15209 }, { 3413, 15210 }, { 3448, 15237 },
    { 3449, 15238 }, { 3450, 15239 }, { 3453, 15240 }, { 3454, 15241 }, { 3455, 15242 }, { 3456, 15243 },
    { 3457, 15244 }, { 3458, 15245 }, { 3459, 15246 }, { 3464, 15250 }, { 3465, 15251 }, { 3466, 15252 },
};

std::vector<LayoutRule> CompactAdditionalLayout()
{
    std::vector<LayoutRule> rules;
    // Every model of the compact pages has a Wi-Fi start mode: a taller Automatic Formatting
    // group beside it.
    const std::uint32_t models = ModelsWhere(&RecorderModelInfo::compactSettingsPages);
    const std::uint32_t families = FamilyBits({ PageFamily::Newer, PageFamily::NewerV2 });
    AppendPlace(rules, models, families, {
        { 3453, { 7, 84, 183, 78 } }, { 3454, { 16, 105, 46, 10 } }, { 3455, { 75, 105, 50, 10 } },
        { 3456, { 138, 105, 49, 10 } }, { 3457, { 75, 133, 54, 10 } }, { 3458, { 138, 133, 49, 10 } },
    });
    AppendRule(rules, ~models, families, LayoutAction::Hide, 3464, 3466);
    return rules;
}

std::vector<SettingBinding> CompactAdditionalBindings(PageFamily family)
{
    using namespace ConfigField;
    // Model 12 keeps the Wi-Fi start mode where the others keep the viewing angle.
    const int startMode = family == PageFamily::NewerV2 ? Mp4WifiStartMode : Mp4ViewingAngle;
    std::vector<SettingBinding> bindings {
        Radio(3409, 3410, AcFrequency),
        Radio(3454, 3458, AutoFormat),
        Radio(3465, 3466, startMode),
    };
    AppendWifiBindings(bindings, family);
    return bindings;
}

} // namespace

PageDescription CompactAdditionalPageDescription(PageFamily family)
{
    return { CompactAdditionalTemplate(), kCompactAdditionalTexts, CompactAdditionalLayout(),
        CompactAdditionalBindings(family), { { 3400, 3466 } } };
}
