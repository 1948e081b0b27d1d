// Template 186 with its texts, the per-model saves-per-second radios and the bindings.

#include "settings/pages/obd/ObdPage.h"

#include "card/ConfigField.h"
#include "platform/RecorderModels.h"
#include "settings/pages/PageControls.h"
#include "settings/pages/gps/TimeZoneList.h"

namespace {

using namespace PageControls;

// Used for the speed-unit group, its Km/h and Mi/h options and the Korea km/h note, which are
// created hidden and disabled; the two options still get a SpeedUnit binding in ObdBindings.
constexpr std::uint32_t kUnused = DlgStyle::Hidden | DlgStyle::Disabled;

DialogTemplate ObdTemplate()
{
    // Group 3938 has no caption and surrounds the parking-mode box beside the saves-per-second
    // group; control 3269 keeps an id outside the 39xx run used by the rest of the tab.
    return { 186, {}, 417, 304, {
        Group(3900, { 7, 22, 345, 35 }, "Weekly Alarm"),
        Group(3901, { 7, 313, 161, 42 }, "Speed Display", kUnused),
        Option(3902, { 21, 38, 36, 9 }, "None"), Option(3903, { 59, 38, 28, 9 }, "Mon"),
        Option(3904, { 99, 38, 28, 9 }, "Tue"), Option(3905, { 138, 38, 28, 9 }, "Wed"),
        Option(3906, { 177, 38, 28, 9 }, "Thu"), Option(3907, { 216, 38, 28, 9 }, "Fri"),
        Option(3908, { 255, 38, 28, 9 }, "Sat"), Option(3909, { 294, 38, 28, 9 }, "Sun"),
        Option(3910, { 21, 329, 34, 9 }, "Km/h", kUnused), Option(3911, { 99, 329, 31, 9 }, "Mi/h", kUnused),
        Group(3912, { 7, 59, 345, 42 }, "Time Zone Settings"),
        Box(3913, { 127, 74, 157, 9 }, "Summer Time"),
        Label(3914, { 21, 74, 17, 8 }, "GMT"),
        DropList(3915, { 47, 72, 62, 30 }),
        Label(3916, { 21, 88, 169, 9 }, "※ South Korea : GMT+9 and SummerTime Off !!!."),
        Label(3917, { 13, 342, 151, 9 }, "※ South Korea : Used Km/h.", kUnused),
        Group(3918, { 7, 149, 187, 35 }, "Number of Driving Info Saving per Second"),
        Option(3919, { 21, 165, 28, 9 }, "1"), Option(3920, { 64, 165, 29, 9 }, "2"),
        Option(3921, { 110, 165, 28, 9 }, "3"), Option(3922, { 156, 165, 28, 9 }, "4"),
        Group(3924, { 7, 104, 346, 41 }, "Speed Display(OSD)"),
        Option(3925, { 21, 120, 27, 9 }, "On"), Option(3926, { 99, 120, 34, 9 }, "Off"),
        Label(3927, { 13, 132, 310, 9 }, "※ Displays 'SPD' on the video when 'Off'."),
        Label(3928, { 12, 9, 271, 9 }, "★ OBD function is available only when OBD module is connected."),
        Box(3923, { 202, 164, 130, 10 }, "Save in parking mode"),
        Group(3929, { 7, 187, 345, 60 }, "Cut-Off Voltage"),
        Group(3932, { 7, 250, 345, 53 }, "Eco Drive"),
        Box(3933, { 19, 259, 64, 10 }, "Use Eco Drive"),
        Label(3934, { 21, 291, 99, 8 }, "Eco Drive : "),
        Label(3935, { 129, 291, 101, 8 }, "Normal Drive : "),
        Label(3936, { 240, 291, 109, 8 }, "Uneco Drive : "),
        Label(3937, { 13, 215, 310, 9 }, "※ Recommended cut-off voltage : summer-12.1v / winter-12.3v"),
        Group(3938, { 193, 149, 159, 35 }),
        DropList(3930, { 64, 199, 92, 30 }),
        Box(3931, { 204, 200, 108, 10 }, "Use External Power"),
        Label(3269, { 13, 225, 329, 19 },
            "※ When use external power, ACC and B+ wires should be tied up and connected to the B+ of the external power supplier."),
    } };
}

std::vector<PageText> ObdTexts(const PageContext& context)
{
    std::vector<PageText> texts;
    // Ids 3900 to 3914 take texts 15600 to 15614 in step, so 3905 gets 15605; 3915 is the
    // time-zone list and takes no text.
    for (int id = 3900; id <= 3914; ++id)
        texts.push_back({ id, 15600 + id - 3900 });
    // The Korea notes continue the run at 15615 and 15616; 15617 is used only as the
    // saves-per-second caption of the models with every save rate.
    texts.insert(texts.end(), { { 3916, 15615 }, { 3917, 15616 } });
    // Some save only once or twice a second, and say so in their own words.
    if (ModelHas(context.model, &RecorderModelInfo::fewerObdSaveRates))
        texts.insert(texts.end(), { { 3918, 15618 }, { 3919, 15619 }, { 3920, 15620 } });
    else
        texts.push_back({ 3918, 15617 });
    // Past the saves-per-second group the ids leave their order (3923 after 3928, 3931 after 3937)
    // while the texts count up from 15621 to 15635; radios 3921 and 3922, and 3919 and 3920 on
    // models with every rate, keep the digits written in the template.
    texts.insert(texts.end(), {
        { 3924, 15621 }, { 3925, 15622 }, { 3926, 15623 }, { 3927, 15624 }, { 3928, 15625 }, { 3923, 15626 },
        { 3929, 15627 }, { 3932, 15628 }, { 3933, 15629 }, { 3934, 15630 }, { 3935, 15631 }, { 3936, 15632 },
        { 3937, 15633 }, { 3931, 15634 }, { 3269, 15635 },
    });
    return texts;
}

std::vector<LayoutRule> ObdLayout()
{
    std::vector<LayoutRule> rules;
    // Models with fewer save rates lose the 3 and 4 radios in every variant, which matches the
    // reworded 1 and 2 texts that ObdTexts gives them.
    AppendRule(rules, ModelsWhere(&RecorderModelInfo::fewerObdSaveRates), AllVariants, LayoutAction::Hide, 3921, 3922);
    return rules;
}

constexpr std::uint32_t kFirstCutOff = 11500; // entry i: 11500 + 100 i millivolts
// Ten entries span 11.5v to 12.4v.
constexpr int kCutOffEntries = 10;

QStringList CutOffEntries()
{
    QStringList entries;
    // Entry i prints (115 + i) / 10 and (115 + i) % 10, so i = 6 gives 121 and the text 12.1v, the
    // same 12100 mV that StoreCutOff writes for that entry.
    for (int i = 0; i < kCutOffEntries; ++i)
        entries << QStringLiteral("                %1.%2v").arg((115 + i) / 10).arg((115 + i) % 10);
    return entries;
}

// The entry of the working record's voltage (16-bit arithmetic, as the recorder's own tools);
// a voltage past the list selects none.
int CutOffPosition(ConfigRecordView& records, int offset)
{
    // Example: a stored 12100 gives (12100 - 11500) / 100 = 6; a stored 12600 gives 11, which is
    // past the ten entries, so the result is -1.
    const auto position = static_cast<std::uint16_t>((records.Value(offset) - kFirstCutOff) / 100);
    return position < kCutOffEntries ? position : -1;
}

void StoreCutOff(ConfigRecordView& records, int offset, int position)
{
    // This is the inverse of CutOffPosition: position 6 becomes 6 * 100 + 11500 = 12100.
    records.SetValue(offset, static_cast<std::uint32_t>(position) * 100 + kFirstCutOff);
}

std::vector<SettingBinding> ObdBindings(PageFamily family)
{
    using namespace ConfigField;
    // The saves-per-second radios, the parking-mode box and the eco-drive controls have no binding
    // in this list; CObdPage handles them through its own methods. The weekly alarm binds its
    // eight options, None to Sun, and the external-power box is read strictly in both families.
    return {
        Radio(3902, 3909, WeeklyAlarm), Radio(3910, 3911, ConfigField::SpeedUnit), OnOffRadios(3925, 3926, SpeedDisplay),
        // The older recorders read summer time as on only for exactly 1.
        family == PageFamily::Older ? StrictCheck(3913, SummerTime) : Check(3913, SummerTime),
        StrictCheck(3931, ExternalPower), TimeZoneList(3915),
        MappedList(3930, CutOffVoltage, CutOffEntries, CutOffPosition, StoreCutOff),
    };
}

} // namespace

// The description is built on each call: the context's model chooses the saves-per-second texts,
// and its family chooses how summer time is read.
PageDescription ObdPageDescription(const PageContext& context)
{
    // The long note under the external-power box keeps the template font.
    return { ObdTemplate(), ObdTexts(context), ObdLayout(), ObdBindings(context.family), { { 3900, 3938 } } };
}
