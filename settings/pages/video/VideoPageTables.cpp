// Template 180 with its texts, per-model layout and bindings.

#include "settings/pages/video/VideoPage.h"

#include "card/ConfigField.h"
#include "platform/RecorderModels.h"
#include "settings/pages/PageControls.h"

namespace {

using namespace PageControls;

// The template texts are defaults. VideoTexts replaces most of them by id, while the brightness
// labels 1, 2, 4 and 5 keep the digits written here.
DialogTemplate VideoTemplate()
{
    // Every group of every model at its own place; the layout rules pick and arrange them.
    return { 180, {}, 417, 304, {
        Group(3100, { 8, 12, 186, 47 }, "Front Video Brightness Settings"),
        Option(3101, { 17, 30, 10, 10 }), Option(3102, { 53, 30, 10, 10 }), Option(3103, { 89, 30, 10, 10 }),
        Option(3104, { 125, 30, 10, 10 }), Option(3105, { 161, 30, 10, 10 }),
        Label(3106, { 19, 43, 8, 8 }, "1"), Label(3107, { 55, 43, 8, 8 }, "2"), Label(3108, { 78, 43, 38, 8 }, "3(Default)"),
        Label(3109, { 127, 43, 8, 8 }, "4"), Label(3110, { 164, 43, 8, 8 }, "5"),
        Group(3121, { 198, 12, 186, 47 }, "Rear Video Brightness Settings"),
        Option(3111, { 213, 30, 10, 10 }), Option(3112, { 245, 30, 10, 10 }), Option(3113, { 277, 30, 10, 10 }),
        Option(3114, { 309, 30, 10, 10 }), Option(3115, { 341, 30, 10, 10 }),
        Label(3116, { 216, 43, 8, 8 }, "1"), Label(3117, { 248, 43, 8, 8 }, "2"), Label(3118, { 266, 43, 38, 8 }, "3(Default)"),
        Label(3119, { 312, 43, 8, 8 }, "4"), Label(3120, { 343, 43, 8, 8 }, "5"),
        Group(3125, { 8, 63, 186, 45 }, "Front CPL and Tinting Settings"),
        Option(3126, { 17, 76, 92, 10 }, "Not use CPL"), Option(3127, { 125, 76, 66, 10 }, "Use CPL"),
        Option(3128, { 17, 93, 58, 10 }, "Light tinting"), Option(3129, { 125, 93, 66, 10 }, "Dark tinting"),
        Group(3130, { 198, 63, 186, 45 }, "Rear Tinting Settings"),
        Option(3131, { 213, 76, 84, 10 }, "Not Use"), Option(3132, { 309, 76, 73, 10 }, "Light tinting"),
        Option(3133, { 213, 93, 85, 10 }, "Dark tinting"),
        Group(3134, { 8, 112, 186, 31 }, "WDR(优化画质)"),
        Option(3135, { 20, 125, 48, 10 }, "关闭"), Option(3136, { 128, 125, 44, 10 }, "开启"),
        Group(3122, { 198, 112, 186, 31 }, "Reverse Rear L/R"),
        Option(3123, { 211, 125, 48, 10 }, "Not Use"), Option(3124, { 309, 125, 32, 10 }, "Use"),
        Group(3190, { 8, 186, 186, 31 }, "Front Video Quality"),
        Option(3191, { 17, 198, 50, 9 }, "Normal"), Option(3192, { 80, 199, 48, 9 }, "High"),
        Option(3193, { 143, 199, 48, 10 }, "Highest"),
        Group(3194, { 198, 186, 186, 31 }, "Rear Video Quality"),
        Option(3195, { 211, 199, 50, 9 }, "Normal"), Option(3196, { 271, 199, 48, 9 }, "High"),
        Option(3197, { 331, 198, 48, 10 }, "Highest"),
        Group(4057, { 8, 224, 186, 31 }, "Tavo Night Vision"),
        Option(4058, { 20, 237, 48, 10 }, "Not Use"), Option(4059, { 128, 237, 44, 10 }, "Use"),
        Group(4060, { 8, 262, 186, 31 }, "Viewing Angle Setting"),
        Option(4061, { 20, 275, 48, 10 }, "Standard"), Option(4062, { 128, 275, 32, 10 }, "ADAS"),
        Group(4063, { 198, 262, 186, 31 }, "Recording Channel Setting"),
        Option(4064, { 211, 275, 48, 10 }, "2 channel"), Option(4065, { 309, 275, 48, 10 }, "1 channel"),
    } };
}

std::vector<PageText> VideoTexts(PageFamily family)
{
    // The front and rear quality options share texts 13120 to 13122, so rewording one row rewords
    // both.
    std::vector<PageText> texts {
        { 3100, 13100 }, { 3108, 13101 }, { 3118, 13102 }, { 3121, 13103 }, { 3122, 13104 }, { 3123, 13105 },
        { 3124, 13106 }, { 3125, 13107 }, { 3126, 13108 }, { 3127, 13109 }, { 3128, 13110 }, { 3129, 13111 },
        { 3130, 13112 }, { 3131, 13113 }, { 3132, 13114 }, { 3133, 13115 }, { 3134, 13116 }, { 3135, 13117 },
        { 3136, 13118 }, { 3190, 13119 }, { 3191, 13120 }, { 3195, 13120 }, { 3192, 13121 }, { 3196, 13121 },
        { 3193, 13122 }, { 3197, 13122 }, { 3194, 13123 },
    };
    // Only the newer families get texts for night vision, viewing angle and channels; the older
    // family hides all of 4057 to 4065, so those controls need no text there.
    if (family != PageFamily::Older) {
        texts.insert(texts.end(), {
            { 4057, 15315 }, { 4058, 15316 }, { 4059, 15317 }, { 4060, 13124 }, { 4061, 13125 }, { 4062, 13126 },
            { 4063, 13127 }, { 4064, 13128 }, { 4065, 13129 },
        });
    }
    return texts;
}

std::vector<LayoutRule> VideoLayout()
{
    using A = LayoutAction;
    // Family masks are bit sets combined with | and &. The newer mask covers both Newer and
    // NewerV2, and all covers every family.
    const std::uint32_t older = FamilyBit(PageFamily::Older);
    const std::uint32_t newer = FamilyBits({ PageFamily::Newer, PageFamily::NewerV2 });
    const std::uint32_t v1 = FamilyBit(PageFamily::Newer);
    const std::uint32_t v2 = FamilyBit(PageFamily::NewerV2);
    const std::uint32_t all = older | newer;
    using Model = RecorderModelInfo;
    // Model masks are bit sets as well, so the channel rules further down can combine them with &
    // and ~.
    const std::uint32_t qualityModels = ModelsWhere(&Model::hasVideoQuality);
    const std::uint32_t compactModels = ModelsWithout(&Model::hasVideoQuality);
    const std::uint32_t laterModels = ModelsWhere(&Model::laterGeneration);
    const std::uint32_t noRearMirror = ModelsWithout(&Model::hasRearMirror);
    const std::uint32_t channelModels = ModelsWhere(&Model::hasRecordingChannels);
    std::vector<LayoutRule> rules;

    // What a family never shows.
    AppendRule(rules, AllModels, older, A::Hide, 4063, 4065);
    // Newer families never show CPL or rear tinting. This frees the row at 63, which WDR and rear
    // reverse use on compact models.
    AppendRule(rules, AllModels, newer, A::Hide, 3125, 3133);
    // Angle and channels are hidden here for every newer model; the rules at the end show them
    // again only for models with the matching flag.
    AppendRule(rules, AllModels, newer, A::Hide, 4060, 4065);

    // Without the quality row: brightness on top, WDR and rear reverse below it.
    AppendRule(rules, compactModels, v1, A::Hide, 3190, 3197);
    AppendPlace(rules, compactModels, v1, {
        { 3134, { 8, 63, 186, 31 } }, { 3135, { 20, 76, 48, 10 } }, { 3136, { 128, 76, 44, 10 } },
        { 3122, { 198, 63, 186, 31 } }, { 3123, { 216, 76, 48, 10 } }, { 3124, { 312, 76, 38, 10 } } });
    AppendRule(rules, compactModels, v1, A::Hide, 4057, 4059);

    // Quality first: the quality row on top, brightness 38 units lower.
    AppendPlace(rules, qualityModels, all, {
        { 3190, { 8, 12, 186, 31 } }, { 3191, { 17, 24, 50, 10 } }, { 3192, { 80, 25, 50, 10 } },
        { 3193, { 143, 25, 50, 10 } }, { 3194, { 198, 12, 186, 31 } }, { 3195, { 211, 25, 50, 10 } },
        { 3196, { 271, 25, 50, 10 } }, { 3197, { 331, 24, 50, 10 } },
        { 3100, { 8, 50, 186, 47 } }, { 3101, { 17, 68, 10, 10 } }, { 3102, { 53, 68, 10, 10 } },
        { 3103, { 89, 68, 10, 10 } }, { 3104, { 125, 68, 10, 10 } }, { 3105, { 161, 68, 10, 10 } },
        { 3106, { 19, 81, 8, 8 } }, { 3107, { 55, 81, 8, 8 } }, { 3108, { 78, 81, 38, 8 } },
        { 3109, { 127, 81, 8, 8 } }, { 3110, { 164, 81, 8, 8 } },
        { 3121, { 198, 50, 186, 47 } }, { 3111, { 213, 68, 10, 10 } }, { 3112, { 245, 68, 10, 10 } },
        { 3113, { 277, 68, 10, 10 } }, { 3114, { 309, 68, 10, 10 } }, { 3115, { 341, 68, 10, 10 } },
        { 3116, { 216, 81, 8, 8 } }, { 3117, { 248, 81, 8, 8 } }, { 3118, { 266, 81, 38, 8 } },
        { 3119, { 312, 81, 8, 8 } }, { 3120, { 343, 81, 8, 8 } } });

    // Older family: CPL and rear tint below the brightness, rear reverse under the rear tint.
    AppendPlace(rules, AllModels, older, {
        { 3125, { 8, 101, 186, 45 } }, { 3126, { 17, 114, 92, 10 } }, { 3127, { 125, 114, 66, 10 } },
        { 3128, { 17, 131, 58, 10 } }, { 3129, { 125, 131, 66, 10 } },
        { 3130, { 198, 101, 186, 45 } }, { 3131, { 213, 114, 84, 10 } }, { 3132, { 309, 114, 73, 10 } },
        { 3133, { 213, 131, 85, 10 } },
        { 3122, { 198, 150, 186, 31 } }, { 3123, { 211, 163, 48, 10 } }, { 3124, { 309, 163, 32, 10 } } });
    // Rear tint and rear reverse are hidden on older models that lack them.
    AppendRule(rules, ModelsWithout(&Model::hasRearTinting), older, A::Hide, 3130, 3133);
    AppendRule(rules, noRearMirror, older, A::Hide, 3122, 3124);
    AppendRule(rules, AllModels, older, A::Hide, 3134, 3136);
    // Together with the channel rule at the top, this leaves nothing from 4057 to 4065 on the
    // older tab, which is why VideoTexts gives those ids no text in that family.
    AppendRule(rules, AllModels, older, A::Hide, 4057, 4062);

    // Newer family from the later generation on: night vision left and rear reverse right below the brightness.
    AppendPlace(rules, laterModels, newer, {
        { 3122, { 198, 101, 186, 31 } }, { 3123, { 211, 114, 48, 10 } }, { 3124, { 309, 114, 32, 10 } } });
    // On NewerV2 models without a rear mirror the rear-reverse group is hidden, which frees its
    // place on the right at 101 for the channel group placed further down.
    AppendRule(rules, noRearMirror, v2, A::Hide, 3122, 3124);
    // For later models of both newer families, night vision sits on the left of the same row as
    // rear reverse.
    AppendPlace(rules, laterModels, newer, {
        { 4057, { 8, 101, 186, 31 } }, { 4058, { 20, 114, 48, 10 } }, { 4059, { 128, 114, 44, 10 } } });
    // These later models drop WDR, whose row night vision now takes.
    AppendRule(rules, laterModels, newer, A::Hide, 3134, 3136);

    // Channels and viewing angle: the channels go right of the angle, left without it, and up
    // into the rear reverse's place without that.
    const std::uint32_t rightChannels = ModelsWhere(&Model::hasViewingAngle);
    // Example: a model with channels but no viewing angle falls in channelsWithoutAngle. With a
    // rear mirror on Newer its channels sit on the left at 139; without a mirror on NewerV2 they
    // take the place at 198, 101.
    const std::uint32_t channelsWithoutAngle = channelModels & ~rightChannels;
    AppendRule(rules, channelModels, newer, A::Show, 4063, 4065);
    AppendPlace(rules, channelsWithoutAngle & ~noRearMirror, v1, {
        { 4063, { 8, 139, 186, 31 } }, { 4064, { 20, 152, 48, 10 } }, { 4065, { 128, 152, 48, 10 } } });
    // With a viewing angle the channels go on the right at 139, and the angle takes the left place
    // on that row.
    AppendPlace(rules, rightChannels, newer, {
        { 4063, { 198, 139, 186, 31 } }, { 4064, { 211, 152, 48, 10 } }, { 4065, { 309, 152, 48, 10 } } });
    AppendPlace(rules, channelsWithoutAngle & noRearMirror, v2, {
        { 4063, { 198, 101, 186, 31 } }, { 4064, { 211, 114, 48, 10 } }, { 4065, { 309, 114, 48, 10 } } });
    AppendRule(rules, rightChannels, newer, A::Show, 4060, 4062);
    AppendPlace(rules, rightChannels, newer, {
        { 4060, { 8, 139, 186, 31 } }, { 4061, { 20, 152, 48, 10 } }, { 4062, { 128, 152, 32, 10 } } });
    return rules;
}

std::vector<SettingBinding> VideoBindings(PageFamily family)
{
    using namespace ConfigField;
    // These seven bindings exist in every family.
    std::vector<SettingBinding> bindings {
        Radio(3191, 3193, FrontVideoQuality), Radio(3195, 3197, RearVideoQuality),
        Radio(3101, 3105, FrontBrightness), Radio(3111, 3115, RearBrightness),
        Radio(3123, 3124, RearMirror), Radio(3126, 3129, FrontCplTinting), Radio(3131, 3133, RearTinting),
    };
    if (family == PageFamily::Older)
        return bindings; // the older image ends at +428: no WDR, night vision, angle or channels
    // NewerV2 binds angle and channels for every model. Newer binds them only for models with the
    // matching flag, the same models whose layout shows those groups.
    const bool v2 = family == PageFamily::NewerV2;
    bindings.insert(bindings.end(), {
        Radio(3135, 3136, Mp4Wdr), Radio(4058, 4059, Mp4NightVision),
        Radio(4061, 4062, Mp4ViewingAngle, v2 ? AllModels : ModelsWhere(&RecorderModelInfo::hasViewingAngle)),
        Radio(4064, 4065, Mp4RecordingChannels,
              v2 ? AllModels : ModelsWhere(&RecorderModelInfo::hasRecordingChannels)),
    });
    return bindings;
}

// The quality row and the angle and channel groups keep the template's smaller font.
std::vector<FontRange> VideoFonts()
{
    // Each range names the first and last control, then models and families: 3100 to 3136 in every
    // case, and night vision 4057 to 4059 on NewerV2 and on later Newer models.
    return {
        { 3100, 3136, AllModels, AllVariants },
        { 4057, 4059, AllModels, FamilyBit(PageFamily::NewerV2) },
        { 4057, 4059, ModelsWhere(&RecorderModelInfo::laterGeneration), FamilyBit(PageFamily::Newer) },
    };
}

} // namespace

PageDescription VideoPageDescription(PageFamily family)
{
    // The description depends only on the family; per-model differences stay inside the model
    // masks of the rules and bindings.
    return { VideoTemplate(), VideoTexts(family), VideoLayout(), VideoBindings(family), VideoFonts() };
}
