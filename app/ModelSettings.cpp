#include "ModelSettings.h"

#include <array>

const std::vector<ModelInfo>& ModelTable()
{
    static const std::vector<ModelInfo> table = {
        {ModelK210, "K210", false, 4108, "K210 HX"},
        {ModelK230, "K230", false, 4109, "K230 HX"},
        {ModelK240, "K240", false, 4110, "K240 Twin"},
        {ModelK240Max, "K240Max", false, 4111, "K240 Max"},
        {ModelK250, "K250", false, 4112, "K250"},
        {ModelK220, "K220", false, 4113, "K220 PX"},
        {ModelK260, "K260", false, 4114, "K260 PX"},
        {ModelK270, "K270", true, 4115, "K270"},
        {ModelK280, "K280", false, 4116, "K280"},
        {ModelK290, "K290", false, 4117, "K290"},
        {ModelK310, "K310", true, 4118, "K310"},
        {ModelK270Mark2, "K270 Mark 2", true, 4119, "K270 M"},
        {ModelK270X, "K270X", true, 4120, "K270 X"},
        {ModelK310Mark2, "K310 Mark 2", true, 4121, "K310 M"},
        {ModelK300, "K300", false, 4122, "K300"},
    };
    return table;
}

const ModelInfo* FindModelInfo(int model)
{
    for (const ModelInfo& info : ModelTable()) {
        if (info.model == model)
            return &info;
    }
    return nullptr;
}

RecorderModel ParseModelText(const QString& text)
{
    // The order of the tests matters: a longer prefix before the shorter one it begins with.
    static const std::array<RecorderModel, 15> order = {
        ModelK210, ModelK220, ModelK230, ModelK240, ModelK240Max, ModelK250, ModelK260, ModelK270Mark2,
        ModelK270X, ModelK270, ModelK280, ModelK290, ModelK300, ModelK310Mark2, ModelK310,
    };
    for (RecorderModel model : order) {
        const ModelInfo* info = FindModelInfo(model);
        const QString name = QString::fromLatin1(info->iniText);
        if (info->prefixRule ? text.startsWith(name) : text == name)
            return model;
    }
    return ModelNone;
}

QString ModelIniText(int model)
{
    const ModelInfo* info = FindModelInfo(model);
    return QString::fromLatin1(info ? info->iniText : "K210");
}

ObdMode ParseObdModeText(const QString& text)
{
    if (text == QLatin1String("false"))
        return ObdModeNormal;
    if (text == QLatin1String("true"))
        return ObdModeObd;
    return ObdModeNone;
}

QString ObdModeIniText(int obdMode)
{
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
    switch (language) {
    case LanguageEnglish: return QStringLiteral("english");
    case LanguageChinese: return QStringLiteral("chinese");
    default: return QStringLiteral("korean");
    }
}

int ModelRadioId(int model)
{
    if (model >= ModelK210 && model <= ModelK250)
        return model + 4108;
    if (model >= ModelK220 && model <= ModelK300)
        return model + 4103;
    return 0;
}

RecorderModel ModelFromRadioId(int id)
{
    if (id >= 4108 && id <= 4112)
        return static_cast<RecorderModel>(id - 4108);
    if (id >= 4113 && id <= 4122)
        return static_cast<RecorderModel>(id - 4103);
    return ModelNone;
}

bool IsObdUnavailable(int model)
{
    return model == ModelK270 || (model >= ModelK310 && model <= ModelK310Mark2);
}
