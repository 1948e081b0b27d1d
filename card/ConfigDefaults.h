#pragma once
// Factory defaults of both config.bin images and of the three working records, per model,
// UI language and dialog (template 130 or 137). With keepUserValues the user's recording
// shares (and, per family, a few more settings) stay as they are.

#include "card/AviConfigImage.h"
#include "card/AviConfigRecord.h"
#include "card/Mp4ConfigImage.h"
#include "card/Mp4ConfigRecord.h"
#include "card/Mp4ConfigRecordV2.h"
#include "platform/RecorderModels.h"

#include <QByteArray>

// The Device Settings dialog of a model (template 130 for a value that is no model).
ConfigDialogKind ConfigDialogKindFor(RecorderModel model);

struct ConfigDefaultsInput {
    RecorderModel model = ModelNone;
    UiLanguage language = LanguageNone;
    ConfigDialogKind kind = ConfigDialogKind::Template130;
    // The default Wi-Fi password: a per-installation setting, never a constant of the program.
    QByteArray wifiPassword;
};

// Voice guidance language that matches a UI language (Korean 0, English 1, Chinese 5).
std::uint32_t DefaultVoiceLanguage(UiLanguage language);

void ResetAviConfigImage(AviConfigImage& image, const ConfigDefaultsInput& input, bool keepUserValues);
void ResetAviConfigRecord(AviConfigRecord& record, const ConfigDefaultsInput& input, bool keepUserValues);
void ResetMp4ConfigImage(Mp4ConfigImage& image, const ConfigDefaultsInput& input, bool keepUserValues);
void ResetMp4ConfigRecord(Mp4ConfigRecord& record, const ConfigDefaultsInput& input, bool keepUserValues);
void ResetMp4ConfigRecord(Mp4ConfigRecordV2& record, const ConfigDefaultsInput& input, bool keepUserValues);
