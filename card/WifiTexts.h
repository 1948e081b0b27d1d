#pragma once
// The recorder's Wi-Fi name (SSID) and password checks. A text that passes is stored into its
// 16-byte field of either image; one that fails leaves the field as it was.

#include "card/ConfigImage.h"
#include "card/ConfigStringId.h"

#include <QString>

// Returns ConfigStringNone when the SSID (at least 5 characters, each code 33-126) was stored,
// else the text to show: 362 too short (tested first), 364 an invalid character.
ConfigStringId StoreWifiSsid(ConfigImage& image, const QString& text);
// The same for the password: at least 8 characters; 363 too short, 365 an invalid character.
ConfigStringId StoreWifiPassword(ConfigImage& image, const QString& text);
