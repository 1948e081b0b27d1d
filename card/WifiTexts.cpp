#include "card/WifiTexts.h"

#include "card/ConfigField.h"

namespace {

struct WifiTextRule {
    int offset;
    int minimum;
    ConfigStringId tooShort;
    ConfigStringId tooLong;
    ConfigStringId invalid;
};

ConfigStringId StoreWifiText(ConfigImage& image, const QString& text, const WifiTextRule& rule)
{
    if (text.size() < rule.minimum)
        return rule.tooShort;
    // Refused rather than cut: a shortened name or password would not be the one the user
    // connects with, and a full field would lose the zero byte the recorder reads up to.
    if (text.size() > kWifiTextMaxLength)
        return rule.tooLong;
    for (QChar c : text)
        if (c.unicode() < 33 || c.unicode() > 126)
            return rule.invalid;
    image.SetText(rule.offset, ConfigField::WifiTextSize, text.toLatin1());
    return ConfigStringNone;
}

} // namespace

ConfigStringId StoreWifiSsid(ConfigImage& image, const QString& text)
{
    return StoreWifiText(image, text,
        { ConfigField::WifiSsid, 5, ConfigStringSsidTooShort, ConfigStringSsidTooLong, ConfigStringSsidInvalid });
}

ConfigStringId StoreWifiPassword(ConfigImage& image, const QString& text)
{
    return StoreWifiText(image, text, { ConfigField::WifiPassword, 8, ConfigStringPasswordTooShort,
        ConfigStringPasswordTooLong, ConfigStringPasswordInvalid });
}
