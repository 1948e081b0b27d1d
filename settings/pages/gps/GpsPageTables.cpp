// Template 184 with its texts, the safe-driving group's visibility and the bindings.

#include "settings/pages/gps/GpsPage.h"

#include "card/ConfigField.h"
#include "platform/RecorderModels.h"
#include "settings/pages/PageControls.h"
#include "settings/pages/gps/TimeZoneList.h"

namespace {

using namespace PageControls;

// Builds template 184 at 417 by 304 with every control of every family; the safe-driving group
// 3535 to 3538 is always in the template, and GpsLayout decides whether it is seen.
DialogTemplate GpsTemplate()
{
    return { 184, {}, 417, 304, {
        Group(3500, { 7, 22, 345, 35 }, "Weekly Alarm"),
        Option(3502, { 21, 38, 34, 9 }, "None"), Option(3503, { 59, 38, 28, 9 }, "Mon"),
        Option(3504, { 99, 38, 28, 9 }, "Tue"), Option(3505, { 138, 38, 28, 9 }, "Wed"),
        Option(3506, { 177, 38, 28, 9 }, "Thu"), Option(3507, { 216, 38, 28, 9 }, "Fri"),
        Option(3508, { 255, 38, 28, 9 }, "Sat"), Option(3509, { 294, 38, 28, 9 }, "Sun"),
        Group(3501, { 7, 60, 149, 42 }, "Speed Display"),
        Option(3510, { 21, 76, 34, 9 }, "Km/h"), Option(3511, { 99, 76, 31, 9 }, "Mph"),
        Label(3517, { 21, 89, 133, 9 }, "※ South Korea : Used Km/h."),
        Group(3512, { 161, 60, 191, 42 }, "Time Zone Settings"),
        Label(3514, { 185, 76, 17, 8 }, "GMT"), DropList(3515, { 206, 73, 62, 30 }),
        Box(3513, { 277, 75, 73, 9 }, "Summer Time"),
        Label(3516, { 167, 89, 179, 9 }, "※ South Korea : GMT+9 and SummerTime Off !!!"),
        Group(3527, { 7, 104, 346, 41 }, "GPS Speed Display(OSD)"),
        Option(3528, { 21, 120, 50, 9 }, "On"), Option(3529, { 99, 120, 42, 9 }, "Off"),
        Label(3530, { 21, 132, 319, 9 }, "* Displays 'GPS' on the video when 'Off'"),
        Label(3531, { 12, 9, 280, 9 }, "* GPS function is available only from with-GPS models !!!"),
        Group(3518, { 7, 149, 345, 35 }, "Driving Route Info Saving Interval"),
        Option(3519, { 21, 165, 36, 9 }, "None"), Option(3520, { 59, 165, 29, 9 }, "1sec"),
        Option(3521, { 98, 165, 28, 9 }, "3sec"), Option(3522, { 136, 165, 28, 9 }, "5sec"),
        Option(3523, { 174, 165, 35, 9 }, "10sec"), Option(3524, { 215, 165, 35, 9 }, "15sec"),
        Option(3525, { 256, 165, 35, 9 }, "30sec"), Option(3526, { 297, 165, 35, 9 }, "60sec"),
        Group(3532, { 7, 189, 345, 35 }, "Use GPS in Parking Mode"),
        Option(3533, { 21, 204, 32, 10 }, "On"), Option(3534, { 99, 204, 32, 10 }, "Off"),
        Group(3535, { 7, 230, 345, 35 }, "안전운전 도우미 설정"),
        Option(3536, { 21, 245, 70, 10 }, "사용안함"), Option(3537, { 99, 245, 70, 10 }, "범칙금"),
        Option(3538, { 174, 245, 70, 10 }, "모두"),
    } };
}

std::vector<PageText> GpsTexts()
{
    std::vector<PageText> texts;
    // Maps each control id in firstId to lastId onto consecutive text ids starting at firstText.
    auto add = [&texts](int firstId, int lastId, int firstText) {
        for (int id = firstId; id <= lastId; ++id)
            texts.push_back({ id, firstText + id - firstId });
    };
    // For example, 3500 gets text 15100 and 3514 gets 15114.
    add(3500, 3514, 15100);
    // The second run continues the numbering: 3516 gets 15115 and 3534 gets 15133. The
    // safe-driving controls 3535 to 3538 get no text entry and keep their template captions.
    add(3516, 3534, 15115); // the list 3515 has no caption
    return texts;
}

std::vector<LayoutRule> GpsLayout(const PageContext& context)
{
    // The safe-driving assistant is a Korean service of a few models.
    std::vector<LayoutRule> rules;
    // The group can be shown only on the newer families with UI language 0.
    const bool koreanService = context.family != PageFamily::Older && context.uiLanguage == 0;
    // When the service does not apply, the shown mask is 0.
    const std::uint32_t shown = koreanService ? ModelsWhere(&RecorderModelInfo::koreanSafeDriving) : 0u;
    // The rule hides the group on every model not in the shown mask. With a mask of 0 it is hidden
    // on all models; otherwise only the models flagged koreanSafeDriving keep it.
    AppendRule(rules, AllModels & ~shown, AllVariants, LayoutAction::Hide, 3535, 3538);
    return rules;
}

std::vector<SettingBinding> GpsBindings(PageFamily family)
{
    using namespace ConfigField;
    // The radio ranges follow the template ids. For example, 3519 to 3526 are the eight saving
    // intervals from None to 60sec.
    std::vector<SettingBinding> bindings {
        Radio(3502, 3509, WeeklyAlarm), Radio(3510, 3511, ConfigField::SpeedUnit), OnOffRadios(3528, 3529, SpeedDisplay),
        // The older recorders read summer time as on only for exactly 1.
        Radio(3519, 3526, DrivingInfoSaving),
        family == PageFamily::Older ? StrictCheck(3513, SummerTime) : Check(3513, SummerTime),
        OnOffRadios(3533, 3534, ParkingGps), TimeZoneList(3515),
    };
    // Only the newer families bind the safe-driving radios, the same families on which GpsLayout
    // can show them.
    if (family != PageFamily::Older)
        bindings.push_back(Radio(3536, 3538, SafeDrivingAssistant));
    return bindings;
}

} // namespace

PageDescription GpsPageDescription(const PageContext& context)
{
    // The id range starts at 3500 and ends at the last parking-mode option on the older page, or
    // at the last safe-driving option on the newer ones.
    const int lastFontId = context.family == PageFamily::Older ? 3534 : 3538;
    return { GpsTemplate(), GpsTexts(), GpsLayout(context), GpsBindings(context.family), { { 3500, lastFontId } } };
}
