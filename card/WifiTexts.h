#pragma once
// The recorder's Wi-Fi name (SSID) and password checks. A text that passes is stored into its
// 16-byte field of either image; one that fails leaves the field as it was.

#include "card/ConfigImage.h"
#include "card/ConfigStringId.h"

#include <QString>

// The longest text a field takes: the recorder reads it up to a zero byte, so one is kept.
constexpr int kWifiTextMaxLength = 15;

// Returns ConfigStringNone when the SSID (5 to 15 characters, each code 33-126) was stored,
// else the text to show: 362 too short, 390 too long (the length is tested first), 364 an
// invalid character.
ConfigStringId StoreWifiSsid(ConfigImage& image, const QString& text);
// The same for the password: 8 to 15 characters; 363 too short, 391 too long, 365 an invalid
// character.
ConfigStringId StoreWifiPassword(ConfigImage& image, const QString& text);
