/*
 * Translates recorder models, OBD modes and UI languages between their stored ini texts, their
 * enum values and the Select Model dialog's radio ids. Model lookups go through the recorder model
 * table (FindRecorderModel, FindRecorderModelByIniName, RecorderModels), while OBD and language
 * texts are matched here literally.
 */
#include "ModelSettings.h"

RecorderModel ParseModelText(const QString& text)
{
    const RecorderModelInfo* info = FindRecorderModelByIniName(text);
    return info ? info->model : ModelNone;
}

QString ModelIniText(int model)
{
    const RecorderModelInfo* info = FindRecorderModel(model);
    // A value outside the table, ModelNone included, is written as "K210" rather than left empty.
    return QString::fromLatin1(info ? info->iniText : "K210");
}

ObdMode ParseObdModeText(const QString& text)
{
    // Only the exact lowercase texts count, so "False" or a missing value gives ObdModeNone and
    // the caller can tell an unset mode from Normal.
    if (text == QLatin1String("false"))
        return ObdModeNormal;
    if (text == QLatin1String("true"))
        return ObdModeObd;
    return ObdModeNone;
}

QString ObdModeIniText(int obdMode)
{
    // ObdModeNone is written as "false", so an unset mode reads back as Normal once saved.
    return obdMode == ObdModeObd ? QStringLiteral("true") : QStringLiteral("false");
}

UiLanguage ParseLanguageText(const QString& text)
{
    if (text == QLatin1String("korean"))
        return LanguageKorean;
    if (text == QLatin1String("chinese"))
        return LanguageChinese;
    return LanguageEnglish;
}

QString LanguageIniText(int language)
{
    // Reading falls back to English but writing falls back to Korean, so an out-of-range value
    // such as 5 is saved as "korean".
    switch (language) {
    case LanguageEnglish: return QStringLiteral("english");
    case LanguageChinese: return QStringLiteral("chinese");
    default: return QStringLiteral("korean");
    }
}

int ModelRadioId(int model)
{
    const RecorderModelInfo* info = FindRecorderModel(model);
    return info ? info->radioId : 0;
}

RecorderModel ModelFromRadioId(int id)
{
    // A linear search in which the first row with the id wins.
    for (const RecorderModelInfo& info : RecorderModels())
        if (info.radioId == id)
            return info.model;
    return ModelNone;
}

bool IsObdUnavailable(int model)
{
    const RecorderModelInfo* info = FindRecorderModel(model);
    // A value missing from the table gives false, so only known models are held at Normal.
    return info && !info->hasObdMode;
}
