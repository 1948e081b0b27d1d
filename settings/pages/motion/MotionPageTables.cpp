// Templates 188 and 191 with their texts, per-model and per-language layout and bindings.

#include "settings/pages/motion/MotionPage.h"

#include "card/ConfigField.h"
#include "platform/RecorderModels.h"
#include "settings/pages/PageControls.h"

namespace {

using namespace PageControls;

constexpr int kKorean = 0;
constexpr int kChinese = 2;

DialogControl Cell(int id, int x, int y, std::uint32_t style)
{
    return { id, ControlKind::AutoCheckBox, { x, y, 16, 10 }, style, QString(), {} };
}

// Template 191 is template 188 with the two parking groups on top: the sensitivity group 38
// units lower (its radios and labels also 7 units further right) and the area group 36 units
// lower. Every word label is 10 units high: the Korean and Chinese glyphs of the skin font
// do not fit in 8.
constexpr int kLabelCy = 10;
DialogTemplate MotionTemplate(bool parking)
{
    const int dx = parking ? 7 : 0;
    const int dy = parking ? 38 : 0;
    const int areaDy = parking ? 36 : 0;
    std::vector<DialogControl> controls;
    if (parking) {
        controls.insert(controls.end(), {
            Group(4054, { 7, 7, 173, 35 }, "Parking Mode Record Settings"),
            Option(4055, { 21, 23, 74, 10 }, "Motion Detector"), Option(4056, { 110, 23, 60, 10 }, "Timelapse"),
            Group(4057, { 185, 7, 175, 35 }, "Tavo Night Vision"),
            Option(4058, { 199, 23, 50, 10 }, "Not Use"), Option(4059, { 287, 23, 50, 10 }, "Use"),
        });
    }
    controls.insert(controls.end(), {
        Group(4002, { 7, 7 + dy, 352, 66 }, "Motion Sensitivity Settings"),
        Label(4000, { 22 + dx, 22 + dy, 48, kLabelCy }, "Front View"),
        Label(4001, { 22 + dx, 50 + dy, 49, kLabelCy }, "Rear View"),
    });
    // Each sensitivity row: six radios and, below them, their labels.
    const struct {
        int firstRadio;
        int firstLabel;
        int radioY;
        int labelY;
    } rows[] = { { 4015, 4021, 20, 30 }, { 4003, 4009, 46, 57 } };
    const int radioX[] = { 97, 141, 185, 229, 273, 317 };
    for (const auto& row : rows) {
        for (int i = 0; i < 6; ++i)
            controls.push_back(Option(row.firstRadio + i, { radioX[i] + dx, row.radioY + dy, 9, 10 }));
        const int y = row.labelY + dy;
        controls.insert(controls.end(), {
            Label(row.firstLabel, { 86 + dx, y, 32, kLabelCy }, "Not Use"),
            Label(row.firstLabel + 1, { 121 + dx, y, 53, kLabelCy }, "1(Insensitivity)"),
            Label(row.firstLabel + 2, { 187 + dx, y, 8, 8 }, "2"),
            Label(row.firstLabel + 3, { 230 + dx, y, 8, 8 }, "3"),
            Label(row.firstLabel + 4, { 274 + dx, y, 8, 8 }, "4"),
            Label(row.firstLabel + 5, { 301 + dx, y, 48, kLabelCy }, "5(Sensitivity)"),
        });
    }
    controls.insert(controls.end(), {
        Group(4038, { 7, 79 + areaDy, 352, 73 }, "Select Motion Area"),
        Group(4040, { 62, 91 + areaDy, 88, 54 }, "Front View", DlgStyle::CenterText),
        Group(4041, { 190, 91 + areaDy, 88, 54 }, "Rear View", DlgStyle::CenterText),
    });
    // The older recorders detect no motion in the bottom row of the front picture.
    const std::uint32_t frontBottom = parking ? DlgStyle::None : DlgStyle::Disabled;
    const int frontIds[3][4] = { { 4027, 4028, 4029, 4039 }, { 4030, 4031, 4032, 4033 }, { 4034, 4035, 4036, 4037 } };
    const int cellX[] = { 73, 89, 105, 121 };
    const int cellY[] = { 109, 120, 131 };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            controls.push_back(Cell(frontIds[row][column], cellX[column], cellY[row] + areaDy, row == 2 ? frontBottom : DlgStyle::None));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            controls.push_back(Cell(4042 + row * 4 + column, cellX[column] + 129, cellY[row] + areaDy, DlgStyle::None));
    return { parking ? 191 : 188, {}, 417, 304, std::move(controls) };
}

std::vector<PageText> MotionTexts(bool parking)
{
    std::vector<PageText> texts {
        { 4000, 15300 }, { 4001, 15301 }, { 4002, 15302 }, { 4010, 15303 }, { 4014, 15304 }, { 4022, 15305 },
        { 4026, 15306 }, { 4021, 15307 }, { 4009, 15308 }, { 4038, 15309 }, { 4040, 15310 }, { 4041, 15311 },
    };
    if (parking) {
        texts.insert(texts.end(), {
            { 4054, 15312 }, { 4055, 15313 }, { 4056, 15314 }, { 4057, 15315 }, { 4058, 15316 }, { 4059, 15317 },
        });
    }
    return texts;
}

// The outer labels of both sensitivity rows move for the Korean and Chinese words; English
// keeps the template's places.
constexpr int kOuterLabels[6] = { 4021, 4022, 4026, 4009, 4010, 4014 };
const struct {
    bool parking;
    int uiLanguage;
    DlgRect places[6]; // of kOuterLabels
} kOuterLabelPlaces[] = {
    { false, kKorean, { { 86, 30, 32, 10 }, { 132, 30, 31, 10 }, { 308, 30, 31, 10 },
                          { 86, 57, 32, 10 }, { 132, 57, 31, 10 }, { 308, 57, 31, 10 } } },
    { false, kChinese, { { 94, 30, 32, 10 }, { 136, 30, 31, 10 }, { 312, 30, 31, 10 },
                           { 94, 57, 32, 10 }, { 136, 57, 31, 10 }, { 312, 57, 31, 10 } } },
    { true, kKorean, { { 93, 68, 32, kLabelCy }, { 139, 68, 37, kLabelCy }, { 315, 68, 37, kLabelCy },
                         { 93, 95, 32, kLabelCy }, { 139, 95, 37, kLabelCy }, { 315, 95, 37, kLabelCy } } },
    { true, kChinese, { { 100, 68, 23, kLabelCy }, { 142, 68, 26, kLabelCy }, { 319, 68, 27, kLabelCy },
                          { 99, 95, 26, kLabelCy }, { 142, 95, 27, kLabelCy }, { 319, 95, 26, kLabelCy } } },
};

void AppendLanguagePlaces(std::vector<LayoutRule>& rules, bool parking, int uiLanguage)
{
    for (const auto& entry : kOuterLabelPlaces) {
        if (entry.parking != parking || entry.uiLanguage != uiLanguage)
            continue;
        for (std::size_t i = 0; i < std::size(kOuterLabels); ++i)
            AppendPlace(rules, AllModels, AllVariants, { { kOuterLabels[i], entry.places[i] } });
    }
}

std::vector<LayoutRule> MotionLayout(bool parking, int uiLanguage)
{
    using A = LayoutAction;
    std::vector<LayoutRule> rules;
    if (parking) {
        // From the later generation on night vision is on the Video page, and the front bottom
        // row is unused.
        const std::uint32_t laterModels = ModelsWhere(&RecorderModelInfo::laterGeneration);
        AppendRule(rules, laterModels, AllVariants, A::Hide, 4057, 4059);
        AppendRule(rules, laterModels, AllVariants, A::Disable, 4034, 4037);
        // Without motion areas both area groups and every lamp go.
        AppendRule(rules, ModelsWithout(&RecorderModelInfo::hasMotionAreas), AllVariants, A::Hide, 4027, 4053);
    }
    AppendLanguagePlaces(rules, parking, uiLanguage);
    return rules;
}

std::vector<SettingBinding> MotionBindings(bool parking)
{
    using namespace ConfigField;
    std::vector<SettingBinding> bindings {
        Radio(4003, 4008, RearMotionSensitivity), Radio(4015, 4020, FrontMotionSensitivity),
    };
    if (parking)
        bindings.insert(bindings.end(), { Radio(4055, 4056, Mp4ParkingRecordMode), Radio(4058, 4059, Mp4NightVision) });
    return bindings;
}

} // namespace

PageDescription MotionPageDescription(const PageContext& context)
{
    const bool parking = context.family != PageFamily::Older;
    return { MotionTemplate(parking), MotionTexts(parking), MotionLayout(parking, context.uiLanguage),
        MotionBindings(parking), { { 4000, 4059 } } };
}
