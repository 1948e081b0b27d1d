// The recorder-model table against the model sets the program was written with, so that asking
// for a capability names exactly the models a list of numbers named before.

#include "platform/RecorderModels.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Info = RecorderModelInfo;

// Every model index the table holds: 0 to 4 and 10 to 19, fifteen in all; 5 to 9 have no entry, as
// FindRecorderModel(5) returning nullptr shows below. Masks that exclude models are written as
// this set minus the exceptions.
constexpr std::uint32_t kEveryModel = ModelMask({0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19});

// Rebuilds a mask straight from RecorderModels() by OR-ing ModelBit of each entry that passes the
// test, independently of ModelsWhere, so the expectations check the table itself; captureless
// lambdas convert to the function pointer.
std::uint32_t ModelsWhose(bool (*test)(const Info&))
{
    std::uint32_t mask = 0;
    for (const Info& info : RecorderModels())
        if (test(info))
            mask |= ModelBit(info.model);
    return mask;
}

TEST(RecorderModels, CapabilitiesNameTheModelsTheirListsNamed)
{
    struct Case {
        const char* capability;
        // Pointer to one bool member of RecorderModelInfo, handed as it is to ModelsWhere,
        // ModelsWithout and ModelHas.
        bool Info::*flag;
        std::uint32_t models;
    };
    const Case cases[] = {
        {"later generation (model index 12 and above)", &Info::laterGeneration,
         ModelMask({12, 13, 14, 15, 16, 17, 18, 19})},
        {"telemetry box after the track header", &Info::telemetryTrackHasExtraBox,
         ModelMask({12, 13, 14, 15, 16, 17, 18, 19})},
        {"OBD mode", &Info::hasObdMode, kEveryModel & ~ModelMask({12, 15, 16, 17, 18})},
        {"shown in Select Model", &Info::selectable, kEveryModel & ~ModelMask({19})},
        // Older Additional page {0, 1}, newer {19}; compact pages {12, 16, 17, 18} and
        // {15, 16, 17, 18}; Save's text checks 0, 1, 12, 15, 19 and every template-137 model.
        {"Wi-Fi", &Info::hasWifi, ModelMask({0, 1, 12, 15, 16, 17, 18, 19})},
        {"large event share", &Info::largeEventShare, ModelMask({12, 15})},
        {"compact pages", &Info::compactSettingsPages, ModelMask({12, 15, 16, 17, 18})},
        {"44-byte route log", &Info::mp4RouteLog, ModelMask({12, 13, 14, 15, 16, 17, 18})},
        {"72-byte OBD log", &Info::mp4ObdLog, ModelMask({13, 14, 15, 16, 17, 18})},
        {"missing-log warning", &Info::warnsOfMissingLog, kEveryModel & ~ModelMask({12})},
        {"channel defaults", &Info::channelDefaults, ModelMask({12, 13, 14, 15})},
        {"fine quality defaults", &Info::fineQualityDefaults, ModelMask({13, 14})},
        {"mph for English", &Info::mphForEnglish, ModelMask({10, 11})},
        {"strong vibrator", &Info::strongVibrator, ModelMask({12, 15})},
        {"vibrator off", &Info::vibratorOff, ModelMask({17})},
        {"video quality row", &Info::hasVideoQuality, kEveryModel & ~ModelMask({10, 11})},
        {"format after a quality change", &Info::qualityChangeNeedsFormat,
         ModelMask({1, 2, 3, 12, 13, 14, 15, 16, 17, 18, 19})},
        {"format after saving", &Info::formatsAfterSaving, ModelMask({12})},
        {"rear tinting", &Info::hasRearTinting, kEveryModel & ~ModelMask({4})},
        {"rear mirror", &Info::hasRearMirror, kEveryModel & ~ModelMask({4, 17})},
        {"viewing angle", &Info::hasViewingAngle, ModelMask({13, 14, 15, 16, 18})},
        {"recording channels", &Info::hasRecordingChannels, ModelMask({12, 13, 14, 15, 16, 17, 18})},
        {"rear LED follows the channels", &Info::rearLedFollowsChannels, ModelMask({12, 15, 16, 17, 18})},
        {"rear LED's own field", &Info::rearLedOwnField, ModelMask({17})},
        {"pre-event", &Info::hasPreEvent, ModelMask({0})},
        {"motion areas", &Info::hasMotionAreas, kEveryModel & ~ModelMask({10, 11})},
        {"fewer OBD save rates", &Info::fewerObdSaveRates, ModelMask({10, 11})},
        {"own screen-saver wording", &Info::ownScreenSaverWording, ModelMask({10, 11})},
        {"voice languages for Korean", &Info::voiceLanguagesForKorean, ModelMask({2, 3, 4, 13})},
        {"Korean safe-driving service", &Info::koreanSafeDriving, ModelMask({12, 15})},
        {"vibrator left in the image", &Info::vibratorLeftInImage, ModelMask({13, 14, 19})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capability);
        EXPECT_EQ(ModelsWhere(c.flag), c.models);
        // The complement is taken within kEveryModel, so ModelsWithout may never set a bit for a
        // missing model; for mphForEnglish it must be the thirteen models other than 10 and 11.
        EXPECT_EQ(ModelsWithout(c.flag), kEveryModel & ~c.models);
        // Indices -1 to 20 also cover the gap 5 to 9, index 20 past the end and a negative index;
        // the expectation is false for -1 whatever ModelBit(-1) gives, and false for any index no
        // mask names.
        for (int model = -1; model <= 20; ++model)
            EXPECT_EQ(ModelHas(model, c.flag), (ModelBit(model) & c.models) != 0 && model >= 0) << model;
    }
}

TEST(RecorderModels, FamiliesDialogsCodesAndPicturesFollowTheModelNumbers)
{
    EXPECT_EQ(ModelsWhose([](const Info& i) { return i.family == RecorderFamily::Mp4; }),
              ModelMask({10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    // IsMp4Family must agree with each entry's family field; the ini text names the entry on
    // failure.
    for (const Info& info : RecorderModels())
        EXPECT_EQ(info.family == RecorderFamily::Mp4, IsMp4Family(info.model)) << info.iniText;
    EXPECT_EQ(ModelsWhose([](const Info& i) { return i.settingsDialog == ConfigDialogKind::Template137; }),
              ModelMask({15, 16, 17, 18}));
    EXPECT_EQ(ModelsWhose([](const Info& i) { return i.kindPictureStrip == 162; }), ModelMask({14}));
    // kindPictureStrip is 162 for model 14 alone and 161 for every other model, so no model holds
    // a third value.
    EXPECT_EQ(ModelsWhose([](const Info& i) { return i.kindPictureStrip == 161; }), kEveryModel & ~ModelMask({14}));

    struct Code {
        int model;
        std::uint32_t code;
    };
    // The result is dereferenced directly, so each listed model must exist in the table.
    for (const Code& c : {Code {12, 5}, {15, 32}, {16, 34}, {17, 38}, {18, 35}})
        EXPECT_EQ(FindRecorderModel(c.model)->configModelCode, c.code) << c.model;
    EXPECT_EQ(ModelsWhose([](const Info& i) { return i.configModelCode == 1; }),
              kEveryModel & ~ModelMask({12, 15, 16, 17, 18}));

    // The spelling of the ini texts, radios and prefix rules.
    for (const Info& info : RecorderModels()) {
        SCOPED_TRACE(info.iniText);
        // Radio ids run without a gap across the two generations: models 0 to 4 give 4108 to 4112,
        // and models 10 to 19 give 10 + 4103 = 4113 up to 4122.
        EXPECT_EQ(info.radioId, info.model + (info.model <= 4 ? 4108 : 4103));
        // Pointer equality means lookup by ini text returns this very entry, so no two entries can
        // share a text.
        EXPECT_EQ(FindRecorderModelByIniName(QString::fromLatin1(info.iniText)), &info);
    }
    EXPECT_EQ(ModelsWhose([](const Info& i) { return i.prefixRule; }), ModelMask({12, 15, 16, 17, 18}));
    EXPECT_EQ(FindRecorderModel(5), nullptr);
    EXPECT_EQ(FindRecorderModel(ModelNone), nullptr);
}

TEST(RecorderModels, RecordingPrefixesOfEachGeneration)
{
    // Joins each prefix's text, its kind number and a space in list order, so "alwa_" of kind 0
    // becomes "alwa_0 " and the order of the list is checked too.
    auto prefixes = [](int model) {
        std::string all;
        for (const RecordingPrefix& prefix : FindRecorderModel(model)->recordingPrefixes)
            all += std::string(prefix.text) + std::to_string(prefix.kind) + " ";
        return all;
    };
    for (int model : {0, 1, 2, 3, 4})
        EXPECT_EQ(prefixes(model), "alwa_0 event_1 user_4 motion_5 ") << model;
    for (int model : {10, 11})
        EXPECT_EQ(prefixes(model), "alwa_0 evnt_1 user_4 park_5 ") << model;
    // The later generation adds evtG_, evtC_ and evtL_ between event_ and user_, and evtG_ shares
    // kind 1 with event_.
    for (int model : {12, 13, 14, 15, 16, 17, 18, 19})
        EXPECT_EQ(prefixes(model), "alwa_0 event_1 evtG_1 evtC_3 evtL_2 user_4 motion_5 ") << model;
    // For model 12 the event kind yields "event_"; EXPECT_STREQ compares the characters rather
    // than the pointer.
    EXPECT_STREQ(RecordingPrefixFor(*FindRecorderModel(12), KIND_EVENT), "event_");
    // A kind with no prefix in a model's list yields nullptr rather than an empty string.
    EXPECT_EQ(RecordingPrefixFor(*FindRecorderModel(0), KIND_EVENT_L), nullptr);
}

} // namespace
