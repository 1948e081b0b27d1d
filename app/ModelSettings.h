#pragma once
// The ini spellings and Select Model radios of the recorder models (their rows are in
// platform/RecorderModels), OBD modes and UI languages, and the rules that turn stored texts
// back into values.
//
//   model     K210 0, K230 1, K240 2, K240Max 3, K250 4 (older family), K220 10, K260 11,
//             K270 12, K280 13, K290 14, K310 15, "K270 Mark 2" 16, K270X 17,
//             "K310 Mark 2" 18, K300 19 (newer family); some read by prefix, see ParseModelText
//   obd       "false" 0, "true" 1
//   language  "korean" 0, "english" 1, "chinese" 2

#include "platform/RecorderModels.h"

#include <QString>

// The stored text's model (the longest name that fits); ModelNone when no rule matches.
// Case-sensitive.
RecorderModel ParseModelText(const QString& text);
// The ini text of a model; "K210" for any value that is no model (also ModelNone).
QString ModelIniText(int model);

ObdMode ParseObdModeText(const QString& text);  // "false" 0, "true" 1, else -1
QString ObdModeIniText(int obdMode);             // 1 "true", anything else "false"
UiLanguage ParseLanguageText(const QString& text); // "korean" 0, "chinese" 2, anything else English
QString LanguageIniText(int language);          // 1 "english", 2 "chinese", anything else "korean"

// Radio ids of the Select Model dialog.
constexpr int IDC_RADIO_OBD_NORMAL = 4100;
constexpr int IDC_RADIO_OBD_ON = 4101;
constexpr int IDC_RADIO_KOREAN = 4102;
constexpr int IDC_RADIO_ENGLISH = 4103;
constexpr int IDC_RADIO_CHINESE = 4104;
constexpr int IDC_GROUP_MODEL = 4105;
constexpr int IDC_GROUP_LANGUAGE = 4106;
constexpr int IDC_GROUP_OBD = 4107;
constexpr int IDC_RADIO_MODEL_FIRST = 4108; // K210
constexpr int IDC_RADIO_MODEL_LAST = 4121;  // K310 Mark 2 (the last radio a click can check)
constexpr int IDC_RADIO_MODEL_K300 = 4122;  // hidden and disabled

// The model's radio (model + 4108 for 0-4, model + 4103 for 10-19); 0 for other values.
int ModelRadioId(int model);
// The radio's model (0-4 for 4108-4112, 10-19 for 4113-4122); ModelNone for other ids.
RecorderModel ModelFromRadioId(int id);

// Models whose recorders have no OBD mode: the dialog keeps them at Normal.
bool IsObdUnavailable(int model);
