/*
 * Checks how recorder model, OBD mode and UI language values turn into the texts stored for them
 * and back, plus the model's radio button ids and which models have no OBD. Parsing is
 * case-sensitive. Unknown model or OBD text reads as "none", but unknown language text reads as
 * English. Writing an unknown value falls back to K210, "false" or "korean".
 */
#include "app/ModelSettings.h"

#include <gtest/gtest.h>

// Some names match only verbatim and others also as prefixes, longest first. So "K270 Mark 2 plus"
// is K270Mark2, while "K270 Mark 3" only fits the "K270" prefix. "K2100", "K240Max2" and "K300X"
// read as none because K210, K240Max and K300 must match exactly.
TEST(ModelParsing, StoredTextsFollowTheExactAndPrefixRules)
{
    struct Case {
        const char* text;
        RecorderModel model;
    };
    const Case cases[] = {
        {"K210", ModelK210}, {"K220", ModelK220}, {"K230", ModelK230}, {"K240", ModelK240},
        {"K240Max", ModelK240Max}, {"K250", ModelK250}, {"K260", ModelK260}, {"K270", ModelK270},
        {"K280", ModelK280}, {"K290", ModelK290}, {"K300", ModelK300}, {"K310", ModelK310},
        {"K270 Mark 2", ModelK270Mark2}, {"K270X", ModelK270X}, {"K310 Mark 2", ModelK310Mark2},
        // prefix rules: longer prefixes first
        {"K270X-something", ModelK270X}, {"K2701", ModelK270}, {"K270 Mark 2 plus", ModelK270Mark2},
        {"K270 Mark 3", ModelK270}, {"K310 Mark 2b", ModelK310Mark2}, {"K3105", ModelK310},
        // exact rules
        {"K240Max2", ModelNone}, {"K2100", ModelNone}, {"K210 ", ModelNone}, {"k210", ModelNone},
        {"K240 Max", ModelNone}, {"K300X", ModelNone},
        {"error", ModelNone}, {"", ModelNone}, {"k270", ModelNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseModelText(QString::fromLatin1(c.text)), c.model) << c.text;
}

// Each table entry must survive a round trip through its text and its radio id. The table must
// hold exactly 15 models, and ids outside it map to ModelNone.
TEST(ModelParsing, EveryModelReadsBackWhatItWrites)
{
    for (const RecorderModelInfo& info : RecorderModels()) {
        EXPECT_EQ(ParseModelText(ModelIniText(info.model)), info.model) << info.iniText;
        EXPECT_EQ(ModelRadioId(info.model), info.radioId) << info.iniText;
        EXPECT_EQ(ModelFromRadioId(info.radioId), info.model) << info.iniText;
    }
    EXPECT_EQ(RecorderModels().size(), 15u);
    // Values that are no model are written as K210.
    for (int notAModel : {-1, 5, 9, 20, 100})
        EXPECT_EQ(ModelIniText(notAModel), QStringLiteral("K210")) << notAModel;
    EXPECT_EQ(ModelRadioId(5), 0);
    EXPECT_EQ(ModelRadioId(-1), 0);
    EXPECT_EQ(ModelFromRadioId(4107), ModelNone);
    EXPECT_EQ(ModelFromRadioId(4123), ModelNone);
}

// Only the lowercase "true" and "false" are OBD texts. Writing gives "true" for 1 alone. Language
// parsing and writing fall back differently: unknown text reads as English, while an unknown
// number writes as "korean".
TEST(ModelObdAndLanguage, TextsAndValues)
{
    struct ObdCase {
        const char* text;
        ObdMode mode;
    };
    const ObdCase obd[] = {{"false", ObdModeNormal}, {"true", ObdModeObd}, {"TRUE", ObdModeNone},
                           {"False", ObdModeNone}, {"error", ObdModeNone}, {"", ObdModeNone}, {"1", ObdModeNone}};
    for (const ObdCase& c : obd)
        EXPECT_EQ(ParseObdModeText(QString::fromLatin1(c.text)), c.mode) << c.text;
    EXPECT_EQ(ObdModeIniText(1), QStringLiteral("true"));
    for (int other : {0, -1, 2})
        EXPECT_EQ(ObdModeIniText(other), QStringLiteral("false")) << other;

    struct LanguageCase {
        const char* text;
        UiLanguage language;
    };
    const LanguageCase languages[] = {{"korean", LanguageKorean}, {"english", LanguageEnglish},
                                      {"chinese", LanguageChinese}, {"Korean", LanguageEnglish},
                                      {"german", LanguageEnglish}, {"error", LanguageEnglish},
                                      {"", LanguageEnglish}};
    for (const LanguageCase& c : languages)
        EXPECT_EQ(ParseLanguageText(QString::fromLatin1(c.text)), c.language) << c.text;
    EXPECT_EQ(LanguageIniText(1), QStringLiteral("english"));
    EXPECT_EQ(LanguageIniText(2), QStringLiteral("chinese"));
    for (int other : {0, -1, 3})
        EXPECT_EQ(LanguageIniText(other), QStringLiteral("korean")) << other;
}

TEST(ModelObdAvailability, NoObdForModels12And15To18)
{
    // The loop runs past both ends of the model values, so out-of-range numbers are also checked
    // to have OBD.
    for (int model = -1; model <= 20; ++model) {
        const bool expected = model == 12 || (model >= 15 && model <= 18);
        EXPECT_EQ(IsObdUnavailable(model), expected) << model;
    }
}
