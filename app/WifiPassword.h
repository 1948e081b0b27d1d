#pragma once
// The default Wi-Fi password that new recorder configurations get: eight random digits made
// once per user with the system's cryptographic generator and kept in tavo.ini
// ([TAVOX] "wifipassword"), so every card this user sets up gets the same one.

#include <QString>

extern const QString kWifiPasswordKey; // "wifipassword"

// The stored password; when none (or no valid one) is stored, a new one is made and stored.
// stored (optional) is false when it could not be written; the value is still usable.
QString GetDefaultWifiPassword(bool* stored = nullptr);
// Eight random decimal digits.
QString MakeWifiPassword();
// Whether a text is a password of that form.
bool IsDefaultWifiPasswordForm(const QString& text);
