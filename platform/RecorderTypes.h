#pragma once
// The recorder model, OBD mode and UI language that every window and card routine is given.
// Their ini spellings, radios and the Select Model dialog live with the application frame.

#include <cstdint>

enum RecorderModel : std::int32_t {
    ModelNone = -1,
    ModelK210 = 0,
    ModelK230 = 1,
    ModelK240 = 2,
    ModelK240Max = 3,
    ModelK250 = 4,
    ModelK220 = 10,
    ModelK260 = 11,
    ModelK270 = 12,
    ModelK280 = 13,
    ModelK290 = 14,
    ModelK310 = 15,
    ModelK270Mark2 = 16,
    ModelK270X = 17,
    ModelK310Mark2 = 18,
    ModelK300 = 19,
};

enum ObdMode : std::int32_t {
    ObdModeNone = -1,
    ObdModeNormal = 0,
    ObdModeObd = 1,
};

enum UiLanguage : std::int32_t {
    LanguageNone = -1,
    LanguageKorean = 0,
    LanguageEnglish = 1,
    LanguageChinese = 2,
};

// Models 0-4 record AVI files; 10-19 record MP4 files.
constexpr bool IsMp4Family(RecorderModel model) { return model > 9; }
