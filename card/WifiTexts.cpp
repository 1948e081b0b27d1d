#include "card/WifiTexts.h"

#include "card/ConfigField.h"

namespace {

ConfigStringId StoreWifiText(ConfigImage& image, const QString& text, int offset, int minimum,
    ConfigStringId tooShort, ConfigStringId invalid)
{
    if (text.size() < minimum)
        return tooShort;
    for (QChar c : text)
        if (c.unicode() < 33 || c.unicode() > 126)
            return invalid;
    // The recorder reads a zero-terminated text: at most 15 characters are stored, so the
    // field always ends with a zero byte.
    image.SetText(offset, ConfigField::WifiTextSize, text.left(ConfigField::WifiTextSize - 1).toLatin1());
    return ConfigStringNone;
}

} // namespace

ConfigStringId StoreWifiSsid(ConfigImage& image, const QString& text)
{
    return StoreWifiText(image, text, ConfigField::WifiSsid, 5, ConfigStringSsidTooShort, ConfigStringSsidInvalid);
}

ConfigStringId StoreWifiPassword(ConfigImage& image, const QString& text)
{
    return StoreWifiText(image, text, ConfigField::WifiPassword, 8, ConfigStringPasswordTooShort,
        ConfigStringPasswordInvalid);
}
