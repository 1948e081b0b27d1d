// Templates 189, 190 and 195 with their texts, per-model layout, bindings and the settings
// the page fills itself (speeds, lists, centimetre edits).

#include "settings/pages/adas/DriverAssistPage.h"

#include "card/ConfigField.h"
#include "platform/RecorderModels.h"
#include "settings/pages/PageControls.h"
#include "settings/pages/adas/CentimetreSpinBox.h"

namespace {

using namespace ConfigField;
using PageControls::Group;
using PageControls::Label;
using K = ControlKind;

// AdasLayout uses this height for list 4234. Without it, the list would take the template's 30
// units, which include the open drop-down.
constexpr int kClosedListHeight = 13; // dialog units: the 21-pixel closed drop-down list

// The ADAS radios are no tab stops; the vibrator page keeps its LDWS speed radios hidden.
DialogControl Option(int id, DlgRect r, const char* text, std::uint32_t style = DlgStyle::None)
{
    // NoTabStop is added to every radio. The extra style lets the vibrator page pass Hidden and
    // Disabled.
    return { id, K::RadioButton, r, style | DlgStyle::NoTabStop, QString::fromUtf8(text), {} };
}
// A drop-down has no caption of its own: its entries come from a binding or from
// FillSpeedControls.
DialogControl DropDown(int id, DlgRect r) { return { id, K::ComboBox, r, DlgStyle::DropDownList, {}, {} }; }

// A vehicle measurement in whole centimetres, stored in metres as a 32-bit float.
struct AdasCentimetreControl {
    int id = 0;
    int offset = 0;
    // The centimetre range passed both to the spin box and to the clamping in CentimetreBinding.
    int minimum = 0;
    int maximum = 0;
};

// The edit and its up-down as one spin box over both places.
DialogControl Centimetres(const AdasCentimetreControl& c, DlgRect r)
{
    // The bounds are copied into the lambda so the factory does not depend on c existing once this
    // function has returned.
    const int minimum = c.minimum;
    const int maximum = c.maximum;
    // A Custom control is created by its factory, which receives the parent widget.
    return { c.id, K::Custom, r, DlgStyle::None, {},
        [minimum, maximum](QWidget* parent) { return new CentimetreSpinBox(minimum, maximum, parent); } };
}

// Templates 189 and 190: the groups of the radio page; the vibrator page's differences after.
DialogTemplate RadioTemplate(AdasPageKind kind)
{
    const bool vibrator = kind == AdasPageKind::Vibrator;
    // On the vibrator page, drop-down 4234 replaces the LDWS speed radios. The radios are hidden,
    // disabled and placed at y 327, below the template's height of 304.
    const std::uint32_t ldwsRadioStyle = vibrator ? DlgStyle::Hidden | DlgStyle::Disabled : DlgStyle::None;
    const int ldwsRadioY = vibrator ? 327 : 95;
    // FCWS radios 4215 to 4218 are 44 units wide on the vibrator page and 40 on the radio page.
    const int fcwsWidth = vibrator ? 44 : 40;
    const int fvsaY = vibrator ? 206 : 207;
    std::vector<DialogControl> controls {
        Group(4200, { 7, 7, 352, 34 }, "Vehicle Type"),
        Option(4201, { 27, 22, 75, 10 }, "Sedan"), Option(4202, { 125, 22, 75, 10 }, "SUV"),
        Option(4203, { 215, 22, 75, 10 }, "Truck(Bus)"),
        Group(4222, { 7, 43, 352, 34 }, "LDWS Sensitivity"),
        Option(4223, { 27, 59, 77, 10 }, "0(Insensitive)"), Option(4224, { 125, 59, 20, 10 }, "1"),
        Option(4225, { 215, 59, 77, 10 }, "2(Sensitive)"),
        Group(4204, { 7, 80, 352, 34 }, "LDWS Speed"),
        Option(4205, { vibrator ? 18 : 27, ldwsRadioY, 50, 10 }, "Not Use", ldwsRadioStyle),
        Option(4206, { vibrator ? 71 : 80, ldwsRadioY, 40, 10 }, "50Km/h", ldwsRadioStyle),
        Option(4207, { vibrator ? 116 : 125, ldwsRadioY, 40, 10 }, "60Km/h", ldwsRadioStyle),
        Option(4208, { vibrator ? 161 : 170, ldwsRadioY, 40, 10 }, "70Km/h", ldwsRadioStyle),
        Option(4209, { vibrator ? 206 : 215, ldwsRadioY, 40, 10 }, "80Km/h", ldwsRadioStyle),
        Option(4210, { vibrator ? 251 : 260, ldwsRadioY, 40, 10 }, "90Km/h", ldwsRadioStyle),
        Option(4211, { vibrator ? 296 : 305, ldwsRadioY, 44, 10 }, "100Km/h", ldwsRadioStyle),
        Group(4226, { 7, 117, 352, 34 }, "FCWS Sensitivity"),
        Option(4227, { 27, 131, 77, 10 }, "0(Insensitive)"), Option(4228, { 125, 131, 20, 10 }, "1"),
        Option(4229, { 215, 131, 77, 10 }, "2(Sensitive)"),
        Group(4212, { 7, 154, 352, 34 }, "FCWS Speed"),
        Option(4214, { 28, 168, vibrator ? 48 : 47, 10 }, "Not Use"),
        Option(4215, { 80, 168, fcwsWidth, 10 }, "30Km/h"), Option(4216, { 125, 168, fcwsWidth, 10 }, "50Km/h"),
        Option(4217, { 170, 168, fcwsWidth, 10 }, "70Km/h"), Option(4218, { 215, 168, fcwsWidth, 10 }, "90Km/h"),
        Option(4219, { 266, 168, 44, 10 }, "90Km/h"),
        Group(4213, { 7, vibrator ? 191 : 192, 352, 34 }, vibrator ? "FVSA Setting" : "FVSA"),
        Option(4220, { 29, fvsaY, 47, 10 }, "Not Use"), Option(4221, { 80, fvsaY, 48, 10 }, "Use"),
    };
    if (vibrator) {
        // Only the vibrator page gets the LDWS speed drop-down, FVSA sensitivity and the vibrator
        // group.
        controls.insert(controls.end(), {
            DropDown(4234, { 58, 93, 82, 30 }),
            Group(4230, { 7, 228, 352, 34 }, "FVSA Sensitivity"),
            Option(4231, { 29, 243, 77, 10 }, "0(Insensitive)"), Option(4232, { 125, 243, 20, 10 }, "1"),
            Option(4233, { 215, 243, 77, 10 }, "2(Sensitive)"),
            Group(4235, { 7, 264, 352, 34 }, "Vibrator Setting"),
            Option(4236, { 29, 280, 77, 10 }, "Not Use"), Option(4237, { 112, 280, 77, 10 }, "All"),
            Option(4238, { 195, 280, 77, 10 }, "High Level"), Option(4239, { 278, 280, 77, 10 }, "High Speed"),
        });
    }
    // Template 190 or 189 with a size of 417 by 304 dialog units.
    return { vibrator ? 190 : 189, {}, 417, 304, controls };
}

// From 100 to 300 cm, which is 1.0 to 3.0 m. The 1.3 m default in CorrectStoredValues shows as
// about 130.
const AdasCentimetreControl kBoxHeight { 4262, Mp4MountingHeight, 100, 300 };
// Vehicle widths range from 50 to 150 cm on both sides.
const AdasCentimetreControl kLeftWidth { 4264, Mp4LeftVehicleWidth, 50, 150 };
const AdasCentimetreControl kRightWidth { 4266, Mp4RightVehicleWidth, 50, 150 };

// Template 195. The vehicle type, the speed and sensitivity radios and three spare lists that
// the template keeps hidden outside the page are left out: nothing ever shows or fills them.
DialogTemplate GeometryTemplate()
{
    // Controls 4253 to 4269 are the three centimetre boxes, each with its group and "Cm" label.
    return { 195, {}, 417, 304, {
        Group(4222, { 7, 7, 169, 34 }, "LDWS Sensitivity"), DropDown(4240, { 36, 20, 82, 30 }),
        Group(4204, { 190, 7, 169, 34 }, "LDWS Speed"), DropDown(4234, { 218, 20, 82, 30 }),
        Group(4226, { 7, 44, 169, 34 }, "FCWS Sensitivity"), DropDown(4241, { 36, 57, 82, 30 }),
        Group(4212, { 190, 44, 169, 34 }, "FCWS Speed"), DropDown(4242, { 218, 57, 82, 30 }),
        Group(4249, { 7, 81, 169, 34 }, "Headway Safe Distance"), DropDown(4251, { 36, 94, 82, 30 }),
        Group(4250, { 190, 81, 169, 34 }, "Headway Factor"), DropDown(4252, { 218, 94, 82, 30 }),
        Group(4253, { 7, 119, 83, 34 }, "Backbox Height"), Centimetres(kBoxHeight, { 13, 132, 50, 14 }),
        Label(4267, { 67, 136, 13, 10 }, "Cm"),
        Group(4254, { 93, 119, 83, 34 }, "Left Vehicle Width"), Centimetres(kLeftWidth, { 105, 132, 51, 14 }),
        Label(4268, { 158, 136, 13, 10 }, "Cm"),
        Group(4255, { 190, 119, 83, 34 }, "Right Vehicle Width"), Centimetres(kRightWidth, { 196, 132, 51, 14 }),
        Label(4269, { 248, 136, 13, 10 }, "Cm"),
        Group(4256, { 276, 119, 83, 34 }, "Lane Width"), DropDown(4260, { 292, 133, 56, 30 }),
        Group(4243, { 7, 158, 352, 34 }, "UFCWS Sensitivity"),
        Option(4244, { 24, 173, 48, 10 }, "1"), Option(4245, { 92, 173, 48, 10 }, "2"),
        Option(4246, { 160, 173, 48, 10 }, "3"), Option(4247, { 228, 173, 48, 10 }, "4"),
        Option(4248, { 296, 173, 48, 10 }, "5"),
        Group(4213, { 7, 195, 352, 34 }, "FVSA Setting"),
        Option(4220, { 29, 210, 47, 10 }, "Not Use"), Option(4221, { 160, 210, 48, 10 }, "Use"),
        Group(4230, { 7, 232, 352, 34 }, "FVSA Sensitivity"),
        Option(4231, { 29, 247, 77, 10 }, "0(Insensitive)"), Option(4232, { 128, 247, 77, 10 }, "1"),
        Option(4233, { 227, 247, 77, 10 }, "2(Sensitive)"),
        Group(4235, { 7, 269, 352, 34 }, "Vibrator Setting"),
        Option(4236, { 29, 285, 64, 10 }, "Not Use"), Option(4237, { 102, 285, 57, 10 }, "All"),
        Option(4238, { 182, 285, 61, 10 }, "High Level"), Option(4239, { 261, 285, 97, 10 }, "High Speed"),
    } };
}

// The speed captions of 4215-4219 and 4239 follow the unit: the page sets them itself.
std::vector<PageText> AdasTexts(AdasPageKind kind)
{
    // Pairs of control id and text id shared by every kind. The "1" radios 4224, 4228 and 4232
    // have no entry and keep their template captions.
    std::vector<PageText> texts {
        { 4200, 15400 }, { 4201, 15401 }, { 4202, 15402 }, { 4203, 15403 }, { 4204, 15404 }, { 4205, 15405 },
        { 4206, 15406 }, { 4207, 15407 }, { 4208, 15408 }, { 4209, 15409 }, { 4210, 15410 }, { 4211, 15411 },
        { 4212, 15412 }, { 4214, 15413 }, { 4213, 15419 }, { 4220, 15420 }, { 4221, 15421 }, { 4222, 15422 },
        { 4223, 15423 }, { 4225, 15424 }, { 4226, 15425 }, { 4227, 15426 }, { 4229, 15427 },
    };
    if (kind == AdasPageKind::Radios) {
        // ApplySpeedCaptions does nothing on the radio page, so its fixed km/h captions for 4215
        // to 4218 come from this list.
        texts.insert(texts.end(), { { 4215, 15415 }, { 4216, 15416 }, { 4217, 15417 }, { 4218, 15418 } });
        return texts;
    }
    // Pages other than the radio page add the FVSA sensitivity and vibrator texts.
    texts.insert(texts.end(), { { 4230, 15428 }, { 4231, 15429 }, { 4233, 15430 }, { 4235, 15436 },
        { 4236, 15437 }, { 4237, 15438 }, { 4238, 15439 } });
    if (kind == AdasPageKind::Geometry) {
        // Geometry adds the titles of the UFCWS, headway and measurement groups.
        texts.insert(texts.end(), { { 4243, 15448 }, { 4249, 15443 }, { 4250, 15442 }, { 4253, 15444 },
            { 4254, 15445 }, { 4255, 15446 }, { 4256, 15447 } });
    }
    return texts;
}

std::vector<LayoutRule> AdasLayout(AdasPageKind kind)
{
    using A = LayoutAction;
    std::vector<LayoutRule> rules;
    // Every rule applies to all families. Only the model selection differs.
    const std::uint32_t families = AllVariants;
    if (kind == AdasPageKind::Geometry) {
        // On Geometry, only models marked vibratorOff lose the vibrator group.
        AppendRule(rules, ModelsWhere(&RecorderModelInfo::vibratorOff), families, A::Hide, 4235, 4239);
        return rules;
    }
    if (kind == AdasPageKind::Radios)
        return rules;
    // The vibrator page never shows the vibrator or the vehicle type; the rest moves 36 units up.
    // The LDWS speed list keeps its closed height (the template's 30 units include the drop-down).
    AppendRule(rules, AllModels, families, A::Hide, 4235, 4239);
    AppendRule(rules, AllModels, families, A::Hide, 4200, 4203);
    // Every group moves up 36 units. For example, LDWS Sensitivity 4222 moves from y 43 to 7, and
    // list 4234 from 93 to 57. Vibrator group 4235 to 4239 is given a place as well, although the
    // rule above hides it.
    AppendPlace(rules, AllModels, families, {
        { 4222, { 7, 7, 352, 34 } }, { 4223, { 27, 23, 77, 10 } }, { 4224, { 125, 23, 20, 10 } },
        { 4225, { 215, 23, 77, 10 } },
        { 4204, { 7, 44, 352, 34 } }, { 4234, { 58, 57, 82, kClosedListHeight } },
        { 4226, { 7, 81, 352, 34 } }, { 4227, { 27, 95, 77, 10 } }, { 4228, { 125, 95, 20, 10 } },
        { 4229, { 215, 95, 77, 10 } },
        { 4212, { 7, 118, 352, 34 } }, { 4214, { 28, 132, 48, 10 } }, { 4215, { 80, 132, 44, 10 } },
        { 4216, { 125, 132, 44, 10 } }, { 4217, { 170, 132, 44, 10 } }, { 4218, { 215, 132, 44, 10 } },
        { 4219, { 266, 132, 44, 10 } },
        { 4213, { 7, 155, 352, 34 } }, { 4220, { 29, 170, 47, 10 } }, { 4221, { 80, 170, 48, 10 } },
        { 4230, { 7, 192, 352, 34 } }, { 4231, { 29, 207, 77, 10 } }, { 4232, { 125, 207, 20, 10 } },
        { 4233, { 215, 207, 77, 10 } },
        { 4235, { 7, 228, 352, 34 } }, { 4236, { 29, 244, 77, 10 } }, { 4237, { 112, 244, 77, 10 } },
        { 4238, { 195, 244, 77, 10 } }, { 4239, { 278, 244, 77, 10 } } });
    return rules;
}

// The list position is the low 16 bits of the field. Storing writes the position masked to 8 bits,
// which clears every higher bit, so 0x00010002 reads as 2 and is stored back as 2.
int LowHalf(ConfigRecordView& records, int offset) { return int(records.Value(offset) & 0xFFFF); }
void StoreLowByte(ConfigRecordView& records, int offset, int position) { records.SetValue(offset, std::uint32_t(position) & 0xFF); }

// The float factor is looked up in the list; storing writes the list's value at the chosen
// position.
int HeadwayFactorPosition(ConfigRecordView& records, int offset) { return HeadwayFactorValues.Find(records.FloatValue(offset)); }
void StoreHeadwayFactor(ConfigRecordView& records, int offset, int position)
{
    records.SetFloatValue(offset, HeadwayFactorValues.At(position));
}
int HeadwayDistancePosition(ConfigRecordView& records, int offset)
{
    // A damaged card may hold any bit pattern here; only list-sized distances have a position.
    const float distance = records.FloatValue(offset);
    // A NaN fails both comparisons and returns -1, as does 12.5; -1 leaves the list with no
    // selection.
    if (!(distance >= 0.0f && distance <= 10.0f))
        return -1;
    return DriverAssistOptions::HeadwayDistancePosition(distance);
}
void StoreHeadwayDistance(ConfigRecordView& records, int offset, int position)
{
    records.SetFloatValue(offset, DriverAssistOptions::HeadwayDistanceAt(position));
}

// The whole centimetres a spin box shows for a measurement in metres, within its range; the
// field then holds what it shows.
SettingBinding CentimetreBinding(const AdasCentimetreControl& control)
{
    const auto shown = [control](ConfigRecordView& records, int offset) {
        // Metres become centimetres. A value below the range or a NaN shows the minimum, and one
        // at or above the maximum shows the maximum. Anything else is truncated, so 2.456 m shows
        // as 245.
        const float centimetres = records.FloatValue(offset) * 100.0f;
        if (!(centimetres >= float(control.minimum)))
            return control.minimum; // also a NaN
        if (centimetres >= float(control.maximum))
            return control.maximum;
        return int(centimetres);
    };
    const auto store = [](ConfigRecordView& records, int offset, int centimetres) {
        // The division is done in double and then narrowed to float, so 130 is stored as 1.3 m.
        records.SetFloatValue(offset, float(centimetres / 100.0));
    };
    return NumberControl(control.id, control.offset, shown, store, true);
}

// The speeds are filled by the page: their lists follow the speed unit.
std::vector<SettingBinding> AdasBindings(AdasPageKind kind)
{
    // FVSA radios are present on every kind.
    std::vector<SettingBinding> bindings { Radio(4220, 4221, Mp4Fvsa) };
    if (kind != AdasPageKind::Geometry) {
        // Geometry sets these fields through drop-downs instead of radios, so only the other two
        // kinds bind them here.
        bindings.insert(bindings.end(), { Radio(4201, 4203, Mp4VehicleType), Radio(4223, 4225, Mp4LdwsSensitivity),
            Radio(4227, 4229, Mp4FcwsSensitivity) });
    }
    if (kind != AdasPageKind::Radios)
        bindings.insert(bindings.end(), { Radio(4231, 4233, Mp4FvsaSensitivity), Radio(4236, 4239, Mp4Vibrator) });
    if (kind == AdasPageKind::Geometry) {
        using namespace DriverAssistOptions;
        // LDWS and FCWS sensitivity use the same fields as the radio pages but are read through
        // the low 16 bits.
        bindings.insert(bindings.end(), {
            Radio(4244, 4248, Mp4UfcwsSensitivity),
            MappedList(4240, Mp4LdwsSensitivity, LdwsSensitivityTexts, LowHalf, StoreLowByte),
            MappedList(4241, Mp4FcwsSensitivity, FcwsSensitivityTexts, LowHalf, StoreLowByte),
            MappedList(4252, Mp4HeadwayFactor, HeadwayFactorTexts, HeadwayFactorPosition, StoreHeadwayFactor),
            MappedList(4251, Mp4HeadwaySafeDistance, HeadwayDistanceTexts, HeadwayDistancePosition, StoreHeadwayDistance),
            MappedList(4260, Mp4LaneWidth, LaneWidthTexts, LowHalf, StoreLowByte),
            CentimetreBinding(kBoxHeight), CentimetreBinding(kLeftWidth), CentimetreBinding(kRightWidth),
        });
    }
    return bindings;
}

// The vibrator page's list and vibrator group keep the template's font.
std::vector<FontRange> AdasFonts(AdasPageKind kind)
{
    switch (kind) {
    // The ranges are inclusive control ids. On the vibrator page the range stops at 4233, so
    // drop-down 4234 and group 4235 to 4239 fall outside it.
    case AdasPageKind::Radios: return { { 4200, 4229 } };
    case AdasPageKind::Vibrator: return { { 4200, 4233 } };
    case AdasPageKind::Geometry: return { { 4200, 4269 } };
    }
    // Reached only by a value outside the three kinds.
    return {};
}

// Radio page: km/h in every unit.
const SpeedValueLists kLdwsRadioLists { LdwsSpeedRadioValues, LdwsSpeedRadioValues };
// Both units index the same list, so the positions on the radio page always stand for km/h.
const SpeedValueLists kFcwsRadioLists { FcwsSpeedRadioValues, FcwsSpeedRadioValues };

} // namespace

PageDescription AdasPageDescription(AdasPageKind kind)
{
    // The geometry kind uses template 195. The radio and vibrator kinds share RadioTemplate, which
    // sets their differences.
    return { kind == AdasPageKind::Geometry ? GeometryTemplate() : RadioTemplate(kind), AdasTexts(kind),
        AdasLayout(kind), AdasBindings(kind), AdasFonts(kind) };
}

std::vector<AdasSpeedControl> AdasSpeedControls(AdasPageKind kind)
{
    switch (kind) {
    case AdasPageKind::Radios:
        // Radio positions count from firstId: LDWS 4205 to 4211 gives positions 0 to 6. FCWS ends
        // at 4218, so 4219 is not part of its group.
        return { { 4205, 4211, Mp4LdwsSpeed, &kLdwsRadioLists }, { 4214, 4218, Mp4FcwsSpeed, &kFcwsRadioLists } };
    case AdasPageKind::Vibrator:
        // The six FCWS radios 4214 to 4219 give positions 0 to 5. LDWS is the single drop-down
        // 4234.
        return { { 4234, 4234, Mp4LdwsSpeed, &LdwsSpeedLists }, { 4214, 4219, Mp4FcwsSpeed, &FcwsSpeedLists } };
    case AdasPageKind::Geometry:
        return { { 4234, 4234, Mp4LdwsSpeed, &LdwsSpeedLists }, { 4242, 4242, Mp4FcwsSpeed, &LdwsSpeedLists } };
    }
    // Reached only by a value outside the three kinds. An empty vector leaves the page with no
    // speed controls.
    return {};
}
